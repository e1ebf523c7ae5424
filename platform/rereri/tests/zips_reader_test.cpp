#include "platform/rereri/zips_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb {
namespace {

using test::Bytes;
using test::Code;
using test::CoderHeader;
using test::hexBytes;
using test::RleStream;
using Pairs = std::vector<ZipsPair>;

constexpr auto null = std::nullopt;

std::string failureText(const Bytes& bytes, std::size_t rows, Layout layout) {
  return test::faultText([&] { decodeZipsColumn(bytes, rows, layout); });
}

struct Golden {
  const char* name;
  Bytes bytes;
  Layout layout;
  Pairs pairs;
};

// The worked examples: rows (1, 1), (1, 2), (2, 2) are the codes 1 1 1 2 2 2,
// the runs (1, 3) and (2, 3); a row without a byte buffer is two null codes.
std::vector<Golden> goldens() {
  const Pairs rows{{1, 1}, {1, 2}, {2, 2}};
  return {
      {"(1, 1) (1, 2) (2, 2), 9.x", hexBytes("A3 00 00 00 14 04 01 08 82"), Layout::v9x, rows},
      {"(1, 1) (1, 2) (2, 2), V2", hexBytes("14 08 02 01 00 82 40 10 00"), Layout::v2, rows},
      {"one row of an empty buffer, 9.x", hexBytes("94 00 00 00 0C 04 01 01 82 00"), Layout::v9x, {{null, null}}},
  };
}

TEST(ZipsGolden, StreamsDecodeToTheirRows) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeZipsColumn(g.bytes, g.pairs.size(), g.layout), g.pairs);
  }
}

TEST(ZipsTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    for (std::size_t n = 0; n < g.bytes.size(); ++n) {
      SCOPED_TRACE(std::string(g.name) + ", prefix of " + std::to_string(n));
      EXPECT_THROW(decodeZipsColumn(Bytes(g.bytes.begin(), g.bytes.begin() + n), g.pairs.size(), g.layout),
                   CorruptStream);
    }
  }
}

// Run lengths in offset mode from mean 0: class 0 is the entry 0 (length
// 1), class 1 the entry 1 (length 2), class 4 the entry 2 (length 3).
const CoderHeader kLengths9x{true, 0, null, {0, 1, 4}};
constexpr Code kLength1{0}, kLength2{1}, kLength3{2};

TEST(ZipsRuns, RunsCrossRowsAndNullsFollowTheLayout) {
  struct Case {
    const char* name;
    RleStream stream;
    Pairs pairs;
  };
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
    EXPECT_EQ(decodeZipsColumn(test::rleStream(c.stream), c.pairs.size(), c.stream.layout), c.pairs);
  }
}

TEST(ZipsRuns, OneRunOverManyRows) {
  const std::uint32_t rows = 1u << 16;
  const Bytes bytes =
      test::rleStream({Layout::v9x, {true, 2 * rows - 1, null, {0}}, {false, 0, null, {9}}, {{{0, 1, 1}, {0}}}});
  const Pairs pairs = decodeZipsColumn(bytes, rows, Layout::v9x);
  EXPECT_EQ(pairs.size(), rows);
  EXPECT_TRUE(std::all_of(pairs.begin(), pairs.end(), [](const ZipsPair& p) { return p == ZipsPair{7, 7}; }));
}

TEST(ZipsFaults, CodesBeyondTheRows) {
  EXPECT_EQ(failureText(hexBytes("A3 00 00 00 14 04 01 08 82"), 1, Layout::v9x),
            "Corrupt ZIPS column: run 0 of 3 values exceeds the 2 values left");
}

}  // namespace
}  // namespace zefdb
