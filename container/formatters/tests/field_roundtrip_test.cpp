// Containers end to end: real columns of the shared data sets, compressed
// by the real column compressors, written with real formatter parameters in
// the writer glue's order of calls, read back through the database
// library's reader (platform/rereri) to logical values and compared value
// by value with what went in.
//
// One table of data sets, each a list of physical fields, each a list of
// logical fields, run in both format versions (a kind that writes 9.x only
// in 2304 alone).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "Compressor/point.h"
#include "testsupport/data_columns.h"
#include "testsupport/columns.h"
#include "testsupport/point_columns.h"
#include "testsupport/shapes.h"
#include "testsupport/streams.h"
#include "container/container_writer.h"
#include "container/formatters/tests/formatter_test_support.h"
#include "container/tests/temp_folder.h"
#include "container/vluint.h"
#include "core/datetime.h"
#include "core/tests/test_text.h"
#include "platform/rereri/zef_field_values.h"
#include "platform/win/codepage.h"

using namespace formatter_test;

namespace {

// A record's value of a logical field as the data set gives it: an integer
// (64-bit), a number (double), a text (str_t), a date-time or a shape;
// empty for a null.
using Cell = decore::gis_variant_t;
using Cells = std::vector<Cell>;

// Cells hold whole numbers as std::int64_t alone, so a null, a double, a text or a shape gives a
// null pointer. The packers take that for a null, expectedValue for a cell that is no integer.
const std::int64_t* integerOf(const Cell& cell) { return cell.GetPtr<std::int64_t>(); }

// ---------------------------------------------------------------------------
// Compressor kinds
// ---------------------------------------------------------------------------

// A compressor's column of one block: its fields' cells, packed as the
// pipeline packs a field group.
using PackColumn = std::function<testsupport::VariantColumn(const std::vector<const Cells*>& fields,
                                                                std::size_t first, std::size_t count)>;

// Packs the rows [first, first + count) of the only field. Indexes run over the whole data set,
// not the block, so the caller moves first on by the size of each block it has written.
testsupport::VariantColumn int32Column(const std::vector<const Cells*>& fields, std::size_t first,
                                           std::size_t count) {
  std::vector<decore::gis_variant_t> cells;
  for (std::size_t i = first; i < first + count; ++i) {
    const std::int64_t* cell = integerOf((*fields[0])[i]);
    // The cell's 64-bit integer is narrowed to int, the variant type of a 32-bit column, so a
    // property packed this way must fit 32 bits to read back equal.
    cells.push_back(cell ? decore::gis_variant_t(static_cast<int>(*cell)) : decore::gis_variant_t());
  }
  return testsupport::VariantColumn(std::move(cells));
}

// As int32Column, but the integers stay 64-bit; a null cell becomes an empty variant here too and
// no null code is put in.
testsupport::VariantColumn int64Column(const std::vector<const Cells*>& fields, std::size_t first,
                                           std::size_t count) {
  std::vector<decore::gis_variant_t> cells;
  for (std::size_t i = first; i < first + count; ++i) {
    const std::int64_t* cell = integerOf((*fields[0])[i]);
    cells.push_back(cell ? decore::gis_variant_t(*cell) : decore::gis_variant_t());
  }
  return testsupport::VariantColumn(std::move(cells));
}

// Doubles, date-times and texts go in as the data set gives them.
testsupport::VariantColumn sameColumn(const std::vector<const Cells*>& fields, std::size_t first, std::size_t count) {
  // The range must lie within the field's cells. It does as long as the columns of a data set are
  // equally long, since the blocks are cut from the length of the first one.
  return testsupport::VariantColumn(Cells(fields[0]->begin() + first, fields[0]->begin() + first + count));
}

constexpr std::int32_t kInt32Null = 0x7FFFFFFF;  // the default "zvalue" of the 32-bit kinds

// A ZIPS row: both codes in 8 bytes, a null field as the null code.
testsupport::VariantColumn zipsColumn(const std::vector<const Cells*>& fields, std::size_t first,
                                          std::size_t count) {
  std::vector<decore::gis_variant_t> cells;
  for (std::size_t i = first; i < first + count; ++i) {
    // The order in memory is the order of the logical fields: field 0 in bytes 0 to 3, field 1 in
    // bytes 4 to 7. configure is given the same offsets, 0 and 4. A null delay beside a distance
    // of 300 is packed as {0x7FFFFFFF, 300}.
    std::int32_t codes[2];
    for (int half : {0, 1}) {
      const std::int64_t* code = integerOf((*fields[half])[i]);
      codes[half] = code ? static_cast<std::int32_t>(*code) : kInt32Null;
    }
    // The row is a blob even when both fields are null; then it holds the null code twice and is
    // not an empty variant.
    cells.push_back(decore::blob_t(codes, sizeof codes));
  }
  return testsupport::VariantColumn(std::move(cells));
}

// A RANGE row: its four numbers a, b, c, d from four fields without nulls.
testsupport::VariantColumn rangeColumn(const std::vector<const Cells*>& fields, std::size_t first,
                                           std::size_t count) {
  std::vector<decore::gis_variant_t> cells;
  for (std::size_t i = first; i < first + count; ++i) {
    std::uint32_t numbers[4];
    // The pointer is dereferenced without a test, so the four fields must be integer columns with
    // Nulls::none. Number k lands at byte 4 * k, the offset at which logical field k is
    // configured.
    for (int k = 0; k < 4; ++k) numbers[k] = static_cast<std::uint32_t>(*integerOf((*fields[k])[i]));
    cells.push_back(decore::blob_t(numbers, sizeof numbers));
  }
  return testsupport::VariantColumn(std::move(cells));
}

// Goes with the 2 in the decimals column of FIXED's row in kKinds; change both together, or the
// comparison is too strict or too loose.
void fixedPrecision(zefdb_utils::VekParamSet& params) { params.precision = 2; }

// The shapes' grid: a cell of 2^-20 degrees from (-180, -90), so that a grid
// point comes back as the formatter computes it, exactly. The formatter
// reads a grid integer of -1 as an empty point; with this origin no city
// snaps to -1.
constexpr double kCell = 0x1p-20, kOriginX = -180, kOriginY = -90;

// The same origin and cell go into the formatter's shape parameters in configure and into the
// snapper in snappedShape. The compressor, the formatter and the expected value must share one
// grid, or each point would be off.
void pointGrid(zefdb_utils::VekParamSet& params) {
  params.shiftX = kOriginX;
  params.shiftY = kOriginY;
  params.gridSize = kCell;
}
void withMilliseconds(zefdb_utils::VekParamSet& params) { params.hasMillisecs = 1; }

// Ties a compressor to all that the test has to know about it: how its cells are packed, which
// parameters it needs, how its formatters are made and how strictly its doubles are compared.
struct Kind {
  const char* name;
  GUID guid;
  const char16_t* physicalType;  // as the writer glue names it to the formatter factory
  // Logical field j is configured at offset j * valueSize, and the physical field is declared with
  // valueSize times the number of fields: for RANGE the offsets 0, 4, 8 and 12 and a size of 16.
  // Shape kinds have 0 and one field, so offset and size are both 0.
  std::uint32_t valueSize;  // per logical field
  // The compressor gets all 64 bits, the formatter the lower 32 only.
  std::int64_t intNullValue;  // the parameter block's, from the kind's default "zvalue"
  // The number of logical fields pack reads; fieldsOf checks each data set's entry against it.
  std::size_t fieldCount;
  PackColumn pack;
  void (*setParams)(zefdb_utils::VekParamSet&) = nullptr;  // besides intNullValue
  // Doubles come back to this many decimals (FIXED's precision); -1: bit
  // for bit.
  int decimals = -1;
};

// Rows are found by name, so their order is free. Trailing members left out keep their defaults:
// no further parameters and doubles compared bit for bit.
const Kind kKinds[] = {
    {"NUMLEN32", {0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}}, u"INT32", 4,
     kInt32Null, 1, int32Column},
    {"RLENUMLEN", {0x0EA100F5, 0x6463, 0x4C5C, {0xA2, 0xA7, 0x00, 0x6C, 0x6C, 0xF1, 0x87, 0xEA}}, u"INT32", 4,
     kInt32Null, 1, int32Column},
    {"NUMLEN64", {0x9710052E, 0x4565, 0x493D, {0xBD, 0xCB, 0x52, 0x73, 0xC1, 0x5C, 0x0C, 0x4C}}, u"INT64", 8,
     0x7FFFFFFFFFFFFFFF, 1, int64Column},
    {"RLENUMLEN64", {0xCF0843E2, 0x572B, 0x4934, {0x98, 0xEF, 0x36, 0x51, 0x50, 0x27, 0x28, 0x82}}, u"INT64", 8,
     0x7FFFFFFFFFFFFFFF, 1, int64Column},
    // Bit 63 tells ZIPS that a null code was given.
    {"ZIPS", {0x32342E11, 0x866E, 0x4AF2, {0x83, 0xA9, 0xBF, 0xCF, 0x77, 0x2D, 0xCA, 0x71}}, u"INT32", 4,
     static_cast<std::int64_t>(0x800000007FFFFFFF), 2, zipsColumn},
    {"FIXED", {0x0E64875A, 0x36DB, 0x41C6, {0xA3, 0xC3, 0x90, 0x32, 0x30, 0xC0, 0xB5, 0x89}}, u"FLOAT64", 8,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn, fixedPrecision, 2},
    {"DOUBLE", {0xA5B23CCE, 0x37FD, 0x4338, {0xA8, 0xEB, 0x81, 0x9B, 0x30, 0x1E, 0xE4, 0xF1}}, u"FLOAT64", 8,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn},
    {"DATETIME", {0xF9D26385, 0x96E4, 0x46EA, {0x88, 0x47, 0xD2, 0x03, 0x2C, 0x7F, 0x93, 0x54}}, u"DATETIME", 16,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn, withMilliseconds},
    // Four INT32 fields: a, b, c, d.
    {"RANGE", {0x6983D415, 0x46F5, 0x4D4C, {0x81, 0x1A, 0x9F, 0x5F, 0xD6, 0x55, 0x8C, 0x14}}, u"INT32", 4,
     0x7FFFFFFFFFFFFFFF, 4, rangeColumn},
    {"WORD", {0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}}, u"STRING", 16,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn},
    {"RLEWORD", {0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}}, u"STRING", 16,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn},
    {"POINT", {0xB987C269, 0xFDEF, 0x4B90, {0x85, 0xC8, 0x8E, 0xDC, 0x59, 0xF7, 0x11, 0xB9}}, u"SHAPE", 0,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn, pointGrid},
    {"POINT64", {0x13E66F4A, 0x9927, 0x43C1, {0xAC, 0xCE, 0xC7, 0x29, 0x23, 0x1A, 0x46, 0x98}}, u"SHAPE64", 0,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn, pointGrid},
    {"SYMBOL", {0x8DF92473, 0x4CD6, 0x4BB5, {0xBE, 0x23, 0x9B, 0x2B, 0x08, 0xED, 0x8D, 0xBF}}, u"STRING", 16,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn},
    {"FREQWORD", {0xD3B0716B, 0xA9EB, 0x4AC1, {0x84, 0xED, 0x2F, 0x13, 0xF4, 0x59, 0xCC, 0xE0}}, u"STRING", 16,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn},
    {"LINE", {0x0F5BEE0B, 0x7929, 0x4836, {0xAE, 0x31, 0x68, 0x8F, 0xE1, 0x85, 0x84, 0x2C}}, u"SHAPE", 0,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn, pointGrid},
    {"BBLINE", {0xF782AFFD, 0x58A7, 0x4F88, {0xB9, 0x20, 0x8C, 0x51, 0x29, 0x6B, 0x99, 0x16}}, u"SHAPE", 0,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn, pointGrid},
    {"BLOB", {0xEE15BFD1, 0xB078, 0x48C0, {0xB9, 0x90, 0x24, 0x0F, 0x3B, 0x80, 0xD6, 0x03}}, u"BLOB", 16,
     0x7FFFFFFFFFFFFFFF, 1, sameColumn},
};

// The reference points into the static table, so WrittenField can keep its address. An unknown
// name throws, which ends the test that uses the entry.
const Kind& kindNamed(const std::string& name) {
  for (const Kind& kind : kKinds) {
    if (name == kind.name) return kind;
  }
  throw std::invalid_argument("no compressor kind " + name);
}

// ---------------------------------------------------------------------------
// Data sets
// ---------------------------------------------------------------------------

// Nulls::zeros reads a 0 as a null, so that real columns carry nulls (a
// text field takes the data set's nulls either way: zeros makes it
// nullable).
enum class Nulls { none, zeros };

// What a property's values become: integers, numbers, texts, numbers of
// hours after 2001-01-01 00:00 as date-times to the millisecond, or (the
// property naming the field only) the features' points as point shapes,
// their lines or polygons as shapes, or their shape records as blobs.
enum class Source { integer, number, text, hours, point, line, polygon, shapeRecord };

// One logical field over a column of the data set. Property, nulls and source settle which cells
// go in; logical type, width and justification settle how they read back.
struct LogicalField {
  const char* property;
  const char16_t* logicalType;
  Nulls nulls;
  // For text it is also the limit at which expected values are cut, and the length to which
  // justified numbers are padded.
  std::uint32_t width;  // the field's width: digits, or characters of text
  // Compared as text in configure and numberText; a value other than these two means no padding.
  const char* justification = "";  // text of numbers: "left" or "right", padded with blanks
  Source source = Source::integer;
};

// The order of the fields is their order within the physical value, and so decides each one's
// offset.
struct PhysicalField {
  const char* compressor;
  std::vector<LogicalField> fields;
  // Compared for equality with the version under test, so an entry can be limited to 512 as well
  // as to 2304.
  std::uint32_t onlyVersion = 0;  // 0: both versions
};

// The record count comes from the first logical field of the first physical field written, so the
// columns of one set must have one value for each record of the file.
struct DataSet {
  const char* name;
  const char* file;
  std::size_t recordsPerBlock;
  std::vector<PhysicalField> fields;
  // An explicit 0 differs from no value: it gives a container with a single block of no records,
  // though the file has some.
  std::optional<std::size_t> rows = std::nullopt;  // all of them when not given
};

// The sets are built on the first call, so the test instantiation can ask for their number while
// the program's static objects are still being initialised. An index into this list is a test
// parameter, so an added set is run without further code.
const std::vector<DataSet>& dataSets() {
  static const std::vector<DataSet> sets = {
      {"flights",
       "flights.geojsonl",
       5000,
       {
           {"NUMLEN32", {{"delay", u"INT32", Nulls::zeros, 10}}},
           {"RLENUMLEN", {{"distance", u"STRING", Nulls::none, 6, "right"}}},
           {"ZIPS", {{"delay", u"INT16", Nulls::zeros, 5}, {"distance", u"INT32", Nulls::none, 10}}},
           {"NUMLEN64", {{"distance", u"INT64", Nulls::none, 20}}},
           {"RLENUMLEN64", {{"delay", u"STRING", Nulls::zeros, 8, "left"}}},
           {"NUMLEN32", {{"distance", u"DATETIME", Nulls::none, 10}}, 512},
           {"NUMLEN32", {{"distance", u"RASTER", Nulls::none, 4}}, 2304},
           {"FIXED", {{"time", u"FLOAT64", Nulls::zeros, 15, "", Source::number}}},
           {"DOUBLE", {{"time", u"FLOAT64", Nulls::none, 15, "", Source::number}}, 2304},
           {"DATETIME", {{"time", u"DATETIME", Nulls::zeros, 8, "", Source::hours}}, 2304},
       }},
      {"cities",
       "cities.geojsonl",
       1000,
       {
           {"NUMLEN32", {{"cityId", u"OID", Nulls::none, 10}}},
           {"NUMLEN64", {{"population", u"INT64", Nulls::zeros, 20}}},
           {"RLENUMLEN", {{"population", u"INT32", Nulls::zeros, 10}}},
           {"NUMLEN32", {{"cityId", u"STRING", Nulls::none, 4}}},
           {"WORD", {{"name", u"STRING", Nulls::zeros, 60, "", Source::text}}},
           {"RLEWORD", {{"country", u"STRING", Nulls::none, 2, "", Source::text}}},
           {"SYMBOL", {{"name", u"STRING", Nulls::zeros, 60, "", Source::text}}},
           {"FREQWORD", {{"name", u"STRING", Nulls::zeros, 60, "", Source::text}}},
           {"RANGE",
            {{"cityId", u"INT32", Nulls::none, 10},
             {"population", u"INT32", Nulls::none, 10},
             {"population", u"STRING", Nulls::none, 12, "right"},
             {"cityId", u"OID", Nulls::none, 10}}},
           {"POINT", {{"location", u"SHAPE", Nulls::none, 0, "", Source::point}}},
           {"POINT64", {{"location", u"SHAPE64", Nulls::none, 0, "", Source::point}}, 2304},
       }},
      {"borders",
       "borders.geojsonl",
       700,
       {
           {"RLENUMLEN", {{"arc", u"INT16", Nulls::none, 5}}},
           {"ZIPS", {{"arc", u"STRING", Nulls::none, 5, "right"}, {"arc", u"INT32", Nulls::zeros, 10}}},
           {"LINE", {{"line", u"SHAPE", Nulls::none, 0, "", Source::line}}},
       }},
      {"counties",
       "counties.geojsonl",
       1000,
       {
           {"BBLINE", {{"polygon", u"SHAPE", Nulls::none, 0, "", Source::polygon}}},
           {"BLOB", {{"record", u"BLOB", Nulls::none, 0, "", Source::shapeRecord}}, 2304},
       }},
      // The empty placeholder block of a table without records.
      {"no records", "borders.geojsonl", 700, {{"NUMLEN32", {{"arc", u"INT32", Nulls::none, 10}}}}, 0},
  };
  return sets;
}

// A data set's column as cells; read once per test program.
const Cells& cellsOf(const char* file, const LogicalField& field) {
  // The map must be one that leaves references valid when it grows: writeContainer collects
  // pointers to several columns while later calls may still add new ones.
  static std::map<std::string, Cells> cache;
  // Holds whatever changes the cells: delay with zeros as nulls is "flights.geojsonl/delay/0/0",
  // distance without is "flights.geojsonl/distance/0". The source is needed because time is read
  // both as numbers and as hours. Logical type and width are left out, as the cells don't depend
  // on them.
  const std::string key = std::string(file) + "/" + field.property + (field.nulls == Nulls::zeros ? "/0" : "") +
                          "/" + std::to_string(static_cast<int>(field.source));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const bool zeros = field.nulls == Nulls::zeros;
  Cells cells;
  const testsupport::DataColumn column{file, field.property};
  // In milliseconds, the unit in which the hours are added below.
  const std::int64_t start = decore::datetime_t(2001, 1, 1, 0, 0, 0, 0).value();
  switch (field.source) {
    case Source::integer:
      for (std::int64_t value : testsupport::readDataColumn(column))
        cells.push_back(zeros && value == 0 ? Cell() : Cell(value));
      break;
    case Source::number:
      for (double value : testsupport::readNumberColumn(column)) cells.push_back(zeros && value == 0 ? Cell() : Cell(value));
      break;
    case Source::hours:
      for (double hours : testsupport::readNumberColumn(column)) {
        // The product is rounded to a whole millisecond before it is split into seconds and a
        // remainder. 1.2345 hours are 4444200 ms, which adds 4444 seconds and 200 ms to the start.
        const std::int64_t ms = start + std::llround(hours * 3600000);
        cells.push_back(zeros && hours == 0 ? Cell() : Cell(decore::datetime_t::fromSeconds64(ms / 1000, ms % 1000)));
      }
      break;
    case Source::text:
      // A null comes only from the data set here; neither an empty text nor "0" is turned into
      // one.
      for (const auto& text : testsupport::readTextColumn(column))
        cells.push_back(text ? Cell(decore::str_t(win::toUtf16(*text).c_str())) : Cell());
      break;
    case Source::point: {
      // The property is not used to read: the file's points are taken whatever the field is
      // called. The same holds for the shapes below.
      const testsupport::PointCoordinates points = testsupport::readPointCoordinates(file);
      cells = testsupport::pointVariants(testsupport::plainPoints(points.x, points.y));
      break;
    }
    case Source::line:
    case Source::polygon:
      // Lines and polygons are read alike; the source matters again in configure, which derives
      // the shape type from it.
      for (const decore::shp_t& shape : testsupport::readShapes(file)) cells.push_back(shape);
      break;
    case Source::shapeRecord:
      // The bytes of the shape itself serve as binary data, so they are compared byte for byte and
      // not snapped to the grid.
      for (const decore::shp_t& shape : testsupport::readShapes(file)) cells.push_back(decore::blob_t(shape.data(), shape.size()));
      break;
  }
  return cache.emplace(key, std::move(cells)).first->second;
}

// ---------------------------------------------------------------------------
// Writing, as the writer glue writes
// ---------------------------------------------------------------------------

// The glue's configureFormatter for the types these kinds store.
void configure(VekFormatter& formatter, const Kind& kind, const LogicalField& field, std::uint32_t offset) {
  // Taken from the table, not from the data: a column marked zeros is nullable even if none of its
  // values is null.
  const bool nullable = field.nulls != Nulls::none;
  // getIntNull reads the last 8 digits of the "zvalue".
  const auto nullValue = static_cast<std::int32_t>(kind.intNullValue);
  std::uint32_t size = field.width;
  // The formatter made by the factory decides which parameters it takes, so an integer column read
  // as text gets text parameters.
  switch (formatter.getFieldType()) {
    case kVekString: {
      // Zeroed, so that a field that is not nullable or not justified leaves the lengths at 0.
      StringParams params{};
      if (nullable) {
        params.nullLength = 2;
        // The null text is a single UTF-16 unit, the lower 16 bits of the null value, which is
        // 0xFFFF for both 0x7FFFFFFF and -1. Lengths here count bytes, hence 2 for one character.
        const auto nullChar = static_cast<std::uint16_t>(nullValue);
        std::memcpy(params.nullValue, &nullChar, 2);
      }
      const char16_t blank = u' ';
      // Left-justified text is filled up behind the number, right-justified text before it.
      // numberText builds the expected text by the same rule.
      if (std::string(field.justification) == "left") {
        params.afterLength = 2;
        std::memcpy(params.afterChar, &blank, 2);
      } else if (std::string(field.justification) == "right") {
        params.beforeLength = 2;
        std::memcpy(params.beforeChar, &blank, 2);
      }
      formatter.setStringParams(params);
      break;
    }
    case kVekRaster:
      formatter.setRasterParams({1, decore::str_t(u"managed raster"), decore::blob_t()});
      // Replaces the width from the table, which is why the size is passed on only after the
      // switch.
      size = 4;
      break;
    case kVekShape: {
      shapeParmStruct params{};
      params.is64 = std::u16string(kind.physicalType) == u"SHAPE64";
      // Sources other than point and line end up as polygon, so a new kind of shape needs its own
      // branch here.
      const std::uint32_t general = field.source == Source::point  ? decore::kShapePoint
                                    : field.source == Source::line ? decore::kShapePolyline
                                                                   : decore::kShapePolygon;
      params.shapeType = static_cast<std::int32_t>(decore::shp_t::makeShapeType(general, false, false, false, false));
      // Fixed limits, not computed from the shapes: a point has one part and one point, lines and
      // polygons share the larger numbers.
      params.maxPartCount = field.source == Source::point ? 1 : 1000;
      params.maxPointCount = field.source == Source::point ? 1 : 100000;
      params.gridSize = kCell;
      params.originX = kOriginX;
      params.originY = kOriginY;
      formatter.setShapeParams(params);
      break;
    }
    default:
      if (nullable) formatter.setIntNullValue(nullValue);
      break;
  }
  // Common to every field type. The GUID is left null here; the record in the container carries
  // the physical field's, which expectRecord allows for.
  formatter.setFieldParams(nullable, static_cast<std::int32_t>(offset), GUID_NULL, size);
}

// A physical field as it goes into one container, with its kind looked up. The pointer refers to
// an entry of kKinds and is not owned.
struct WrittenField {
  const Kind* kind;
  std::vector<LogicalField> fields;
};

// Drops the entries meant for the other version; of the ten flights entries 7 are left in version
// 512 and 9 in 2304. A position in the result is the physical field's index in the container, for
// writing and reading alike.
std::vector<WrittenField> fieldsOf(const DataSet& set, std::uint32_t version) {
  std::vector<WrittenField> written;
  for (const PhysicalField& physical : set.fields) {
    if (physical.onlyVersion != 0 && physical.onlyVersion != version) continue;
    const Kind& kind = kindNamed(physical.compressor);
    // An EXPECT, because the fatal ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(physical.fields.size(), kind.fieldCount) << physical.compressor;
    written.push_back({&kind, physical.fields});
  }
  return written;
}

// A logical field's record as the glue makes it: its formatter from the
// factory, configured at the field's offset in the physical value, with the
// field name as description, serialized.
struct Serialized {
  // Filled in one call together with info, and both are used after the formatter is gone, so they
  // are kept and handed on as a pair.
  Bytes bytes;
  SpecInfo info{};
};

// Makes the record for the j-th logical field of a physical one. Called once to write the field
// and again in expectRecord to compare, so the same arguments must give the same bytes.
Serialized serialized(std::uint32_t version, const WrittenField& physical, std::size_t j) {
  const LogicalField& logical = physical.fields[j];
  Serialized field;
  Formatter formatter(createFormatter(version, physical.kind->physicalType, logical.logicalType));
  EXPECT_NE(formatter, nullptr) << win::fromUtf16(logical.logicalType) << " in " << physical.kind->name;
  // Empty bytes tell writeContainer that there is no such formatter; the failure has been recorded
  // by then.
  if (!formatter) return field;
  // The offset of the second ZIPS field is 1 * 4 = 4, that of the fourth RANGE field 3 * 4 = 12.
  configure(*formatter, *physical.kind, logical, static_cast<std::uint32_t>(j * physical.kind->valueSize));
  const std::u16string name = win::toUtf16(logical.property);
  // The name goes in as UTF-16 without a terminator, its length in bytes: "delay" gives 10.
  formatter->setParamBlob(reinterpret_cast<const BYTE*>(name.data()), static_cast<std::uint32_t>(2 * name.size()));
  // Asked only after parameters and description are set, since the buffer must hold the record as
  // serialize then writes it.
  field.bytes.resize(formatter->getSerializedSize());
  formatter->serialize(&field.info, field.bytes.data());
  return field;
}

// Cuts the rows into full blocks and a shorter last one: 12000 rows at 5000 a block give 5000,
// 5000 and 2000. The sizes add up to rows, which keeps the packers within the cells. perBlock must
// not be 0, or the loop would not end.
std::vector<std::uint32_t> blockSizes(std::size_t rows, std::size_t perBlock) {
  std::vector<std::uint32_t> sizes;
  for (std::size_t first = 0; first < rows; first += perBlock) {
    sizes.push_back(static_cast<std::uint32_t>(std::min(perBlock, rows - first)));
  }
  // A table without rows still gets one block, of size 0.
  if (sizes.empty()) sizes.push_back(0);
  return sizes;
}

// Compresses one block of one physical field and returns the finished bytes. Each call has its own
// compressor and stream, so nothing carries over from one block to the next.
Bytes compress(const Kind& kind, testsupport::VariantColumn column, std::uint32_t version) {
  zefdb_utils::IVekCompressor* compressor = zefdb_utils::createCompressor(kind.guid);
  // The parameters must be complete before compress is called. The kind's own come second, on top
  // of the null value.
  compressor->getParamSet()->intNullValue = kind.intNullValue;
  if (kind.setParams != nullptr) kind.setParams(*compressor->getParamSet());
  testsupport::StreamPtr stream = testsupport::newStream(zefdb_utils::layoutOfFormatVersion(version));
  stream->rewind();
  // The layout follows from the format version and must be the one the stream was made with.
  compressor->compress(&column, zefdb_utils::layoutOfFormatVersion(version), stream.get());
  // The compressed bytes are in the stream, so the compressor can go before they are taken out.
  compressor->release();
  return testsupport::finishedBytes(*stream);
}

void writeContainer(const std::string& path, const DataSet& set, const std::vector<WrittenField>& fields,
                    const std::vector<std::uint32_t>& blocks, std::uint32_t version) {
  // The writer is given back through its own release, not delete; as a deleter this also happens
  // on the early return and when a call throws.
  struct Release {
    void operator()(IZEFFileWriter* writer) const { writer->release(); }
  };
  std::unique_ptr<IZEFFileWriter, Release> writer(createZEFFileWriter());
  // The path has no extension; the main file is read back as this path with ".zef" added.
  writer->open(decore::str_t(path.c_str()), false);
  writer->setVersion(version);
  writer->setCodePage(1023);
  writer->setPhysFieldCount(static_cast<int>(fields.size()));
  std::size_t logicalCount = 0;
  for (const WrittenField& field : fields) {
    // The size is that of one whole physical value: 8 bytes for ZIPS, 16 for RANGE, 0 for shapes.
    writer->addPhysField({field.kind->guid, static_cast<std::int32_t>(field.kind->valueSize * field.fields.size())});
    logicalCount += field.fields.size();
  }
  writer->setLogFieldCount(static_cast<int>(logicalCount));
  // With no extents no index file is expected, which expectReadBack checks first.
  writer->setExtentCount(0);
  for (std::size_t pi = 0; pi < fields.size(); ++pi) {
    for (std::size_t j = 0; j < fields[pi].fields.size(); ++j) {
      const Serialized field = serialized(version, fields[pi], j);
      if (field.bytes.empty()) return;
      // Logical fields are numbered in the order of these calls, physical field by physical field.
      // The reader's loops count li in the same order.
      writer->addLogField(static_cast<int>(pi), field.info);
    }
  }
  writer->setBlockCount(static_cast<int>(blocks.size()));
  // All record counts are declared before the first mini-block, and the blocks are referred to by
  // index from then on.
  for (std::uint32_t records : blocks) writer->addBlock(records);
  std::size_t first = 0;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (std::size_t pi = 0; pi < fields.size(); ++pi) {
      Bytes bytes;
      // For a block without records the compressor is not run; an empty mini-block is written in
      // its place.
      if (blocks[b] != 0) {
        std::vector<const Cells*> cells;
        // One column for each logical field, in table order, as the packers index them. The
        // pointers lead into the cache of cellsOf.
        for (const LogicalField& logical : fields[pi].fields) cells.push_back(&cellsOf(set.file, logical));
        bytes = compress(*fields[pi].kind, fields[pi].kind->pack(cells, first, blocks[b]), version);
      }
      writer->writeMiniBlock(static_cast<int>(b), static_cast<int>(pi), bytes.data(), static_cast<int>(bytes.size()));
    }
    // Moved on after all fields of the block are written, as they share the same rows.
    first += blocks[b];
  }
  writer->close();
}

// ---------------------------------------------------------------------------
// Reading back
// ---------------------------------------------------------------------------

// The text an integer reads back as in a text field: at most `width`
// characters, padded to them when justified.
std::u16string numberText(std::int64_t value, const LogicalField& field) {
  // Cut before the padding is counted, so missing can't fall below 0. 300 at width 6,
  // right-justified, becomes three blanks and "300"; 12345 at width 4 becomes "1234".
  std::u16string text = win::toUtf16(std::to_string(value)).substr(0, field.width);
  const std::size_t missing = field.width - text.size();
  if (std::string(field.justification) == "right") text.insert(0, missing, u' ');
  if (std::string(field.justification) == "left") text.append(missing, u' ');
  return text;
}

// What a cell reads back as: integers as the formatters give them, a text
// cut to the field's width, doubles, date-times as they went in.
// A shape with its points on the grid: what a shape reads back as.
decore::shp_t snappedShape(const decore::shp_t& shape) {
  // The point compressor's own snapping is used, so that the expected points are rounded just as
  // the stored ones are.
  zefdb_utils::VekPointCompressor<zefdb_utils::int64Type> snapper;
  pointGrid(snapper);
  std::vector<double> xy;
  for (std::uint32_t i = 0; i < shape.pointCount(); ++i) {
    // 1 / kCell is exactly 2^20. Grid integer 524288 gives 524288 * 2^-20 - 180 = -179.5, without
    // rounding because the cell is a power of two.
    xy.push_back(static_cast<double>(snapper.snapToGrid64(shape.x(i), 1 / kCell)) * kCell + kOriginX);
    xy.push_back(static_cast<double>(snapper.snapYToGrid64(shape.y(i), 1 / kCell)) * kCell + kOriginY);
  }
  decore::shp_t snapped;
  // The whole record is copied first, which brings over the type and the parts; then only the
  // coordinates are replaced.
  snapped.assignBytes(shape.data(), shape.size());
  if (!xy.empty()) snapped.setPoints(xy.data());
  return snapped;
}

// Shapes are tried first, then whatever is not an integer, and only then does the logical type
// decide. Nulls therefore stay null for every logical type, text included.
decore::gis_variant_t expectedValue(const Cell& cell, const LogicalField& field, const Kind& kind,
                                    std::uint32_t version) {
  if (const auto* shape = cell.GetPtr<decore::shp_t>()) return snappedShape(*shape);
  const std::int64_t* integer = integerOf(cell);
  if (integer == nullptr) {
    const auto* text = cell.GetPtr<decore::str_t>();
    if (text != nullptr) return decore::str_t(std::u16string(text->c_str()).substr(0, field.width).c_str());
    // Nulls, doubles, date-times and blobs are expected just as they went in; the tolerance for
    // FIXED is applied in shown.
    return cell;
  }
  const std::u16string type = field.logicalType;
  if (type == u"INT64") return *integer;
  if (type == u"STRING") return decore::str_t(numberText(*integer, field).c_str());
  // In versions below kNewFormatVersion an INT16 field is expected as int, by the last line of
  // this function.
  if (type == u"INT16" && version >= kNewFormatVersion) return static_cast<short>(*integer);
  if (kind.valueSize == 8) return *integer;
  // Left for the other fields over 4-byte values: INT32, OID, RASTER and the DATETIME field over
  // an integer column.
  return static_cast<int>(*integer);
}

// `decimals` >= 0: a double to that many decimals, else exactly.
std::string shown(const decore::gis_variant_t& value, int decimals = -1) {
  // Values are compared as these texts, and the type is part of the text: "int 5" and "int64 5"
  // count as different.
  if (value.IsNull()) return "null";
  if (const auto* v = value.GetPtr<double>()) {
    char text[64];
    // With 2 decimals 12.3 and 12.3000001 both show as "12.30". The hexadecimal form otherwise
    // used is exact, so doubles that differ in the last bit show as different.
    if (decimals >= 0)
      std::snprintf(text, sizeof text, "%.*f", decimals, *v);
    else
      std::snprintf(text, sizeof text, "%a", *v);
    return std::string("double ") + text;
  }
  if (const auto* v = value.GetPtr<decore::datetime_t>()) return "date-time " + std::to_string(v->value()) + " ms";
  if (const auto* v = value.GetPtr<short>()) return "short " + std::to_string(*v);
  if (const auto* v = value.GetPtr<int>()) return "int " + std::to_string(*v);
  if (const auto* v = value.GetPtr<std::int64_t>()) return "int64 " + std::to_string(*v);
  if (const auto* v = value.GetPtr<decore::str_t>()) return "text \"" + decore::toUtf8(v->c_str()) + "\"";
  if (const auto* v = value.GetPtr<decore::blob_t>()) return "blob " + toHex(Bytes(v->data(), v->data() + v->size()));
  if (const auto* v = value.GetPtr<decore::shp_t>()) {
    // Takes in type, parts and each point, so that two shapes show alike only if all of these
    // agree.
    std::string text = "shape of type " + std::to_string(v->shapeType());
    for (std::uint32_t i = 0; i < v->partCount(); ++i) text += (i == 0 ? ", parts " : " ") + std::to_string(v->part(i));
    char point[80];
    for (std::uint32_t i = 0; i < v->pointCount(); ++i) {
      std::snprintf(point, sizeof point, " (%a %a)", v->x(i), v->y(i));
      text += point;
    }
    return text;
  }
  // Types without a branch above show their type index only, not their value; a new cell type
  // needs its own branch to be truly compared.
  return "type " + std::to_string(value.TypeIndex());
}

// The number getValue gives for a row of the physical column.
std::string numberShown(const decore::gis_variant_t& value) {
  // Leaves out the type, unlike shown: getValue may answer with another integer type than the
  // block reader, and only the number has to agree.
  if (const auto* v = value.GetPtr<short>()) return std::to_string(*v);
  if (const auto* v = value.GetPtr<int>()) return std::to_string(*v);
  if (const auto* v = value.GetPtr<std::int64_t>()) return std::to_string(*v);
  return shown(value);
}

// The integer formatters answer getValue with the row's number; the
// date-time formatter of DATETIME columns answers none.
bool readsNumbers(const LogicalField& field, const Kind& kind) {
  const std::u16string type = field.logicalType;
  // A DATETIME field over INT32 values has an integer formatter and is checked; one over a
  // DATETIME column is not.
  if (type == u"DATETIME") return std::u16string(kind.physicalType) == u"INT32";
  return type == u"INT16" || type == u"INT32" || type == u"INT64" || type == u"OID";
}

// The record holds the formatter's bytes, with the physical field's GUID
// written into its parameters.
void expectRecord(const zefdb::ZefMainFile& main, std::uint32_t version, const WrittenField& physical, std::size_t pi,
                  std::size_t j, std::size_t li, const std::string& what) {
  // The record is made afresh from the table, so that what was read from the container is compared
  // with bytes that never went through it.
  const Serialized expected = serialized(version, physical, j);
  const zefdb::ZefLogField& record = main.logFields()[li];
  Bytes params(expected.info.params, expected.info.params + expected.info.paramsLength);
  const BYTE* guidAt = params.data();
  std::uint64_t flags;
  // Decoding moves guidAt past the flags, whose length varies; the GUID starts right behind them.
  // The flags' value itself is not needed.
  decodeVluint7(guidAt, params.data() + params.size(), flags);
  const zefdb::Guid& physGuid = main.physFields()[pi].guid;
  // configure gave the formatter GUID_NULL, so the physical field's GUID is put into the expected
  // bytes before comparing.
  std::copy(physGuid.begin(), physGuid.end(), params.begin() + (guidAt - params.data()));
  EXPECT_EQ(toHex(record.parameters), toHex(params)) << what;
  const Bytes description(expected.info.description, expected.info.description + expected.info.descriptionLength);
  EXPECT_EQ(record.description, description) << what;
  EXPECT_EQ(record.physFieldIndex, pi) << what;
}

void expectReadBack(const std::string& mainPath, const DataSet& set, const std::vector<WrittenField>& fields,
                    const std::vector<std::uint32_t>& blocks, std::uint32_t version) {
  const zefdb::ZefContainer container = zefdb::ZefContainer::read(mainPath);
  ASSERT_EQ(container.index(), nullptr) << "no extents declared, no index file";
  // Fatal, because the loops below use the written block sizes to index what was read.
  ASSERT_EQ(container.main().blocks().size(), blocks.size());
  std::size_t li = 0;
  for (std::size_t pi = 0; pi < fields.size(); ++pi) {
    // li counts through the whole container, so li - firstOfPhysical is the field's place within
    // its physical field, the j of serialized.
    const std::size_t firstOfPhysical = li;
    for (const LogicalField& logical : fields[pi].fields) {
      const std::string what = std::string(fields[pi].kind->name) + " " + logical.property + " as " +
                               win::fromUtf16(logical.logicalType);
      const Cells& cells = cellsOf(set.file, logical);
      expectRecord(container.main(), version, fields[pi], pi, li - firstOfPhysical, li, what);
      zefdb::FormatterPtr formatter = zefdb::readFieldFormatter(container.main(), li);
      std::size_t first = 0, mismatches = 0;
      for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<decore::gis_variant_t> values = container.values(li, b);
        // Also fatal: the rows read are matched with cells by position, which makes sense only if
        // the counts agree.
        ASSERT_EQ(values.size(), blocks[b]) << what << ", block " << b;
        // The undecorated physical values of the block, needed to try the formatter's getValue row
        // by row beside the reader's block-wise result.
        const VekColumn physical = zefdb::decodePhysicalColumn(container.main(), pi, b);
        // mismatches runs on over the blocks of a field, so a broken column reports a few rows and
        // not thousands.
        for (std::size_t r = 0; r < values.size() && mismatches < 5; ++r) {
          const int decimals = fields[pi].kind->decimals;
          const std::string expected =
              shown(expectedValue(cells[first + r], logical, *fields[pi].kind, version), decimals);
          if (shown(values[r], decimals) != expected) {
            ++mismatches;
            ADD_FAILURE() << what << ", block " << b << ", row " << r << ": read " << shown(values[r], decimals)
                          << ", expected " << expected;
          }
          if (!readsNumbers(logical, *fields[pi].kind)) continue;
          // getValue is given a column of one row, cut out of the decoded block.
          VekColumn row = rowOf(physical, static_cast<std::uint32_t>(r));
          decore::gis_variant_t value;
          formatter->getValue(&row, value);
          // Compared with the value the reader gave, not with the cell, so the two ways of reading
          // are held against each other.
          if (numberShown(value) != numberShown(values[r])) {
            ++mismatches;
            ADD_FAILURE() << what << ", block " << b << ", row " << r << ": getValue " << shown(value);
          }
        }
        first += blocks[b];
      }
      ++li;
    }
  }
}

// The parameters are an index into dataSets() and a format version.
class FieldRoundTrip : public TempFolderTest,
                       public ::testing::WithParamInterface<std::tuple<std::size_t, std::uint32_t>> {};

// Writes one data set as a container in one version and reads it back. The same fields and blocks
// go to both halves, which keeps the indexes of writer and reader in step.
TEST_P(FieldRoundTrip, ValuesComeBackAsTheyWent) {
  const auto [setIndex, version] = GetParam();
  const DataSet& set = dataSets()[setIndex];
  const std::vector<WrittenField> fields = fieldsOf(set, version);
  // Counts the first column written unless the set fixes the number of rows.
  std::size_t rows = set.rows.value_or(cellsOf(set.file, fields.front().fields.front()).size());
  const std::vector<std::uint32_t> blocks = blockSizes(rows, set.recordsPerBlock);
  const std::string base = native(set.name);
  try {
    writeContainer(base, set, fields, blocks, version);
  } catch (const char* failure) {
    // The writer reports errors by throwing a text; caught here, its message becomes the test's
    // failure.
    FAIL() << "container writer: " << failure;
  }
  if (HasFatalFailure()) return;
  expectReadBack(base + ".zef", set, fields, blocks, version);
}

// Each data set runs in each of the two versions, so five sets make ten tests.
INSTANTIATE_TEST_SUITE_P(DataSets, FieldRoundTrip,
                         ::testing::Combine(::testing::Range<std::size_t>(0, dataSets().size()), ::testing::Values(512u, 2304u)),
                         [](const auto& info) {
                           std::string name = dataSets()[std::get<0>(info.param)].name;
                           for (char& c : name) {
                             // Test names may hold only letters, digits and underscores, so "no
                             // records" in version 512 is named no_records_512.
                             if (c == ' ') c = '_';
                           }
                           return name + "_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
