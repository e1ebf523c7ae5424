// The texts that the kind table (kind_columns) compares rows in, on the
// expected side and on the decoded side alike: numbers in decimal, FLOAT64
// exactly (%a), bytes in hexadecimal, shapes as their type, parts and every
// point's grid integers, Z, M and ID (and their curves, multipatch part
// types and tail bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "container/formatters/vek_column.h"
#include "core/shp.h"

namespace testsupport {

inline const std::string kNull = "null";

std::string number(std::int64_t v);
// The bytes in quotes, two hexadecimal digits each.
std::string hexBytes(const std::uint8_t* bytes, std::size_t size);
std::string exact(double v);

// One point of a decoded shape: the grid integers of its x and y slots, the
// Z (a Z grid integer as a double, NaN for a null Z), M and ID its type
// carries.
struct ShapePoint {
  std::int64_t x = 0, y = 0;
  std::optional<double> z, m;
  std::optional<std::uint32_t> id;
};

struct ShapeValues {
  std::uint32_t type = 0;
  std::vector<std::uint32_t> partStarts;  // none for a point
  std::vector<ShapePoint> points;
  std::vector<std::uint8_t> curves;  // the segment records
  std::vector<std::uint32_t> partTypes;  // a multipatch's
  std::vector<std::uint8_t> tail;        // a multipatch's
};

// "type 00000001, points (10 20 z 3 m 0x1p-3 id 7)", with ", parts 0 4"
// after the type when it has parts, and ", curves", ", part types" and
// ", tail" with their bytes or numbers at the end when it has them. Z shows
// as a decimal number, M exactly.
std::string shapeText(const ShapeValues& shape);

// The values of a shape as the shape readers give it: x and y slots hold
// grid integers (or, for curve ends, the stream's raw doubles).
ShapeValues valuesOf(const decore::shp_t& shape);

// The rows of a decoded column as texts, by its type: pairs and quads
// apart by spaces, text and blob entries as the hexadecimal bytes (before
// a text's terminator), date-times in milliseconds, shapes as shapeText.
std::vector<std::string> rowTexts(const zefdb_utils::VekColumn& column);

}  // namespace testsupport
