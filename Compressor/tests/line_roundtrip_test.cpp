// Round trips of the line kinds through the reader: a table of record
// shapes (types, Z, M, IDs, curves, multipatch parts, nulls, empty shapes)
// in both layouts and both widths, NaN Z and M, and the counties and
// borders whole. Coordinates come back within half a grid step, exactly
// when they lie on the grid; V2 keeps points and parts only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Compressor/line.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "core/variant.h"
#include "platform/rereri/line_reader.h"
#include "testsupport/shapes.h"
#include "testsupport/streams.h"

using namespace testsupport;
using namespace zefdb_utils;

namespace {

const double kNaN = std::nan("");

using Rows = std::vector<std::optional<decore::shp_t>>;

// One step serves x and y, while Z has its own step and origin. With the defaults, whole-number
// coordinates lie on the grid and must come back exactly.
struct Grid {
  double size = 1;
  double shiftX = 0;
  double shiftY = 0;
  double sizeZ = 1;
  double shiftZ = 0;
};

// The kinds by their switches.
std::unique_ptr<VekGenLineCompressor> makeKind(bool separated, bool withBox, bool wide) {
  if (wide) {
    // The box is tested before the separation because roundTrip sets both switches for a box kind;
    // in the other order the box kinds would not be built.
    if (withBox) return std::make_unique<VekBBox64Compressor>();
    if (separated) return std::make_unique<VekSepLine64Compressor>();
    return std::make_unique<VekLine64Compressor>();
  }
  if (withBox) return std::make_unique<VekBBoxCompressor>();
  if (separated) return std::make_unique<VekSepLineCompressor>();
  return std::make_unique<VekLineCompressor>();
}

Bytes compressBlock(VekGenLineCompressor& coder, const std::vector<decore::shp_t>& shapes, Layout layout,
                    const Grid& grid) {
  coder.gridSize = grid.size;
  coder.shiftX = grid.shiftX;
  coder.shiftY = grid.shiftY;
  coder.gridSizeZ = grid.sizeZ;
  coder.shiftZ = grid.shiftZ;
  // The accessor is given the vector's storage, so the shapes must stay alive and unchanged until
  // compression ends.
  CGenTypeAccessor<decore::shp_t> typed(shapes.data(), static_cast<std::uint32_t>(shapes.size()));
  return compressed(coder, &typed, layout);
}

// A grid integer k back as a coordinate, as the snapping reads it; within
// half a step of the original, and the original itself when it lies on
// the grid.
bool near(double k, double original, double step, double origin) {
  // Dividing by 1 / step, instead of multiplying by step, repeats the rounding of the snapping;
  // the two can differ in the last bit for a step such as 0.1.
  const double decoded = k / (1 / step) + origin;
  const double onGrid = (original - origin) * (1 / step);
  // From 2^52 on every double is a whole number, so the floor test would call any coordinate on
  // the grid; such values use the tolerance instead. With step 0.25 and origin 0.125, 1.0 maps to
  // 3.5 and may be off by 0.125.
  if (onGrid == std::floor(onGrid) && std::fabs(onGrid) < 0x1p52) return decoded == original;
  // The two small terms allow for rounding: one scales with the step, the other with the size of
  // the coordinate.
  return std::fabs(decoded - original) <= step / 2 * (1 + 1e-9) + std::fabs(original) * 1e-15;
}

// Decoded points hold 64-bit grid integers where the original holds doubles, so the bytes are
// copied out instead of read as a double. Axis 0 is x and axis 1 is y, 8 bytes further on.
std::int64_t gridX(const decore::shp_t& shape, std::uint32_t i, int axis) {
  std::int64_t k;
  std::memcpy(&k, reinterpret_cast<const BYTE*>(shape.points()) + 16 * std::size_t(i) + 8 * axis, 8);
  return k;
}

std::uint32_t startOf(const std::vector<BYTE>& segment) {
  std::uint32_t start;
  std::memcpy(&start, segment.data(), 4);
  return start;
}

// The record as the layout keeps it, field by field.
void expectSameRecord(const decore::shp_t& decoded, const decore::shp_t& original, Layout layout, const Grid& grid,
                      const std::string& name) {
  SCOPED_TRACE(name);
  // A failed ASSERT leaves only this function, so the caller goes on with the next record. It
  // guards the counts that later loops use as bounds.
  ASSERT_EQ(decoded.shapeType() == 0, original.shapeType() == 0);
  if (original.shapeType() == 0) return;
  const std::uint32_t n = original.pointCount();
  ASSERT_EQ(decoded.pointCount(), n);
  // For an empty shape the parts are not compared, so one written with the part list {0} may come
  // back without it.
  if (n == 0) return;
  // A shape without parts is one part of all its points.
  std::vector<std::uint32_t> parts(original.parts(), original.parts() + original.partCount());
  if (parts.empty()) parts = {0};
  ASSERT_EQ(decoded.partCount(), parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(decoded.part(static_cast<std::uint32_t>(i)), parts[i]);

  const bool v9x = layout == Layout::v9x;
  // Marks the points that must come back bit for bit as doubles. It stays all false for v2, where
  // each point is checked on the grid.
  std::vector<bool> raw(n, false);
  if (v9x) {
    // The stream keeps the segments in the order of their start points.
    auto segments = [](const decore::shp_t& shape) {
      std::vector<std::vector<BYTE>> all;
      for (std::uint32_t j = 0; j < shape.curveCount(); ++j) {
        // A segment starts with its start point in 4 bytes and its type in 4 more; the type then
        // gives the size of the parameters from byte 8 on.
        const BYTE* segment = shape.curves(j);
        std::uint32_t type;
        std::memcpy(&type, segment + 4, 4);
        all.emplace_back(segment, segment + 8 + decore::segmentParameterSize(type));
      }
      // Stable, so segments sharing a start point keep their relative order and a swap between
      // them still shows as a difference.
      std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return startOf(a) < startOf(b); });
      return all;
    };
    const auto expected = segments(original);
    EXPECT_EQ(segments(decoded), expected);
    // A segment joins its start point to the next one, and both are kept raw. The start must
    // therefore not be the last point, or the index would run past the end of the vector.
    for (const auto& segment : expected) raw[startOf(segment)] = raw[startOf(segment) + 1] = true;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const double x = original.x(i), y = original.y(i);
    if (raw[i]) {
      EXPECT_EQ(std::memcmp(&decoded.points()[2 * i], &original.points()[2 * i], 16), 0) << "raw point " << i;
    } else if (std::isnan(x) || std::isnan(y)) {
      // One NaN ordinate spoils the whole point: (NaN, 1) is expected as -1, -1, so its y is lost
      // too.
      EXPECT_EQ(gridX(decoded, i, 0), -1) << "NaN point " << i;
      EXPECT_EQ(gridX(decoded, i, 1), -1) << "NaN point " << i;
    } else {
      EXPECT_TRUE(near(double(gridX(decoded, i, 0)), x, grid.size, grid.shiftX)) << "x of " << i << ": " << x;
      EXPECT_TRUE(near(double(gridX(decoded, i, 1)), y, grid.size, grid.shiftY)) << "y of " << i << ": " << y;
    }
  }
  // Records with Z, M, IDs or curves also go through v2, so comparing those fields there would
  // fail on data that layout does not keep.
  if (!v9x) return;
  EXPECT_EQ(decoded.hasZ(), original.hasZ());
  if (original.hasZ() && decoded.hasZ()) {
    for (std::uint32_t i = 0; i < n; ++i) {
      // Z comes back as a grid number already held in a double, so it goes to near without the
      // byte copy that x and y need. M below has no grid and must match exactly.
      EXPECT_TRUE(std::isnan(original.z(i)) ? std::isnan(decoded.z(i))
                                            : near(decoded.z(i), original.z(i), grid.sizeZ, grid.shiftZ))
          << "z of " << i;
    }
  }
  EXPECT_EQ(decoded.hasM(), original.hasM());
  if (original.hasM() && decoded.hasM()) {
    for (std::uint32_t i = 0; i < n; ++i) {
      const double a = decoded.m(i), b = original.m(i);
      EXPECT_TRUE(std::isnan(b) ? std::isnan(a) : a == b) << "m of " << i;
    }
  }
  EXPECT_EQ(decoded.hasIDs(), original.hasIDs());
  if (original.hasIDs() && decoded.hasIDs()) {
    for (std::uint32_t i = 0; i < n; ++i) EXPECT_EQ(decoded.id(i), original.id(i)) << "id of " << i;
  }
  EXPECT_EQ(decoded.partTypes() != nullptr, original.partTypes() != nullptr);
  if (original.partTypes() && decoded.partTypes()) {
    for (std::uint32_t i = 0; i < original.partCount(); ++i) EXPECT_EQ(decoded.partType(i), original.partType(i));
  }
  EXPECT_EQ(decoded.multipatchTailSize(), original.multipatchTailSize());
  // The sizes must agree before the bytes are compared, or memcmp could read past the shorter
  // tail.
  if (original.multipatchTailSize() > 0 && decoded.multipatchTailSize() == original.multipatchTailSize()) {
    EXPECT_EQ(std::memcmp(decoded.multipatchTail(), original.multipatchTail(), original.multipatchTailSize()), 0);
  }
}

}  // namespace

namespace {

ShapeRecipe nullRecord() {
  ShapeRecipe recipe;
  recipe.type = 0;
  return recipe;
}

// The constructor's defaults let a row of the table name only the switches it needs; a row that
// gives a grid must spell out all three before it.
struct Case {
  Case(const char* name, std::vector<ShapeRecipe> shapes, bool v9xOnlyData = false, bool nanPoint = false,
       bool wideOnly = false, Grid grid = {})
      : name(name), shapes(std::move(shapes)), v9xOnlyData(v9xOnlyData), nanPoint(nanPoint), wideOnly(wideOnly),
        grid(grid) {}
  const char* name;
  std::vector<ShapeRecipe> shapes;  // a recipe of type 0 is a null record
  bool v9xOnlyData;               // Z, M, IDs, curves or multipatches: the separated kinds refuse them
  bool nanPoint;                  // V2 refuses it
  bool wideOnly;                  // grid values beyond 32 bits
  Grid grid;
};

std::vector<Case> cases() {
  using decore::kShapeHasZ;
  std::vector<Case> all;
  // With step 0.5 and these origins every whole coordinate falls midway between two lines: x = 1
  // maps to 1.5 and y = 1 to 3.5. The error is then the full half step that near allows.
  all.push_back({"polylines of several parts",
                 {lineRecipe({0, 0, 1, 1, 2, 0, 5, 5, 6, 7}, {0, 3}), lineRecipe({-3, 4, -3, 9}, {0}),
                  lineRecipe({8, 8, 9, 9, 10, 8}, {})},
                 false, false, false, {0.5, 0.25, -0.75}});
  all.push_back({"polygons with holes",
                 {lineRecipe({0, 0, 0, 10, 10, 10, 10, 0, 0, 0, 2, 2, 4, 2, 4, 4, 2, 4, 2, 2}, {0, 5}, decore::kShapePolygon),
                  lineRecipe({100.125, 50.5, 100.125, 60.75, 120, 60.75, 100.125, 50.5}, {0}, decore::kShapePolygon)},
                 false, false, false, {0.125}});
  // The null records keep this case away from the separated kinds, so the next case repeats the
  // empty shapes without nulls.
  all.push_back({"nulls and empty shapes",
                 {nullRecord(), lineRecipe({}, {}), lineRecipe({1, 2, 3, 4}, {0}), nullRecord(), lineRecipe({}, {0})}});
  all.push_back({"empty shapes only", {lineRecipe({}, {}), lineRecipe({}, {0})}});
  // The starts 0, 1, 1, 3 over four points give parts of 1, 0, 2 and 1 points, so an empty part
  // sits between filled ones.
  all.push_back({"one part and many", {lineRecipe({1, 1}, {0}), lineRecipe({2, 2, 3, 3, 4, 4, 5, 5}, {0, 1, 1, 3})}});
  all.push_back({"points without parts",
                 {lineRecipe({1, 1, 2, 2, 3, 3}, {}, decore::kShapeMultipoint), lineRecipe({4, 4, 5, 5}, {0, 1})}});

  all.push_back({"Z, M and IDs on some records", zmAndIdRecords(), true,
                 false, false, {0.5, 0, 0, 0.25, 0.125}});
  // The shape declares Z but has no finite value to snap; the flag must survive all the same, and
  // each Z must come back as NaN.
  ShapeRecipe nanZ = lineRecipe({0, 0, 1, 1}, {0}, decore::kShapePolyline | kShapeHasZ);
  nanZ.z = {kNaN, kNaN};
  all.push_back({"all Z NaN", {nanZ, nanZ}, true});

  all.push_back({"curves", curveRecords(), true});

  all.push_back({"multipatches", multipatchRecords(), true});

  all.push_back({"NaN points", {lineRecipe({0, 0, kNaN, 1, 2, kNaN, 3, 3}, {0}), lineRecipe({kNaN, kNaN}, {0})}, false,
                 true});
  // At a step of 1, 2^62 fits a 64-bit grid integer but not a 32-bit one, so only the wide kinds
  // run.
  all.push_back({"far apart", {lineRecipe({-1e12, 3e11, 1e12, -4e11, 0x1p62, 5}, {0}), lineRecipe({0, 0, 1, 1}, {0})},
                 false, false, true});
  // Both ends of the signed 32-bit range fit the narrow kinds, yet the step between the two points
  // is 4294967295, which does not fit a signed 32-bit integer.
  all.push_back({"32-bit extremes", {lineRecipe({0x1p31 - 1, -0x1p31, -0x1p31, 0x1p31 - 1}, {0})}});
  return all;
}

}  // namespace

namespace {

// Indexed by width first, then 0 for plain, 1 for separated and 2 for box; the order must match
// the indexes computed in decodeBlock and roundTrip.
constexpr zefdb::LineKind kReaderKinds[2][3] = {
    {zefdb::LineKind::line, zefdb::LineKind::sepLine, zefdb::LineKind::bbLine},
    {zefdb::LineKind::line64, zefdb::LineKind::sepLine64, zefdb::LineKind::bbLine64}};

std::vector<decore::shp_t> decodeBlock(const Bytes& stream, std::size_t rows, Layout layout, bool separated,
                                       bool withBox, bool wide) {
  zefdb_utils::VekColumn column;
  const zefdb::LineKind kind = kReaderKinds[wide][withBox ? 2 : separated ? 1 : 0];
  zefdb::decodeLineColumn(stream, rows, zefdb::LineStreamOptions{kind, readerLayout(layout)}, column);
  // ASSERT cannot be used in a function that returns a value, so roundTrip checks the size again
  // before it indexes the rows.
  EXPECT_EQ(column.shapes.size(), rows);
  // An empty shape has a nonzero type and must not be reported as null.
  for (std::uint32_t r = 0; r < column.shapes.size(); ++r)
    EXPECT_EQ(column.isNull(r), column.shapes[r].shapeType() == 0) << "row " << r;
  return column.shapes;
}

// Compresses the block with every kind and layout that takes it, reads it
// back and compares record by record; the separated kinds are read one
// record at a time too.
void roundTrip(const std::string& name, const std::vector<decore::shp_t>& shapes, const Grid& grid,
               bool separable, bool v2able, bool narrowable, int firstPointBasedOn = -1) {
  for (bool wide : {false, true}) {
    if (!wide && !narrowable) continue;
    for (Layout layout : kLayouts) {
      if (layout == Layout::v2 && (wide || !v2able)) continue;
      // The box kinds count as separated too, so they are skipped along with them for blocks that
      // are not separable.
      for (int separation = 0; separation < 3; ++separation) {
        const bool separated = separation > 0, withBox = separation == 2;
        if (separated && !separable) continue;
        for (int flag : {0, 1}) {
          // A negative firstPointBasedOn runs both flag values; 0 or 1 runs that one only.
          if (firstPointBasedOn >= 0 && flag != firstPointBasedOn) continue;
          auto coder = makeKind(separated, withBox, wide);
          coder->firstPointBasedOnFlag = static_cast<std::uint8_t>(flag);
          const std::string label = name + ", " + layoutName(layout) + (wide ? ", 64" : ", 32") +
                                    (withBox ? ", box" : separated ? ", separated" : "") + ", flag " +
                                    std::to_string(flag);
          Bytes stream;
          try {
            stream = compressBlock(*coder, shapes, layout, grid);
          } catch (const decore::Exception& e) {
            // A refusal is recorded and the loop moves on, so one failing combination does not
            // hide the others.
            ADD_FAILURE() << label << ": " << decore::toUtf8(e.getMessage().c_str());
            continue;
          }
          std::vector<decore::shp_t> decoded;
          try {
            decoded = decodeBlock(stream, shapes.size(), layout, separated, withBox, wide);
          } catch (const std::exception& e) {
            ADD_FAILURE() << label << ": " << e.what() << "\n" << toHex(stream);
            continue;
          }
          // Unlike the failures above, this one ends roundTrip, leaving the remaining combinations
          // of the block unrun.
          ASSERT_EQ(decoded.size(), shapes.size()) << label;
          for (std::size_t r = 0; r < shapes.size(); ++r)
            expectSameRecord(decoded[r], shapes[r], layout, grid, label + ", row " + std::to_string(r));
          if (!separated || shapes.empty()) continue;
          zefdb::SeparatedLineReader reader(stream, shapes.size(),
                                            zefdb::LineStreamOptions{kReaderKinds[wide][withBox ? 2 : 1],
                                                                     readerLayout(layout)});
          // Reading from the last record to the first shows that a record does not depend on the
          // ones before it having been read. The decrement inside the test lets the unsigned
          // counter stop after row 0.
          for (std::size_t r = shapes.size(); r-- > 0;)
            EXPECT_EQ(reader.record(r), decoded[r]) << label << ", record " << r << " alone";
        }
      }
    }
  }
}

}  // namespace

TEST(LineRoundTrip, Table) {
  for (const Case& c : cases()) {
    std::vector<decore::shp_t> shapes;
    bool nulls = false;
    for (const ShapeRecipe& recipe : c.shapes) {
      nulls |= recipe.type == 0;
      shapes.push_back(recipe.type == 0 ? decore::shp_t() : makeShape(recipe));
    }
    // The case names what must be left out and roundTrip takes what is allowed, hence the
    // negations.
    roundTrip(c.name, shapes, c.grid, !nulls && !c.v9xOnlyData, !c.nanPoint, !c.wideOnly);
  }
}

// The counties' polygons and the borders' lines whole, in blocks of 1000 as
// the pipeline cuts them, at a grid of 1e-6 degrees on which their
// coordinates lie: every coordinate comes back exactly.
TEST(LineRoundTrip, Datasets) {
  const Grid grid{1e-6};
  for (const char* file : {"counties.geojsonl", "borders.geojsonl"}) {
    const std::vector<decore::shp_t> shapes = readShapes(file);
    // Without this check a file that gave no shapes would pass, since the loop below would not
    // run.
    ASSERT_GT(shapes.size(), 3000u) << file;
    for (std::size_t start = 0; start < shapes.size(); start += 1000) {
      const std::vector<decore::shp_t> block(shapes.begin() + start,
                                             shapes.begin() + std::min(shapes.size(), start + 1000));
      // All kinds and layouts are allowed: at this step a longitude of 180 degrees is 180000000,
      // well inside 32 bits. Only flag 1 is run.
      roundTrip(std::string(file) + " from row " + std::to_string(start), block, grid, true, true, true, 1);
    }
  }
}
