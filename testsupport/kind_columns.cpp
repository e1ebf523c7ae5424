/*
 * Builds sample columns for each kind of compressor and works out the row texts that decoding them
 * has to give. The table kKinds ties a kind's GUID to a builder of columns, a function for the
 * expected rows and one that renders the decoded rows. A column goes through compressKindColumn to
 * become bytes, and its expected rows come from the same cells and parameters, so the two can be
 * compared. The expected rows depend on the layout, because V2 cannot tell some values from nulls.
 * The builders here seed a generator of their own with kTrial, so the order of the draws decides
 * what a column holds.
 */
#include "testsupport/kind_columns.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include "Compressor/factory.h"
#include "Compressor/point.h"
#include "core/blob.h"
#include "core/datetime.h"
#include "core/str.h"
#include "platform/win/codepage.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"
#include "testsupport/line_kind_columns.h"
#include "testsupport/point_columns.h"
#include "testsupport/row_texts.h"
#include "testsupport/shapes.h"

namespace testsupport {

namespace {

using decore::blob_t;
using decore::datetime_t;
using decore::gis_variant_t;
using Layout = zefdb_utils::Layout;
using zefdb_utils::VekColumn;
using zefdb_utils::VekParamSet;


// The row functions below take a null pointer from here as a null cell, so T has to be the very
// type the cell was built with.
template <typename T>
const T* get(const gis_variant_t& cell) {
  return cell.GetPtr<T>();
}

bool anyNull(const std::vector<std::optional<std::string>>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row; });
}

// Keeps the columns from the data sets to at most kBlockRows rows; a shorter one stays as it is.
template <typename T>
std::vector<T> firstBlock(std::vector<T> values) {
  if (values.size() > kBlockRows) values.resize(kBlockRows);
  return values;
}

// A column given no params is coded with the defaults of VekParamSet.
KindColumn column(std::string shape, Cells cells, VekParamSet params = {}) {
  return {std::move(shape), std::move(cells), params};
}

// Rows as texts, a null as nullopt, before the layout's null rules.
std::vector<std::string> withNulls(const std::vector<std::optional<std::string>>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(row.value_or(kNull));
  return texts;
}

// ---------------------------------------------------------------------------
// NUMLEN32, RLENUMLEN, NUMLEN64, RLENUMLEN64
// ---------------------------------------------------------------------------

template <typename Int>
gis_variant_t integer(std::int64_t v) {
  // The cast fixes the type held by the variant at the kind's width, which integerRows asks for
  // again with get<Int>.
  return gis_variant_t(static_cast<Int>(v));
}

// Gives n cells between low and high inclusive, about nullPercent of a hundred of them null.
template <typename Int>
Cells randomIntegers(std::mt19937_64& rng, std::size_t n, std::int64_t low, std::int64_t high, int nullPercent) {
  std::uniform_int_distribution<std::int64_t> value(low, high);
  Cells cells;
  for (std::size_t i = 0; i < n; ++i) {
    // The value is drawn even when the row turns out null, so a change of nullPercent leaves the
    // other values as they were.
    const std::int64_t v = value(rng);
    cells.push_back(static_cast<int>(rng() % 100) < nullPercent ? gis_variant_t() : integer<Int>(v));
  }
  return cells;
}

template <typename Int>
Cells integerRuns(std::mt19937_64& rng, std::size_t runs) {
  Cells cells;
  for (std::size_t r = 0; r < runs; ++r) {
    // One run in eight is null and the others hold a value from -4 to 4. With so few values
    // neighbouring runs can be equal and join, so a run may be longer than the 30 rows drawn at
    // most for one.
    const gis_variant_t cell = rng() % 8 == 0 ? gis_variant_t() : integer<Int>(static_cast<std::int64_t>(rng() % 9) - 4);
    cells.insert(cells.end(), 1 + rng() % 30, cell);
  }
  return cells;
}

template <typename Int>
std::vector<KindColumn> integerColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  // The limits follow Int, so the same columns reach the ends of the range in both the 32-bit and
  // the 64-bit kinds.
  constexpr std::int64_t lowest = std::numeric_limits<Int>::min(), highest = std::numeric_limits<Int>::max();
  // The elements of a braced list are evaluated from left to right, so the draws from rng follow
  // the order of the columns. A new random column in the middle changes the contents of the random
  // ones after it.
  std::vector<KindColumn> columns{
      column("values with nulls", randomIntegers<Int>(rng, kTableRows, -1000000, 1000000, 10)),
      column("one value", {integer<Int>(42)}),
      column("one null", {gis_variant_t()}),
      column("all null", Cells(20, gis_variant_t())),
      column("runs with nulls", integerRuns<Int>(rng, 200)),
      column("extremes", {integer<Int>(lowest), integer<Int>(highest), integer<Int>(0), integer<Int>(-1),
                          integer<Int>(lowest), integer<Int>(highest - 1), integer<Int>(lowest + 1)}),
      column("full range", randomIntegers<Int>(rng, 500, lowest, highest, 0)),
  };
  if (!withDataSets) return columns;
  for (const DataColumn& source : kDataColumns) {
    Cells cells;
    // A value too wide for Int is narrowed here, before the expected rows are made from the cells,
    // so both sides of a comparison see the same number.
    for (std::int64_t v : firstBlock(readDataColumn(source))) cells.push_back(integer<Int>(v));
    columns.push_back(column(std::string(source.file) + " " + source.property, std::move(cells)));
  }
  return columns;
}

// V2 has no nulls of its own: with nulls in the column every value equal to
// the null value, at the kind's width, reads as null.
template <typename Int>
std::vector<std::string> integerRows(const KindColumn& column, Layout layout) {
  std::vector<std::optional<std::string>> rows;
  for (const auto& cell : column.cells) {
    const Int* v = get<Int>(cell);
    rows.push_back(v ? std::optional(number(*v)) : std::nullopt);
  }
  // With cells 5, null, 7 and a null value of 5, V2 gives null, null, 7 and the other layout 5,
  // null, 7. Without a null in the column the 5 stays a value in V2 too.
  if (layout == Layout::v2 && anyNull(rows)) {
    const std::string nullText = number(static_cast<Int>(column.params.intNullValue));
    // An empty optional equals no text, so rows that are null already pass through unchanged.
    for (auto& row : rows)
      if (row == nullText) row.reset();
  }
  return withNulls(rows);
}

// These values can be rendered without the column's parameters. The unused argument keeps the
// signature the same as that of fixedDecoded, which needs the precision.
std::vector<std::string> decodedRows(const VekColumn& decoded, const KindColumn&) { return rowTexts(decoded); }

// ---------------------------------------------------------------------------
// ZIPS
// ---------------------------------------------------------------------------

gis_variant_t pair(std::int32_t a, std::int32_t b) {
  // The buffer is 8 bytes with the first code at offset 0 and the second at offset 4, where
  // zipsRows reads them back.
  const std::int32_t codes[2] = {a, b};
  return gis_variant_t(blob_t(codes, sizeof codes));
}

VekParamSet nullCode(std::int32_t code) {
  VekParamSet params;
  // Bit 63 marks the null code as given and makes the whole number negative, which zipsRows tests.
  // The cast to unsigned keeps the sign of the code out of the high half: -7 becomes
  // 0x80000000FFFFFFF9, whose low half is -7 again.
  params.intNullValue = static_cast<std::int64_t>(0x8000000000000000 | std::uint32_t(code));
  return params;
}

std::vector<KindColumn> zipsColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  // The column of runs ends with 400 to 419 rows, since a run of up to 20 is added whole while
  // there are fewer than 400. Its second code stays 7 while the first changes between 0, 1 and 2.
  Cells table, runs;
  for (std::size_t i = 0; i < kTableRows; ++i)
    table.push_back(rng() % 10 == 0 ? gis_variant_t()
                                    : pair(static_cast<std::int32_t>(rng() % 90000), static_cast<std::int32_t>(rng() % 9999)));
  while (runs.size() < 400) runs.insert(runs.end(), 1 + rng() % 20, pair(static_cast<std::int32_t>(rng() % 3), 7));
  std::vector<KindColumn> columns{
      column("codes with nulls", table),
      column("one null", {gis_variant_t()}),
      column("runs across rows", runs),
      column("extremes", {pair(INT32_MIN, INT32_MAX), pair(0, -1), pair(INT32_MAX, INT32_MIN), pair(-1, -1)}),
      column("a null code", {pair(5, -7), pair(-7, 6), gis_variant_t(), pair(-7, -7)}, nullCode(-7)),
  };
  if (!withDataSets) return columns;
  // Both columns come from the same file and are cut to the same length, so row i of each belongs
  // to the same flight and one size bounds both.
  const auto delays = firstBlock(readDataColumn({"flights.geojsonl", "delay"}));
  const auto distances = firstBlock(readDataColumn({"flights.geojsonl", "distance"}));
  Cells flights;
  for (std::size_t i = 0; i < delays.size(); ++i)
    flights.push_back(pair(static_cast<std::int32_t>(delays[i]), static_cast<std::int32_t>(distances[i])));
  columns.push_back(column("flights delay and distance", flights));
  return columns;
}

// A code is null in a row without a buffer and, with bit 63 of the null
// value set, when it equals its low half; V2 codes every null as the low
// half, which then reads as null wherever it stands.
std::vector<std::string> zipsRows(const KindColumn& column, Layout layout) {
  // The narrowing keeps the low half alone, which drops the marker in bit 63.
  const auto nullCode = static_cast<std::int32_t>(column.params.intNullValue);
  const bool codeGiven = column.params.intNullValue < 0;
  std::vector<std::optional<std::string>> codes;
  for (const auto& cell : column.cells) {
    const blob_t* buffer = get<blob_t>(cell);
    // With the null code -7 the cell (5, -7) gives 5 and null, (-7, 6) gives null and 6, and a
    // cell without a buffer gives two nulls.
    for (int half : {0, 1}) {
      if (buffer == nullptr || buffer->isEmpty()) {
        codes.emplace_back();
        continue;
      }
      std::int32_t code;
      std::memcpy(&code, buffer->data() + 4 * half, 4);
      codes.push_back(codeGiven && code == nullCode ? std::nullopt : std::optional(number(code)));
    }
  }
  // The codes of both halves stand in one list, so a null in either half of one row makes the null
  // code read as null in both halves of every row. This holds without bit 63 as well.
  if (layout == Layout::v2 && anyNull(codes)) {
    for (auto& code : codes)
      if (code == number(nullCode)) code.reset();
  }
  std::vector<std::string> rows;
  // Each cell has put exactly two entries into codes, so entries 2 and 3 make up row 1.
  for (std::size_t i = 0; i < codes.size(); i += 2)
    rows.push_back(codes[i].value_or(kNull) + " " + codes[i + 1].value_or(kNull));
  return rows;
}

// ---------------------------------------------------------------------------
// RANGE
// ---------------------------------------------------------------------------

constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

gis_variant_t range(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // The 16 bytes are two intervals, a to b and c to d, each with its low end first. rangeRows
  // finds the second one at offset 8.
  const std::uint32_t v[4] = {a, b, c, d};
  return gis_variant_t(blob_t(v, sizeof v));
}

// The pipeline's empty value of intervals: the low half with bit 63 set.
VekParamSet emptyValue() {
  VekParamSet params;
  // kEmpty is unsigned, so widening it adds no sign bits and the result is 0x80000000FFFFFFFF:
  // negative, which marks the empty value as given, with kEmpty in the low half.
  params.intNullValue = static_cast<std::int64_t>(0x8000000000000000 | kEmpty);
  return params;
}

std::vector<KindColumn> rangeColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  Cells table, empties;
  std::uint32_t base = 3000000;
  for (std::size_t i = 0; i < kTableRows; ++i) {
    // The base grows by 0 to 49 a row, so neighbouring rows hold intervals that lie close
    // together.
    base += static_cast<std::uint32_t>(rng() % 50);
    // Of ten rolls one makes the cell null, one leaves out the first interval, one leaves out the
    // second and seven keep both. The span is drawn for every roll, so each row takes three draws
    // whatever it becomes.
    const int roll = static_cast<int>(rng() % 10);
    const std::uint32_t span = static_cast<std::uint32_t>(rng() % 1000);
    // With both intervals present, a span of 100 gives base to base + 100 and base + 50 to base +
    // 53. An absent interval is written as kEmpty and 0, and its high end plays no part in the
    // expected row.
    if (roll == 0) table.emplace_back();
    else if (roll == 1) table.push_back(range(kEmpty, 0, base, base + span));
    else if (roll == 2) table.push_back(range(base, base + span, kEmpty, 0));
    else table.push_back(range(base, base + span, base + span / 2, base + span / 2 + 3));
  }
  // Each pass adds one more null than the last and then a value that ends the run, so the runs are
  // 1 to 20 nulls long and the column has 230 rows.
  for (std::uint32_t run = 0; run < 20; ++run) {
    empties.insert(empties.end(), 1 + run, gis_variant_t());
    empties.push_back(range(run, run + 10, run + 3, run + 4));
  }
  // The wrapping column has high ends below their low ends and steps across the sign bit. Its
  // 0xFFFFFFFE is one short of kEmpty and so still a value. The last column has neither nulls nor
  // an empty value in its parameters.
  std::vector<KindColumn> columns{
      column("intervals with empty values", table, emptyValue()),
      column("one empty value", {gis_variant_t()}, emptyValue()),
      column("runs of empty values", empties, emptyValue()),
      column("wrapping numbers",
             {range(0xFFFFFFFE, 0, 0x80000000, 0x7FFFFFFF), range(0, 0, 0, 0), range(0x7FFFFFFF, 0x80000000, 1, 0xFFFFFFFE)},
             emptyValue()),
      column("no empty value", {range(1, 2, 3, 4), range(5, 6, 7, 8)}),
  };
  if (!withDataSets) return columns;
  const auto ids = firstBlock(readDataColumn({"cities.geojsonl", "cityId"}));
  const auto population = firstBlock(readNumberColumn({"cities.geojsonl", "population"}));
  Cells cities;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto id = static_cast<std::uint32_t>(ids[i]);
    // The sum is taken in 32 unsigned bits and wraps past the top. The second interval is absent
    // in every row, as its low end is the empty value.
    cities.push_back(range(id, id + static_cast<std::uint32_t>(population[i]), kEmpty, kEmpty));
  }
  columns.push_back(column("cities cityId to cityId + population", cities, emptyValue()));
  return columns;
}

// An empty value, or an interval whose low end is the empty value, is
// absent.
std::vector<std::string> rangeRows(const KindColumn& column, Layout) {
  const bool emptyGiven = column.params.intNullValue < 0;
  const auto empty = static_cast<std::uint32_t>(column.params.intNullValue);
  std::vector<std::string> rows;
  for (const auto& cell : column.cells) {
    const blob_t* buffer = get<blob_t>(cell);
    std::string row;
    for (int half : {0, 1}) {
      if (half == 1) row += " ";
      std::uint32_t low = 0, high = 0;
      if (buffer != nullptr && !buffer->isEmpty()) {
        std::memcpy(&low, buffer->data() + 8 * half, 4);
        std::memcpy(&high, buffer->data() + 8 * half + 4, 4);
      }
      // The low end alone decides. When no empty value is given, a low end of 0xFFFFFFFF is an
      // ordinary number and prints as -1.
      const bool absent = buffer == nullptr || buffer->isEmpty() || (emptyGiven && low == empty);
      // An absent interval still takes two places, so each row has four entries. The ends print as
      // signed numbers: 0xFFFFFFFE gives -2.
      row += absent ? kNull + " " + kNull : number(static_cast<std::int32_t>(low)) + " " +
                                                number(static_cast<std::int32_t>(high));
    }
    rows.push_back(row);
  }
  return rows;
}

// ---------------------------------------------------------------------------
// FIXED
// ---------------------------------------------------------------------------

VekParamSet precision(std::int32_t p) {
  VekParamSet params;
  // The parameter is unsigned, and toPrecision casts it back to a signed number before use.
  params.precision = static_cast<std::uint32_t>(p);
  return params;
}

gis_variant_t real(double v) { return gis_variant_t(v); }

Cells realCells(const std::vector<double>& values) {
  Cells cells;
  for (double v : values) cells.push_back(real(v));
  return cells;
}

// Values of `decimals` digits after the point, some null.
Cells decimals(std::mt19937_64& rng, std::size_t n, int digits, std::int64_t range, int nullPercent) {
  std::uniform_int_distribution<std::int64_t> value(-range, range);
  Cells cells;
  for (std::size_t i = 0; i < n; ++i) {
    // With 2 digits a drawn 12345 becomes 123.45, and a range of 100000000 reaches from
    // -1000000.00 to 1000000.00.
    const double v = static_cast<double>(value(rng)) / std::pow(10.0, digits);
    cells.push_back(static_cast<int>(rng() % 100) < nullPercent ? gis_variant_t() : real(v));
  }
  return cells;
}

std::vector<KindColumn> fixedColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  VekParamSet nullAt = precision(2);
  // -1.5 is not among the values of its column, so in V2 the null stays the only row that reads as
  // null.
  nullAt.dblNullValue = -1.5;
  std::vector<KindColumn> columns{
      column("prices with nulls", decimals(rng, kTableRows, 2, 100000000, 10), precision(2)),
      column("one value", {real(12.25)}, precision(2)),
      column("equal values", Cells(300, real(-77.125)), precision(3)),
      column("extremes of the precision", {real(9999999.99), real(-9999999.99), real(0), real(0.01)}, precision(2)),
      column("a null value of its own", {real(2.5), gis_variant_t(), real(-1.25), real(3)}, nullAt),
  };
  if (!withDataSets) return columns;
  const PointCoordinates cities = readPointCoordinates("cities.geojsonl");
  // Six decimals are kept, so the expected rows are the coordinates rounded to a millionth of a
  // degree.
  columns.push_back(column("cities x", realCells(firstBlock(cities.x)), precision(6)));
  columns.push_back(column("cities y", realCells(firstBlock(cities.y)), precision(6)));
  return columns;
}

// A value to the column's precision of p > 0 decimals. (In offset mode the
// coder keeps mean + k / 10^p, which is a multiple of 10^-p only for p > 0.)
std::string toPrecision(double v, const KindColumn& column) {
  const int p = static_cast<std::int32_t>(column.params.precision);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", p, v);
  // A value that rounds to 0 from below prints as 0 too.
  const std::string printed = text;
  // A text made only of minus, zeros and point is a zero, and substr then starts at 1 if it has a
  // sign: -0.00 becomes 0.00. -0.01 contains another digit and keeps its minus.
  return printed.find_first_not_of("-0.") == std::string::npos ? printed.substr(printed[0] == '-') : printed;
}

// V2 codes a null as the null value, which then reads as null wherever it
// stands.
std::vector<std::string> fixedRows(const KindColumn& column, Layout layout) {
  std::vector<std::optional<std::string>> rows;
  for (const auto& cell : column.cells) {
    const double* v = get<double>(cell);
    // A NaN counts as null here just as a cell without a value does, and in V2 it brings the null
    // value into play for the whole column.
    rows.push_back(v && !std::isnan(*v) ? std::optional(toPrecision(*v, column)) : std::nullopt);
  }
  if (layout == Layout::v2 && anyNull(rows)) {
    // The null value is compared after rounding, as the rows are. With -1.5 and 2 decimals it is
    // -1.50, so a value of -1.499 would read as null too.
    const std::string nullText = toPrecision(column.params.dblNullValue, column);
    for (auto& row : rows)
      if (row == nullText) row.reset();
  }
  return withNulls(rows);
}

// Renders through toPrecision like fixedRows, so differences below the column's precision do not
// count as long as both sides round to the same text.
std::vector<std::string> fixedDecoded(const VekColumn& decoded, const KindColumn& column) {
  std::vector<std::string> rows;
  for (std::uint32_t i = 0; i < decoded.count; ++i) {
    // Values lie valueSize bytes apart, and the offset is computed in size_t so that a large count
    // cannot wrap it. The value is read before the null test, so a null row needs a slot as well.
    const double v = zefdb_utils::loadValue<double>(decoded.values() + std::size_t(i) * decoded.valueSize);
    rows.push_back(decoded.isNull(i) ? kNull : toPrecision(v, column));
  }
  return rows;
}

// ---------------------------------------------------------------------------
// DOUBLE
// ---------------------------------------------------------------------------

double fromBits(std::uint64_t bits) {
  double v;
  // Copies the bits unchanged where a cast would convert the number, so random bits can also give
  // subnormals, infinities and NaNs.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::vector<KindColumn> doubleColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  Cells table, patterns;
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  for (std::size_t i = 0; i < kTableRows; ++i) table.push_back(rng() % 10 == 0 ? gis_variant_t() : real(value(rng)));
  for (int i = 0; i < 300; ++i) patterns.push_back(real(fromBits(rng())));
  const double inf = std::numeric_limits<double>::infinity();
  // The special values hold both zeros, which differ in the sign bit alone, the smallest
  // subnormal, and the negative normal number nearest to zero, since min() of a double is
  // positive. The NaN among them is expected back as a null.
  std::vector<KindColumn> columns{
      column("measurements with nulls", table),
      column("one null", {gis_variant_t()}),
      column("special values",
             {real(0.0), real(-0.0), real(inf), real(-inf), real(std::numeric_limits<double>::denorm_min()),
              real(std::numeric_limits<double>::max()), real(std::nan("")), real(-std::numeric_limits<double>::min())}),
      column("any bit pattern", patterns),
  };
  if (!withDataSets) return columns;
  columns.push_back(column("cities population", realCells(firstBlock(readNumberColumn({"cities.geojsonl", "population"})))));
  columns.push_back(column("flights time", realCells(firstBlock(readNumberColumn({"flights.geojsonl", "time"})))));
  return columns;
}

// At the default precision 15 every value comes back bit for bit; a NaN
// is a null.
std::vector<std::string> doubleRows(const KindColumn& column, Layout) {
  std::vector<std::string> rows;
  for (const auto& cell : column.cells) {
    const double* v = get<double>(cell);
    rows.push_back(v && !std::isnan(*v) ? exact(*v) : kNull);
  }
  return rows;
}

// ---------------------------------------------------------------------------
// DATETIME
// ---------------------------------------------------------------------------

gis_variant_t at(std::int64_t milliseconds) {
  std::int64_t seconds = milliseconds / 1000, part = milliseconds % 1000;
  // Division cuts toward zero, so a negative time can leave a negative part. -1 ms first gives 0 s
  // and -1 ms and is carried to -1 s and 999 ms, while -1000 ms has no part left and stays -1 s.
  if (part < 0) {
    --seconds;
    part += 1000;
  }
  return gis_variant_t(datetime_t::fromSeconds64(seconds, static_cast<int>(part)));
}

VekParamSet milliseconds() {
  VekParamSet params;
  params.hasMillisecs = 1;
  return params;
}

std::vector<KindColumn> dateTimeColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  // value() counts in milliseconds, the unit that at() takes, so offsets in milliseconds can be
  // added to it directly.
  const std::int64_t start = datetime_t(2001, 1, 1, 0, 0, 0, 0).value();
  // The times in table spread over 100000000000 ms, about 1157 days, from the start of 2001. Those
  // in old stand on both sides of zero, where cutting to seconds and carrying into them matter.
  Cells table, old;
  for (std::size_t i = 0; i < kTableRows; ++i)
    table.push_back(rng() % 10 == 0 ? gis_variant_t() : at(start + static_cast<std::int64_t>(rng() % 100000000000)));
  for (std::int64_t ms : std::initializer_list<std::int64_t>{-3001, -1000, -999, -1, 0, 1, 999, 1000, -datetime_t::kYear - 1})
    old.push_back(at(ms));
  // The same cells appear once with the millisecond flag and once without it, so the two forms are
  // tried on equal input.
  std::vector<KindColumn> columns{
      column("times with nulls", table, milliseconds()),
      column("one null", {gis_variant_t()}),
      column("whole seconds kept", table),
      column("around 1900", old, milliseconds()),
      column("around 1900 in seconds", old),
  };
  if (!withDataSets) return columns;
  Cells flights;
  for (double hours : firstBlock(readNumberColumn({"flights.geojsonl", "time"})))
    flights.push_back(at(start + std::llround(hours * 3600000)));
  columns.push_back(column("flights time", flights, milliseconds()));
  return columns;
}

// Without the millisecond flag a value keeps its whole seconds, cut toward
// zero.
std::vector<std::string> dateTimeRows(const KindColumn& column, Layout) {
  std::vector<std::string> rows;
  for (const auto& cell : column.cells) {
    const datetime_t* v = get<datetime_t>(cell);
    if (v == nullptr) {
      rows.push_back(kNull);
      continue;
    }
    const std::int64_t ms = v->value();
    // Dividing and multiplying in integers drops the part of a second: 1999 gives 1000 and -3001
    // gives -3000, not -4000, although at() has split the latter into -4 s and 999 ms.
    rows.push_back(number(column.params.hasMillisecs ? ms : ms / 1000 * 1000) + " ms");
  }
  return rows;
}

// ---------------------------------------------------------------------------
// WORD, RLEWORD
// ---------------------------------------------------------------------------

gis_variant_t text(const std::u16string& units) { return gis_variant_t(decore::str_t(units.c_str())); }

std::u16string randomText(std::mt19937_64& rng, std::size_t length) {
  // Each character here is a single UTF-16 unit, so picking units one by one cannot split a
  // surrogate pair.
  static const std::u16string units = u"abcdefgh XYZ-äö東";
  std::u16string t;
  for (std::size_t i = 0; i < length; ++i) t.push_back(units[rng() % units.size()]);
  return t;
}

// Fills exactly n rows with runs of texts from a small pool. The pool may hold a text twice, so
// distinct is an upper bound, and its texts are 1 to 12 units long and thus never empty.
Cells textRuns(std::mt19937_64& rng, std::size_t n, std::size_t distinct, std::size_t maxRun, int nullPercent) {
  std::vector<std::u16string> pool;
  for (std::size_t i = 0; i < distinct; ++i) pool.push_back(randomText(rng, 1 + rng() % 12));
  Cells cells;
  while (cells.size() < n) {
    const gis_variant_t cell =
        static_cast<int>(rng() % 100) < nullPercent ? gis_variant_t() : text(pool[rng() % pool.size()]);
    // A run is 1 to maxRun rows long and is cut off where the column reaches n. The null is drawn
    // once per run, so nulls come in runs as well.
    for (std::size_t r = 1 + rng() % maxRun; r > 0 && cells.size() < n; --r) cells.push_back(cell);
  }
  return cells;
}

std::vector<KindColumn> wordColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  // Empty texts stand beside nulls because the two have to stay distinct. The last column has a
  // character of two UTF-16 units and repeats its first text at the end.
  std::vector<KindColumn> columns{
      column("names with nulls", textRuns(rng, kTableRows, 300, 3, 10)),
      column("one value", {text(u"solo")}),
      column("all null", Cells(10, gis_variant_t())),
      column("empty texts and nulls", {text(u""), gis_variant_t(), text(u""), text(u"a"), gis_variant_t()}),
      column("runs of few texts", textRuns(rng, 600, 5, 40, 15)),
      column("non-ASCII texts", {text(u"Zürich"), text(u"Αθήνα"), text(u"東京"), text(u"\xD83D\xDE00 smile"),
                                 text(u"Zürich")}),
  };
  if (!withDataSets) return columns;
  for (const DataColumn& source : {DataColumn{"cities.geojsonl", "name"}, DataColumn{"counties.geojsonl", "name"}}) {
    Cells cells;
    // The reader gives UTF-8 while the cells hold UTF-16, so each text is converted here and a
    // null stays a null cell.
    for (const auto& v : firstBlock(readTextColumn(source))) cells.push_back(v ? text(win::toUtf16(*v)) : gis_variant_t());
    columns.push_back(column(std::string(source.file) + " " + source.property, std::move(cells)));
  }
  return columns;
}

// The UTF-16 bytes of the texts; V2 with nulls reads the one-atom null text
// as null.
std::vector<std::string> wordRows(const KindColumn& column, Layout layout) {
  std::vector<std::optional<std::string>> rows;
  for (const auto& cell : column.cells) {
    const decore::str_t* t = get<decore::str_t>(cell);
    // length() counts units of two bytes, so twice that many bytes are shown. An empty text gives
    // an empty string of digits, which differs from a null.
    rows.push_back(t ? std::optional(hexBytes(reinterpret_cast<const std::uint8_t*>(t->c_str()), 2 * t->length()))
                     : std::nullopt);
  }
  // If the atom were 2 bytes and the null symbol the letter a, the text "a" would read as null and
  // "aa" would not, as the whole text is compared. In a column without nulls both stay texts.
  if (layout == Layout::v2 && anyNull(rows)) {
    const std::string nullText =
        hexBytes(reinterpret_cast<const std::uint8_t*>(&column.params.nullSymbol), column.params.atomSize);
    for (auto& row : rows)
      if (row == nullText) row.reset();
  }
  return withNulls(rows);
}

// SEPSYMBOL refuses nulls in 9.x: its columns hold empty texts in their
// place.
std::vector<KindColumn> sepSymbolColumns(bool withDataSets) {
  // Starts from the word columns, so a change to those reaches this kind too.
  std::vector<KindColumn> columns = wordColumns(withDataSets);
  for (KindColumn& column : columns) {
    // Just this one shape is renamed. The others keep their names, so "all null" here holds ten
    // empty texts.
    if (column.shape == "names with nulls") column.shape = "names with empty texts";
    // With every null replaced, wordRows finds none in the column, and its rule for the null text
    // in V2 does not apply.
    for (gis_variant_t& cell : column.cells)
      if (get<decore::str_t>(cell) == nullptr) cell = text(u"");
  }
  return columns;
}

// ---------------------------------------------------------------------------
// BLOB
// ---------------------------------------------------------------------------

gis_variant_t bytes(const std::vector<std::uint8_t>& value) {
  // The size goes in as 32 bits, so a value has to be shorter than 4 GiB.
  return gis_variant_t(blob_t(value.data(), static_cast<std::uint32_t>(value.size())));
}

std::vector<KindColumn> blobColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  Cells table, few;
  for (std::size_t i = 0; i < kTableRows; ++i) {
    // Lengths run from 0 to 39, so the random rows also contain empty byte strings next to the
    // nulls. The bytes are drawn before the null is decided, so a null row uses up its draws too.
    std::vector<std::uint8_t> value(rng() % 40);
    for (auto& b : value) b = static_cast<std::uint8_t>(rng());
    table.push_back(rng() % 10 == 0 ? gis_variant_t() : bytes(value));
  }
  // Few byte values, which the Huffman form takes.
  for (std::size_t i = 0; i < 200; ++i) few.push_back(bytes(std::vector<std::uint8_t>(1 + rng() % 30, 0x41 + rng() % 3)));
  // 70000 bytes are more than a 16-bit length can express.
  std::vector<std::uint8_t> many(70000);
  for (auto& b : many) b = static_cast<std::uint8_t>(rng());
  // Empty byte strings come first, last and between nulls, where an offset or a null flag that is
  // off by one would show.
  std::vector<KindColumn> columns{
      column("byte strings with nulls", table),
      column("lengths 0, 1 and many", {bytes({}), bytes({0}), bytes(many), bytes({0xFF}), bytes({})}),
      column("all null", Cells(7, gis_variant_t())),
      column("nulls and empty byte strings", {gis_variant_t(), bytes({}), gis_variant_t(), bytes({}), bytes({7})}),
      column("few byte values", few),
  };
  if (!withDataSets) return columns;
  Cells records;
  std::vector<decore::shp_t> shapes = readShapes("counties.geojsonl");
  if (shapes.size() > kBlockRows) shapes.resize(kBlockRows);
  // The records go in as plain bytes, so this kind is tested on their exact content and not on the
  // geometry.
  for (const decore::shp_t& shape : shapes)
    records.push_back(gis_variant_t(blob_t(shape.data(), static_cast<std::uint32_t>(shape.size()))));
  columns.push_back(column("counties.geojsonl shape records", std::move(records)));
  return columns;
}

std::vector<std::string> blobRows(const KindColumn& column, Layout) {
  std::vector<std::string> rows;
  for (const auto& cell : column.cells) {
    const blob_t* value = get<blob_t>(cell);
    // An empty byte string gives an empty text, so it stays apart from a null.
    rows.push_back(value ? hexBytes(value->data(), value->size()) : kNull);
  }
  return rows;
}

// ---------------------------------------------------------------------------
// POINT, POINT64
// ---------------------------------------------------------------------------

VekParamSet unitGrid() { return gridParams(0, 0, 1, 0, 1); }

TestPoint plain(double x, double y) { return TestPoint{x, y, {}, {}, {}}; }

// POINT64 adds points beyond the 32-bit grid.
template <bool wide>
std::vector<KindColumn> pointColumns(bool withDataSets) {
  std::mt19937_64 rng(kTrial);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), height(-500, 8000), measure(-1e6, 1e6);
  const double nan = std::nan("");
  PointColumn table, kinds;
  for (std::size_t i = 0; i < kTableRows; ++i) {
    if (rng() % 10 == 0) {
      table.emplace_back();
      continue;
    }
    // x is drawn into a variable first because C++ does not fix the order in which arguments are
    // evaluated. With both draws inside the call, x and y could swap their random numbers from one
    // compiler to another.
    const double x = lon(rng);
    table.push_back(plain(x, lat(rng)));
  }
  // Every combination of null, Z, M and ID, with NaN Z and NaN M among them.
  for (std::size_t i = 0; i < 400; ++i) {
    // Bit 1 makes the row null, bit 2 adds Z, bit 4 adds M and bit 8 adds an ID, so 10 is a point
    // with Z and ID. Every odd number is a null, which makes about half the rows null.
    const auto combination = rng() % 16;
    if (combination & 1) {
      kinds.emplace_back();
      continue;
    }
    const double x = lon(rng);
    TestPoint p = plain(x, lat(rng));
    if (combination & 2) p.z = rng() % 7 == 0 ? nan : height(rng);
    if (combination & 4) p.m = rng() % 5 == 0 ? nan : measure(rng);
    if (combination & 8) p.id = static_cast<std::uint32_t>(rng());
    kinds.push_back(p);
  }
  // A double holds both 32-bit limits exactly, so on the unit grid, with shift 0 and cell 1, these
  // columns touch the very ends of the range.
  constexpr double lowest = std::numeric_limits<std::int32_t>::min(), highest = std::numeric_limits<std::int32_t>::max();
  // The columns take up one feature at a time before mixing them. M values such as 1e300 and -0.0
  // can stand here because M is not snapped to a grid, while the Z values are whole numbers that
  // the unit grid can hold.
  std::vector<KindColumn> columns{
      column("points with nulls", pointVariants(table), degreeGrid()),
      column("one point", pointVariants({plain(10, 20)}), unitGrid()),
      column("all null", Cells(20, gis_variant_t()), unitGrid()),
      column("nulls and empty shapes", pointVariants({std::nullopt, plain(nan, 3), plain(-7, 8), std::nullopt}),
             unitGrid()),
      column("Z with NaN Z",
             pointVariants({TestPoint{1, 2, 3.0, {}, {}}, TestPoint{4, 5, nan, {}, {}}, plain(6, 7),
                            TestPoint{8, 9, -1e9, {}, {}}, std::nullopt}),
             unitGrid()),
      column("M",
             pointVariants({TestPoint{1, 2, {}, 0.125, {}}, TestPoint{1, 3, {}, nan, {}}, TestPoint{1, 4, {}, -0.0, {}},
                            TestPoint{1, 5, {}, 1e300, {}}, plain(1, 6)}),
             unitGrid()),
      column("IDs",
             pointVariants({TestPoint{1, 2, {}, {}, 7u}, std::nullopt, plain(3, 4), TestPoint{5, 6, {}, {}, 0xFFFFFFFFu},
                            TestPoint{7, 8, {}, {}, 0u}}),
             unitGrid()),
      column("all four kinds", pointVariants(kinds), degreeGrid()),
      column("extremes of the 32-bit grid",
             pointVariants({plain(highest, lowest), plain(lowest, highest), plain(0, 0), plain(-1, -1),
                            plain(highest, highest), plain(lowest, lowest)}),
             unitGrid()),
  };
  // 4e9 is just past the signed 32-bit range, and 9.2e18 is close to the 64-bit limit of about
  // 9.22e18. The 32-bit kind gets neither column.
  if (wide) {
    columns.push_back(column("far apart", pointVariants(farApartColumn(500, 1e15)), unitGrid()));
    columns.push_back(column("beyond the 32-bit grid",
                             pointVariants({plain(9.2e18, -9.2e18), plain(-9.2e18, 9.2e18), plain(0, 0), plain(4e9, -4e9)}),
                             unitGrid()));
  }
  if (!withDataSets) return columns;
  const PointCoordinates cities = readPointCoordinates("cities.geojsonl");
  columns.push_back(column("cities.geojsonl points", pointVariants(firstBlock(plainPoints(cities.x, cities.y))), degreeGrid()));
  return columns;
}

// A record is a cell's first point snapped to the grid (to the Z grid its
// Z); V2 keeps x and y alone. No shape, or a first x that is NaN, is a null.
std::vector<std::string> pointRows(const KindColumn& column, Layout layout) {
  // The compressor serves here for its snapping alone, so the expected numbers follow its rounding
  // rule without a second version of it. The 64-bit form is used for both point kinds.
  zefdb_utils::VekPointCompressor<zefdb_utils::int64Type> snapper;
  static_cast<VekParamSet&>(snapper) = column.params;
  // The snapping calls take the reciprocal of the cell size, so a cell of 1e-6 gives a scale of
  // about 1000000. Neither cell size may be 0.
  const double scale = 1 / column.params.gridSize, scaleZ = 1 / column.params.gridSizeZ;
  // Z, M and ID are expected back in the 9.x layout only; without this the rows of V2 would ask
  // for parts it drops.
  const bool kinds = layout == Layout::v9x;
  std::vector<std::string> rows;
  for (const auto& cell : column.cells) {
    const decore::shp_t* shape = get<decore::shp_t>(cell);
    if (shape == nullptr || shape->isEmpty()) {
      rows.push_back(kNull);
      continue;
    }
    ShapePoint p;
    p.x = snapper.snapToGrid64(shape->x(0), scale);
    p.y = snapper.snapYToGrid64(shape->y(0), scale);
    if (kinds && shape->hasZ()) {
      const double z = shape->z(0);
      // A NaN has no grid number, so it is passed on as it is and not snapped.
      p.z = std::isnan(z) ? z : static_cast<double>(snapper.snapZToGrid64(z, scaleZ));
    }
    if (kinds && shape->hasM()) p.m = shape->m(0);
    if (kinds && shape->hasIDs()) p.id = shape->id(0);
    // The type is built from the parts that were kept, not from the shape's own type. A point with
    // Z therefore counts as a plain one in V2.
    const std::uint32_t type = decore::shp_t::makeShapeType(decore::kShapePoint, p.z.has_value(), p.m.has_value(),
                                                            false, p.id.has_value());
    rows.push_back(shapeText({type, {}, {p}, {}, {}, {}}));
  }
  return rows;
}

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

// In the factory's order, one row per kind.
const KindSamples kKinds[] = {
    {"NUMLEN32", {0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}}, 4, nullptr,
     integerColumns<std::int32_t>, integerRows<std::int32_t>, decodedRows},
    {"RLENUMLEN", {0x0EA100F5, 0x6463, 0x4C5C, {0xA2, 0xA7, 0x00, 0x6C, 0x6C, 0xF1, 0x87, 0xEA}}, 4, nullptr,
     integerColumns<std::int32_t>, integerRows<std::int32_t>, decodedRows},
    {"NUMLEN64", {0x9710052E, 0x4565, 0x493D, {0xBD, 0xCB, 0x52, 0x73, 0xC1, 0x5C, 0x0C, 0x4C}}, 8, nullptr,
     integerColumns<std::int64_t>, integerRows<std::int64_t>, decodedRows},
    {"RLENUMLEN64", {0xCF0843E2, 0x572B, 0x4934, {0x98, 0xEF, 0x36, 0x51, 0x50, 0x27, 0x28, 0x82}}, 8, nullptr,
     integerColumns<std::int64_t>, integerRows<std::int64_t>, decodedRows},
    {"FIXED", {0x0E64875A, 0x36DB, 0x41C6, {0xA3, 0xC3, 0x90, 0x32, 0x30, 0xC0, 0xB5, 0x89}}, 8, nullptr, fixedColumns,
     fixedRows, fixedDecoded},
    {"POINT", {0xB987C269, 0xFDEF, 0x4B90, {0x85, 0xC8, 0x8E, 0xDC, 0x59, 0xF7, 0x11, 0xB9}}, 0, nullptr,
     pointColumns<false>, pointRows, decodedRows},
    {"POINT64", {0x13E66F4A, 0x9927, 0x43C1, {0xAC, 0xCE, 0xC7, 0x29, 0x23, 0x1A, 0x46, 0x98}}, 0,
     "Point64Compressor in V2 does not supported", pointColumns<true>, pointRows, decodedRows},
    {"ZIPS", {0x32342E11, 0x866E, 0x4AF2, {0x83, 0xA9, 0xBF, 0xCF, 0x77, 0x2D, 0xCA, 0x71}}, 8, nullptr, zipsColumns,
     zipsRows, decodedRows},
    {"SYMBOL", {0x8DF92473, 0x4CD6, 0x4BB5, {0xBE, 0x23, 0x9B, 0x2B, 0x08, 0xED, 0x8D, 0xBF}}, 16, nullptr,
     wordColumns, wordRows, decodedRows},
    {"RLESYMBOL", {0xC05B437A, 0xF77B, 0x4CF9, {0x84, 0x1D, 0xB5, 0xA0, 0xFF, 0x26, 0x48, 0xD8}}, 16, nullptr,
     wordColumns, wordRows, decodedRows},
    {"WORD", {0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}}, 16, nullptr, wordColumns,
     wordRows, decodedRows},
    {"RLEWORD", {0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}}, 16, nullptr, wordColumns,
     wordRows, decodedRows},
    {"FREQWORD", {0xD3B0716B, 0xA9EB, 0x4AC1, {0x84, 0xED, 0x2F, 0x13, 0xF4, 0x59, 0xCC, 0xE0}}, 16, nullptr,
     wordColumns, wordRows, decodedRows},
    {"RLEFREQWORD", {0xF247BC09, 0x278F, 0x4D3B, {0xA4, 0x6E, 0x87, 0x78, 0x12, 0x19, 0x94, 0x8E}}, 16, nullptr,
     wordColumns, wordRows, decodedRows},
    {"LINE", {0x0F5BEE0B, 0x7929, 0x4836, {0xAE, 0x31, 0x68, 0x8F, 0xE1, 0x85, 0x84, 0x2C}}, 0, nullptr,
     lineColumns<false, false>, lineRows, decodedRows},
    {"LINE64", {0x7E606015, 0xEC12, 0x4097, {0xBD, 0xD6, 0xAA, 0xCA, 0x7A, 0xB6, 0x55, 0x61}}, 0, "Line64Compressor in V2 does not supported",
     lineColumns<false, true>, lineRows, decodedRows},
    {"SEPLINE64", {0x1C6E5DB8, 0x9382, 0x4E74, {0x8E, 0xFD, 0xD9, 0x30, 0x2C, 0x22, 0x76, 0x8D}}, 0, "Line64Compressor in V2 does not supported",
     lineColumns<true, true>, lineRows, decodedRows},
    {"BBLINE64", {0xFB77A6C5, 0x84EE, 0x4BF7, {0xBE, 0x41, 0x3F, 0x63, 0x4D, 0x20, 0xD3, 0x52}}, 0, "Line64Compressor in V2 does not supported",
     lineColumns<true, true>, lineRows, decodedRows},
    {"DOUBLE", {0xA5B23CCE, 0x37FD, 0x4338, {0xA8, 0xEB, 0x81, 0x9B, 0x30, 0x1E, 0xE4, 0xF1}}, 8,
     "Double compessor not supported (V2 version)", doubleColumns, doubleRows, decodedRows},
    {"DATETIME", {0xF9D26385, 0x96E4, 0x46EA, {0x88, 0x47, 0xD2, 0x03, 0x2C, 0x7F, 0x93, 0x54}}, 16,
     "TimeDate compressor not supported (V2 version)", dateTimeColumns, dateTimeRows, decodedRows},
    {"SEPLINE", {0xAF2D5381, 0xEEF3, 0x4632, {0xBD, 0x25, 0xF8, 0xBD, 0x21, 0xF9, 0x75, 0x5E}}, 0, nullptr,
     lineColumns<true, false>, lineRows, decodedRows},
    {"BBLINE", {0xF782AFFD, 0x58A7, 0x4F88, {0xB9, 0x20, 0x8C, 0x51, 0x29, 0x6B, 0x99, 0x16}}, 0, nullptr,
     lineColumns<true, false>, lineRows, decodedRows},
    {"RANGE", {0x6983D415, 0x46F5, 0x4D4C, {0x81, 0x1A, 0x9F, 0x5F, 0xD6, 0x55, 0x8C, 0x14}}, 16, nullptr, rangeColumns,
     rangeRows, decodedRows},
    {"SEPSYMBOL", {0xC502389F, 0xF7EA, 0x4F9A, {0xBB, 0xED, 0x0D, 0xF8, 0x13, 0xB4, 0xA5, 0x16}}, 16, nullptr,
     sepSymbolColumns, wordRows, decodedRows},
    {"BLOB", {0xEE15BFD1, 0xB078, 0x48C0, {0xB9, 0x90, 0x24, 0x0F, 0x3B, 0x80, 0xD6, 0x03}}, 16, "Blob in V2-version does not supported",
     blobColumns, blobRows, decodedRows},
};

}  // namespace

// The span refers to a table of static lifetime, so it stays valid as long as the program runs.
std::span<const KindSamples> everyKind() { return kKinds; }

// The name has to match exactly, upper case included; an unknown one gives nullptr, which the
// caller must test for. The pointer leads into the shared table and is not to be freed.
const KindSamples* kindNamed(const std::string& name) {
  for (const KindSamples& kind : kKinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

// x and y share one cell size while Z has its own. Both have to be nonzero because pointRows
// divides by them, even for points without Z.
VekParamSet gridParams(double shiftX, double shiftY, double cell, double shiftZ, double cellZ) {
  VekParamSet params;
  params.shiftX = shiftX;
  params.shiftY = shiftY;
  params.gridSize = cell;
  params.shiftZ = shiftZ;
  params.gridSizeZ = cellZ;
  return params;
}

// Longitudes from -180 to 180 span 360000000 cells and latitudes 180000000, so both fit in 32
// bits. Z starts at -1000 in steps of 0.01, which puts a height of 8000 at cell 900000.
VekParamSet degreeGrid() { return gridParams(-180, -90, 1e-6, -1000, 0.01); }

// Compresses one column from start to end and returns the finished bytes. Compressor and stream
// are made anew for each call, so nothing carries over from one column to the next.
Bytes compressKindColumn(const KindSamples& kind, const KindColumn& column, Layout layout) {
  // The column's parameters are copied in before compress runs, as the coding depends on them.
  CompressorPtr compressor(zefdb_utils::createCompressor(kind.guid));
  *compressor->getParamSet() = column.params;
  VariantColumn cells(column.cells);
  // The stream is made for the same layout that compress is given, and the two have to agree.
  StreamPtr stream = newStream(layout);
  stream->rewind();
  compressor->compress(&cells, layout, stream.get());
  return finishedBytes(*stream);
}

zefdb::Guid storedGuid(const GUID& guid) {
  zefdb::Guid bytes;
  // The first three fields are written low byte first by shifting, so the result does not depend
  // on the machine's byte order: a Data1 of 0x0E64875A gives 5A 87 64 0E.
  const std::uint8_t head[8] = {
      std::uint8_t(guid.Data1),       std::uint8_t(guid.Data1 >> 8), std::uint8_t(guid.Data1 >> 16),
      std::uint8_t(guid.Data1 >> 24), std::uint8_t(guid.Data2),      std::uint8_t(guid.Data2 >> 8),
      std::uint8_t(guid.Data3),       std::uint8_t(guid.Data3 >> 8)};
  std::copy(head, head + 8, bytes.begin());
  // Data4 is an array of bytes already and keeps its order, filling places 8 to 15.
  std::copy(guid.Data4, guid.Data4 + 8, bytes.begin() + 8);
  return bytes;
}

}  // namespace testsupport
