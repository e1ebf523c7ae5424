// Round trips of POINT and POINT64 through the container's reader
// (platform/rereri/point_reader), which is written from the layout comment
// alone. One harness over kinds x layouts x column shapes: the typed shape
// array and the variants write the same stream, and the reader gives back
// each record's grid point (the snap of its first point), and in 9.x its Z
// grid integer (or a null Z), its M bit for bit and its ID. The cities'
// points come back within half a cell of a millionth of a degree, points
// already on the grid exactly.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Compressor/point.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/rereri/point_reader.h"
#include "testsupport/data_columns.h"
#include "testsupport/point_columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb::PointRecord;

namespace {

const double kNaN = std::nan("");
constexpr std::size_t kBlockRows = 1000;

struct Grid {
  double shiftX, shiftY, cell, shiftZ, cellZ;
};
constexpr Grid kUnitGrid{0, 0, 1, 0, 1};
// A millionth of a degree, Z in centimetres.
constexpr Grid kDegrees{-180, -90, 1e-6, -1000, 0.01};

void setGrid(zefdb_utils::VekParamSet& parameters, const Grid& grid) {
  parameters.shiftX = grid.shiftX;
  parameters.shiftY = grid.shiftY;
  parameters.gridSize = grid.cell;
  parameters.shiftZ = grid.shiftZ;
  parameters.gridSizeZ = grid.cellZ;
}

struct Kind {
  const char* name;
  bool wide;
};
constexpr Kind kKinds[] = {{"POINT", false}, {"POINT64", true}};

// What the reader must give for a record.
PointRecord expectedRecord(const std::optional<TestPoint>& point, const Grid& grid, Layout layout) {
  // The 64-bit snapper serves both kinds, since a cell that fits POINT is the same number in 64
  // bits. The integers come from the compressor's own snap methods, so this checks the coding and
  // not the rounding; Cities compares with the coordinates themselves.
  zefdb_utils::VekPointCompressor<zefdb_utils::int64Type> snapper;
  setGrid(snapper, grid);
  PointRecord record;
  if (!point || std::isnan(point->x)) {
    record.flags = PointRecord::kNull;
    return record;
  }
  record.x = snapper.snapToGrid64(point->x, 1 / grid.cell);
  record.y = snapper.snapYToGrid64(point->y, 1 / grid.cell);
  // V2 streams carry x and y only, so Z, M and ID are expected to be absent there even when the
  // test point has them.
  if (layout == Layout::v2) return record;
  if (point->z) {
    record.flags |= PointRecord::kZ;
    // A NaN Z sets kZ and kZNull together and leaves z at its default, which keeps it apart from a
    // record without Z, where neither flag is set.
    if (std::isnan(*point->z))
      record.flags |= PointRecord::kZNull;
    else
      record.z = snapper.snapZToGrid64(*point->z, 1 / grid.cellZ);
  }
  if (point->m) {
    record.flags |= PointRecord::kM;
    record.m = *point->m;
  }
  if (point->id) {
    record.flags |= PointRecord::kID;
    record.id = *point->id;
  }
  return record;
}

bool sameRecord(const PointRecord& a, const PointRecord& b) {
  // Comparing bits keeps -0.0 apart from 0.0, which == would treat as equal. The second half
  // accepts any NaN for any other, so a NaN's payload is not checked.
  const bool sameM = std::bit_cast<std::uint64_t>(a.m) == std::bit_cast<std::uint64_t>(b.m) ||
                     (std::isnan(a.m) && std::isnan(b.m));
  return a.flags == b.flags && a.x == b.x && a.y == b.y && a.z == b.z && sameM && a.id == b.id;
}

std::string describe(const PointRecord& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") z " + std::to_string(r.z) + " m " +
         std::to_string(r.m) + " id " + std::to_string(r.id) + " flags " + std::to_string(r.flags);
}

// Codes the column twice with one coder, from variants and then from the typed array, so the
// second run also covers reuse. A difference is reported without stopping; a coder exception
// passes on to roundTrip.
Bytes compressedBlock(const Kind& kind, const PointColumn& column, const Grid& grid, Layout layout) {
  VariantColumn cells = pointCells(column);
  std::vector<decore::shp_t> shapes = pointShapes(column);
  zefdb_utils::CGenTypeAccessor<decore::shp_t> array(shapes.data(), static_cast<std::uint32_t>(shapes.size()));
  auto run = [&](auto& coder) {
    setGrid(coder, grid);
    const Bytes fromCells = compressed(coder, &cells, layout);
    EXPECT_EQ(compressed(coder, &array, layout), fromCells) << kind.name << ": the typed array writes otherwise";
    return fromCells;
  };
  if (kind.wide) {
    zefdb_utils::VekPointCompressor<zefdb_utils::int64Type> coder;
    return run(coder);
  }
  zefdb_utils::VekPointCompressor<zefdb_utils::intType> coder;
  return run(coder);
}

// The block through the reader; the decoded records as they came.
std::vector<PointRecord> roundTrip(const Kind& kind, const PointColumn& column, const Grid& grid, Layout layout,
                                   const std::string& what) {
  // Exceptions of the coder or the reader become test failures and leave the result empty, so a
  // caller can tell them by its size. Records that merely differ are reported, yet the full vector
  // is still returned.
  Bytes stream;
  try {
    stream = compressedBlock(kind, column, grid, layout);
  } catch (const decore::Exception& e) {
    ADD_FAILURE() << what << ": " << decore::toUtf8(e.getMessage().c_str());
    return {};
  }
  const zefdb::PointStreamOptions options{kind.wide ? zefdb::NumlenWidth::bits64 : zefdb::NumlenWidth::bits32,
                                          readerLayout(layout)};
  std::vector<PointRecord> decoded;
  try {
    decoded = zefdb::decodePointColumn(stream, column.size(), options);
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": " << e.what() << "\n" << toHex(stream);
    return decoded;
  }
  std::size_t faults = 0;
  for (std::size_t i = 0; i < column.size() && faults < 5; ++i) {
    const PointRecord expected = expectedRecord(column[i], grid, layout);
    if (!sameRecord(decoded[i], expected)) {
      ++faults;
      ADD_FAILURE() << what << " record " << i << ": " << describe(decoded[i]) << ", expected "
                    << describe(expected);
    }
  }
  return decoded;
}

TestPoint at(double x, double y) { return TestPoint{x, y, {}, {}, {}}; }

// make gets a generator seeded with the trial number. The fixed shapes ignore it, so their trials
// repeat one column and only the mixedKinds shapes vary.
struct ColumnShape {
  const char* name;
  Grid grid;
  std::function<PointColumn(std::mt19937_64&)> make;
};

// Records of every combination of kinds, with NaN Z and NaN M among them.
PointColumn mixedKinds(std::mt19937_64& random, std::uint32_t n, std::uint32_t kindsMask) {
  std::uniform_int_distribution<int> cell(-100000, 100000);
  PointColumn column;
  for (std::uint32_t i = 0; i < n; ++i) {
    // Bit 1 stands for null, 2 for Z, 4 for M and 8 for ID; the mask says which may occur. Null
    // wins: a draw of 11 gives a null record and drops its Z and ID.
    const std::uint32_t kinds = random() & kindsMask;
    if (kinds & 1) {
      column.push_back(std::nullopt);
      continue;
    }
    // x stays within 100 and y within 50 of zero. On kDegrees x = 100 lies in cell (100 + 180) /
    // 1e-6 = 280000000, well inside the 32 bits of POINT.
    TestPoint p = at(cell(random) * 1e-3, cell(random) * 5e-4);
    if (kinds & 2) p.z = random() % 7 == 0 ? kNaN : cell(random) * 0.01;
    if (kinds & 4) p.m = random() % 5 == 0 ? kNaN : cell(random) / 3.0;
    if (kinds & 8) p.id = static_cast<std::uint32_t>(random());
    column.push_back(p);
  }
  return column;
}

// A shape added here must keep x and y within 32-bit cells of its grid, because ColumnShapes runs
// it through POINT as well, which refuses wider cells. Those belong in FarApartInSixtyFourBits.
const ColumnShape kShapes[] = {
    {"one point", kUnitGrid, [](auto&) { return PointColumn{at(10, 20)}; }},
    {"the worked example", kUnitGrid, [](auto&) { return PointColumn{at(10, 20), std::nullopt, at(13, 18)}; }},
    {"all null", kUnitGrid, [](auto&) { return PointColumn(5, std::nullopt); }},
    {"no records", kUnitGrid, [](auto&) { return PointColumn{}; }},
    {"nulls and empty shapes", kUnitGrid,
     [](auto&) { return PointColumn{std::nullopt, at(kNaN, 3), at(-7, 8), std::nullopt, at(-7, 9), at(kNaN, 0)}; }},
    {"32-bit extremes", kUnitGrid,
     [](auto&) {
       // The first two x lie 4294967295 apart, more than a signed 32-bit integer holds, so the
       // coded differences have to wrap and come back exactly.
       return PointColumn{at(2147483647, -2147483648.0), at(-2147483648.0, 2147483647), at(0, 0),
                          at(2147483647, 2147483647)};
     }},
    {"Z with NaN Z", kUnitGrid,
     [](auto&) {
       return PointColumn{TestPoint{1, 2, 3.0, {}, {}}, TestPoint{4, 5, kNaN, {}, {}}, at(6, 7),
                          TestPoint{8, 9, -1e9, {}, {}}};
     }},
    {"all Z NaN", kUnitGrid,
     [](auto&) { return PointColumn{TestPoint{1, 2, kNaN, {}, {}}, std::nullopt, TestPoint{4, 5, kNaN, {}, {}}}; }},
    {"M only", kUnitGrid,
     [](auto&) {
       // -0.0 differs from 0.0 by the sign bit alone and 1e300 is beyond the range of float, so M
       // has to travel as a whole double.
       return PointColumn{TestPoint{1, 2, {}, 0.125, {}}, TestPoint{1, 3, {}, kNaN, {}},
                          TestPoint{1, 4, {}, -0.0, {}}, TestPoint{1, 5, {}, 1e300, {}}};
     }},
    {"IDs and nulls, no Z", kUnitGrid,
     [](auto&) {
       return PointColumn{TestPoint{1, 2, {}, {}, 7u}, std::nullopt, at(3, 4), TestPoint{5, 6, {}, {}, 0xFFFFFFFFu}};
     }},
    {"all four kinds", kDegrees, [](auto& random) { return mixedKinds(random, 700, 15); }},
    {"Z and M", kDegrees, [](auto& random) { return mixedKinds(random, 500, 6); }},
    {"nulls and IDs", kDegrees, [](auto& random) { return mixedKinds(random, 500, 9); }},
    {"far apart with Z, M and IDs", kUnitGrid, [](auto&) { return farApartColumn(3000, 2e9); }},
};

}  // namespace

TEST(PointRoundTrip, ColumnShapes) {
  for (const Kind& kind : kKinds) {
    for (Layout layout : kLayouts) {
      // POINT64 refuses V2 with an exception, which roundTrip would report as a failure.
      if (kind.wide && layout == Layout::v2) continue;
      for (const ColumnShape& shape : kShapes) {
        for (std::uint64_t trial = 1; trial <= 3; ++trial) {
          // Seeding anew for each shape and trial gives every kind and layout the same column, and
          // lets a failure be repeated from the trial number in its text.
          std::mt19937_64 random(trial);
          const std::string what = std::string(kind.name) + " " + layoutName(layout) + " " + shape.name + ", trial " +
                                   std::to_string(trial);
          roundTrip(kind, shape.make(random), shape.grid, layout, what);
        }
      }
    }
  }
}

// Coordinates of 64-bit cells only POINT64 keeps.
TEST(PointRoundTrip, FarApartInSixtyFourBits) {
  const Kind wide{"POINT64", true};
  roundTrip(wide, farApartColumn(3000, 1e15), kUnitGrid, Layout::v9x, "POINT64 far apart");
  // 9.2e18 lies just below 2^63, about 9.223e18, so the cells fit, while the distance between the
  // first two, 1.84e19, is beyond a signed 64-bit integer.
  roundTrip(wide, PointColumn{at(-9.2e18, 9.2e18), at(9.2e18, -9.2e18), std::nullopt, at(0, 0)}, kUnitGrid,
            Layout::v9x, "POINT64 extremes");
}

// All points of the cities at a millionth of a degree, in blocks as the
// pipeline cuts them: within half a cell of the coordinate, and points put
// on the grid come back exactly.
TEST(PointRoundTrip, Cities) {
  const PointCoordinates cities = readPointCoordinates("cities.geojsonl");
  const PointColumn all = plainPoints(cities.x, cities.y);
  // Half a cell is 5e-7 degrees; the 1e-12 on top allows for the rounding of doubles on the way to
  // the grid and back.
  const double tolerance = kDegrees.cell / 2 + 1e-12;
  for (const Kind& kind : kKinds) {
    for (Layout layout : kLayouts) {
      if (kind.wide && layout == Layout::v2) continue;
      for (std::size_t start = 0; start < all.size(); start += kBlockRows) {
        const PointColumn block(all.begin() + start, all.begin() + std::min(all.size(), start + kBlockRows));
        const std::string what = std::string(kind.name) + " " + layoutName(layout) + " cities from " +
                                 std::to_string(start);
        const std::vector<PointRecord> decoded = roundTrip(kind, block, kDegrees, layout, what);
        // roundTrip has already recorded the failure; going on would index an empty vector.
        if (decoded.size() != block.size()) continue;
        PointColumn onGrid;
        for (std::size_t i = 0; i < block.size(); ++i) {
          // Undoes the snap: on this grid cell 182352222 gives 182.352222 - 180 = 2.352222.
          // Dividing by 1 / cell matches the factor handed to the snap methods.
          const double x = decoded[i].x / (1 / kDegrees.cell) + kDegrees.shiftX;
          const double y = decoded[i].y / (1 / kDegrees.cell) + kDegrees.shiftY;
          ASSERT_LE(std::fabs(x - block[i]->x), tolerance) << what << " record " << i;
          ASSERT_LE(std::fabs(y - block[i]->y), tolerance) << what << " record " << i;
          onGrid.push_back(at(x, y));
        }
        const std::vector<PointRecord> again = roundTrip(kind, onGrid, kDegrees, layout, what + " on the grid");
        for (std::size_t i = 0; i < again.size(); ++i) {
          // Exact equality of doubles can be asked because onGrid was computed with this same
          // expression, so equal cells give equal results. A change to the formula above has to be
          // made here too.
          ASSERT_EQ(again[i].x / (1 / kDegrees.cell) + kDegrees.shiftX, onGrid[i]->x) << what << " record " << i;
          ASSERT_EQ(again[i].y / (1 / kDegrees.cell) + kDegrees.shiftY, onGrid[i]->y) << what << " record " << i;
        }
      }
    }
  }
}
