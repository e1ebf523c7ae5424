// Point columns in tests and benchmarks: records described by their first
// point, as shape records in both input forms of a shape column.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Compressor/zeftypes.h"
#include "core/shp.h"
#include "testsupport/columns.h"

namespace testsupport {

struct TestPoint {
  double x;
  double y;
  std::optional<double> z;
  std::optional<double> m;
  std::optional<std::uint32_t> id;
};

// nullopt: a null record.
using PointColumn = std::vector<std::optional<TestPoint>>;

// A point shape of the type that carries exactly the values given.
decore::shp_t pointShape(const TestPoint& point);

// One shape per record, an empty shape for a null.
std::vector<decore::shp_t> pointShapes(const PointColumn& column);

// One variant per record, empty for a null; and as a column.
std::vector<decore::gis_variant_t> pointVariants(const PointColumn& column);
VariantColumn pointCells(const PointColumn& column);

// The x and y of a data set's point features as a column of plain points.
PointColumn plainPoints(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace testsupport

namespace testsupport {

// The Z grid integers (cell 1, origin 0) of n records whose Z coder's two
// modes cost nearly the same without their tables while the delta table is
// far larger: values alternate between two clusters at +-1.5 x 2^51, and
// every 16th step stays in its cluster with a difference of another length
// class. From n = 3000 on, delta is written although it is the dearer mode
// with tables, by more than the stream's slack.
std::vector<std::int64_t> zOfTwoClusters(std::uint32_t n);

// n records whose points lie far apart on a grid of cell 1 (within
// +-spread), with Z values of zOfTwoClusters, M values of any bits and IDs:
// the column that comes closest to the size estimate. Deterministic.
PointColumn farApartColumn(std::uint32_t n, double spread);

}  // namespace testsupport
