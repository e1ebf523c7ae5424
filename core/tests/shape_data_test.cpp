// Real polygons and lines through shape arrays, plain records, shape
// buffers and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/shape_arrays.h"
#include "core/shp.h"
#include "core/tests/geojson_shapes.h"

namespace {

using decore::shape_arrays_t;
using decore::shp_t;

// What the pipeline does to lay a shape buffer out as arrays.
void shapeToArrays(const shp_t& shape, shape_arrays_t& arrays) {
  // Comes first, because it sizes the arrays that the loops below write to. It takes no shape
  // type, so that is set separately.
  arrays.reserve(shape.partCount(), shape.pointCount(), false, 2, nullptr);
  arrays.shapeType = shape.shapeType();
  decore::bbox_t box = shape.getExtent();
  arrays.xmin = box.xmin, arrays.ymin = box.ymin, arrays.xmax = box.xmax, arrays.ymax = box.ymax;
  for (std::uint32_t i = 0; i < shape.pointCount(); ++i) {
    arrays.xs[i] = shape.x(i);
    arrays.ys[i] = shape.y(i);
  }
  for (std::uint32_t i = 0; i < shape.partCount(); ++i) arrays.parts[i] = shape.part(i);
}

// Sends each feature through four forms: arrays, a record, a shape buffer, then arrays and a
// record again. The first and last records must match byte for byte.
TEST(ShapeDataTest, CountiesAndBordersSurviveRecordsAndArrays) {
  std::size_t shapes = 0, points = 0;
  for (const char* file : {"counties.geojsonl", "borders.geojsonl"}) {
    std::vector<geojson_shapes::Geometry> geometries = geojson_shapes::readGeometries(file);
    ASSERT_FALSE(geometries.empty()) << file;
    for (std::size_t g = 0; g < geometries.size(); ++g) {
      SCOPED_TRACE(testing::Message() << file << " feature " << g);
      const geojson_shapes::Geometry& geometry = geometries[g];
      std::uint32_t pointCount = 0;
      // A part is a flat list of x, y pairs, so it has half as many points as numbers.
      for (const auto& part : geometry.parts) pointCount += static_cast<std::uint32_t>(part.size() / 2);
      auto partCount = static_cast<std::uint32_t>(geometry.parts.size());

      shape_arrays_t arrays(geometry.shapeType, partCount, pointCount, false, 2);
      // Runs on across the parts, so its value when a part begins is that part's start: parts of 5
      // and 4 points start at 0 and 5.
      std::uint32_t at = 0;
      // Inverted limits let the first point set all four; starting from 0 would pull the origin
      // into the box.
      arrays.xmin = arrays.ymin = HUGE_VAL;
      arrays.xmax = arrays.ymax = -HUGE_VAL;
      for (std::uint32_t p = 0; p < partCount; ++p) {
        arrays.parts[p] = at;
        const std::vector<double>& xy = geometry.parts[p];
        for (std::size_t i = 0; i < xy.size(); i += 2, ++at) {
          arrays.xs[at] = xy[i];
          arrays.ys[at] = xy[i + 1];
          arrays.xmin = std::min(arrays.xmin, xy[i]);
          arrays.xmax = std::max(arrays.xmax, xy[i]);
          arrays.ymin = std::min(arrays.ymin, xy[i + 1]);
          arrays.ymax = std::max(arrays.ymax, xy[i + 1]);
        }
      }

      // Arrays to a plain record, read as a shape buffer.
      std::vector<BYTE> record(arrays.recordSize());
      ASSERT_EQ(arrays.writeRecord(record.data()), record.size());
      shp_t shape;
      shape.assignBytes(record.data(), static_cast<std::uint32_t>(record.size()));
      ASSERT_EQ(shape.pointCount(), pointCount);
      ASSERT_EQ(shape.partCount(), partCount);
      for (std::uint32_t p = 0; p < partCount; ++p) {
        // A part's size comes from the start after it, or from the point count for the last part,
        // so this checks the starts too.
        ASSERT_EQ(shape.partSize(p) * 2, geometry.parts[p].size());
      }
      decore::bbox_t box = shape.getExtent();
      EXPECT_EQ(box.xmin, arrays.xmin);
      EXPECT_EQ(box.ymax, arrays.ymax);

      // The same extent from the points themselves.
      shp_t recomputed = arrays.toShp();
      decore::bbox_t computed = recomputed.getExtent();
      EXPECT_TRUE(computed == box);
      EXPECT_TRUE(recomputed == shape);

      // Back to arrays and to a shape buffer again: the same bytes.
      shape_arrays_t back(0, 1, 0, false, 2);
      shapeToArrays(shape, back);
      std::vector<BYTE> again(back.recordSize());
      back.writeRecord(again.data());
      ASSERT_EQ(again, record);
      ++shapes;
      points += pointCount;
    }
  }
  // Exact totals catch a reader that skips features without an error.
  EXPECT_EQ(shapes, 3231u + 4635u);
  EXPECT_GT(points, 100000u);
}

}  // namespace
