#include "Compressor/fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::VekFixCompressor;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

Bytes compressedColumn(const Column<double>& column, Layout layout, std::int32_t precision,
                       double nullValue = 0) {
  VekFixCompressor coder;
  coder.precision = static_cast<std::uint32_t>(precision);
  coder.dblNullValue = nullValue;
  VariantColumn cells = VariantColumn::of(column);
  return compressed(coder, &cells, layout);
}

}  // namespace

// The streams the layout gives, byte for byte, through every input form.
TEST(Fixed, GoldenStreams) {
  struct Case {
    const char* name;
    Column<double> column;
    Layout layout;
    std::int32_t precision;
    const char* bytes;
  };
  const Case cases[] = {
      {"1.5 1.5 1.5, 9.x", {1.5, 1.5, 1.5}, Layout::v9x, 2,
       "61 02 A2 00 42 00 00 00 00 00 00 F8 1F 02 82 82 02 99 09"},
      {"1.5 1.5 1.5, V2", {1.5, 1.5, 1.5}, Layout::v2, 2, "82 00 00 00 00 00 00 F0 3F 04 0C 0A 9A 99"},
      {"nulls, 9.x", {std::nullopt, std::nullopt}, Layout::v9x, 2, "23 01 00 00 02 81 80 20 00"},
      {"no rows, 9.x", {}, Layout::v9x, 2, "23 01 00 00 02 81 80 20 00"},
      // The null value -1.5 twice, as the null value and as the mean.
      {"nulls, V2", {std::nullopt}, Layout::v2, 2, "42 00 00 00 00 00 00 FC DF 00 00 00 00 00 00 F8 BF 04 0C 02"},
      {"no rows, V2", {}, Layout::v2, 2, "42 00 00 00 00 00 00 FC DF 00 00 00 00 00 00 F8 BF 04 0C 02"},
  };
  for (const auto& c : cases) {
    const std::string expected = toHex(hex(c.bytes));
    EXPECT_EQ(toHex(compressedColumn(c.column, c.layout, c.precision, -1.5)), expected) << c.name << ", variants";
    VekFixCompressor coder;
    coder.precision = c.precision;
    coder.dblNullValue = -1.5;
    FlaggedArrayAccessor<double> flagged(c.column);
    EXPECT_EQ(toHex(compressed(coder, &flagged, c.layout)), expected) << c.name << ", flagged array";
    std::vector<double> plain;
    for (const auto& v : c.column) plain.push_back(v.value_or(std::nan("")));
    zefdb_utils::CGenTypeAccessor<double> array(plain.data(), static_cast<std::uint32_t>(plain.size()));
    EXPECT_EQ(toHex(compressed(coder, &array, c.layout)), expected) << c.name << ", plain array";
  }
}

// The example 1.234, 1.236, null, 1.25 at precision 2: the scaled values
// 123, 124, 125 and the mean floor(3.72 / 3) = 1.0; a null leaves the delta
// base alone (differences 123, 1, 1), and the offsets are 23, 24, 25.
TEST(Fixed, ModesOfTheWorkedExample) {
  const Column<double> column{1.234, 1.236, std::nullopt, 1.25};
  VekFixCompressor coder;
  coder.precision = 2;
  VariantColumn cells = VariantColumn::of(column);
  compressed(coder, &cells, Layout::v9x);
  EXPECT_EQ(coder.mean, 1.0);
  EXPECT_EQ(coder.nullCount, 1u);
  // Delta: the classes 25 (123, 5 remaining bits), 1 twice and the null
  // class; offset: 17 (23), 16 (24), 17 (25), 3 remaining bits each, and
  // the null class. Code bits, remaining bits, then the tables.
  EXPECT_EQ(coder.deltaBits, (2 + 1 + 1 + 2) + 5 + coder.deltaTree.getTableCost(zefdb_utils::TableForm::flags, 0));
  EXPECT_EQ(coder.offsetBits, (1 + 2 + 1 + 2) + 9 + coder.offsetTree.getTableCost(zefdb_utils::TableForm::flags, 0));
}

// A column whose first scaled value lies outside 32 bits cannot take the
// delta mode, which starts from 0; it is written in offset mode. One spread
// wider than that around its mean has no mode.
TEST(Fixed, ModeRange) {
  VekFixCompressor coder;
  coder.precision = 2;
  VariantColumn near = VariantColumn::of(Column<double>{3e7, 3e7 + 1});
  const Bytes stream = compressed(coder, &near, Layout::v9x);
  EXPECT_EQ(coder.deltaBits, VekFixCompressor::kImpossible);
  EXPECT_EQ(stream.at(4) >> 6 & 1, 1) << "offset mode";
}

// Faults: an infinity passed the range checks as NaN and was written as
// garbage. It is refused, naming the row; so are spreads whose sums or
// scales overflow, and a V2 null value that is not finite.
TEST(Fixed, Refusals) {
  struct Case {
    const char* name;
    Column<double> column;
    Layout layout;
    std::int32_t precision;
    double nullValue;
    const char* message;
    int line;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"wide spread", {-3e7, 3e7}, Layout::v9x, 2, 0, "Exceeding values", 135},
      {"sum overflows", {1.7e308, 1.7e308}, Layout::v9x, 0, 0, "Exceeding values", 135},
      {"scale overflows", {0.5}, Layout::v9x, 400, 0, "Exceeding values", 135},
      {"+infinity", {1.0, kInf}, Layout::v9x, 2, 0,
       "FIXED value of row 1 is +infinity: a fixed-point column holds finite numbers", 0},
      {"-infinity, V2", {-kInf}, Layout::v2, 2, 0,
       "FIXED value of row 0 is -infinity: a fixed-point column holds finite numbers", 0},
      {"infinities of both signs", {kInf, -kInf}, Layout::v9x, 2, 0,
       "FIXED value of row 0 is +infinity: a fixed-point column holds finite numbers", 0},
      {"V2 null value NaN", {1.0, std::nullopt}, Layout::v2, 2, nan,
       "FIXED null value nan of row 1 is not a finite number: the V2 layout writes it in place of the null", 0},
      {"V2 null value infinite", {std::nullopt}, Layout::v2, 2, -kInf,
       "FIXED null value -inf of row 0 is not a finite number: the V2 layout writes it in place of the null", 0},
  };
  for (const auto& c : cases) {
    try {
      compressedColumn(c.column, c.layout, c.precision, c.nullValue);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), decore::str_t(c.message)) << c.name;
      EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\fixed") << c.name;
      if (c.line != 0) {
        EXPECT_EQ(e.getLocation().getLine(), c.line) << c.name;
      }
    }
  }
  // A non-finite null value is not read where there is no null, nor in 9.x.
  EXPECT_NO_THROW(compressedColumn({1.0}, Layout::v2, 2, nan));
  EXPECT_NO_THROW(compressedColumn({1.0, std::nullopt}, Layout::v9x, 2, nan));
}

// A negative precision scales by 1 / 10^-p and is written as its u32.
TEST(Fixed, NegativePrecision) {
  const Bytes stream = compressedColumn({1250.0, 1249.0}, Layout::v9x, -2);
  // varUint5 of 0xFFFFFFFE: 01111 1, then 11111 1 five times, then 11000 0.
  EXPECT_EQ(stream.at(4), 0xFE);
  EXPECT_EQ(stream.at(5), 0xFF);
}
