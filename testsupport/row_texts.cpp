/*
 * Writes decoded rows as text, so that two columns can be compared as lists of strings. rowTexts
 * picks the format by column type and gives one text per row, nulls included, which keeps indexes
 * aligned. A shape row takes two steps: valuesOf copies the record into plain ShapeValues, and
 * shapeText prints those, so expected values written by hand can go through the same printer.
 */
#include "testsupport/row_texts.h"

#include <cmath>
#include <cstdio>

namespace testsupport {

namespace {

// NaN gets one fixed spelling, since printf may add a sign to it. The longest %.17g or %a text of
// a double is 24 characters and fits the buffer.
std::string orNaN(double v, const char* format) {
  if (std::isnan(v)) return "nan";
  char text[40];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

}  // namespace

std::string number(std::int64_t v) { return std::to_string(v); }

// No bytes give a pair of quotes, which stays distinct from kNull.
std::string hexBytes(const std::uint8_t* bytes, std::size_t size) {
  std::string text = "\"";
  char pair[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text + "\"";
}

// Hexadecimal floating point loses no bits, so equal texts mean equal values, and 0 and -0 differ.
std::string exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

std::string shapeText(const ShapeValues& shape) {
  char type[16];
  std::snprintf(type, sizeof type, "%08X", shape.type);
  std::string text = std::string("type ") + type;
  if (!shape.partStarts.empty()) {
    text += ", parts";
    for (std::uint32_t start : shape.partStarts) text += " " + number(start);
  }
  text += ", points";
  for (const ShapePoint& p : shape.points) {
    text += " (" + number(p.x) + " " + number(p.y);
    if (p.z) text += " z " + orNaN(*p.z, "%.17g");
    if (p.m) text += " m " + orNaN(*p.m, "%a");
    if (p.id) text += " id " + number(*p.id);
    text += ")";
  }
  if (!shape.curves.empty()) text += ", curves " + hexBytes(shape.curves.data(), shape.curves.size());
  if (!shape.partTypes.empty()) {
    text += ", part types";
    for (std::uint32_t partType : shape.partTypes) text += " " + number(partType);
  }
  if (!shape.tail.empty()) text += ", tail " + hexBytes(shape.tail.data(), shape.tail.size());
  return text;
}

ShapeValues valuesOf(const decore::shp_t& shape) {
  ShapeValues values;
  values.type = shape.shapeType();
  if (const std::uint32_t* starts = shape.parts()) values.partStarts.assign(starts, starts + shape.partCount());
  // A point takes 16 bytes, x first and y at offset 8. The slots hold integers, so their bits are
  // loaded as they are, not converted from double.
  const auto* slots = reinterpret_cast<const BYTE*>(shape.points());
  for (std::uint32_t i = 0; i < shape.pointCount(); ++i) {
    ShapePoint p;
    p.x = zefdb_utils::loadValue<std::int64_t>(slots + 16 * std::size_t(i));
    p.y = zefdb_utils::loadValue<std::int64_t>(slots + 16 * std::size_t(i) + 8);
    if (shape.hasZ()) p.z = shape.z(i);
    if (shape.hasM()) p.m = shape.m(i);
    if (shape.hasIDs()) p.id = shape.id(i);
    values.points.push_back(p);
  }
  // The record start at index curveCount() serves as the end of the last record, so one copy takes
  // them all.
  if (shape.hasCurves() && shape.curveCount() != 0) {
    const BYTE* first = shape.curves(0);
    values.curves.assign(first, shape.curves(shape.curveCount()));
  }
  if (const std::uint32_t* types = shape.partTypes()) values.partTypes.assign(types, types + shape.partCount());
  if (const std::uint32_t size = shape.multipatchTailSize()) {
    values.tail.assign(shape.multipatchTail(), shape.multipatchTail() + size);
  }
  return values;
}

std::vector<std::string> rowTexts(const zefdb_utils::VekColumn& column) {
  using namespace zefdb_utils;
  std::vector<std::string> rows;
  for (std::uint32_t i = 0; i < column.count; ++i) {
    const BYTE* value = column.values() + std::size_t(i) * column.valueSize;
    // Members of a pair or quad have null flags of their own, so a pair can read "null 5".
    auto part = [&](std::uint32_t k) {
      return column.isNull(i, k) ? kNull : number(loadValue<std::int32_t>(value + 4 * k));
    };
    switch (column.type) {
      case kVekInt32:
        rows.push_back(part(0));
        break;
      case kVekInt64:
        rows.push_back(column.isNull(i) ? kNull : number(loadValue<std::int64_t>(value)));
        break;
      case kVekFloat64:
        rows.push_back(column.isNull(i) ? kNull : exact(loadValue<double>(value)));
        break;
      case kVekInt32Pair:
        rows.push_back(part(0) + " " + part(1));
        break;
      case kVekInt32Quad:
        rows.push_back(part(0) + " " + part(1) + " " + part(2) + " " + part(3));
        break;
      case kVekDateTime: {
        const auto record = loadValue<VekTimeRecord>(value);
        // 2 seconds and 500 milliseconds give "2500 ms"; a null gets no unit.
        rows.push_back(column.isNull(i) ? kNull : number(record.seconds * 1000 + record.milliseconds) + " ms");
        break;
      }
      case kVekString: {
        const auto entry = loadValue<VekTextEntry>(value);
        // The length counts a two-byte terminator: 6 gives four bytes of text, 2 an empty text in
        // quotes. Null is told by a length of 0 or less, not by the null flag.
        rows.push_back(entry.length <= 0 ? kNull : hexBytes(entry.bytes, static_cast<std::size_t>(entry.length) - 2));
        break;
      }
      case kVekBlob: {
        const auto entry = loadValue<VekTextEntry>(value);
        // A blob has no terminator, so length 0 is an empty value and only the flag marks a null.
        rows.push_back(column.isNull(i) ? kNull : hexBytes(entry.bytes, static_cast<std::size_t>(entry.length)));
        break;
      }
      case kVekShape:
        rows.push_back(column.isNull(i) ? kNull : shapeText(valuesOf(column.shapes[i])));
        break;
      default:
        // An unhandled type still gives one text per row, so a comparison shows the type number
        // instead of a shorter list.
        rows.push_back("a row of type " + number(column.type));
    }
  }
  return rows;
}

}  // namespace testsupport
