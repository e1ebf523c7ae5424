/*
 * Checks the run-length column decoder both ways: streams with known contents must decode to
 * exactly their values, and damaged or impossible ones must fail with an exact text. Input comes
 * either from the golden streams or from rleStream, which packs two coder headers and a list of
 * (value code, length code) pairs. Most tests call decodeRlenumlenColumn, which expands the runs;
 * two call readRleRuns to see the runs themselves. Faults pass through failureText, so a stream
 * that wrongly decodes shows up as "no fault".
 */
#include "platform/rereri/rlenumlen_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rereri/tests/golden_streams.h"
#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb::test {
namespace {

std::string failureText(const Bytes& bytes, std::size_t count, NumlenStreamOptions options) {
  return faultText([&] { decodeRlenumlenColumn(bytes, count, options); });
}

TEST(RlenumlenGolden, StreamsDecodeToTheirColumns) {
  for (const ColumnGolden& g : rlenumlenGoldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeRlenumlenColumn(g.bytes, g.values.size(), g.options), g.values);
  }
}

TEST(RlenumlenGolden, RunsAsStored) {
  // The column 1 1 2 3 is stored as three {value, length} runs, and 2 + 1 + 1 gives the 4 values
  // asked for.
  BitReader in(kRlenumlen1123v9x, "test stream");
  EXPECT_EQ(readRleRuns(in, 4, k32v9x), (std::vector<RleRun>{{1, 2}, {2, 1}, {3, 1}}));
}

TEST(RlenumlenTruncation, EveryPrefixOfAGoldenStreamFails) {
  // The count and options stay those of the whole stream, so each prefix lacks something the
  // decoder needs.
  expectEveryPrefixFails(rlenumlenGoldens(), [](const Bytes& prefix, const ColumnGolden& g) {
    decodeRlenumlenColumn(prefix, g.values.size(), g.options);
  });
}

TEST(RlenumlenRuns, ModesNullsAndWidths) {
  struct Case {
    const char* name;
    RleStream stream;
    NumlenStreamOptions options;
    Values values;
  };
  // Each row gives the layout, the length header, the value header {offset mode, mean, nulls,
  // classes} and the runs. A code is {leaf, remaining bits, how many}. In the second case the
  // difference 5 has low bit 1, sign 0 and x = 2, which has two significant bits: class 4 * 2 + 1
  // = 9 with the one remaining bit 0, hence {0, 0, 1}. The difference 2 has x = 1, so class 4 and
  // no remaining bits.
  const Case cases[] = {
      {"5 5 5 7: offset mode, mean 6, the differences -1 and 1",
       {Layout::v9x, kLengths9x, {true, 6, null, {3, 1}}, {{{0}, kLength3}, {{1}, kLength1}}},
       k32v9x,
       {5, 5, 5, 7}},
      {"9.x: a null run leaves the delta base, 5 null null 7 7 are the differences 5 and 2",
       {Layout::v9x, kLengths9x, {false, 0, 2, {9, 4, 127}}, {{{0, 0, 1}, kLength1}, {{2}, kLength2}, {{1}, kLength2}}},
       k32v9x,
       {5, null, null, 7, 7}},
      {"V2: the null value 0 is coded and is the next base, 5 null 7 are 5, -5, 7",
       {Layout::v2, kLengthsV2, {false, 0, 0, {9, 11}}, {{{0, 0, 1}, kLength1}, {{1, 0, 1}, kLength1}, {{0, 1, 1}, kLength1}}},
       k32v2,
       {5, null, 7}},
      {"V2 all-null form: offset mode, the mean and the one class-0 leaf are the null value",
       {Layout::v2, {true, 2, null, {0}, true}, {true, kU32, kU32, {0}}, {{{0}, {0}}}},
       k32v2,
       {null, null, null}},
      {"differences wrap: 2147483647 then -2147483648 is the delta 1",
       {Layout::v9x, kLengths9x, {false, 0, null, {121, 1}}, {{{0, (1 << 29) - 1, 29}, kLength1}, {{1}, kLength1}}},
       k32v9x,
       {kMax32, kMin32}},
      {"64-bit, 9.x: differences of 2^40 and -2^40, remaining bits beyond 32",
       {Layout::v9x, kLengths9x, {false, 0, null, {160, 158}}, {{{0, 0, 39}, kLength2}, {{1, (1ull << 38) - 1, 38}, kLength1}}},
       k64v9x,
       {1ll << 40, 1ll << 40, 0}},
      {"V2: a present value equal to the null value beside a null, two runs that read alike",
       {Layout::v2, kLengthsV2, {false, 0, 0, {0}}, {{{0}, kLength2}, {{0}, kLength1}}},
       k32v2,
       {null, null, null}},
      {"64-bit, V2: the null value and the mean on 64 bits",
       {Layout::v2, kLengthsV2, {true, kMax64, kMax64, {0, 3}}, {{{1}, kLength1}, {{0}, kLength2}}},
       k64v2,
       {kMax64 - 1, null, null}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count passed is the expected size, so the runs must fill it exactly.
    EXPECT_EQ(decodeRlenumlenColumn(rleStream(c.stream), c.values.size(), c.options), c.values);
  }
}

// A length entry is a u32 pattern: 2^32 - 2 is the longest run a column of
// u32 count can hold; 2^32 - 1 claims 2^32 values and must be refused, not
// wrapped to an empty run.
TEST(RlenumlenRuns, LongestRunsTheLayoutAllows) {
  // The length table has one leaf of class 0, so the entry is the mean itself and the run is entry
  // + 1 long. The value coder's class 1 is the difference 1 from 0, so the run repeats the value
  // 1.
  auto oneRun = [](std::uint32_t entry) {
    return rleStream({Layout::v9x, {true, entry, null, {0}}, {false, 0, null, {1}}, {{{0}, {0}}}});
  };
  // The entry 4294967294 gives a run of 4294967295. It is read as a run because expanding it would
  // need over four billion values in memory.
  const Bytes longest = oneRun(kU32 - 1);
  BitReader in(longest, "test stream");
  EXPECT_EQ(readRleRuns(in, kU32, k32v9x), (std::vector<RleRun>{{1, kU32}}));
  EXPECT_EQ(failureText(oneRun(kU32), kU32, k32v9x),
            "Corrupt RLENUMLEN column: run 0 of 4294967296 values exceeds the 4294967295 values left");

  // A run short enough to expand: the entry 2^20 - 1 gives 2^20 ones.
  const Values column = decodeRlenumlenColumn(oneRun((1u << 20) - 1), 1u << 20, k32v9x);
  EXPECT_EQ(column.size(), 1u << 20);
  EXPECT_TRUE(std::all_of(column.begin(), column.end(), [](auto v) { return v == 1; }));
}

TEST(RlenumlenFaults, TextsNameTheFaultAndTheNumbers) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    NumlenStreamOptions options;
    std::string text;
  };
  const Bytes& golden = kRlenumlen1123v9x;
  // The sum cases change only the stored sum, 0x0123 = 291 to 292 and 1 to 2. The padding case
  // raises the stored sum along with the last byte, 01 to 81, so the sums agree and the padding
  // check is what fails. With a count of 20, reading runs through the padding to the end of the 11
  // bytes, which is bit 88.
  const Case cases[] = {
      {"a run longer than the values left", golden, 1, k32v9x,
       "Corrupt RLENUMLEN column: run 0 of 2 values exceeds the 1 values left"},
      {"fewer values than the count", golden, 20, k64v9x,
       "Truncated RLENUMLEN64 column: 1 bits wanted at bit 88, 0 left"},
      {"a run length coded as a null",
       rleStream({Layout::v9x, {false, 0, 1, {0, 127}}, {false, 0, null, {1}}, {{{0}, {1}}}}), 1, k32v9x,
       "Corrupt RLENUMLEN column: the length of run 0 is coded as a null"},
      {"header section sum", hexBytes("24 01 01 00 04 08 C1 42 10 04 01"), 4, k32v9x,
       "Corrupt RLENUMLEN column: header section byte sum is 291, the block header says 292"},
      {"value section sum", hexBytes("23 01 02 00 04 08 C1 42 10 04 01"), 4, k32v9x,
       "Corrupt RLENUMLEN column: value section byte sum is 1, the block header says 2"},
      {"padding after the runs", hexBytes("23 01 81 00 04 08 C1 42 10 04 81"), 4, k32v9x,
       "Corrupt RLENUMLEN column: padding bits at bit 83 are not zero"},
      {"bytes after the runs", hexBytes("04 10 82 54 00 02 18 04 03 00"), 4, k32v2,
       "Corrupt RLENUMLEN column: the 4 values end at byte 9 of 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Texts are compared whole, so rewording a message or moving a bit position means changing the
    // case here.
    EXPECT_EQ(failureText(c.bytes, c.count, c.options), c.text);
  }
}

// Streams that read as runs but that no writer makes: runs that are not
// maximal, V2 coder headers in a form the place does not take.
TEST(RlenumlenFaults, RunsAndHeadersNoWriterMakes) {
  struct Case {
    const char* name;
    RleStream stream;
    NumlenStreamOptions options;
    std::size_t count;
    std::string text;
  };
  const CoderHeader lengthsWithNulls{true, 0, 0, {0, 1, 4}, true};
  // varSymbols stays false, which makes coderHeader write the index form.
  const CoderHeader lengthsIndexForm{true, 0, null, {0, 1, 4}};
  // The bit numbers follow from coderHeader. A length header starts with a 0, the null flag (bit
  // 1), the mode, a 6-bit mean and a 0, so its form bit is bit 10. The var-symbols table for {0,
  // 1, 4} then ends at bit 65, and the value header's four single bits put its own form bit at 69.
  // In the third case the repeated value is 5 and the null value 7; equal neighbours are accepted
  // only when they read as the null value.
  const Case cases[] = {
      {"9.x: 5 then 5 again as a run of its own",
       {Layout::v9x, kLengths9x, {false, 0, null, {9, 0}}, {{{0, 0, 1}, kLength1}, {{1}, kLength2}}}, k32v9x, 3,
       "Corrupt RLENUMLEN column: run 1 repeats the value of run 0"},
      {"9.x: two null runs in a row",
       {Layout::v9x, kLengths9x, {false, 0, 1, {9, 127}}, {{{0, 0, 1}, kLength1}, {{1}, kLength1}, {{1}, kLength2}}},
       k32v9x, 4, "Corrupt RLENUMLEN column: run 2 repeats the value of run 1"},
      {"V2: a value that is not the null value twice",
       {Layout::v2, kLengthsV2, {true, 5, 7, {0}}, {{{0}, kLength1}, {{0}, kLength1}}}, k64v2, 2,
       "Corrupt RLENUMLEN64 column: run 1 repeats the value of run 0"},
      {"V2: a run-length coder that announces nulls",
       {Layout::v2, lengthsWithNulls, {false, 0, null, {1}}, {{{0}, kLength1}}}, k32v2, 1,
       "Corrupt RLENUMLEN column: run-length coder null flag at bit 1 is 1, not 0"},
      {"V2: a run-length coder with the index-form table",
       {Layout::v2, lengthsIndexForm, {false, 0, null, {1}}, {{{0}, kLength1}}}, k32v2, 1,
       "Corrupt RLENUMLEN column: index-form Huffman table at bit 10 where the layout has the var-symbols form"},
      {"V2: a value coder with the var-symbols table",
       {Layout::v2, kLengthsV2, {false, 0, null, {1}, true}, {{{0}, kLength1}}}, k32v2, 1,
       "Corrupt RLENUMLEN column: var-symbols Huffman table at bit 69 where the layout has the index form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // rleStream computes matching byte sums for the 9.x cases, so the failure comes from the runs
    // and not from the block header.
    EXPECT_EQ(failureText(rleStream(c.stream), c.count, c.options), c.text);
  }
}

}  // namespace
}  // namespace zefdb::test
