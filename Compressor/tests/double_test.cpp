#include "Compressor/double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "testsupport/columns.h"
#include "testsupport/streams.h"
#include "core/exception.h"
#include "core/tests/test_text.h"

using namespace testsupport;
using zefdb_utils::DoubleParts;
using zefdb_utils::VekDblCompressor;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

Bytes compressedColumn(const Column<double>& column, std::uint32_t precision = 15) {
  VekDblCompressor coder;
  coder.precision = precision;
  VariantColumn cells = VariantColumn::of(column);
  return compressed(coder, &cells, Layout::v9x);
}

}  // namespace

TEST(Double, Split) {
  struct Case {
    std::uint32_t precision;
    double v;
    std::int64_t mantissa;
    std::int32_t exponent;
  };
  const Case cases[] = {
      {6, 1234.5678, 123456, -2},
      {6, -0.000123456789, -123456, -9},
      {6, 1000, 100000, -2},
      // Truncation, not rounding.
      {6, 0.1234567, 123456, -6},
      {6, -98765432.1, -987654, 2},
      // The sign of zero is not kept, nor are the smallest subnormals.
      {6, 0.0, 0, 0},
      {6, -0.0, 0, 0},
      {6, 4.9e-324, 0, 0},
      {15, 1.0, 0, 1023},
      {15, -2.0, 0, 3072},
      {15, -0.0, 0, 2048},
      {15, 1.5, std::int64_t(1) << 51, 1023},
      {15, kInf, 0, 2047},
      {15, -kInf, 0, 4095},
      {15, 4.9e-324, 1, 0},
  };
  for (const auto& c : cases) {
    DoubleParts parts;
    parts.precision = c.precision;
    ASSERT_TRUE(parts.split(c.v)) << c.v;
    EXPECT_EQ(parts.mantissa, c.mantissa) << c.v << " at precision " << c.precision;
    EXPECT_EQ(parts.exponent, c.exponent) << c.v << " at precision " << c.precision;
  }
  // Values the decimal split cannot scale: 10^-e overflows for 1e-310.
  for (double v : {kInf, -kInf, 1e-310, -1e-310}) {
    DoubleParts parts;
    parts.precision = 6;
    EXPECT_FALSE(parts.split(v)) << v;
  }
}

// The example of the layout comment: class words (13, 11), (255, 255),
// (12, 9); 9 bits of mantissas in delta mode against 7 in offset mode, each
// beside the same cost of the exponents.
TEST(Double, ModeChoiceOfTheWorkedExample) {
  VekDblCompressor coder;
  coder.precision = 2;
  const double values[] = {1.5, kNaN, 2.5};
  coder.analyse(values, 3);
  EXPECT_EQ(coder.nullCount, 1u);
  EXPECT_EQ(coder.mean, 20);
  EXPECT_EQ(coder.deltaCost - coder.exponentCoder.getCost(Layout::v9x), 9u);
  EXPECT_EQ(coder.offsetCost - coder.exponentCoder.getCost(Layout::v9x), 7u);
}

// The streams the layout gives, byte for byte, through every input form.
TEST(Double, GoldenStreams) {
  struct Case {
    const char* name;
    Column<double> column;
    std::uint32_t precision;
    const char* bytes;
  };
  const Case cases[] = {
      {"1.5 null 2.5 at precision 2", {1.5, std::nullopt, 2.5}, 2,
       "6B 07 28 00 44 20 65 40 FC 7F 21 81 FF FF FF FF 3F 08 02 28"},
      // One leaf in offset mode, mean 2^51: every mantissa and exponent is a
      // code of no bits, and the value section is empty.
      {"1.5 1.5 1.5, raw", {1.5, 1.5, 1.5}, 15, "C0 03 00 00 9E 20 08 82 20 08 82 20 28 08 02 FC 3F 41 00"},
      {"nulls", {std::nullopt, std::nullopt}, 15, "01 00 00 00 01"},
      {"no rows", {}, 15, "01 00 00 00 01"},
  };
  for (const auto& c : cases) {
    const std::string expected = toHex(hex(c.bytes));
    EXPECT_EQ(toHex(compressedColumn(c.column, c.precision)), expected) << c.name << ", variants";
    VekDblCompressor coder;
    coder.precision = c.precision;
    FlaggedArrayAccessor<double> flagged(c.column);
    EXPECT_EQ(toHex(compressed(coder, &flagged, Layout::v9x)), expected) << c.name << ", flagged array";
    // A plain array marks its nulls as NaN, whatever their payload.
    std::vector<double> plain;
    for (const auto& v : c.column) plain.push_back(v.value_or(-std::nan("7")));
    zefdb_utils::CGenTypeAccessor<double> array(plain.data(), static_cast<std::uint32_t>(plain.size()));
    EXPECT_EQ(toHex(compressed(coder, &array, Layout::v9x)), expected) << c.name << ", plain array";
  }
}

// Fault: the all-null block left the block header as an earlier column had
// written it into the same stream. It holds its own byte sums.
TEST(Double, AllNullBlockInAReusedStream) {
  StreamPtr stream = newStream(Layout::v9x);
  VariantColumn values = VariantColumn::of(Column<double>{1.5, -2.25, 1e9});
  VariantColumn nulls = VariantColumn::of(Column<double>{std::nullopt, std::nullopt});
  for (zefdb_utils::IVekDataAccessor* column : {&values, &nulls}) {
    VekDblCompressor coder;
    stream->rewind();
    coder.compress(column, Layout::v9x, stream.get());
  }
  EXPECT_EQ(toHex(finishedBytes(*stream)), "01 00 00 00 01");
}

// The precision is held to 1..15 and written as held; a signed parameter
// below 1 is 1.
TEST(Double, PrecisionIsHeldToItsRange) {
  const Column<double> column{7.25, -3.5, std::nullopt, 1e10};
  const struct {
    std::int32_t asked;
    std::uint32_t held;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {14, 14}, {15, 15}, {20, 15}};
  for (const auto& c : cases) {
    const Bytes stream = compressedColumn(column, static_cast<std::uint32_t>(c.asked));
    EXPECT_EQ(stream, compressedColumn(column, c.held)) << c.asked;
    EXPECT_EQ(stream.at(4) >> 1 & 15, c.held) << c.asked;
  }
}

// A column holding a value that the decimal split cannot scale is split
// raw: the header says 15 and the stream is the raw one.
TEST(Double, UnscalableValuesSplitTheColumnRaw) {
  for (double odd : {kInf, -kInf, 1e-310}) {
    const Column<double> column{1.25, odd, std::nullopt, -7.5};
    EXPECT_EQ(toHex(compressedColumn(column, 6)), toHex(compressedColumn(column, 15))) << odd;
  }
  // Without such a value the column stays decimal.
  EXPECT_NE(compressedColumn({1.25, -7.5}, 6), compressedColumn({1.25, -7.5}, 15));
}

// Fault: a float or an integer cell was stored as a null. Numbers of other
// types are now the doubles they hold; any other cell is refused.
TEST(Double, CellsOfOtherNumberTypes) {
  using decore::gis_variant_t;
  const Bytes expected = compressedColumn({2.5, -7.0, 3.0, 9007199254740992.0, std::nullopt});
  VariantColumn cells(std::vector<gis_variant_t>{gis_variant_t(2.5f), gis_variant_t(short(-7)), gis_variant_t(3),
                                                  gis_variant_t(std::int64_t(1) << 53), gis_variant_t()});
  VekDblCompressor coder;
  EXPECT_EQ(toHex(compressed(coder, &cells, Layout::v9x)), toHex(expected));

  const struct {
    gis_variant_t cell;
    const char* message;
  } refused[] = {
      {gis_variant_t((std::int64_t(1) << 53) + 1),
       "DOUBLE value of row 1 is the 64-bit integer 9007199254740993, which a double does not hold exactly"},
      {gis_variant_t(std::numeric_limits<std::int64_t>::max()),
       "DOUBLE value of row 1 is the 64-bit integer 9223372036854775807, which a double does not hold exactly"},
      {gis_variant_t(decore::str_t("1.5")), "DOUBLE value of row 1 is of type text: the column takes numbers"},
      {gis_variant_t(decore::datetime_t()), "DOUBLE value of row 1 is of type date-time: the column takes numbers"},
  };
  for (const auto& c : refused) {
    VariantColumn column(std::vector<gis_variant_t>{gis_variant_t(1.0), c.cell});
    try {
      compressed(coder, &column, Layout::v9x);
      ADD_FAILURE() << "no exception for: " << c.message;
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), decore::str_t(c.message));
      EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\iterators");
    }
  }
}

// The embedded use: the header and values alone in the embedder's stream.
// With no value present the header is the bit 1 and no value follows.
TEST(Double, EmbeddedColumnWithoutValues) {
  const double values[] = {kNaN, kNaN};
  VekDblCompressor coder;
  StreamPtr stream = newStream(false);
  stream->allocate(16);
  coder.stream = stream.get();
  coder.analyse(values, 2);
  EXPECT_EQ(coder.estimateBits(), 1u);
  stream->putBits(6, 3);
  coder.writeHeader();
  coder.writeValues();
  stream->finish();
  EXPECT_EQ(toHex(finishedBytes(*stream)), "0E");
}

TEST(Double, V2LayoutIsRefused) {
  VekDblCompressor coder;
  VariantColumn cells = VariantColumn::of(Column<double>{1.0});
  StreamPtr stream = newStream(Layout::v2);
  try {
    coder.compress(&cells, Layout::v2, stream.get());
    FAIL() << "no exception";
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(), u"Double compessor not supported (V2 version)");
    EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\double");
    EXPECT_EQ(e.getLocation().getLine(), 210);
  }
}
