/*
 * Tests the small helpers under the compressors: snapping coordinates to grid lines, searching
 * sorted tables, comparing byte strings, and masking or setting parts of 32-bit words. Snapping
 * goes through GridOnly, whose shift fields must be set before a call because they are the origin
 * the cells are counted from. The other helpers are free functions checked against literal tables,
 * which have to be sorted in the order the search expects.
 */
#include "Compressor/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Compressor/zeftypes.h"

using namespace zefdb_utils;

namespace {

// The base is abstract only through compress.
struct GridOnly : CBaseVekCompressor {
  // The tests use only the snapping methods and the shifts, so this result is not read.
  int compress(IVekDataAccessor*, Layout, VekBitStream*) override { return 0; }
};

// Passes a pointer into the vector's own storage, so callers keep the vector alive while the
// result is in use.
ByteString bs(const std::vector<std::uint8_t>& bytes) {
  return ByteString{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
}

}  // namespace

TEST(Grid, BitLength) {
  // Zero still takes one bit; 255 and 256 straddle the step from 8 to 9.
  const std::uint32_t in[] = {0, 1, 2, 3, 4, 255, 256, 0xFFFFFFFF};
  const std::uint32_t out[] = {1, 1, 2, 2, 3, 8, 9, 32};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bitLength(in[i]), out[i]) << in[i];
}

TEST(Grid, SnappingGoesToTheNearestLineAndHalvesToTheLowerOne) {
  GridOnly grid;
  grid.shiftX = 0;
  struct Case {
    double x;
    std::int32_t cell;
  };
  // Ties go down, not to even or towards zero: 3.5 gives 3 and -2.5 gives -3.
  const Case cases[] = {{2.6, 3}, {2.4999, 2}, {2.5, 2}, {3.5, 3}, {-2.5, -3}, {0, 0}, {-0.5, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(grid.snapToGrid(c.x, 1.0), c.cell) << c.x;
    EXPECT_EQ(grid.snapToGrid64(c.x, 1.0), c.cell) << c.x;
  }
}

// With a cell of 0.1 the back-mapped lines k / 10 + origin are rounded, so
// the neighbour test, not the first estimate, decides: every result must be
// the line nearest to x as the back-mapping sees it.
TEST(Grid, SnappingChoosesTheNearestBackMappedLine) {
  GridOnly grid;
  grid.shiftX = 1000.05;
  grid.shiftY = -20.0;
  grid.shiftZ = 7.5;
  const double scale = 1 / 0.1;
  for (int k = -2000; k <= 2000; ++k) {
    for (double frac : {0.0, 0.25, 0.5, 0.5000001, 0.75}) {
      const double x = grid.shiftX + (k + frac) * 0.1;
      const std::int32_t i = grid.snapToGrid(x, scale);
      // The line is computed in double, with the rounding under test, and widened only for the
      // subtraction.
      const long double here = std::fabs(static_cast<long double>(i / scale + grid.shiftX) - x);
      const long double below = std::fabs(static_cast<long double>((i - 1) / scale + grid.shiftX) - x);
      const long double above = std::fabs(static_cast<long double>((i + 1) / scale + grid.shiftX) - x);
      EXPECT_LE(here, above) << x;
      EXPECT_LE(here, below) << x;
    }
  }
  EXPECT_EQ(grid.snapYToGrid(-19.7, scale), 3);
  EXPECT_EQ(grid.snapYToGrid64(-19.7, scale), 3);
  // 3000000000 exceeds the 32-bit maximum of 2147483647, so only the 64-bit method is asked.
  EXPECT_EQ(grid.snapZToGrid64(7.5 + 3e9 * 0.1, scale), 3000000000);
}

TEST(Grid, OutOfRangeCoordinatesDoNotTrap) {
  GridOnly grid;
  grid.shiftX = 0;
  EXPECT_EQ(grid.snapToGrid(NAN, 1.0), INT32_MIN);
  // Only returning matters for these two; their results are left unchecked.
  grid.snapToGrid(1e300, 1.0);
  grid.snapToGrid64(-1e300, 1.0);
}

TEST(Grid, FindSorted) {
  const std::uint32_t table[] = {1, 3, 7, 9};
  EXPECT_EQ(findSorted(7, table, 4), 2);
  EXPECT_EQ(findSorted(8, table, 4), -1);
  EXPECT_EQ(findSorted(1, table, 4), 0);
  EXPECT_EQ(findSorted(9, table, 4), 3);
  EXPECT_EQ(findSorted(7, table, 0), -1);
  EXPECT_EQ(findSorted(1, table, 1), 0);
  // Among equal entries the last index is expected, here 3. The top-bit value sorts last only if
  // the comparison is unsigned.
  const std::uint32_t repeated[] = {2, 5, 5, 5, 0x80000000u};
  EXPECT_EQ(findSorted(5, repeated, 5), 3);
  EXPECT_EQ(findSorted(0x80000000u, repeated, 5), 4);
}

TEST(Grid, ByteStringOrderAndSearch) {
  // Length decides first, then unsigned bytes: 80 precedes 01 7F because it is shorter.
  const std::vector<std::uint8_t> empty, a{0x7F}, b{0x80}, ab{0x01, 0x7F}, ac{0x01, 0x80}, ad{0x02, 0x00};
  EXPECT_TRUE(lessByteString(bs(b), bs(ab)));
  EXPECT_FALSE(lessByteString(bs(ab), bs(b)));
  EXPECT_TRUE(lessByteString(bs(a), bs(b)));
  EXPECT_TRUE(lessByteString(bs(ab), bs(ac)));
  EXPECT_FALSE(lessByteString(bs(ac), bs(ac)));
  EXPECT_TRUE(lessByteString(bs(empty), bs(a)));
  EXPECT_TRUE(equalByteString(bs(empty), ByteString{0, nullptr}));
  EXPECT_FALSE(equalByteString(bs(a), bs(b)));

  // Every length through the word, half-word and byte steps, with one byte
  // changed at every position.
  std::uint8_t left[20], right[20];
  for (std::uint32_t i = 0; i < 20; ++i) left[i] = right[i] = static_cast<std::uint8_t>(3 * i + 1);
  for (std::uint32_t length = 0; length <= 20; ++length) {
    ASSERT_TRUE(equalByteString({length, left}, {length, right})) << length;
    for (std::uint32_t at = 0; at < length; ++at) {
      // The bytes run from 1 to 58, and flipping bit 6 changes any of them; the second flip
      // restores the byte.
      right[at] ^= 0x40;
      ASSERT_FALSE(equalByteString({length, left}, {length, right})) << length << " bytes, changed at " << at;
      right[at] ^= 0x40;
    }
  }

  const ByteString table[] = {bs(empty), bs(a), bs(b), bs(ab), bs(ac), bs(ad)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(findByteString(table[i].length, table[i].bytes, table, 6), i);
  const std::uint8_t missing[] = {0x01, 0x81};
  EXPECT_EQ(findByteString(2, missing, table, 6), -1);
  EXPECT_EQ(findByteString(0, nullptr, table, 6), 0);
  EXPECT_EQ(findByteString(1, missing, table, 0), -1);
}

TEST(Grid, MasksNibblesAndBits) {
  std::uint32_t v = 0xAABBCCDD;
  maskLowBytes(&v, 2);
  EXPECT_EQ(v, 0xCCDDu);
  v = 0xAABBCCDD;
  maskLowBytes(&v, 4);
  EXPECT_EQ(v, 0xAABBCCDDu);
  maskLowBytes(&v, 0);
  EXPECT_EQ(v, 0u);

  std::uint32_t words[2] = {0, 0};
  setNibble(0xA, 1, words);
  // Nibble 9 is nibble 1 of the second word, hence 0x30; bit 33 below then adds 2, giving 0x32.
  setNibble(0x3, 9, words);
  EXPECT_EQ(words[0], 0xA0u);
  EXPECT_EQ(words[1], 0x30u);
  setBit(words, 33);
  setBit(words, 31);
  EXPECT_EQ(words[0], 0x800000A0u);
  EXPECT_EQ(words[1], 0x32u);
}
