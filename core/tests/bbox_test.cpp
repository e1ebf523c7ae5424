/*
 * Pins down how boxes compare, order, contain and unite, where the state word can outrank the
 * coordinates and a NaN marks a limit that was not computed. The tests build their boxes from a
 * state and up to four pairs of limits, then check one operation at a time. Extents get a separate
 * equality test because they treat the undefined state differently.
 */
#include "core/bbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

using decore::bbox_t;
using decore::extent_t;

constexpr double kNaN = decore::kNotComputed;

// Limits come in pairs, minimum before maximum, for x, y, Z and M. Z and M left out stay NaN
// whatever the state says, so a test can flag an axis without limits or give limits without the
// flag.
bbox_t box(std::uint32_t state, double xmin, double xmax, double ymin, double ymax, double zmin = kNaN,
           double zmax = kNaN, double mmin = kNaN, double mmax = kNaN) {
  bbox_t b;
  b.state = state;
  b.xmin = xmin, b.xmax = xmax, b.ymin = ymin, b.ymax = ymax;
  b.zmin = zmin, b.zmax = zmax, b.mmin = mmin, b.mmax = mmax;
  return b;
}

constexpr std::uint32_t kZ = bbox_t::kNormal | bbox_t::kHasZ;
constexpr std::uint32_t kZM = bbox_t::kNormal | bbox_t::kHasZ | bbox_t::kHasM;

TEST(BboxTest, NewBoxIsEmptyWithTheSystemNaN) {
  bbox_t b;
  EXPECT_EQ(b.state, 0u);
  for (double v : {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax, b.mmin, b.mmax}) {
    // The bits are compared because a NaN equals nothing, itself included, and because another NaN
    // pattern has to fail here.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v), 0x7FFF000000000000u);
  }
}

TEST(BboxTest, Equality) {
  EXPECT_TRUE(bbox_t() == bbox_t());
  EXPECT_TRUE(box(1, 0, 1, 0, 1) == box(1, 5, 6, 7, 8));  // coordinates ignored
  // Undefined boxes are unequal even with identical coordinates, unlike the two empty boxes above.
  EXPECT_FALSE(box(bbox_t::kUndefined, 0, 1, 0, 1) == box(bbox_t::kUndefined, 0, 1, 0, 1));
  // One NaN among the compared limits is enough to make two identical boxes unequal.
  EXPECT_FALSE(box(2, kNaN, 1, 0, 1) == box(2, kNaN, 1, 0, 1));
  EXPECT_TRUE(box(2, 0, 1, 2, 3) == box(2, 0, 1, 2, 3, 9, 9));  // Z not flagged
  EXPECT_FALSE(box(kZ, 0, 1, 2, 3, 4, 5) == box(kZ, 0, 1, 2, 3, 4, 6));
  EXPECT_FALSE(box(kZM, 0, 1, 2, 3, 4, 5, 6, 7) == box(kZM, 0, 1, 2, 3, 4, 5, 6, 8));
  EXPECT_FALSE(box(2, 0, 1, 2, 3) == box(kZ, 0, 1, 2, 3));
  EXPECT_TRUE(box(2, 0, 1, 2, 3) != box(2, 0, 1, 2, 4));
}

// Each row gives the result of a < b. Rows that swap their operands check both directions; where
// both directions give false, as with NaN against 1, neither box orders before the other.
TEST(BboxTest, Order) {
  struct Case {
    bbox_t a;
    bbox_t b;
    bool less;
  };
  const Case cases[] = {
      {box(bbox_t::kUndefined, 0, 0, 0, 0), box(bbox_t::kUndefined, 0, 0, 0, 0), false},
      {bbox_t(), bbox_t(), false},
      // Signed state compare: flagged and undefined boxes first.
      {box(kZ, 0, 0, 0, 0), box(2, 0, 0, 0, 0), true},
      {box(2, 0, 0, 0, 0), box(kZ, 0, 0, 0, 0), false},
      {box(bbox_t::kUndefined, 0, 0, 0, 0), bbox_t(), true},
      {bbox_t(), box(1, 0, 0, 0, 0), true},
      // xmin, ymin, xmax, ymax in this order.
      {box(2, 0, 9, 0, 9), box(2, 1, 0, 0, 0), true},
      {box(2, 0, 0, 0, 9), box(2, 0, 9, 1, 0), true},
      {box(2, 0, 1, 0, 9), box(2, 0, 2, 0, 0), true},
      {box(2, 0, 1, 0, 1), box(2, 0, 1, 0, 2), true},
      {box(2, 0, 1, 0, 1), box(2, 0, 1, 0, 1), false},
      // A NaN is not equal: the comparison decides there, and NaN < x is false.
      {box(2, kNaN, 0, 0, 0), box(2, 1, 0, 0, 0), false},
      {box(2, 1, 0, 0, 0), box(2, kNaN, 0, 0, 0), false},
      // Then Z and M when flagged.
      {box(kZ, 0, 0, 0, 0, 1, 5), box(kZ, 0, 0, 0, 0, 2, 0), true},
      {box(kZM, 0, 0, 0, 0, 1, 1, 3, 0), box(kZM, 0, 0, 0, 0, 1, 1, 4, 0), true},
      {box(2, 0, 0, 0, 0, 1), box(2, 0, 0, 0, 0, 2), false},
  };
  // The pointer difference is the row's index in cases, so a failure names its row.
  for (const Case& c : cases) EXPECT_EQ(c.a < c.b, c.less) << "case " << &c - cases;
}

TEST(BboxTest, Contains) {
  bbox_t unit = box(2, 0, 1, 0, 1);
  bbox_t inner = box(2, 0.25, 0.75, 0.25, 0.75);
  bbox_t undefined = box(bbox_t::kUndefined, 0, 1, 0, 1);
  bbox_t everything = box(1, 0, 0, 0, 0);
  EXPECT_TRUE(unit.contains(inner, false, false));
  EXPECT_FALSE(inner.contains(unit, false, false));
  EXPECT_TRUE(unit.contains(unit, false, false));
  EXPECT_TRUE(unit.contains(bbox_t(), false, false));
  EXPECT_TRUE(everything.contains(bbox_t(), false, false));
  // An undefined box contains nothing, not even the empty box that the others here contain.
  EXPECT_FALSE(undefined.contains(bbox_t(), false, false));
  EXPECT_FALSE(unit.contains(undefined, false, false));
  EXPECT_TRUE(bbox_t().contains(bbox_t(), false, false));
  EXPECT_FALSE(bbox_t().contains(unit, false, false));
  EXPECT_TRUE(everything.contains(unit, false, false));
  EXPECT_TRUE(everything.contains(everything, false, false));
  EXPECT_FALSE(unit.contains(everything, false, false));
  // A comparison with NaN never fails.
  EXPECT_TRUE(box(2, kNaN, 1, 0, 1).contains(box(2, -5, 1, 0, 1), false, false));

  // Z only when asked and this box has the flag.
  bbox_t zBox = box(kZ, 0, 1, 0, 1, 0, 1);
  // zmax 5 exceeds zBox's 1, but this box has no Z flag. The check below still fails when Z is
  // asked for, so the flag of the argument does not matter; the reversed flags two lines further
  // on let the same limits pass.
  bbox_t tallOther = box(2, 0, 1, 0, 1, 0, 5);
  EXPECT_TRUE(zBox.contains(tallOther, false, false));
  EXPECT_FALSE(zBox.contains(tallOther, true, false));
  EXPECT_TRUE(box(2, 0, 1, 0, 1, 0, 1).contains(box(kZ, 0, 1, 0, 1, 0, 5), true, false));
  bbox_t mBox = box(bbox_t::kNormal | bbox_t::kHasM, 0, 1, 0, 1, kNaN, kNaN, 0, 1);
  // The argument's mmin of -1 lies below 0, so M alone makes this fail.
  EXPECT_FALSE(mBox.contains(box(2, 0, 1, 0, 1, kNaN, kNaN, -1, 1), false, true));
}

TEST(BboxTest, Unite) {
  bbox_t normal = box(kZ, 0, 1, 2, 3, 4, 5);
  bbox_t fresh;
  // An empty box takes over the whole argument, state and Z included, instead of widening its own
  // limits.
  fresh.unite(normal);
  EXPECT_EQ(fresh.state, normal.state);
  EXPECT_EQ(fresh.zmax, 5);

  bbox_t undefined = box(bbox_t::kUndefined, 0, 0, 0, 0);
  undefined.unite(normal);
  // Undefined boxes never compare equal, so this also proves that the state was replaced.
  EXPECT_TRUE(undefined == normal);

  bbox_t growing = box(2, 0, 1, 0, 1, 0, 0);
  // Each limit is chosen by itself: xmin falls from 0 to -1, while xmax stays 1 because 0.5 is
  // smaller.
  growing.unite(box(kZM, -1, 0.5, 0.5, 2, -3, 7, 1, 2));
  EXPECT_EQ(growing.state, 2u);  // this box's word stays
  EXPECT_EQ(growing.xmin, -1);
  EXPECT_EQ(growing.xmax, 1);
  EXPECT_EQ(growing.ymin, 0);
  EXPECT_EQ(growing.ymax, 2);
  EXPECT_EQ(growing.zmin, -3);  // Z united whatever the flags
  EXPECT_EQ(growing.zmax, 7);
  EXPECT_TRUE(std::isnan(growing.mmin));  // a NaN limit is never replaced

  bbox_t withNaN = box(2, 0, 1, 0, 1);
  // NaN limits in the argument are skipped one by one, so only ymin moves, from 0 to -1.
  withNaN.unite(box(2, kNaN, kNaN, -1, kNaN));
  EXPECT_EQ(withNaN.xmin, 0);
  EXPECT_EQ(withNaN.xmax, 1);
  EXPECT_EQ(withNaN.ymin, -1);
  EXPECT_EQ(withNaN.ymax, 1);

  bbox_t kept = box(2, 0, 1, 0, 1);
  kept.unite(bbox_t());
  // The assignment gives the undefined box wide limits first, so that uniting them by mistake
  // would show in kept.
  kept.unite(undefined = box(bbox_t::kUndefined, -9, 9, -9, 9));
  kept.unite(kept);
  EXPECT_TRUE(kept == box(2, 0, 1, 0, 1));

  bbox_t all = box(2, 0, 1, 0, 1);
  all.unite(box(1, -9, 9, -9, 9));
  EXPECT_EQ(all.state, 1u);
  EXPECT_EQ(all.xmin, 0);  // coordinates kept
  all.unite(box(2, -5, 5, -5, 5));
  EXPECT_EQ(all.xmin, 0);  // the everything box stays as it is
}

TEST(ExtentTest, Equality) {
  extent_t a, b;
  a.state = b.state = bbox_t::kUndefined;
  a.xmin = 1;
  // The xmin values differ here, yet two undefined extents are equal; with state 2 below the same
  // difference counts.
  EXPECT_TRUE(a == b);  // unlike boxes
  a.state = b.state = 2;
  EXPECT_FALSE(a == b);
  b.xmin = 1;
  EXPECT_TRUE(a == b);
  b.state = 1;
  EXPECT_TRUE(a != b);
}

}  // namespace
