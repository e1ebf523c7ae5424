#include "Compressor/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "Compressor/lineAllNull.h"
#include "core/exception.h"
#include "testsupport/point_columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::VekPointCompressor;

namespace {

using Point32 = VekPointCompressor<zefdb_utils::intType>;
using Point64 = VekPointCompressor<zefdb_utils::int64Type>;

const double kNaN = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

TestPoint at(double x, double y) { return TestPoint{x, y, {}, {}, {}}; }

// A grid of cell 1 at origin 0, Z alike.
void unitGrid(zefdb_utils::VekParamSet& grid) {
  grid.shiftX = grid.shiftY = grid.shiftZ = 0;
  grid.gridSize = grid.gridSizeZ = 1;
}

template <typename Coder>
Bytes compressedPoints(const PointColumn& column, Layout layout) {
  Coder coder;
  unitGrid(coder);
  VariantColumn cells = pointCells(column);
  return compressed(coder, &cells, layout);
}

Bytes compressedCells(bool wide, VariantColumn& cells, Layout layout) {
  if (wide) {
    Point64 coder;
    unitGrid(coder);
    return compressed(coder, &cells, layout);
  }
  Point32 coder;
  unitGrid(coder);
  return compressed(coder, &cells, layout);
}

}  // namespace

// Worked by hand from the layout: see point.cpp for the first one.
TEST(Point, GoldenBlocks) {
  struct Case {
    const char* what;
    bool wide;
    Layout layout;
    PointColumn column;
    const char* bytes;
  };
  const Case cases[] = {
      // Both modes cost 6 bits of codes and the same table: offset mode,
      // mean (11, 19); flag bits 0 1 0 raw.
      {"example", false, Layout::v9x, {at(10, 20), std::nullopt, at(13, 18)},
       "B7 03 2B 00 E1 02 00 00 C0 04 00 00 00 02 86 C1 C7 00 2A 01"},
      {"example", true, Layout::v9x, {at(10, 20), std::nullopt, at(13, 18)},
       "B7 03 2B 00 E1 02 00 00 00 00 00 00 C0 04 00 00 00 00 00 00 00 02 86 C1 C7 00 2A 01"},
      // V2: null bits 0 1 0 before the records' codes.
      {"example", false, Layout::v2, {at(10, 20), std::nullopt, at(13, 18)},
       "5D 00 00 00 98 00 00 00 20 E0 30 44 E3 18 8D"},
      // One point: one leaf of class 0 whose code has no bits, offset mode
      // by the tie, the point itself as the mean; no value bits.
      {"one point", false, Layout::v9x, {at(10, 20)}, "F3 01 00 00 50 01 00 00 80 02 00 00 80 80 20 00"},
      {"one point", true, Layout::v9x, {at(10, 20)},
       "F3 01 00 00 50 01 00 00 00 00 00 00 80 02 00 00 00 00 00 00 80 80 20 00"},
      {"one point", false, Layout::v2, {at(10, 20)}, "2A 00 00 00 50 00 00 00 10 30 08 00"},
      // No present record: the line family's all-null block.
      {"all null", false, Layout::v9x, {std::nullopt, std::nullopt}, "03 00 00 00 03"},
      {"all null", true, Layout::v9x, {std::nullopt}, "03 00 00 00 03"},
      {"all null", false, Layout::v2, {std::nullopt, std::nullopt, std::nullopt}, "03"},
      {"a first x of NaN", false, Layout::v9x, {at(kNaN, 1)}, "03 00 00 00 03"},
      {"no records", false, Layout::v9x, {}, "03 00 00 00 03"},
      {"no records", true, Layout::v9x, {}, "03 00 00 00 03"},
      {"no records", false, Layout::v2, {}, "03"},
  };
  for (const auto& c : cases) {
    const Bytes bytes = c.wide ? compressedPoints<Point64>(c.column, c.layout)
                               : compressedPoints<Point32>(c.column, c.layout);
    EXPECT_EQ(toHex(bytes), toHex(hex(c.bytes))) << c.what << (c.wide ? " POINT64 " : " POINT ") << layoutName(c.layout);
  }
}

TEST(Point, AllNullBlockOfTheGeometryKinds) {
  for (auto layout : kLayouts) {
    StreamPtr stream = newStream(layout);
    stream->rewind();
    zefdb_utils::writeLineAllNull(stream.get(), layout == Layout::v9x);
    EXPECT_EQ(toHex(finishedBytes(*stream)), layout == Layout::v9x ? "03 00 00 00 03" : "03");
  }
}

// Cells that hold no shape, empty shapes and shapes without points are all
// null records, as the empty variant is.
TEST(Point, RecordsThatAreNull) {
  decore::shp_t noPoints;
  noPoints.setup(decore::kShapeMultipoint, 0, 0);
  std::vector<decore::gis_variant_t> cells;
  cells.emplace_back(decore::shp_t());
  cells.emplace_back(2.5);
  cells.emplace_back(noPoints);
  cells.emplace_back(pointShape(at(10, 20)));
  cells.emplace_back();
  for (bool wide : {false, true}) {
    VariantColumn odd(cells);
    VariantColumn plain = pointCells({std::nullopt, std::nullopt, std::nullopt, at(10, 20), std::nullopt});
    EXPECT_EQ(compressedCells(wide, odd, Layout::v9x), compressedCells(wide, plain, Layout::v9x));
  }
}

// A record of another shape type is coded by its first point.
TEST(Point, OtherShapesByTheirFirstPoint) {
  decore::shp_t line;
  line.setup(decore::kShapePolyline, 2, 1);
  const double xy[4] = {10, 20, 30, 40};
  line.setPoints(xy);
  line.parts()[0] = 0;
  for (bool wide : {false, true}) {
    VariantColumn lines({decore::gis_variant_t(line), decore::gis_variant_t(), decore::gis_variant_t(line)});
    VariantColumn points = pointCells({at(10, 20), std::nullopt, at(10, 20)});
    EXPECT_EQ(compressedCells(wide, lines, Layout::v9x), compressedCells(wide, points, Layout::v9x));
  }
}

// The typed shape array writes what the variants write, and a reused
// compressor what a fresh one writes.
TEST(Point, InputFormsAndReuse) {
  const PointColumn first = farApartColumn(300, 1e6);
  const PointColumn second = {at(1, 2), std::nullopt, TestPoint{3, 4, kNaN, 7.5, 9}, TestPoint{5, 6, 1, {}, {}}};
  for (auto layout : kLayouts) {
    Point32 reused;
    unitGrid(reused);
    for (const PointColumn* column : {&first, &second, &first}) {
      std::vector<decore::shp_t> shapes = pointShapes(*column);
      zefdb_utils::CGenTypeAccessor<decore::shp_t> array(shapes.data(), static_cast<std::uint32_t>(shapes.size()));
      VariantColumn cells = pointCells(*column);
      const Bytes fresh = compressedPoints<Point32>(*column, layout);
      EXPECT_EQ(compressed(reused, &array, layout), fresh) << layoutName(layout);
      EXPECT_EQ(compressed(reused, &cells, layout), fresh) << layoutName(layout);
    }
  }
}

// The faults and the texts that name them.
TEST(Point, Refusals) {
  struct Case {
    const char* what;
    bool wide;
    Layout layout;
    PointColumn column;
    double gridSizeZ;
    const char* message;
  };
  const Case cases[] = {
      {"POINT64 in V2", true, Layout::v2, {at(1, 2)}, 1, "Point64Compressor in V2 does not supported"},
      // The low 32 bits would put the point in another cell.
      {"x past 32 bits", false, Layout::v9x, {at(1, 2), at(4294967296.0 + 5, 2)}, 1,
       "POINT value of row 1: x 4.29497e+009 lies in grid cell 4294967301, outside the 32-bit grid of POINT (POINT64 "
       "holds it)"},
      {"y below 32 bits", false, Layout::v2, {std::nullopt, at(1, -2147483649.0)}, 1,
       "POINT value of row 1: y -2.14748e+009 lies in grid cell -2147483649, outside the 32-bit grid of POINT (POINT64 "
       "holds it)"},
      {"y NaN", true, Layout::v9x, {at(1, kNaN)}, 1,
       "POINT64 value of row 0: y nan has no cell on the grid of origin 0 and cell size 1"},
      {"x infinite", false, Layout::v9x, {at(kInf, 1)}, 1,
       "POINT value of row 0: x inf has no cell on the grid of origin 0 and cell size 1"},
      {"y past 64 bits", true, Layout::v9x, {at(1, 1e19)}, 1,
       "POINT64 value of row 0: y 1e+019 has no cell on the grid of origin 0 and cell size 1"},
      {"z infinite", true, Layout::v9x, {TestPoint{1, 2, -kInf, {}, {}}}, 1,
       "POINT64 value of row 0: z -inf has no cell on the grid of origin 0 and cell size 1"},
      {"Z without a Z grid", false, Layout::v9x, {at(1, 2), TestPoint{1, 2, 3, {}, {}}}, 0, "no gridSizeZ"},
  };
  for (const auto& c : cases) {
    VariantColumn cells = pointCells(c.column);
    try {
      if (c.wide) {
        Point64 coder;
        unitGrid(coder);
        coder.gridSizeZ = c.gridSizeZ;
        compressed(coder, &cells, c.layout);
      } else {
        Point32 coder;
        unitGrid(coder);
        coder.gridSizeZ = c.gridSizeZ;
        compressed(coder, &cells, c.layout);
      }
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), decore::str_t(c.message)) << c.what;
      EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\point") << c.what;
    }
  }
  try {
    compressedPoints<Point64>({at(1, 2)}, Layout::v2);
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getLocation().getLine(), 43);
  }
}

// The Z coder writes delta, its cheaper mode without tables, while its
// estimate is the offset mode with its far smaller table: the block must be
// sized from what is written, or a valid column overflows the stream.
TEST(Point, SizedFromWhatIsWritten) {
  const std::vector<std::int64_t> z = zOfTwoClusters(3000);
  zefdb_utils::VekNL64compressor coder;
  coder.analyseValues(z.data(), static_cast<std::uint32_t>(z.size()));
  ASSERT_LT(coder.deltaBits, coder.offsetBits);
  const std::uint32_t written = coder.deltaBits + coder.deltaTree.getTableCost(zefdb_utils::TableForm::flags, 0);
  EXPECT_EQ(coder.writtenBits(Layout::v9x), written);
  // Beyond the 20 bytes of the allocation and the stream's 100 of slack.
  ASSERT_GT(written, coder.getCost(Layout::v9x) + 8 * 120);

  for (bool wide : {false, true}) {
    const PointColumn column = farApartColumn(3000, wide ? 1e15 : 2e9);
    VariantColumn cells = pointCells(column);
    EXPECT_NO_THROW(compressedCells(wide, cells, Layout::v9x)) << (wide ? "POINT64" : "POINT");
  }
  PointColumn plain;
  for (const auto& record : farApartColumn(3000, 2e9)) plain.push_back(at(record->x, record->y));
  EXPECT_NO_THROW(compressedPoints<Point32>(plain, Layout::v2));
}

TEST(Point, MadeByTheFactory) {
  const GUID point = {0xB987C269, 0xFDEF, 0x4B90, {0x85, 0xC8, 0x8E, 0xDC, 0x59, 0xF7, 0x11, 0xB9}};
  const GUID point64 = {0x13E66F4A, 0x9927, 0x43C1, {0xAC, 0xCE, 0xC7, 0x29, 0x23, 0x1A, 0x46, 0x98}};
  CompressorPtr narrow(zefdb_utils::createCompressor(point));
  CompressorPtr wide(zefdb_utils::createCompressor(point64));
  EXPECT_NE(dynamic_cast<Point32*>(narrow.get()), nullptr);
  EXPECT_NE(dynamic_cast<Point64*>(wide.get()), nullptr);
}
