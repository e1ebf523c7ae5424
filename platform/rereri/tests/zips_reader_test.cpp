/*
 * Checks the ZIPS column decoder, which turns a stream into rows of two codes. Golden streams must
 * decode exactly and fail at every shorter length; further streams are described as RleStream
 * values and turned into bytes by rleStream. Runs are counted over the codes laid out row after
 * row, so a column of n rows has 2n of them. Faults are compared by their full text.
 */
#include "platform/rereri/zips_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rereri/tests/golden_streams.h"
#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb::test {
namespace {

using Pairs = std::vector<ZipsPair>;

std::string failureText(const Bytes& bytes, std::size_t rows, Layout layout) {
  return faultText([&] { decodeZipsColumn(bytes, rows, layout); });
}

TEST(ZipsGolden, StreamsDecodeToTheirRows) {
  for (const ZipsGolden& g : zipsGoldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeZipsColumn(g.bytes, g.pairs.size(), g.layout), g.pairs);
  }
}

TEST(ZipsTruncation, EveryPrefixOfAGoldenStreamFails) {
  expectEveryPrefixFails(zipsGoldens(), [](const Bytes& prefix, const ZipsGolden& g) {
    decodeZipsColumn(prefix, g.pairs.size(), g.layout);
  });
}

TEST(ZipsRuns, RunsCrossRowsAndNullsFollowTheLayout) {
  struct Case {
    const char* name;
    RleStream stream;
    Pairs pairs;
  };
  // Run lengths add up to twice the rows: 3 + 1 = 4 codes for (1, 1), (1, 2), and 1 + 1 + 2 + 1 +
  // 1 = 6 for the three rows around the empty buffer, whose two nulls form one run.
  const Case cases[] = {
      {"(1, 1) (1, 2): the first run crosses the row boundary",
       {Layout::v9x, kLengths9x, {false, 0, null, {1}}, {{{0}, kLength3}, {{0}, kLength1}}},
       {{1, 1}, {1, 2}}},
      {"(5, 6), an empty buffer, (7, 8): one null run of two codes",
       {Layout::v9x, kLengths9x, {false, 0, 2, {1, 9, 127}},
        {{{1, 0, 1}, kLength1}, {{0}, kLength1}, {{2}, kLength2}, {{0}, kLength1}, {{0}, kLength1}}},
       {{5, 6}, {null, null}, {7, 8}}},
      {"V2: a code equal to the header's null value is null, the table in var-symbols form",
       {Layout::v2, {true, 0, null, {0}, true}, {false, 0, 0xFFFFFFFF, {5, 6}, true}, {{{0}, {0}}, {{1}, {0}}}},
       {{3, null}}},
      {"V2 all-null form: offset mode, the null value as mean, the index-form table",
       {Layout::v2, {true, 1, null, {0}, true}, {true, 0xFFFFFFFF, 0xFFFFFFFF, {0}}, {{{0}, {0}}}},
       {{null, null}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeZipsColumn(rleStream(c.stream), c.pairs.size(), c.stream.layout), c.pairs);
  }
}

TEST(ZipsRuns, OneRunOverManyRows) {
  // 65536 rows make one run of 131072 codes; the header below holds 2 * rows - 1 = 131071, one
  // less than the run's length.
  const std::uint32_t rows = 1u << 16;
  const Bytes bytes =
      rleStream({Layout::v9x, {true, 2 * rows - 1, null, {0}}, {false, 0, null, {9}}, {{{0, 1, 1}, {0}}}});
  const Pairs pairs = decodeZipsColumn(bytes, rows, Layout::v9x);
  // Needed beside the next check, since all_of is true for an empty vector.
  EXPECT_EQ(pairs.size(), rows);
  EXPECT_TRUE(std::all_of(pairs.begin(), pairs.end(), [](const ZipsPair& p) { return p == ZipsPair{7, 7}; }));
}

TEST(ZipsFaults, CodesBeyondTheRows) {
  // One row leaves room for 2 codes, and the stream opens with a run of 3.
  EXPECT_EQ(failureText(zipsGoldens()[0].bytes, 1, Layout::v9x),
            "Corrupt ZIPS column: run 0 of 3 values exceeds the 2 values left");
}

// The value coder stays in delta mode, and in V2 keeps the var-symbols
// table, except in the all-null header; runs are maximal across rows too.
TEST(ZipsFaults, HeadersAndRunsNoWriterMakes) {
  struct Case {
    const char* name;
    RleStream stream;
    // Stated here because a failing stream has no expected pairs to count.
    std::size_t rows;
    std::string text;
  };
  // In the case with mean 5 the null value is kU32; the two must be equal for the V2 all-null
  // header, so the index-form table is refused. In the last case two neighbouring runs of length 1
  // carry the same value, which has to be one run of 2.
  const Case cases[] = {
      {"9.x: offset mode", {Layout::v9x, kLengths9x, {true, 3, null, {0}}, {{{0}, kLength2}}}, 1,
       "Corrupt ZIPS column: offset mode at bit 69 where the layout has delta mode"},
      {"9.x: the all-null header in offset mode", {Layout::v9x, kLengths9x, {true, 0, 0, {0}}, {{{0}, kLength2}}}, 1,
       "Corrupt ZIPS column: offset mode at bit 75 where the layout has delta mode"},
      {"V2: offset mode", {Layout::v2, kLengthsV2, {true, 3, null, {0}, true}, {{{0}, kLength2}}}, 1,
       "Corrupt ZIPS column: offset mode at bit 67 where the layout has delta mode"},
      {"V2: the index-form table outside the all-null header",
       {Layout::v2, kLengthsV2, {false, 0, kU32, {0}}, {{{0}, kLength2}}}, 1,
       "Corrupt ZIPS column: index-form Huffman table at bit 111 where the layout has the var-symbols form"},
      {"V2: the all-null header with a mean that is not the null value",
       {Layout::v2, kLengthsV2, {true, 5, kU32, {0}}, {{{0}, kLength2}}}, 1,
       "Corrupt ZIPS column: index-form Huffman table at bit 117 where the layout has the var-symbols form"},
      {"9.x: the code of one row as two runs",
       {Layout::v9x, kLengths9x, {false, 0, null, {9, 0}}, {{{0, 0, 1}, kLength1}, {{1}, kLength1}}}, 1,
       "Corrupt ZIPS column: run 1 repeats the value of run 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureText(rleStream(c.stream), c.rows, c.stream.layout), c.text);
  }
}

}  // namespace
}  // namespace zefdb::test
