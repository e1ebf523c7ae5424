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
  const std::uint32_t rows = 1u << 16;
  const Bytes bytes =
      rleStream({Layout::v9x, {true, 2 * rows - 1, null, {0}}, {false, 0, null, {9}}, {{{0, 1, 1}, {0}}}});
  const Pairs pairs = decodeZipsColumn(bytes, rows, Layout::v9x);
  EXPECT_EQ(pairs.size(), rows);
  EXPECT_TRUE(std::all_of(pairs.begin(), pairs.end(), [](const ZipsPair& p) { return p == ZipsPair{7, 7}; }));
}

TEST(ZipsFaults, CodesBeyondTheRows) {
  EXPECT_EQ(failureText(zipsGoldens()[0].bytes, 1, Layout::v9x),
            "Corrupt ZIPS column: run 0 of 3 values exceeds the 2 values left");
}
}  // namespace
}  // namespace zefdb::test
