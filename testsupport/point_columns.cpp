/*
 * Turns optional point records into shapes and variants, and makes columns of such records.
 * pointShapes and pointVariants both go through pointShape, so the two input forms hold the same
 * records at the same indexes. farApartColumn takes its Z from zOfTwoClusters; each seeds its own
 * generator with a constant, so a result does not depend on earlier calls.
 */
#include "testsupport/point_columns.h"

#include <bit>
#include <cmath>
#include <random>

namespace testsupport {

decore::shp_t pointShape(const TestPoint& point) {
  decore::shp_t shape;
  // The optionals that choose the type also choose the setters below, so the type announces just
  // the values that get written.
  const std::uint32_t type = decore::shp_t::makeShapeType(decore::kShapePoint, point.z.has_value(),
                                                          point.m.has_value(), false, point.id.has_value());
  shape.setup(type, 1, 0);
  const double xy[2] = {point.x, point.y};
  shape.setPoints(xy);
  if (point.z) shape.setZs(&*point.z);
  if (point.m) shape.setMs(&*point.m);
  if (point.id) shape.setIDs(&*point.id);
  shape.makeShareable();
  return shape;
}

std::vector<decore::shp_t> pointShapes(const PointColumn& column) {
  std::vector<decore::shp_t> shapes;
  for (const auto& record : column) shapes.push_back(record ? pointShape(*record) : decore::shp_t());
  return shapes;
}

std::vector<decore::gis_variant_t> pointVariants(const PointColumn& column) {
  std::vector<decore::gis_variant_t> cells;
  for (const auto& record : column)
    cells.push_back(record ? decore::gis_variant_t(pointShape(*record)) : decore::gis_variant_t());
  return cells;
}

VariantColumn pointCells(const PointColumn& column) { return VariantColumn(pointVariants(column)); }

// The loop runs over x, so y needs at least as many values.
PointColumn plainPoints(const std::vector<double>& x, const std::vector<double>& y) {
  PointColumn column;
  for (std::size_t i = 0; i < x.size(); ++i) column.push_back(TestPoint{x[i], y[i], {}, {}, {}});
  return column;
}

}  // namespace testsupport

namespace testsupport {

std::vector<std::int64_t> zOfTwoClusters(std::uint32_t n) {
  std::vector<std::int64_t> z;
  std::mt19937_64 random(3);
  const std::int64_t centre = std::int64_t(3) << 50;
  std::uint32_t nextClass = 0;
  bool upper = true;
  std::int64_t last = centre;
  for (std::uint32_t i = 0; i < n; ++i) {
    // The 192 classes take one step each, the last at i = 16 * 191 + 5 = 3061. upper is left
    // alone, so the value stays in its cluster.
    if (i % 16 == 5 && nextClass < 4 * 48) {
      // Class 4L + 2s + p: |difference| of bit length L + 1 (or 0 and
      // -1 for L = 0), sign s, parity p.
      const std::uint32_t length = nextClass / 4;
      const bool negative = nextClass & 2, odd = nextClass & 1;
      ++nextClass;
      std::int64_t x = 0;
      // With L = 3 and low bits 01, x is 5, and classes 12 to 15 give 10, 11, -12 and -11. ~m is
      // -m - 1, which flips the parity; odd != negative makes up for that.
      if (length > 0) x = std::int64_t(1) << (length - 1) | std::int64_t(random() & ((std::uint64_t(1) << (length - 1)) - 1));
      const std::int64_t magnitude = 2 * x + (odd != negative);
      last += negative ? ~magnitude : magnitude;
    } else {
      upper = !upper;
      const std::int64_t jitter = std::int64_t(random() & ((std::uint64_t(1) << 48) - 1)) - (std::int64_t(1) << 47);
      last = (upper ? centre : -centre) + jitter;
    }
    z.push_back(last);
  }
  return z;
}

PointColumn farApartColumn(std::uint32_t n, double spread) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> coordinate(-spread, spread);
  const std::vector<std::int64_t> z = zOfTwoClusters(n);
  PointColumn column;
  for (std::uint32_t i = 0; i < n; ++i) {
    // Z stays below 2^52 in size, so the cast to double is exact.
    TestPoint point{std::floor(coordinate(random)), std::floor(coordinate(random)), static_cast<double>(z[i]), {}, {}};
    // The exponent field is drawn from 0 to 2046, as 2047 would make M an infinity or a NaN.
    point.m = std::bit_cast<double>((random() & ~(std::uint64_t(0x7FF) << 52)) | std::uint64_t(random() % 2047) << 52);
    point.id = static_cast<std::uint32_t>(random());
    column.push_back(point);
  }
  return column;
}

}  // namespace testsupport
