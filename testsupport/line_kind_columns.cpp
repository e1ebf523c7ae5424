#include "testsupport/line_kind_columns.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "Compressor/point.h"
#include "core/curve_extent.h"
#include "testsupport/shapes.h"

namespace testsupport {

namespace {

using decore::gis_variant_t;
using decore::shp_t;
using zefdb_utils::VekParamSet;

const double kNaN = std::nan("");

gis_variant_t shape(const ShapeRecipe& recipe) { return gis_variant_t(makeShape(recipe)); }

// Polylines and polygons of 1 to 3 parts of 2 to 8 points, walking in
// small steps from anywhere on earth; a tenth null (an empty shape for
// the separated kinds).
Cells tableOfLines(bool separated) {
  std::mt19937_64 rng(kTrial);
  std::uniform_real_distribution<double> lon(-170, 170), lat(-80, 80), step(-0.01, 0.01);
  Cells cells;
  for (std::size_t i = 0; i < kTableRows; ++i) {
    if (rng() % 10 == 0) {
      cells.push_back(separated ? shape(lineRecipe({}, {})) : gis_variant_t());
      continue;
    }
    ShapeRecipe recipe = lineRecipe({}, {}, rng() % 2 ? decore::kShapePolygon : decore::kShapePolyline);
    double x = lon(rng), y = lat(rng);
    for (std::uint64_t part = 0, parts = 1 + rng() % 3; part < parts; ++part) {
      recipe.parts.push_back(static_cast<std::uint32_t>(recipe.xy.size() / 2));
      for (std::uint64_t p = 0, points = 2 + rng() % 7; p < points; ++p) {
        x += step(rng);
        y += step(rng);
        recipe.xy.insert(recipe.xy.end(), {x, y});
      }
    }
    cells.push_back(shape(recipe));
  }
  return cells;
}

// The records as cells, a recipe of type 0 a null.
Cells cellsOf(const std::vector<ShapeRecipe>& recipes) {
  Cells cells;
  for (const ShapeRecipe& recipe : recipes) cells.push_back(recipe.type == 0 ? gis_variant_t() : shape(recipe));
  return cells;
}

Cells shapesOf(const char* file) {
  std::vector<shp_t> shapes = readShapes(file);
  if (shapes.size() > kBlockRows) shapes.resize(kBlockRows);
  return Cells(shapes.begin(), shapes.end());
}

KindColumn column(std::string shape, Cells cells, VekParamSet params) {
  return {std::move(shape), std::move(cells), params};
}

std::uint32_t startOf(const std::vector<std::uint8_t>& segment) {
  std::uint32_t start;
  std::memcpy(&start, segment.data(), 4);
  return start;
}

// The curve segments in the order of their start points, as the stream
// keeps them; their end points are raw points.
std::vector<std::uint8_t> sortedCurves(const shp_t& shape, std::vector<bool>& raw) {
  std::vector<std::vector<std::uint8_t>> segments;
  for (std::uint32_t j = 0; j < shape.curveCount(); ++j) {
    const BYTE* segment = shape.curves(j);
    std::uint32_t type;
    std::memcpy(&type, segment + 4, 4);
    segments.emplace_back(segment, segment + decore::kSegmentHeaderSize + decore::segmentParameterSize(type));
  }
  std::stable_sort(segments.begin(), segments.end(),
                   [](const auto& a, const auto& b) { return startOf(a) < startOf(b); });
  std::vector<std::uint8_t> bytes;
  for (const auto& segment : segments) {
    raw[startOf(segment)] = raw[startOf(segment) + 1] = true;
    bytes.insert(bytes.end(), segment.begin(), segment.end());
  }
  return bytes;
}

}  // namespace

template <bool separated, bool wide>
std::vector<KindColumn> lineColumns(bool withDataSets) {
  const VekParamSet unit = gridParams(0, 0, 1, 0, 1);
  std::vector<KindColumn> columns{
      column(separated ? "lines with empty shapes" : "lines with nulls", tableOfLines(separated), degreeGrid()),
      column("polylines of several parts",
             {shape(lineRecipe({0, 0, 1, 1, 2, 0, 5, 5, 6, 7}, {0, 3})), shape(lineRecipe({-3, 4, -3, 9}, {0})),
              shape(lineRecipe({8, 8, 9, 9, 10, 8}, {}))},
             gridParams(0.25, -0.75, 0.5, 0, 1)),
      column("polygons with holes",
             {shape(lineRecipe({0, 0, 0, 10, 10, 10, 10, 0, 0, 0, 2, 2, 4, 2, 4, 4, 2, 4, 2, 2}, {0, 5},
                             decore::kShapePolygon)),
              shape(lineRecipe({100.125, 50.5, 100.125, 60.75, 120, 60.75, 100.125, 50.5}, {0}, decore::kShapePolygon))},
             gridParams(0, 0, 0.125, 0, 1)),
      column("empty shapes", {shape(lineRecipe({}, {})), shape(lineRecipe({1, 2, 3, 4}, {0})), shape(lineRecipe({}, {0}))},
             unit),
      column("points without parts",
             {shape(lineRecipe({1, 1, 2, 2, 3, 3}, {}, decore::kShapeMultipoint)), shape(lineRecipe({4, 4, 5, 5}, {0, 1}))},
             unit),
      column("32-bit extremes", {shape(lineRecipe({0x1p31 - 1, -0x1p31, -0x1p31, 0x1p31 - 1}, {0}))}, unit),
  };
  if (!separated) {
    columns.push_back(column("nulls and empty shapes",
                             {gis_variant_t(), shape(lineRecipe({}, {})), shape(lineRecipe({1, 2, 3, 4}, {0})),
                              gis_variant_t(), shape(lineRecipe({}, {0}))},
                             unit));
    columns.push_back(column("all null", Cells(5, gis_variant_t()), unit));
    columns.push_back(column("Z, M and IDs", cellsOf(zmAndIdRecords()), gridParams(0, 0, 0.5, 0.125, 0.25)));
    columns.push_back(column("curves", cellsOf(curveRecords()), unit));
    columns.push_back(column("multipatches", cellsOf(multipatchRecords()), unit));
  }
  if (wide) {
    columns.push_back(column("beyond the 32-bit grid",
                             {shape(lineRecipe({-1e12, 3e11, 1e12, -4e11, 0x1p62, 5}, {0})),
                              shape(lineRecipe({0, 0, 1, 1}, {0}))},
                             unit));
  }
  if (!withDataSets) return columns;
  columns.push_back(column("counties.geojsonl polygons", shapesOf("counties.geojsonl"), degreeGrid()));
  columns.push_back(column("borders.geojsonl lines", shapesOf("borders.geojsonl"), degreeGrid()));
  return columns;
}

template std::vector<KindColumn> lineColumns<false, false>(bool);
template std::vector<KindColumn> lineColumns<true, false>(bool);
template std::vector<KindColumn> lineColumns<false, true>(bool);
template std::vector<KindColumn> lineColumns<true, true>(bool);

std::vector<std::string> lineRows(const KindColumn& column, Layout layout) {
  zefdb_utils::VekPointCompressor<zefdb_utils::int64Type> snapper;
  static_cast<VekParamSet&>(snapper) = column.params;
  const double scale = 1 / column.params.gridSize, scaleZ = 1 / column.params.gridSizeZ;
  const bool v9x = layout == Layout::v9x;
  std::vector<std::string> rows;
  for (const auto& cell : column.cells) {
    const shp_t* shape = cell.GetPtr<shp_t>();
    if (shape == nullptr || shape->shapeType() == 0) {
      rows.push_back(kNull);
      continue;
    }
    const std::uint32_t n = shape->pointCount();
    ShapeValues values;
    std::vector<bool> raw(n, false);
    const bool z = v9x && shape->hasZ(), m = v9x && shape->hasM(), ids = v9x && shape->hasIDs();
    if (v9x && shape->hasCurves()) values.curves = sortedCurves(*shape, raw);
    std::uint32_t general;
    shp_t::decodeShapeType(shape->shapeType(), &general);
    if (v9x && general == decore::kShapeMultipatch) {
      // With a tail the general code, its tail flags as the tail says;
      // without, the basic one.
      values.type = shp_t::makeShapeType(general, z, m, !values.curves.empty(), ids);
      if (shape->multipatchTailSize() != 0) {
        shp_t flagged;
        flagged.assignBytes(shape->data(), shape->size());
        zefdb_utils::storeValue(flagged.data(), general | (z ? decore::kShapeHasZ : 0) | (m ? decore::kShapeHasM : 0) |
                                                    (values.curves.empty() ? 0 : decore::kShapeHasCurves) |
                                                    (ids ? decore::kShapeHasIDs : 0));
        flagged.updateMultipatchFlags();
        values.type = flagged.shapeType();
      }
      if (const std::uint32_t* types = shape->partTypes()) values.partTypes.assign(types, types + shape->partCount());
      values.tail.assign(shape->multipatchTail(), shape->multipatchTail() + shape->multipatchTailSize());
    } else {
      values.type = shp_t::makeShapeType(decore::kShapePolyline, z, m, !values.curves.empty(), ids);
    }
    // A shape without parts is one part; 9.x keeps no parts of an empty
    // shape, V2 the part count it coded.
    if (n > 0 || !v9x) {
      values.partStarts.assign(shape->parts(), shape->parts() + shape->partCount());
      if (values.partStarts.empty()) values.partStarts = {0};
    }
    const auto* slots = reinterpret_cast<const BYTE*>(shape->points());
    for (std::uint32_t i = 0; i < n; ++i) {
      ShapePoint p;
      const double x = shape->x(i), y = shape->y(i);
      if (raw[i]) {
        p.x = zefdb_utils::loadValue<std::int64_t>(slots + 16 * std::size_t(i));
        p.y = zefdb_utils::loadValue<std::int64_t>(slots + 16 * std::size_t(i) + 8);
      } else if (std::isnan(x) || std::isnan(y)) {
        p.x = p.y = -1;
      } else {
        p.x = snapper.snapToGrid64(x, scale);
        p.y = snapper.snapYToGrid64(y, scale);
      }
      if (z) p.z = std::isnan(shape->z(i)) ? kNaN : static_cast<double>(snapper.snapZToGrid64(shape->z(i), scaleZ));
      if (m) p.m = shape->m(i);
      if (ids) p.id = shape->id(i);
      values.points.push_back(p);
    }
    rows.push_back(shapeText(values));
  }
  return rows;
}

}  // namespace testsupport
