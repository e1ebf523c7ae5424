#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "core/curve_extent.h"
#include "core/shp.h"

namespace {

using decore::bbox_t;
using decore::shp_t;

constexpr double kPi = std::numbers::pi;

// Parameter bytes: doubles, then the flag word.
std::vector<BYTE> parameters(std::initializer_list<double> values, std::uint32_t flags) {
  std::vector<BYTE> bytes(values.size() * 8 + 4);
  std::size_t at = 0;
  for (double v : values) std::memcpy(bytes.data() + at, &v, 8), at += 8;
  std::memcpy(bytes.data() + at, &flags, 4);
  return bytes;
}

std::vector<BYTE> bezier(double x1, double y1, double x2, double y2) {
  std::vector<BYTE> bytes = parameters({x1, y1, x2, y2}, 0);
  bytes.resize(32);
  return bytes;
}

struct Box {
  double xmin, xmax, ymin, ymax;
};

void expectBox(const bbox_t& box, const Box& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(box.xmin, expected.xmin, tolerance);
  EXPECT_NEAR(box.xmax, expected.xmax, tolerance);
  EXPECT_NEAR(box.ymin, expected.ymin, tolerance);
  EXPECT_NEAR(box.ymax, expected.ymax, tolerance);
}

TEST(CurveExtentTest, DirectionCodes) {
  struct Case {
    double dx, dy;
    int code;
  };
  const Case cases[] = {{1, 0, 0},  {1, 1, 1},  {0, 1, 2},  {-1, 1, 3}, {-1, 0, 4},
                        {-1, -1, 5}, {0, -1, 6}, {1, -1, 7}, {0, 0, 4}};
  for (const Case& c : cases) EXPECT_EQ(decore::directionCode(c.dx, c.dy), c.code) << c.dx << ", " << c.dy;
}

TEST(CurveExtentTest, CircularArc) {
  const double half[] = {1, 0, -1, 0};
  bbox_t box;
  ASSERT_TRUE(shp_t::arcExtent(half, parameters({0, 1}, decore::kArcCounterClockwise).data(), box));
  expectBox(box, {-1, 1, 0, 1});  // ymin is the start y
  ASSERT_TRUE(shp_t::arcExtent(half, parameters({0, 1}, 0).data(), box));
  expectBox(box, {-1, 1, -1, 0});  // clockwise: below instead

  // Both ends in the first quadrant.
  auto at = [](double degrees) { return std::vector<double>{std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)}; };
  std::vector<double> ends = at(10);
  std::vector<double> end = at(20);
  ends.insert(ends.end(), end.begin(), end.end());
  std::vector<double> middle = at(15);
  EXPECT_FALSE(shp_t::arcExtent(ends.data(), parameters({middle[0], middle[1]}, decore::kArcMinor | 8).data(), box));
  ASSERT_TRUE(shp_t::arcExtent(ends.data(), parameters({middle[0], middle[1]}, 8).data(), box));
  expectBox(box, {-1, 1, -1, 1});

  // Equal ends: the stored point is the far end of the diameter.
  const double closed[] = {0, 0, 0, 0};
  ASSERT_TRUE(shp_t::arcExtent(closed, parameters({2, 0}, 0).data(), box));
  expectBox(box, {0, 2, -1, 1});

  for (std::uint32_t flag : {0x1u, 0x20u, 0x40u}) {
    EXPECT_FALSE(shp_t::arcExtent(half, parameters({0, 1}, flag | 8).data(), box)) << flag;
  }
}

TEST(CurveExtentTest, Bezier) {
  const double ends[] = {0, 0, 1, 0};
  bbox_t box;
  ASSERT_TRUE(shp_t::bezierExtent(ends, bezier(0, 1, 1, 1).data(), box));
  expectBox(box, {0, 0, 0.75, 0.75});  // x has no inner root: the start x

  // A straight segment with its controls on it has no inner extreme.
  EXPECT_FALSE(shp_t::bezierExtent(ends, bezier(0.25, 0, 0.75, 0).data(), box));

  // An S: two roots in y.
  ASSERT_TRUE(shp_t::bezierExtent(ends, bezier(0.3, 1, 0.7, -1).data(), box));
  EXPECT_GT(box.ymax, 0);
  EXPECT_LT(box.ymin, 0);
  EXPECT_NEAR(box.ymax, -box.ymin, 1e-12);
}

TEST(CurveExtentTest, EllipticArc) {
  const double closed[] = {2, 0, 2, 0};
  bbox_t box;
  ASSERT_TRUE(shp_t::ellipticArcExtent(closed, parameters({0, 0, 0, 2, 0.5}, decore::kEllipseComplete).data(), box));
  expectBox(box, {-2, 2, -1, 1});
  ASSERT_TRUE(
      shp_t::ellipticArcExtent(closed, parameters({0, 0, kPi / 4, 2, 0.5}, decore::kEllipseComplete).data(), box));
  expectBox(box, {-std::sqrt(2.5), std::sqrt(2.5), -std::sqrt(2.5), std::sqrt(2.5)});
  EXPECT_FALSE(shp_t::ellipticArcExtent(closed, parameters({0, 0, 0, 2, 0.5}, 0).data(), box));

  const double half[] = {2, 0, -2, 0};
  ASSERT_TRUE(
      shp_t::ellipticArcExtent(half, parameters({0, 0, 0, 2, 0.5}, decore::kEllipseCounterClockwise).data(), box));
  expectBox(box, {-2, 2, 0, 1});
  ASSERT_TRUE(shp_t::ellipticArcExtent(half, parameters({0, 0, 0, 2, 0.5}, 0).data(), box));
  expectBox(box, {-2, 2, -1, 0});

  for (std::uint32_t flag : {0x1u, 0x40u, 0x80u, 0x200u, 0x400u}) {
    EXPECT_FALSE(shp_t::ellipticArcExtent(half, parameters({0, 0, 0, 2, 0.5}, flag | 0x800).data(), box)) << flag;
  }
}

// Sampled boxes of random curves, against the extent united with the end
// points (which the shape's box holds anyway).
struct Sampled {
  Box box{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  void add(double x, double y) {
    box.xmin = std::min(box.xmin, x);
    box.xmax = std::max(box.xmax, x);
    box.ymin = std::min(box.ymin, y);
    box.ymax = std::max(box.ymax, y);
  }
};

Box withEnds(bool found, const bbox_t& extent, const double* ends) {
  Sampled united;
  united.add(ends[0], ends[1]);
  united.add(ends[2], ends[3]);
  if (found) {
    united.add(extent.xmin, extent.ymin);
    united.add(extent.xmax, extent.ymax);
  }
  return united.box;
}

constexpr int kSamples = 20000;

void expectSampled(bool found, const bbox_t& extent, const double* ends, const Sampled& sampled, double size) {
  Box got = withEnds(found, extent, ends);
  double tolerance = 1e-6 * size;
  EXPECT_NEAR(got.xmin, sampled.box.xmin, tolerance);
  EXPECT_NEAR(got.xmax, sampled.box.xmax, tolerance);
  EXPECT_NEAR(got.ymin, sampled.box.ymin, tolerance);
  EXPECT_NEAR(got.ymax, sampled.box.ymax, tolerance);
}

TEST(CurveExtentTest, RandomCurvesAgainstSampledBoxes) {
  const unsigned seed = 1923;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_real_distribution<double> angle(-kPi, kPi);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
    double cx = 10 * unit(random), cy = 10 * unit(random);
    double from = angle(random), sweep = 1.9 * kPi * unit(random);

    // A circular arc, its stored point halfway along.
    double r = 0.1 + 5 * std::fabs(unit(random));
    auto onCircle = [&](double t, double& x, double& y) { x = cx + r * std::cos(t), y = cy + r * std::sin(t); };
    double arcEnds[4], px, py;
    onCircle(from, arcEnds[0], arcEnds[1]);
    onCircle(from + sweep, arcEnds[2], arcEnds[3]);
    onCircle(from + sweep / 2, px, py);
    std::uint32_t arcFlags =
        (sweep > 0 ? decore::kArcCounterClockwise : 0) | (std::fabs(sweep) < kPi ? decore::kArcMinor : 0);
    bbox_t extent;
    bool found = shp_t::arcExtent(arcEnds, parameters({px, py}, arcFlags).data(), extent);
    Sampled sampled;
    for (int i = 0; i <= kSamples; ++i) {
      double x, y;
      onCircle(from + sweep * i / kSamples, x, y);
      sampled.add(x, y);
    }
    expectSampled(found, extent, arcEnds, sampled, r);

    // An elliptic arc, swept by its parameter; polar angles around the
    // center grow with it.
    double a = 0.1 + 5 * std::fabs(unit(random)), ratio = 0.05 + 0.95 * std::fabs(unit(random));
    double rotation = angle(random);
    auto onEllipse = [&](double t, double& x, double& y) {
      double u = a * std::cos(t), v = a * ratio * std::sin(t);
      x = cx + u * std::cos(rotation) - v * std::sin(rotation);
      y = cy + u * std::sin(rotation) + v * std::cos(rotation);
    };
    double ellipseEnds[4];
    onEllipse(from, ellipseEnds[0], ellipseEnds[1]);
    onEllipse(from + sweep, ellipseEnds[2], ellipseEnds[3]);
    std::uint32_t ellipseFlags = sweep > 0 ? decore::kEllipseCounterClockwise : 0;
    found = shp_t::ellipticArcExtent(ellipseEnds, parameters({cx, cy, rotation, a, ratio}, ellipseFlags).data(),
                                     extent);
    sampled = Sampled();
    for (int i = 0; i <= kSamples; ++i) {
      double x, y;
      onEllipse(from + sweep * i / kSamples, x, y);
      sampled.add(x, y);
    }
    expectSampled(found, extent, ellipseEnds, sampled, a);

    // A cubic Bezier curve with random control points.
    double curve[8];
    for (double& v : curve) v = 5 * unit(random);
    double bezierEnds[] = {curve[0], curve[1], curve[6], curve[7]};
    found = shp_t::bezierExtent(bezierEnds, bezier(curve[2], curve[3], curve[4], curve[5]).data(), extent);
    sampled = Sampled();
    for (int i = 0; i <= kSamples; ++i) {
      double t = double(i) / kSamples, s = 1 - t;
      double w[] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
      sampled.add(w[0] * curve[0] + w[1] * curve[2] + w[2] * curve[4] + w[3] * curve[6],
                  w[0] * curve[1] + w[1] * curve[3] + w[2] * curve[5] + w[3] * curve[7]);
    }
    expectSampled(found, extent, bezierEnds, sampled, 5);
  }
}

}  // namespace
