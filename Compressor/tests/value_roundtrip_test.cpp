// Round trips of the compressors of doubles, fixed-point numbers, date-times
// and intervals (DOUBLE, FIXED, DATETIME, RANGE) through the container's
// reader (platform/rereri), which is written from the layout comments
// alone. One harness over a table of kinds x layouts x parameters x column
// shapes: every input form a kind reads writes the same stream, and the
// reader gives back what the layout keeps of each value: DOUBLE and DATETIME
// (with milliseconds) exactly, bit patterns of doubles included; FIXED as
// the double that its coded decimal reads as, to its quantum; RANGE exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Compressor/double.h"
#include "Compressor/fixed.h"
#include "Compressor/rangeCompressor.h"
#include "Compressor/timeDate.h"
#include "core/blob.h"
#include "core/datetime.h"
#include "platform/rereri/double_reader.h"
#include "platform/rereri/fixed_reader.h"
#include "platform/rereri/rangeCompressor_reader.h"
#include "platform/rereri/timeDate_reader.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::blob_t;
using decore::datetime_t;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kBlockRows = 1000;

// ---------------------------------------------------------------------------
// The harness
// ---------------------------------------------------------------------------

template <typename Value>
struct Shape {
  // Names the shape in failure messages: it becomes the `what` that expectRoundTrip puts in front
  // of the kind, layout and parameter set.
  const char* name;
  // Builds the column from the generator it is handed. Shapes with fixed values ignore the
  // generator; the others draw their rows from it, so the same seed gives the same column.
  std::function<Column<Value>(std::mt19937_64&)> make;
};

// The parameter block of one run, besides the defaults.
struct Parameters {
  std::string name;
  // Takes the base parameter block rather than a coder, so one setter serves the coders of
  // expectRoundTrip and also the bare VekParamSet that a kind's takes() fills to judge a column.
  std::function<void(zefdb_utils::VekParamSet&)> set;
};

// A typed array over a copy of the values, a null as `nullAs`.
template <typename Value>
class ArrayColumn final : public zefdb_utils::CTypeAccessor<Value> {
 public:
  // Nulls lose their mark here, so `nullAs` has to be something the coder itself takes for a null
  // (NaN for DOUBLE and FIXED, an empty buffer for RANGE), or the column must hold no nulls, as
  // with DATETIME.
  ArrayColumn(const Column<Value>& column, const Value& nullAs) {
    for (const auto& v : column) values_.push_back(v.value_or(nullAs));
  }
  // Nothing is counted: the object belongs to the unique_ptr in the list of typedForms, and
  // release() must not delete it, or it would be freed twice.
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return static_cast<std::uint32_t>(values_.size()); }
  // The cursor half of the interface is inert: next() reports no row and getValue() no value. A
  // coder gets the rows from getData() and getCount() alone.
  void reset() override {}
  bool next() override { return false; }
  bool getValue(decore::gis_variant_t*) override { return false; }
  const Value* getData() override { return values_.data(); }
  bool hasNullFlags() override { return false; }
  void setData(const Value*, std::uint32_t) override {}

 private:
  // Filled in the constructor and not changed after, so the pointer from getData() holds as long
  // as this object lives.
  std::vector<Value> values_;
};

// Compresses the column through every form the kind reads, expects one
// stream from all, and has the kind check what the reader gives back.
template <typename Kind>
void expectRoundTrip(const Column<typename Kind::Value>& column, Layout layout, const Parameters& parameters,
                     const std::string& what) {
  const std::string where = what + ", " + Kind::kName + ", " + layoutName(layout) + ", " + parameters.name;
  // Kept until the read-back check, because FIXED takes the mean and the chosen mode from the
  // coder after compression. That makes the variant run the reference for both the stream and the
  // coder's state.
  typename Kind::Coder coder;
  parameters.set(coder);
  VariantColumn cells = VariantColumn::of(column);
  Bytes stream;
  try {
    // Without a stream there is nothing to compare or decode, so an exception is reported as a
    // failure and ends this run, while the other layouts and parameter sets still get theirs.
    stream = compressed(coder, &cells, layout);
  } catch (const std::exception& e) {
    ADD_FAILURE() << where << ": " << e.what();
    return;
  }
  // A new coder for each form, with the parameters set afresh, so that nothing worked out in an
  // earlier run can make the streams agree.
  for (auto& [form, accessor] : Kind::typedForms(column)) {
    typename Kind::Coder again;
    parameters.set(again);
    EXPECT_EQ(compressed(again, accessor.get(), layout), stream) << where << ": " << form << " differs from variants";
  }
  try {
    // A failed ASSERT inside the kind's check returns from that check alone, so the remaining
    // combinations still run. An exception from the reader is caught below and reported with the
    // first 300 characters of the stream's hex text.
    Kind::expectReadBack(stream, column, layout, coder, where);
  } catch (const std::exception& e) {
    ADD_FAILURE() << where << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
  }
}

template <typename Kind>
void expectRoundTrips(const Column<typename Kind::Value>& column, const std::string& what) {
  // The full product of layouts and parameter sets. A combination that takes() turns down is
  // skipped without a trace, so a new shape may run under fewer sets than it seems; the limits in
  // takes() tell which.
  for (Layout layout : Kind::kLayouts)
    for (const Parameters& parameters : Kind::parameters())
      if (Kind::takes(column, parameters)) expectRoundTrip<Kind>(column, layout, parameters, what);
}

template <typename Value>
Column<Value> withNulls(Column<Value> column, std::mt19937_64& rng, int nullPercent) {
  // One draw per row, even at 0 percent, so the generator moves on by the same amount whatever the
  // share. Rows that are null already stay null; 0 changes nothing and 100 clears the column.
  for (auto& v : column)
    if (static_cast<int>(rng() % 100) < nullPercent) v = std::nullopt;
  return column;
}

// A label for the failure message and the owned accessor. The Value argument does not enter the
// type: it just shows at the point of use which kind the list is for.
template <typename Value>
using TypedForms = std::vector<std::pair<std::string, std::unique_ptr<zefdb_utils::IVekDataAccessor>>>;

// ---------------------------------------------------------------------------
// DOUBLE
// ---------------------------------------------------------------------------

double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Like the three kinds after it, this is a bundle of static members that the templates use by
// name: expectRoundTrips reads kLayouts, parameters() and takes(), expectRoundTrip reads Coder,
// kName, typedForms() and expectReadBack(), and the tests call shapes() and random(). A further
// kind needs all of them and a place in Kinds.
struct DoubleKind {
  using Value = double;
  using Coder = zefdb_utils::VekDblCompressor;
  static constexpr const char* kName = "DOUBLE";
  static constexpr Layout kLayouts[] = {Layout::v9x};

  static const std::vector<Parameters>& parameters() {
    static const std::vector<Parameters> all = [] {
      std::vector<Parameters> list;
      // 15 is the case in which expectReadBack demands the very bits back. The lower ones go
      // through the decimal split, unless a value in the column forces 15.
      for (std::uint32_t p : {15u, 14u, 9u, 6u, 2u, 1u})
        list.push_back({"precision " + std::to_string(p), [p](zefdb_utils::VekParamSet& s) { s.precision = p; }});
      return list;
    }();
    return all;
  }
  static bool takes(const Column<double>&, const Parameters&) { return true; }

  // NaN and null are the same thing to this coder, so an array with null flags, an array with NaN
  // in their place and the variant cells must all give one stream.
  static TypedForms<double> typedForms(const Column<double>& column) {
    TypedForms<double> forms;
    forms.emplace_back("flagged array", std::make_unique<FlaggedArrayAccessor<double>>(column));
    forms.emplace_back("plain array with NaN nulls", std::make_unique<ArrayColumn<double>>(column, std::nan("")));
    return forms;
  }

  // The precision in force: the parameter held to 1..15, and 15 for a
  // column holding a value that the decimal split cannot scale.
  static std::uint32_t precisionOf(const Column<double>& column, std::uint32_t asked) {
    // The cast to signed comes before the clamp, so an unsigned value with its top bit set counts
    // as negative and ends at 1, not at 15. So 0 gives 1, 6 stays 6 and 20 gives 15.
    const std::uint32_t p = std::clamp<std::int32_t>(static_cast<std::int32_t>(asked), 1, 15);
    // The precision belongs to the column, not to the row: one value that split() refuses moves
    // every row to 15. NaNs are passed over because they are coded as nulls.
    for (const auto& v : column) {
      zefdb_utils::DoubleParts parts;
      parts.precision = p;
      if (v && !std::isnan(*v) && !parts.split(*v)) return 15;
    }
    return p;
  }

  static void expectReadBack(const Bytes& stream, const Column<double>& column, Layout, const Coder& coder,
                             const std::string& where) {
    const auto decoded = zefdb::decodeDoubleColumn(stream, column.size());
    ASSERT_EQ(decoded.size(), column.size()) << where;
    const std::uint32_t p = precisionOf(column, coder.precision);
    for (std::size_t i = 0; i < column.size(); ++i) {
      const std::string at = where + ", row " + std::to_string(i);
      // A NaN of whatever sign or payload comes back as a plain null; its bits are not kept.
      if (!column[i] || std::isnan(*column[i])) {
        ASSERT_FALSE(decoded[i].has_value()) << at;
        continue;
      }
      ASSERT_TRUE(decoded[i].has_value()) << at;
      const double v = *column[i];
      if (p == 15) {
        // Compared as integers because == on doubles calls 0.0 and -0.0 equal and would let a lost
        // sign through.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*decoded[i]), std::bit_cast<std::uint64_t>(v)) << at << ": " << v;
        continue;
      }
      // The expected value is built apart from the reader: the split's mantissa and exponent are
      // written as decimal text and parsed. A mantissa of 1235 with exponent -2 becomes "1235e-2",
      // which is 12.35, and the reader must arrive at the same double.
      zefdb_utils::DoubleParts parts;
      parts.precision = p;
      parts.split(v);
      const std::string text = std::to_string(parts.mantissa) + "e" + std::to_string(parts.exponent);
      ASSERT_EQ(*decoded[i], std::strtod(text.c_str(), nullptr)) << at << ": " << v << " kept as " << text;
    }
  }

  // Doubles of a random magnitude band, some null.
  static Column<double> random(std::mt19937_64& rng) {
    // Band start from -300 to 299 and width from 0 to 29 binary places. A draw of 53 random bits
    // is scaled into 0 up to 1 and then by the band, so magnitudes stay below 2^328: no infinities
    // and, apart from a drawn 0, no subnormals.
    const int low = static_cast<int>(rng() % 600) - 300;
    const int width = static_cast<int>(rng() % 30);
    Column<double> column(1 + rng() % 1500);
    for (auto& v : column)
      v = std::ldexp(static_cast<double>(rng() >> 11), low + static_cast<int>(rng() % (width + 1)) - 53) *
          (rng() % 2 ? 1 : -1);
    // 0, 10, 20 or 30 percent nulls, so about a quarter of the random columns have none.
    return withNulls(column, rng, static_cast<int>(rng() % 4) * 10);
  }

  static std::vector<Shape<double>> shapes() {
    const double nan = std::nan("");
    return {
        {"no rows", [](auto&) { return Column<double>{}; }},
        {"one value", [](auto&) { return Column<double>{1234.5678}; }},
        {"one null", [](auto&) { return Column<double>{std::nullopt}; }},
        {"all null", [](auto&) { return Column<double>(20, std::nullopt); }},
        {"NaNs of every kind",
         [](auto&) {
           // Quiet and signalling NaNs, with both signs and different payloads. All must read back
           // as null, which leaves 2.5 as the one value in the column.
           return Column<double>{fromBits(0x7FF8000000000000), fromBits(0xFFF8000000000001), fromBits(0x7FF0000000000001),
                                 2.5, fromBits(0x7FFFFFFFFFFFFFFF), std::nullopt, fromBits(0xFFF4000000000000)};
         }},
        {"signed zeros", [](auto&) { return Column<double>{0.0, -0.0, -0.0, 0.0, 1.0, -0.0}; }},
        {"subnormals",
         [](auto&) {
           // Besides the smallest and largest subnormals, two patterns have a single mantissa bit
           // set, bit 32 in one and bit 31 in the other, so one of the two 32-bit halves is zero
           // but for the sign. The smallest normal number marks the upper edge.
           return Column<double>{std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                                 fromBits(0x000FFFFFFFFFFFFF), fromBits(0x8000000100000000),
                                 fromBits(0x0000000080000000), std::numeric_limits<double>::min(), 1e-310, 0.0};
         }},
        {"infinities", [](auto&) { return Column<double>{kInf, -kInf, 1.5, kInf, std::nullopt, -3.25}; }},
        {"extremes",
         [](auto&) {
           // The difference between `most` and `-most` is beyond the range of a double, so
           // neighbouring rows cannot be coded by plain subtraction here.
           const double most = std::numeric_limits<double>::max();
           return Column<double>{most, -most, std::numeric_limits<double>::min(), -most, 1e308, -1e-307};
         }},
        {"equal values", [](auto&) { return Column<double>(1000, -77.125); }},
        {"equal with nulls", [nan](auto&) { return Column<double>{5.5, nan, 5.5, 5.5, std::nullopt}; }},
        {"1.5 null 2.5", [](auto&) { return Column<double>{1.5, std::nullopt, 2.5}; }},
        {"decade boundaries",
         [](auto&) {
           // Values at and right beside a power of ten, where the decimal exponent changes: just
           // under 10 it is 0, at 10 it is 1. Each of the 86 powers gives six rows, three values
           // with both signs.
           Column<double> column;
           for (int k = -300; k <= 300; k += 7) {
             const double p = std::pow(10.0, k);
             for (double v : {std::nextafter(p, 0.0), p, std::nextafter(p, kInf)}) {
               column.push_back(v);
               column.push_back(-v);
             }
           }
           return column;
         }},
        {"powers of two and neighbours",
         [](auto&) {
           // Starts at the smallest subnormal, whose lower neighbour is 0.0. Steps of 13 end at
           // 2^1019, so the upper neighbours stay finite.
           Column<double> column;
           for (int e = -1074; e <= 1023; e += 13) {
             const double p = std::ldexp(1.0, e);
             for (double v : {std::nextafter(p, 0.0), p, std::nextafter(p, kInf)}) column.push_back(v);
           }
           return column;
         }},
        {"small random",
         [](auto& rng) {
           std::uniform_real_distribution<double> value(-1000, 1000);
           Column<double> column;
           for (int i = 0; i < 1000; ++i) column.push_back(value(rng));
           return column;
         }},
        {"random with nulls",
         [](auto& rng) {
           std::uniform_real_distribution<double> value(-1e6, 1e6);
           Column<double> column;
           for (int i = 0; i < 1000; ++i) column.push_back(value(rng));
           return withNulls(column, rng, 25);
         }},
        {"any bit pattern",
         [](auto& rng) {
           // All 2048 exponent codes are equally likely, so neighbouring rows usually lie hundreds
           // of binary places apart. About one row in 2048 is an infinity or, nearly always, a
           // NaN, which must read as null.
           Column<double> column;
           for (int i = 0; i < 1000; ++i) column.push_back(fromBits(rng()));
           return column;
         }},
        {"whole numbers",
         [](auto& rng) {
           Column<double> column;
           for (int i = 0; i < 1000; ++i) column.push_back(static_cast<double>(rng() % 10000000));
           return column;
         }},
        {"magnitudes far apart",
         [](auto& rng) {
           Column<double> column;
           // Exponents from -1000 to 999 with a factor from 1 up to 1.999: all positive and
           // normal, so the spread of magnitudes is the one difficulty.
           for (int i = 0; i < 500; ++i) column.push_back(std::ldexp(1.0 + (rng() % 1000) / 1000.0, int(rng() % 2000) - 1000));
           return column;
         }},
    };
  }
};

// ---------------------------------------------------------------------------
// FIXED
// ---------------------------------------------------------------------------

struct FixedKind {
  using Value = double;
  using Coder = zefdb_utils::VekFixCompressor;
  static constexpr const char* kName = "FIXED";
  static constexpr Layout kLayouts[] = {Layout::v9x, Layout::v2};

  static const std::vector<Parameters>& parameters() {
    static const std::vector<Parameters> all = [] {
      std::vector<Parameters> list;
      // Negative precision means steps coarser than 1: -2 keeps hundreds. The two null values
      // matter in the v2 layout, where a value coded like the null value can read back as null.
      for (std::int32_t p : {2, 6, 0, -2, 9})
        for (double nullValue : {0.0, -1.5})
          list.push_back({"precision " + std::to_string(p) + ", null value " + std::to_string(nullValue),
                          [p, nullValue](zefdb_utils::VekParamSet& s) {
                            // The field is unsigned, so -2 is stored as 0xFFFFFFFE. takes() and
                            // expectReadBack() cast it back to signed before they use it.
                            s.precision = static_cast<std::uint32_t>(p);
                            s.dblNullValue = nullValue;
                          }});
      return list;
    }();
    return all;
  }

  // 10^p by repeated squaring, as the writer scales.
  static double scaleOf(std::int32_t p) {
    // The products must be formed in the writer's order, since a scale off by one last bit could
    // push a tie to the other integer. For p = 6, binary 110, the factor 10 is skipped, then 100
    // and 10^4 are multiplied in, giving 10^6. For p = -2 the loop gives 100 and the result is
    // 1/100.
    double r = 1, x = 10;
    // Negated as unsigned, so even the lowest 32-bit integer has a defined magnitude. With p = 0
    // the loop does not run and the scale is 1.
    for (std::uint32_t bits = p < 0 ? 0u - std::uint32_t(p) : std::uint32_t(p); bits; bits >>= 1, x *= x)
      if (bits & 1) r *= x;
    return p < 0 ? 1 / r : r;
  }
  // Ties go up, not away from zero as with std::round: 12.5 gives 13, but -12.5 gives -12. The
  // "ties" shape has 0.125 and -0.125 for this very case at precision 2.
  static double nearest(double y) { return std::floor(y + 0.5); }
  static __int128 powerOfTen(int exponent) {
    // An exponent of 0 or less leaves 1. readBack relies on that for p >= 0, where finest - p is
    // 0.
    __int128 power = 1;
    while (exponent-- > 0) power *= 10;
    return power;
  }
  static std::string integerText(__int128 value) {
    const bool negative = value < 0;
    // std::to_string has no overload for 128-bit integers, hence the digits by hand. Negating in
    // the unsigned type keeps the lowest value defined as well.
    unsigned __int128 magnitude = negative ? 0 - static_cast<unsigned __int128>(value) : value;
    std::string digits;
    // The body runs before the test so that 0 gives "0" and not an empty text.
    do {
      digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
      magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
  }

  // Columns whose scaled values the precision cannot keep in 32 bits
  // around their mean are refused ("Exceeding values"): not run.
  static bool takes(const Column<double>& column, const Parameters& parameters) {
    zefdb_utils::VekParamSet s;
    parameters.set(s);
    // With every scaled value under 1e9 in magnitude, its distance from the mean stays under 2e9,
    // inside a signed 32-bit integer. At precision 9 this leaves just columns within -1 and 1. The
    // negated comparison also turns down infinities; nulls and NaNs are not looked at, so an
    // all-null column is taken.
    const double scale = scaleOf(static_cast<std::int32_t>(s.precision));
    for (const auto& v : column)
      if (v && !std::isnan(*v) && !(std::fabs(*v * scale) < 1e9)) return false;
    return true;
  }

  static TypedForms<double> typedForms(const Column<double>& column) {
    TypedForms<double> forms;
    forms.emplace_back("flagged array", std::make_unique<FlaggedArrayAccessor<double>>(column));
    forms.emplace_back("plain array with NaN nulls", std::make_unique<ArrayColumn<double>>(column, std::nan("")));
    return forms;
  }

  // The integer a value is coded as, and the value that integer stands for.
  static void expectReadBack(const Bytes& stream, const Column<double>& column, Layout layout, const Coder& coder,
                             const std::string& where) {
    const auto decoded = zefdb::decodeFixedColumn(stream, column.size(), readerLayout(layout));
    ASSERT_EQ(decoded.size(), column.size()) << where;
    const auto p = static_cast<std::int32_t>(coder.precision);
    const double scale = scaleOf(p);
    // Which of two codings the coder chose, read from the bit costs it left behind: offsets from
    // the mean, or differences. Equal costs mean offsets.
    const bool offset = !(coder.deltaBits < coder.offsetBits);
    // With offsets the mean is taken off before scaling and rounding, with differences the value
    // itself is scaled. The two can round a value near a tie differently, so the check has to
    // follow the mode in force.
    auto coded = [&](double v) { return offset ? nearest((v - coder.mean) * scale) : nearest(v * scale); };
    // What the coded integer stands for: the decimal text of the count of
    // 10^-max(p, 0) it makes with the whole mean, read by strtod.
    auto readBack = [&](double v) {
      // Two cases with offsets. p = 2, mean 1, value 1.236: 23.6 rounds to 24, the count is 1 *
      // 100 + 24 = 124 and the text "124e-2". p = -2, mean 1234, value 1500: 2.66 rounds to 3, the
      // count is 1234 + 3 * 100 = 1534 and the text "1534e0", within 50 of the value.
      const int finest = std::max(p, 0);
      const __int128 count = static_cast<__int128>(static_cast<std::int64_t>(coder.mean)) * powerOfTen(finest) +
                             static_cast<__int128>(static_cast<std::int64_t>(coded(v))) * powerOfTen(finest - p);
      // With differences the mean plays no part: the scaled integer is followed by -p itself, so
      // 1500 at p = -2 reads as "15e2".
      const std::string text = integerText(offset ? count : static_cast<std::int64_t>(coded(v))) + "e" +
                               std::to_string(offset ? -finest : -p);
      return std::strtod(text.c_str(), nullptr);
    };
    bool anyNull = false;
    // Has to be known before the rows are checked, since in v2 one null anywhere changes how the
    // other rows read.
    for (const auto& v : column) anyNull |= !v || std::isnan(*v);
    for (std::size_t i = 0; i < column.size(); ++i) {
      const std::string at = where + ", row " + std::to_string(i);
      const bool isNull = !column[i] || std::isnan(*column[i]);
      // In v2, once a column has a null, a value whose code equals that of the null value cannot
      // be told from it. With null value 0 at precision 2, both 0.0 and 0.004 are coded as 0 and
      // read as null. Without any null in the column they read back as values.
      const bool readsAsNull =
          isNull || (layout == Layout::v2 && anyNull && coded(*column[i]) == coded(coder.dblNullValue));
      if (readsAsNull) {
        ASSERT_FALSE(decoded[i].has_value()) << at;
        continue;
      }
      ASSERT_TRUE(decoded[i].has_value()) << at;
      // Equality pins the reader's arithmetic. Since readBack repeats the writer's own formula,
      // the bound on the next statement is what ties the result to the value that went in.
      ASSERT_EQ(*decoded[i], readBack(*column[i])) << at << ": " << *column[i];
      // Within half a quantum, and the rounding of the arithmetic.
      EXPECT_LE(std::fabs(*decoded[i] - *column[i]), 0.5 / scale * (1 + 1e-9) + std::fabs(*column[i]) * 1e-15) << at;
    }
  }

  // Values of up to 9 significant digits around a random centre.
  static Column<double> random(std::mt19937_64& rng) {
    // The centre lies within about 2.15 million of 0, the spread between 0.001 and 1000. takes()
    // admits all such columns at precisions 2, 0 and -2 but very few at 6 or 9, so those two rest
    // mainly on the shapes and, for 6, on the real coordinates.
    const double centre = static_cast<double>(static_cast<std::int32_t>(rng())) / 1000;
    const double spread = std::pow(10.0, static_cast<int>(rng() % 7) - 3);
    std::uniform_real_distribution<double> offset(-spread, spread);
    Column<double> column(1 + rng() % 1500);
    for (auto& v : column) v = centre + offset(rng);
    return withNulls(column, rng, static_cast<int>(rng() % 4) * 10);
  }

  static std::vector<Shape<double>> shapes() {
    // Many shapes are skipped at the finer precisions: "far from 0" scales to 3e12 at precision 6,
    // and "one value", 12.34, to 1.2e10 at precision 9. Before changing a number here, check which
    // parameter sets still take the column.
    return {
        {"no rows", [](auto&) { return Column<double>{}; }},
        {"one value", [](auto&) { return Column<double>{12.34}; }},
        {"one null", [](auto&) { return Column<double>{std::nullopt}; }},
        {"all null", [](auto&) { return Column<double>(20, std::nullopt); }},
        {"equal values", [](auto&) { return Column<double>(1000, 1.5); }},
        {"the example", [](auto&) { return Column<double>{1.234, 1.236, std::nullopt, 1.25}; }},
        {"ties", [](auto&) { return Column<double>{0.125, -0.125, 0.005, -0.005, 2.5, -2.5, 0.0}; }},
        {"values equal to the null values", [](auto&) { return Column<double>{-1.5, 0.0, std::nullopt, -1.5, 0.004}; }},
        {"NaN as null", [](auto&) { return Column<double>{1.0, std::nan(""), 2.0, -std::nan("")}; }},
        {"signed zeros", [](auto&) { return Column<double>{-0.0, 0.0, -0.0}; }},
        {"far from 0", [](auto&) { return Column<double>{3e6, 3e6 + 0.25, 3e6 - 7.5, std::nullopt}; }},
        {"small random",
         [](auto& rng) {
           std::uniform_real_distribution<double> value(-50, 50);
           Column<double> column;
           for (int i = 0; i < 1000; ++i) column.push_back(value(rng));
           return column;
         }},
        {"random with nulls",
         [](auto& rng) {
           // Kept inside -1 and 1 so that takes() admits it at precision 9. It is the one shape
           // with values other than 0 that runs there, so a wider range would lose that cover.
           std::uniform_real_distribution<double> value(-0.9, 0.9);
           Column<double> column;
           for (int i = 0; i < 1000; ++i) column.push_back(value(rng));
           return withNulls(column, rng, 30);
         }},
        {"steps",
         [](auto& rng) {
           Column<double> column;
           // A climb from -20 in steps of at most about 1: neighbours are close while the whole
           // column spans some 500, which favours differences over offsets from the mean.
           double v = -20;
           for (int i = 0; i < 1000; ++i) column.push_back(v += (rng() % 1000) / 997.0);
           return column;
         }},
    };
  }
};

// ---------------------------------------------------------------------------
// DATETIME
// ---------------------------------------------------------------------------

datetime_t at(std::int64_t milliseconds) {
  // Division and remainder both truncate toward zero, so a time before the zero point has two
  // negative parts: -1500 is passed as -1 s and -500 ms.
  return datetime_t::fromSeconds64(milliseconds / 1000, static_cast<int>(milliseconds % 1000));
}

Column<datetime_t> times(const std::vector<std::optional<std::int64_t>>& milliseconds) {
  Column<datetime_t> column;
  for (const auto& ms : milliseconds) column.push_back(ms ? std::optional(at(*ms)) : std::nullopt);
  return column;
}

struct DateTimeKind {
  using Value = datetime_t;
  using Coder = zefdb_utils::VekTimeCompressor;
  static constexpr const char* kName = "DATETIME";
  static constexpr Layout kLayouts[] = {Layout::v9x};

  static const std::vector<Parameters>& parameters() {
    static const std::vector<Parameters> all{
        {"with milliseconds", [](zefdb_utils::VekParamSet& s) { s.hasMillisecs = 1; }},
        {"without milliseconds", [](zefdb_utils::VekParamSet& s) { s.hasMillisecs = 0; }},
    };
    return all;
  }
  static bool takes(const Column<datetime_t>&, const Parameters&) { return true; }

  // A typed array has no nulls.
  static TypedForms<datetime_t> typedForms(const Column<datetime_t>& column) {
    TypedForms<datetime_t> forms;
    // The array has no way to mark a null, so a column with nulls is compressed from variant cells
    // alone, and the filler at(0) does not get into any array that is compared.
    if (!hasNulls(column)) forms.emplace_back("typed array", std::make_unique<ArrayColumn<datetime_t>>(column, at(0)));
    return forms;
  }

  static void expectReadBack(const Bytes& stream, const Column<datetime_t>& column, Layout, const Coder& coder,
                             const std::string& where) {
    const auto decoded = zefdb::decodeDateTimeColumn(stream, column.size());
    ASSERT_EQ(decoded.size(), column.size()) << where;
    for (std::size_t i = 0; i < column.size(); ++i) {
      // Stays empty for a null row, so comparing the two optionals checks presence and value at
      // once.
      std::optional<std::int64_t> expected;
      if (column[i]) {
        // The cut is toward zero, not down: without milliseconds 1999 is expected as 1000, -1500
        // as -1000 and -999 as 0.
        const std::int64_t v = column[i]->value();
        // Without milliseconds the seconds are truncated toward zero.
        expected = coder.hasMillisecs ? v : v / 1000 * 1000;
      }
      ASSERT_EQ(decoded[i], expected) << where << ", row " << i;
    }
  }

  // Date-times of a random span around a random point, some null.
  static Column<datetime_t> random(std::mt19937_64& rng) {
    // Up to 200 kYear either side of 0, so both signs come up. The spread is a power of two from 1
    // ms to 2^39 ms, about 17 years, which takes the columns from nearly equal values to wide
    // ones.
    const std::int64_t centre = static_cast<std::int64_t>(rng() % (400 * datetime_t::kYear)) - 200 * datetime_t::kYear;
    const std::int64_t spread = std::int64_t(1) << (rng() % 40);
    std::vector<std::optional<std::int64_t>> ms(1 + rng() % 1500);
    for (auto& v : ms) v = centre + static_cast<std::int64_t>(rng() % (2 * spread)) - spread;
    return withNulls(times(ms), rng, static_cast<int>(rng() % 4) * 10);
  }

  static std::vector<Shape<datetime_t>> shapes() {
    constexpr std::int64_t kDay = datetime_t::kDay, kMonth = datetime_t::kMonth, kYear = datetime_t::kYear;
    return {
        {"no rows", [](auto&) { return Column<datetime_t>{}; }},
        {"one value", [](auto&) { return times({datetime_t(2004, 12, 31, 23, 59, 59, 999).value()}); }},
        {"one null", [](auto&) { return times({std::nullopt}); }},
        {"all null", [](auto&) { return times(std::vector<std::optional<std::int64_t>>(30)); }},
        {"across 1900",
         [](auto&) {
           std::vector<std::optional<std::int64_t>> ms;
           // Steps of 250 ms from -3001 keep clear of whole seconds; the list after it adds the
           // exact turning points, such as -1000 beside -999, where truncation yields -1000 and 0.
           for (std::int64_t v = -3001; v <= 3001; v += 250) ms.push_back(v);
           for (std::int64_t v : {-1500, -1000, -999, -500, -1, 0, 1, 500, 999, 1000, 1500}) ms.push_back(v);
           return times(ms);
         }},
        {"month ends",
         [](auto&) {
           std::vector<std::optional<std::int64_t>> ms;
           for (int year : {1899, 1900, 2000, 2001}) {
             for (int month = 1; month <= 12; ++month) {
               // Every month is treated as kMonth long, with a day 31, February included, so the
               // rows sit on the last millisecond of a month, on the start of its last day and on
               // the first moment of the next. 43200000 ms is twelve hours; the extra 7 ms keep
               // that row off a whole second.
               const std::int64_t start = datetime_t(year, month, 1, 0, 0, 0, 0).value();
               ms.push_back(start + kMonth - 1);  // day 31, 23:59:59.999
               ms.push_back(start + 30 * kDay);   // day 31, 00:00
               ms.push_back(start + kMonth);      // the next month's first
               ms.push_back(start + 29 * kDay + 43200000 + 7);  // day 30 at noon
             }
           }
           return times(ms);
         }},
        {"nulls between values", [](auto&) { return times({60000, std::nullopt, 120000, std::nullopt, std::nullopt, 180000}); }},
        {"equal values", [](auto&) { return times(std::vector<std::optional<std::int64_t>>(500, 3 * kYear + 17)); }},
        {"whole seconds before 1900", [](auto&) { return times({-2000, -1000, -86400000, -kYear, -3 * kYear - 1000}); }},
        {"far from 1900", [](auto&) { return times({-1899 * kYear, 8099 * kYear + 123, 0, -1899 * kYear + 1}); }},
        {"random milliseconds around 1900",
         [](auto& rng) {
           std::uniform_int_distribution<std::int64_t> value(-100 * kYear, 100 * kYear);
           std::vector<std::optional<std::int64_t>> ms;
           for (int i = 0; i < 1000; ++i) ms.push_back(value(rng));
           return withNulls(times(ms), rng, 10);
         }},
        {"a sorted day of minutes",
         [](auto& rng) {
           std::vector<std::optional<std::int64_t>> ms;
           std::int64_t v = datetime_t(2001, 1, 1, 0, 0, 0, 0).value();
           // Steps of 0, 1 or 2 minutes: a sorted column with about a third of its rows repeated.
           // All are whole minutes, so both parameter sets must read back the same values.
           for (int i = 0; i < 1000; ++i) ms.push_back(v += 60000 * static_cast<std::int64_t>(rng() % 3));
           return times(ms);
         }},
    };
  }
};

// ---------------------------------------------------------------------------
// RANGE
// ---------------------------------------------------------------------------

blob_t range(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Sixteen bytes: start and end of the first interval, then start and end of the second.
  const std::uint32_t v[4] = {a, b, c, d};
  return blob_t(v, 16);
}

std::uint32_t valueAt(const blob_t& buffer, int k) {
  std::uint32_t v;
  // Copied out because a byte buffer promises no alignment for a 32-bit read. k runs from 0 to 3,
  // and the caller must have ruled out an empty buffer, as readBackOf does.
  std::memcpy(&v, buffer.data() + 4 * k, 4);
  return v;
}

struct RangeKind {
  using Value = blob_t;
  using Coder = zefdb_utils::VekRangeCompressor;
  static constexpr const char* kName = "RANGE";
  static constexpr Layout kLayouts[] = {Layout::v9x, Layout::v2};
  // The start value that marks an interval as absent under the first parameter set. Under the
  // other two it is an ordinary number and must come back as such.
  static constexpr std::uint32_t E = 0xFFFFFFFF;

  static const std::vector<Parameters>& parameters() {
    static const std::vector<Parameters> all{
        {"empty value 0xFFFFFFFF", [](zefdb_utils::VekParamSet& s) { s.intNullValue = std::int64_t(0x80000000FFFFFFFF); }},
        {"empty value 0", [](zefdb_utils::VekParamSet& s) { s.intNullValue = std::int64_t(0x8000000000000000); }},
        {"no empty value", [](zefdb_utils::VekParamSet& s) { s.intNullValue = 0x7FFFFFFFFFFFFFFF; }},
    };
    return all;
  }

  static std::optional<std::uint32_t> emptyValueOf(const zefdb_utils::VekParamSet& s) {
    // The sign bit says whether there is an empty value at all, and the low 32 bits are that
    // value: 0x80000000FFFFFFFF gives 0xFFFFFFFF, 0x8000000000000000 gives 0, and the positive
    // 0x7FFFFFFFFFFFFFFF gives none.
    if (s.intNullValue >= 0) return std::nullopt;
    return static_cast<std::uint32_t>(s.intNullValue);
  }

  static zefdb::RangeValue readBackOf(const std::optional<blob_t>& row, std::optional<std::uint32_t> empty) {
    zefdb::RangeValue value;
    // A null and an empty buffer both become a value without intervals, and so does a row with
    // both starts equal to the empty value. The stream does not tell these apart, so the check
    // must not either.
    if (!row || row->isEmpty()) return value;
    const std::uint32_t a = valueAt(*row, 0), b = valueAt(*row, 1), c = valueAt(*row, 2), d = valueAt(*row, 3);
    // The start alone decides. With 0xFFFFFFFF as the empty value, range(E, 5, 7, 9) keeps (7, 9)
    // and its 5 is not expected back.
    if (!(empty && a == *empty)) value.first = zefdb::RangeInterval{a, b};
    if (!(empty && c == *empty)) value.second = zefdb::RangeInterval{c, d};
    return value;
  }

  // Without an empty value a column must hold none.
  static bool takes(const Column<blob_t>& column, const Parameters& parameters) {
    zefdb_utils::VekParamSet s;
    parameters.set(s);
    const auto empty = emptyValueOf(s);
    // The first row without intervals settles it: the column is taken if the parameters name an
    // empty value, and skipped if not. Under "no empty value" E counts as a number, so just nulls
    // and empty buffers cause a skip.
    for (const auto& row : column)
      if (readBackOf(row, empty) == zefdb::RangeValue{}) return empty.has_value();
    return true;
  }

  static TypedForms<blob_t> typedForms(const Column<blob_t>& column) {
    TypedForms<blob_t> forms;
    // An empty buffer stands in for a null. Both are the same empty value to this coder, so unlike
    // DATETIME the array form also serves columns with nulls.
    forms.emplace_back("buffer array", std::make_unique<ArrayColumn<blob_t>>(column, blob_t()));
    return forms;
  }

  static void expectReadBack(const Bytes& stream, const Column<blob_t>& column, Layout layout, const Coder& coder,
                             const std::string& where) {
    const auto decoded = zefdb::decodeRangeColumn(stream, column.size(), readerLayout(layout));
    ASSERT_EQ(decoded.size(), column.size()) << where;
    const auto empty = emptyValueOf(coder);
    for (std::size_t i = 0; i < column.size(); ++i)
      ASSERT_TRUE(decoded[i] == readBackOf(column[i], empty)) << where << ", row " << i;
  }

  // Values near each other, or anywhere, with some empty values and absent
  // intervals; empty values come in runs of random lengths.
  static Column<blob_t> randomRanges(std::mt19937_64& rng, std::size_t n, int emptyPercent, int absentPercent,
                                     std::uint32_t spread = 0) {
    Column<blob_t> column;
    std::uint32_t base = static_cast<std::uint32_t>(rng());
    while (column.size() < n) {
      // One draw decides the sort of row by its size and the variant by its parity: odd gives a
      // null or an absent first interval, even an empty buffer or an absent second one.
      const int roll = static_cast<int>(rng() % 100);
      if (roll < emptyPercent) {
        // The percentage is a chance per draw, but a hit adds 1 to 12 rows, so the share of empty
        // rows is higher: at 20 percent about 62 rows in 100 are empty.
        column.insert(column.end(), 1 + rng() % 12, roll % 2 ? std::nullopt : std::optional(blob_t()));
        continue;
      }
      std::uint32_t v[4];
      // A spread of 0 means any 32-bit number. Otherwise the four numbers lie within `spread`
      // above a base that climbs by a quarter of it per row, and sums past 2^32 wrap round. An end
      // may be below its start.
      for (auto& x : v) x = spread ? base + static_cast<std::uint32_t>(rng() % spread) : static_cast<std::uint32_t>(rng());
      base += spread / 4;
      if (roll < emptyPercent + absentPercent) v[roll % 2 ? 0 : 2] = E;
      column.push_back(range(v[0], v[1], v[2], v[3]));
    }
    // The last run of empty rows may pass n by up to 11, so the surplus is cut off.
    column.resize(n);
    return column;
  }

  static Column<blob_t> random(std::mt19937_64& rng) {
    const std::uint32_t spread = rng() % 2 ? 0 : 1 + static_cast<std::uint32_t>(rng() % 100000);
    return randomRanges(rng, 1 + rng() % 1500, static_cast<int>(rng() % 4) * 10, static_cast<int>(rng() % 3) * 10,
                        spread);
  }

  static std::vector<Shape<blob_t>> shapes() {
    return {
        {"no rows", [](auto&) { return Column<blob_t>{}; }},
        {"one value", [](auto&) { return Column<blob_t>{range(10, 20, 40, 45)}; }},
        {"one empty", [](auto&) { return Column<blob_t>{std::nullopt}; }},
        {"all empty",
         [](auto&) { return Column<blob_t>{std::nullopt, blob_t(), range(E, 1, E, 2), std::nullopt}; }},
        {"the example", [](auto&) { return Column<blob_t>{range(10, 20, 40, 45), std::nullopt, range(E, 0, 50, 52)}; }},
        {"absent intervals",
         [](auto&) {
           // What is absent depends on the parameters. The last row, with both starts at 0, is an
           // empty row when the empty value is 0 and two full-width intervals otherwise.
           return Column<blob_t>{range(E, 5, 7, 9), range(1, 2, E, 3), range(E, E, 8, 8), range(4, 4, E, E),
                                 range(0, 0xFFFFFFFF, 0, 0xFFFFFFFF)};
         }},
        {"wrapping numbers",
         [](auto&) {
           // Ends below their starts: end minus start in 32 bits is 2 for the first interval and
           // 0xFFFFFFFF for the second, so lengths must be handled with wrap-around to bring these
           // rows back.
           return Column<blob_t>{range(0xFFFFFFFE, 0, 0x80000000, 0x7FFFFFFF), range(0, 0, 0, 0),
                                 range(0x7FFFFFFF, 0x80000000, 1, 0xFFFFFFFE)};
         }},
        {"long runs of empty values",
         [](auto&) {
           Column<blob_t> column;
           // Runs of 20 to 49 nulls with a single value after each, longer than the runs of at
           // most 12 that randomRanges adds at a time.
           for (std::uint32_t run = 0; run < 30; ++run) {
             column.insert(column.end(), 20 + run, std::nullopt);
             column.push_back(range(run, run + 10, run + 3, run + 4));
           }
           return column;
         }},
        {"empty values apart", [](auto&) {
           Column<blob_t> column;
           // The opposite extreme: nulls on every odd row, so no run of them is longer than one.
           // Row 0 is all zeros, which makes it empty too when the empty value is 0.
           for (std::uint32_t i = 0; i < 300; ++i)
             column.push_back(i % 2 ? std::nullopt : std::optional(range(i, 2 * i, 3 * i, 4 * i)));
           return column;
         }},
        {"random", [](auto& rng) { return randomRanges(rng, 1000, 0, 0); }},
        {"random with empty values and absent intervals", [](auto& rng) { return randomRanges(rng, 1000, 20, 20); }},
        {"sorted identifiers with spans",
         [](auto& rng) {
           Column<blob_t> column;
           std::uint32_t id = 3000000;
           for (int i = 0; i < 1000; ++i) {
             id += 1 + static_cast<std::uint32_t>(rng() % 40);
             column.push_back(range(id, id + static_cast<std::uint32_t>(rng() % 100000), E, E));
           }
           return column;
         }},
    };
  }
};

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

template <typename Kind>
class ValueRoundTrip : public testing::Test {};

using Kinds = testing::Types<DoubleKind, FixedKind, DateTimeKind, RangeKind>;
// Gives the typed suites readable names, ValueRoundTrip/DOUBLE instead of ValueRoundTrip/0, which
// also sets them apart from the plain ValueRoundTrip tests below.
class KindNames {
 public:
  template <typename Kind>
  static std::string GetName(int) {
    return Kind::kName;
  }
};
TYPED_TEST_SUITE(ValueRoundTrip, Kinds, KindNames);

TYPED_TEST(ValueRoundTrip, Shapes) {
  for (const auto& shape : TypeParam::shapes()) {
    // Seeded anew for each shape, so adding or moving a shape leaves the random rows of the others
    // as they were.
    std::mt19937_64 rng(1923);
    expectRoundTrips<TypeParam>(shape.make(rng), shape.name);
  }
}

TYPED_TEST(ValueRoundTrip, RandomColumns) {
  for (std::uint64_t trial = 1; trial <= 60; ++trial) {
    std::mt19937_64 rng(trial);
    expectRoundTrips<TypeParam>(TypeParam::random(rng), "random, trial " + std::to_string(trial));
    // EXPECT failures do not stop a test, so this ends it after the first bad column. The trial
    // number is the seed: it is enough to rebuild that column.
    if (this->HasFailure()) FAIL() << "failing trial: " << trial;
  }
}

// The real columns of the benchmark, in blocks of 1000 rows as the
// pipeline cuts them, in every layout and parameter set of the kind.
template <typename Value>
void expectBlockRoundTrips(const std::vector<Value>& values, const std::string& what,
                           const std::function<void(const Column<Value>&, const std::string&)>& roundTrip) {
  // An empty input would skip the loop and pass without testing anything.
  ASSERT_FALSE(values.empty()) << what;
  for (std::size_t start = 0; start < values.size(); start += kBlockRows) {
    // The last block may be short: 2500 rows give blocks of 1000, 1000 and 500. Callers name Value
    // explicitly, because it cannot be deduced from a lambda passed as the std::function.
    const std::size_t end = std::min(values.size(), start + kBlockRows);
    roundTrip(Column<Value>(values.begin() + start, values.begin() + end), what + ", rows " + std::to_string(start));
  }
}

TEST(ValueRoundTrip, RealColumnsInBlocks) {
  const PointCoordinates cities = readPointCoordinates("cities.geojsonl");
  const std::vector<double> population = readNumberColumn({"cities.geojsonl", "population"});
  const std::vector<double> hours = readNumberColumn({"flights.geojsonl", "time"});
  for (const auto& [name, values] : {std::pair{"x", cities.x}, {"y", cities.y}, {"population", population},
                                     {"time", hours}}) {
    expectBlockRoundTrips<double>(values, name, [](const auto& block, const std::string& what) {
      expectRoundTrips<DoubleKind>(block, what);
    });
    if (std::string(name) == "x" || std::string(name) == "y") {
      expectBlockRoundTrips<double>(values, name, [](const auto& block, const std::string& what) {
        // Calls expectRoundTrip directly, so takes() is not asked: a coordinate block that the
        // FIXED coder refused would be a failure here, not a skip.
        for (Layout layout : FixedKind::kLayouts) {
          const Parameters micro{"precision 6", [](zefdb_utils::VekParamSet& s) { s.precision = 6; }};
          expectRoundTrip<FixedKind>(block, layout, micro, what);
        }
      });
    }
  }
  // The flights' hours after 2001-01-01 00:00, to the millisecond.
  const std::int64_t start = datetime_t(2001, 1, 1, 0, 0, 0, 0).value();
  std::vector<datetime_t> flights;
  // Rounded to the nearest millisecond, so 1.5 hours adds 5,400,000 ms and a product a hair under
  // a whole number is not cut down.
  for (double h : hours) flights.push_back(at(start + std::llround(h * 3600000)));
  expectBlockRoundTrips<datetime_t>(flights, "flights", [](const auto& block, const std::string& what) {
    expectRoundTrips<DateTimeKind>(block, what);
  });
  // (cityId, cityId + population) as the first interval, the second absent.
  const std::vector<std::int64_t> ids = readDataColumn({"cities.geojsonl", "cityId"});
  std::vector<blob_t> ranges;
  // Pairs ids[i] with population[i], which holds because both columns are read from the same file
  // in the same row order. The end is summed in 32 bits.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto id = static_cast<std::uint32_t>(ids[i]);
    ranges.push_back(range(id, id + static_cast<std::uint32_t>(population[i]), RangeKind::E, RangeKind::E));
  }
  expectBlockRoundTrips<blob_t>(ranges, "cityId ranges", [](const auto& block, const std::string& what) {
    expectRoundTrips<RangeKind>(block, what);
  });
}

// The line and point coders embed a DOUBLE coder for their M values: its
// header and values sit inside their streams, the mode chosen without the
// table costs.
TEST(ValueRoundTrip, EmbeddedDoubleCoder) {
  for (std::uint64_t trial = 1; trial <= 40; ++trial) {
    std::mt19937_64 rng(trial);
    const Column<double> column = DoubleKind::random(rng);
    std::vector<double> values;
    // The embedded coder is given a bare array of doubles, so a null has to travel as NaN.
    for (const auto& v : column) values.push_back(v.value_or(std::nan("")));
    zefdb_utils::VekDblCompressor coder;
    // Odd trials use 15, where the bits can be compared. Even ones use 1 + trial % 14, which gives
    // the odd precisions from 1 to 13: trial 2 gives 3 and trial 14 gives 1.
    coder.precision = trial % 2 ? 15 : static_cast<std::uint32_t>(1 + trial % 14);
    StreamPtr stream = newStream(false);
    stream->allocate(64 * 1024);
    // The coder writes through this plain pointer, so the stream has to be set before the calls
    // below and outlive them. analyse() comes first, since the header and the values depend on
    // what it finds.
    coder.stream = stream.get();
    coder.analyse(values.data(), static_cast<std::uint32_t>(values.size()));
    // Three bits put the header off a byte boundary, and the single bit between header and values
    // shows that the two can be written apart. A coder that assumed byte alignment or adjacency
    // would fail the read below.
    stream->putBits(5, 3);  // the embedder's own bits before
    coder.writeHeader();
    stream->putBits(1, 1);
    coder.writeValues();
    stream->finish();
    const Bytes written = finishedBytes(*stream);
    const std::string what = "trial " + std::to_string(trial);
    try {
      zefdb::BitReader in(written, "embedded DOUBLE coder");
      ASSERT_EQ(in.getBits(3), 5u) << what;
      // Constructing the decoder reads the header and must stop exactly at its end, or the marker
      // bit that follows would not read as 1.
      zefdb::DoubleDecoder decoder(in);
      ASSERT_EQ(in.getBits(1), 1u) << what;
      for (std::size_t i = 0; i < values.size(); ++i) {
        // One call per row, nulls included and in row order, as the decoder moves along the shared
        // reader. Below precision 15 just the presence of a value is checked here; rounded values
        // are compared in DoubleKind::expectReadBack.
        const std::optional<double> v = decoder.decodeNext(in);
        if (std::isnan(values[i])) {
          ASSERT_FALSE(v.has_value()) << what << ", row " << i;
        } else if (coder.precision == 15) {
          ASSERT_TRUE(v.has_value()) << what << ", row " << i;
          ASSERT_EQ(std::bit_cast<std::uint64_t>(*v), std::bit_cast<std::uint64_t>(values[i])) << what << ", row " << i;
        } else {
          ASSERT_TRUE(v.has_value()) << what << ", row " << i;
        }
      }
      // Less than a byte may remain, the padding of the last one. More would mean that the reader
      // used fewer bits than the coder wrote.
      EXPECT_LT(in.bitsLeft(), 8u) << what;
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": " << e.what();
    }
  }
}

}  // namespace
