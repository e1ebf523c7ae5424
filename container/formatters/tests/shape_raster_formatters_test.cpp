/*
 * Covers the shape formatters, which turn grid integers stored inside shapes into coordinates, and
 * the raster formatter, which passes integer or text columns through. Helpers build shapes with
 * raw integers in the slots of the point coordinates, so convertColumn has real input to work on
 * in place. It moves the shapes out of the source column, which is why each conversion gets a
 * fresh one. Further tests check the order in which parameter differences are reported, how a
 * merge combines extents and counts, and which rows and points must stay as they are.
 */
#include "container/formatters/shape_raster_formatters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "container/formatters/tests/formatter_test_support.h"
#include "core/tests/test_text.h"

using namespace formatter_test;

namespace {

std::string message(const Formatter& formatter) { return decore::toUtf8(formatter->getLastMessage().c_str()); }

Formatter shapeFormatter(const GUID& guid, std::uint32_t version, const shapeParmStruct& params) {
  Formatter formatter = byGuid(guid, version);
  formatter->setShapeParams(params);
  return formatter;
}

// Value initialization leaves the extent, the counts and the Z and M settings at zero. The merge
// test relies on this for the lower bounds it doesn't set.
shapeParmStruct grid(double gridSize, double originX, double originY) {
  shapeParmStruct params{};
  params.shapeType = 3;
  params.gridSize = gridSize;
  params.originX = originX;
  params.originY = originY;
  return params;
}

// A shape whose points hold grid integers as the shape readers leave them.
template <typename Int>
decore::shp_t gridShape(std::uint32_t type, const std::vector<std::pair<Int, Int>>& points, std::uint32_t curves = 0) {
  decore::shp_t shape;
  shape.setup(type, static_cast<std::uint32_t>(points.size()), 1, curves);
  // Each point takes 16 bytes, x at 0 and y at 8. A 32-bit integer fills only the first 4 bytes of
  // its 8-byte slot, so the slots are no valid doubles until they are converted.
  BYTE* bytes = reinterpret_cast<BYTE*>(shape.points());
  for (std::size_t i = 0; i < points.size(); ++i) {
    storeValue(bytes + 16 * i, points[i].first);
    storeValue(bytes + 16 * i + 8, points[i].second);
  }
  return shape;
}

// Takes the shapes by value and moves them in. The count has to be read before the move empties
// the vector. No null bytes are set, so every row counts as present.
VekColumn shapeColumn(std::vector<decore::shp_t> shapes) {
  VekColumn column;
  column.type = kVekShape;
  column.count = static_cast<std::uint32_t>(shapes.size());
  column.shapes = std::move(shapes);
  return column;
}

}  // namespace

TEST(ShapeFormatter, CompareFirstDifferenceWins) {
  const double nan = std::nan("");
  struct Case {
    const char* expected;
    shapeParmStruct a, b;
  };
  // NaN is unequal to itself, so two identical NaN grid sizes are still reported as different. The
  // other rows change one value at a time, to tie each message to its own field.
  const Case cases[] = {
      {"", grid(0.5, 1, 2), grid(0.5, 1, 2)},
      {"different gridSize (XY)", grid(nan, 1, 2), grid(nan, 1, 2)},
      {"different shifts (X)", grid(0.5, 1, 2), grid(0.5, 3, 2)},
      {"different shifts (Y)", grid(0.5, 1, 2), grid(0.5, 1, 3)},
  };
  for (const Case& c : cases) {
    Formatter a = shapeFormatter(kShapeFormatterGuid, 2304, c.a);
    Formatter b = shapeFormatter(kShapeFormatterGuid, 2304, c.b);
    EXPECT_EQ(a->compareParams(b.get()), std::string(c.expected).empty() ? 0 : -1);
    EXPECT_EQ(message(a), c.expected);
  }
  shapeParmStruct polygon = grid(0.5, 1, 2);
  polygon.shapeType = 5;
  Formatter a = shapeFormatter(kShapeFormatterGuid, 2304, grid(0.5, 1, 2));
  EXPECT_EQ(a->compareParams(shapeFormatter(kShapeFormatterGuid, 2304, polygon).get()), -1);
  EXPECT_EQ(message(a), "different shape types");
  // Here the other formatter never had shape parameters set, which also counts as a difference.
  EXPECT_EQ(a->compareParams(byGuid(kShapeFormatterGuid, 2304).get()), -1) << "shape parameters on one side only";
  EXPECT_EQ(a->compareParams(shapeFormatter(kShape64FormatterGuid, 2304, grid(0.5, 1, 2)).get()), -1);
  EXPECT_EQ(message(a), "different formatters");

  // With Z on both sides (sized first, which derives Z from the type).
  shapeParmStruct z = grid(0.5, 1, 2);
  z.shapeType = 10;
  z.gridSizeZ = 0.1;
  shapeParmStruct otherZ = z;
  otherZ.originZ = 7;
  Formatter withZ = shapeFormatter(kShapeFormatterGuid, 2304, z);
  Formatter otherWithZ = shapeFormatter(kShapeFormatterGuid, 2304, otherZ);
  // The returned sizes are dropped; the calls are made for their effect on the stored parameters.
  // Both formatters need it, as each keeps its own copy of them.
  withZ->getParamsSize();
  otherWithZ->getParamsSize();
  EXPECT_EQ(withZ->compareParams(otherWithZ.get()), -1);
  EXPECT_EQ(message(withZ), "different shifts (Z)");
}

TEST(ShapeFormatter, MergeWidensTheExtent) {
  // The extents are 0 to 10 and 5 to 20, so the union runs from 0 to 20. For the counts the larger
  // one wins: 9 over 4 points and 2 over 0 parts.
  shapeParmStruct a = grid(0.5, 1, 2), b = grid(0.5, 1, 2);
  a.xmax = a.ymax = 10;
  b.xmin = b.ymin = 5;
  b.xmax = b.ymax = 20;
  a.maxPointCount = 9;
  b.maxPointCount = 4;
  b.maxPartCount = 2;
  Formatter merged = shapeFormatter(kShapeFormatterGuid, 2304, a);
  ASSERT_EQ(merged->mergeParams(shapeFormatter(kShapeFormatterGuid, 2304, b).get()), 0);
  shapeParmStruct result;
  ASSERT_TRUE(merged->getShapeParams(&result));
  EXPECT_EQ(result.xmin, 0);
  EXPECT_EQ(result.ymin, 0);
  EXPECT_EQ(result.xmax, 20);
  EXPECT_EQ(result.ymax, 20);
  EXPECT_EQ(result.maxPointCount, 9u);
  EXPECT_EQ(result.maxPartCount, 2u);

  VekFieldInfo info;
  merged->getFieldInfo(&info);
  EXPECT_EQ(info.type, 8);
  // The field description gives the general type, while the parameters were set with type 3.
  EXPECT_EQ(info.shapeType, 50) << "the general type of a polyline";
}

TEST(ShapeFormatter, GridIntegersBecomeCoordinates) {
  shapeParmStruct params = grid(0.5, 100, -50);
  Formatter formatter = shapeFormatter(kShapeFormatterGuid, 2304, params);
  VekColumn source =
      shapeColumn({gridShape<std::int32_t>(3, {{0, 0}, {4, 6}, {-1, 3}}), gridShape<std::int32_t>(1, {{2, 2}})});
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  EXPECT_TRUE(source.shapes.empty()) << "the destination takes the shapes over";
  ASSERT_EQ(converted.shapes.size(), 2u);
  const decore::shp_t& line = converted.shapes[0];
  // A coordinate is the origin plus the integer times the grid size. The second point (4, 6) gives
  // 100 + 4 * 0.5 = 102 and -50 + 6 * 0.5 = -47.
  EXPECT_EQ(line.x(0), 100);
  EXPECT_EQ(line.y(0), -50);
  EXPECT_EQ(line.x(1), 102);
  EXPECT_EQ(line.y(1), -47);
  // An x of -1 marks the whole point as empty, so y is replaced as well although its integer is 3.
  // The pattern is a NaN, which never compares equal as a double, so the bits are compared.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(line.x(2)), 0x7FFF000000000000u) << "an empty point";
  EXPECT_EQ(std::bit_cast<std::uint64_t>(line.y(2)), 0x7FFF000000000000u);
  EXPECT_EQ(converted.shapes[1].x(0), 101);

  // 64-bit integers, Z values in Z grid units and M values as they are.
  shapeParmStruct wide = grid(0.001, 0, 0);
  wide.is64 = true;
  wide.gridSizeZ = 0.5;
  wide.originZ = 10;
  Formatter formatter64 = shapeFormatter(kShape64FormatterGuid, 2304, wide);
  // 5000000000 doesn't fit in 32 bits, so this value needs the 64-bit reader.
  decore::shp_t point = gridShape<std::int64_t>(11, {{5000000000, 7}});
  *point.zs() = 4;
  *point.ms() = 4;
  source = shapeColumn({point});
  ASSERT_TRUE(formatter64->convertColumn(&source, &converted));
  // 5000000000 * 0.001 is 5000000, compared with a tolerance because 0.001 has no exact binary
  // form. Z is 10 + 4 * 0.5 = 12, while M keeps its 4.
  EXPECT_DOUBLE_EQ(converted.shapes[0].x(0), 5000000);
  EXPECT_EQ(converted.shapes[0].z(0), 12);
  EXPECT_EQ(converted.shapes[0].m(0), 4);
}

TEST(ShapeFormatter, CurvePointsAndNullRowsStay) {
  Formatter formatter = shapeFormatter(kShapeFormatterGuid, 2304, grid(1, 10, 10));
  const std::uint32_t type = decore::shp_t::makeShapeType(decore::kShapePolyline, false, false, true, false);
  decore::shp_t curved = gridShape<std::int32_t>(type, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 1);
  const std::uint32_t arc = decore::kSegmentCircularArc;
  curved.setSegmentTypes(&arc);
  // The single curve starts at point 2 and spans the segment to point 3.
  storeValue<std::uint32_t>(curved.curves(0), 2);
  decore::shp_t untouched = gridShape<std::int32_t>(3, {{1, 1}});
  VekColumn source = shapeColumn({curved, untouched});
  source.flags = kVekColumnNullBytes;
  // Shape rows keep nothing in the data block but one null byte each: row 0 is present and row 1
  // is null.
  source.data = decore::blob_t(2);
  source.data.data()[0] = 0;
  source.data.data()[1] = 1;
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  const decore::shp_t& line = converted.shapes[0];
  EXPECT_EQ(line.x(1), 11);
  // Each point is two doubles, so + 4 is the x of point 2 and + 6 the x of point 3. The slots are
  // read as integers because they were left unconverted. Points 1 and 4 around them are converted:
  // 10 + 1 = 11 and 10 + 4 = 14.
  EXPECT_EQ(loadValue<std::int32_t>(reinterpret_cast<const BYTE*>(line.points() + 4)), 2) << "curve start kept";
  EXPECT_EQ(loadValue<std::int32_t>(reinterpret_cast<const BYTE*>(line.points() + 6)), 3) << "the point after it too";
  EXPECT_EQ(line.x(4), 14);
  EXPECT_TRUE(converted.isNull(1));
  EXPECT_EQ(converted.shapes[1], untouched) << "a null row is left alone";

  VekColumn missing = shapeColumn({});
  // One row is announced but no shape is there to back it, so the conversion has to refuse instead
  // of indexing the empty list.
  missing.count = 1;
  EXPECT_FALSE(formatter->convertColumn(&missing, &converted));
}

TEST(RasterFormatter, ColumnKindFollowsTheFlags) {
  Formatter integers = byGuid(kRasterFormatterGuid, 2304);
  // The first member decides which columns are accepted: with 1 the formatter takes integers, with
  // 2 text. Each refuses the other's column below.
  integers->setRasterParams({1, decore::str_t(u"managed"), decore::blob_t()});
  integers->setFieldParams(false, 0, GUID_NULL, 4);
  Formatter texts = byGuid(kRasterFormatterGuid, 2304);
  texts->setRasterParams({2, decore::str_t(u"path"), decore::blob_t()});
  texts->setFieldParams(false, 0, GUID_NULL, 1024);

  VekColumn numbers = columnOf<std::int32_t>(kVekInt32, {1, 2});
  std::vector<std::u16string> store;
  VekColumn paths = textColumn({u"a.tif"}, store);
  VekColumn converted;
  EXPECT_TRUE(integers->convertColumn(&numbers, &converted));
  EXPECT_EQ(converted.type, kVekInt32);
  // The integer column is shared, not copied.
  EXPECT_EQ(converted.values(), numbers.values());
  EXPECT_FALSE(integers->convertColumn(&paths, &converted));
  EXPECT_TRUE(texts->convertColumn(&paths, &converted));
  EXPECT_EQ(converted.type, kVekString);
  EXPECT_FALSE(texts->convertColumn(&numbers, &converted));

  VekFieldInfo info;
  integers->getFieldInfo(&info);
  EXPECT_EQ(info.valueSize, 4);
  EXPECT_EQ(info.secondSize, 4);
  texts->getFieldInfo(&info);
  // The text kind reports the size given to setFieldParams and has no second size, while the
  // integer kind reports 4 for both.
  EXPECT_EQ(info.valueSize, 1024);
  EXPECT_EQ(info.secondSize, -1);

  // Even a comparison with itself gives -1, so callers can't use compareParams to recognize equal
  // raster formatters.
  EXPECT_EQ(integers->compareParams(integers.get()), -1);
  EXPECT_EQ(integers->mergeParams(texts.get()), -1);
  rasterParmStruct description;
  ASSERT_TRUE(texts->getRasterParams(&description));
  EXPECT_EQ(description.description, decore::str_t(u"path"));
}
