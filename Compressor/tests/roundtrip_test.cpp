// Round trips of the integer column compressors through the container's
// reader (platform/rereri), which is written from the layout comments
// alone: what one side gets wrong the other cannot decode. One harness over
// a table of kinds x layouts x column shapes, each column given in every
// input form the kind reads and with more than one null value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Compressor/numlen.h"
#include "Compressor/rlenumlen.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/rlenumlen_reader.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"
#include "testsupport/streams.h"

using namespace testsupport;

namespace {

constexpr std::int64_t kDefaultNull = std::numeric_limits<std::int64_t>::max();
// The random source of the shapes.
constexpr std::uint64_t kTrial = 1923;

// ---------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------

using Decoder = Values (*)(std::span<const std::uint8_t>, std::size_t, zefdb::NumlenStreamOptions);

struct IntegerKind {
  const char* name;
  std::uint32_t bits;
  // The 32-bit kinds read the null flags behind a typed array; the 64-bit
  // kinds read their array as plain values.
  bool readsNullFlags;
  // A run-length kind: its column holds at least one value, and its runs
  // are maximal.
  bool runs;
  zefdb_utils::IVekCompressor* (*make)();
  Decoder decode;
};

void PrintTo(const IntegerKind& kind, std::ostream* out) { *out << kind.name; }

template <typename T>
zefdb_utils::IVekCompressor* make() {
  return new T;
}

// An RLE column both ways: whole, by its runs, and through the column
// decoder that reads block after block (its fills of runs and its loop for
// runs of one value each), which must agree.
Values decodeRlenumlenBothWays(std::span<const std::uint8_t> stream, std::size_t count,
                               zefdb::NumlenStreamOptions options) {
  const Values whole = zefdb::decodeRlenumlenColumn(stream, count, options);
  std::vector<std::int64_t> values(count, -7);
  std::vector<std::uint8_t> nulls(count, 7);
  zefdb::RlenumlenColumnDecoder(options).decode(stream, values, nulls);
  for (std::size_t i = 0; i < count; ++i) {
    if (nulls[i] > 1 || (nulls[i] ? whole[i].has_value() || values[i] != 0 : whole[i] != values[i]))
      throw std::runtime_error("the column decoder differs at row " + std::to_string(i));
  }
  return whole;
}

const IntegerKind kKinds[] = {
    {"NUMLEN32", 32, true, false, make<zefdb_utils::VekNL32compressor>, zefdb::decodeNumlenColumn},
    {"NUMLEN64", 64, false, false, make<zefdb_utils::VekNL64compressor>, zefdb::decodeNumlenColumn},
    {"RLENUMLEN", 32, true, true, make<zefdb_utils::VekRleNL32compressor>, decodeRlenumlenBothWays},
    {"RLENUMLEN64", 64, false, true, make<zefdb_utils::VekRleNL64compressor>, decodeRlenumlenBothWays},
};

// ---------------------------------------------------------------------------
// The harness
// ---------------------------------------------------------------------------

template <typename Int>
Bytes compressColumn(const IntegerKind& kind, const Column<Int>& column, InputForm form, Layout layout,
                     std::int64_t nullValue) {
  CompressorPtr coder(kind.make());
  coder->getParamSet()->intNullValue = nullValue;
  std::vector<Int> plain = presentValues(column);
  zefdb_utils::CGenTypeAccessor<Int> array(plain.data(), static_cast<std::uint32_t>(plain.size()));
  VariantColumn cells = VariantColumn::of(column);
  FlaggedArrayAccessor<Int> flagged(column);
  zefdb_utils::IVekDataAccessor* accessor = &cells;
  if (form == InputForm::flaggedArray) accessor = &flagged;
  if (form == InputForm::plainArray) accessor = &array;
  return compressed(*coder, accessor, layout);
}

// What the reader must give back. V2 has no nulls of its own: with nulls in
// the column every value equal to the null value reads as null.
template <typename Int>
Values readBackAs(const Column<Int>& column, Layout layout, std::int64_t nullValue) {
  const bool anyNull = hasNulls(column);
  Values expected;
  for (const auto& v : column) {
    const bool isNull = !v || (layout == Layout::v2 && anyNull && *v == static_cast<Int>(nullValue));
    expected.push_back(isNull ? std::nullopt : std::optional<std::int64_t>(*v));
  }
  return expected;
}

// The maximal runs of a column (a null and a value equal to the null value
// stay apart), with their values as the reader gives them.
template <typename Int>
std::vector<zefdb::RleRun> runsOf(const Column<Int>& column, const Values& readBack) {
  std::vector<zefdb::RleRun> runs;
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (i > 0 && column[i] == column[i - 1])
      ++runs.back().length;
    else
      runs.push_back({readBack[i], 1});
  }
  return runs;
}

// Every input form writes the same stream, which reads back as the column,
// in both layouts; in V2 also with the null value 0, which a column with
// nulls then shares with its zeros.
template <typename Int>
void expectRoundTripOf(const IntegerKind& kind, const Column<Int>& column, const std::string& what) {
  std::vector<InputForm> forms{InputForm::variants};
  if (kind.readsNullFlags) forms.push_back(InputForm::flaggedArray);
  if (!hasNulls(column)) forms.push_back(InputForm::plainArray);
  const zefdb::NumlenWidth width = kind.bits == 32 ? zefdb::NumlenWidth::bits32 : zefdb::NumlenWidth::bits64;
  for (Layout layout : kLayouts) {
    for (std::int64_t nullValue : {kDefaultNull, std::int64_t(0)}) {
      // The 9.x layout does not read it, nor V2 without nulls.
      if (nullValue == 0 && (layout == Layout::v9x || !hasNulls(column))) continue;
      const std::string where =
          what + ", " + kind.name + ", " + layoutName(layout) + (nullValue == 0 ? ", null value 0" : "");
      const Bytes stream = compressColumn(kind, column, forms[0], layout, nullValue);
      for (std::size_t f = 1; f < forms.size(); ++f) {
        EXPECT_EQ(compressColumn(kind, column, forms[f], layout, nullValue), stream)
            << where << ": " << inputFormName(forms[f]) << " differs from " << inputFormName(forms[0]);
      }
      const zefdb::NumlenStreamOptions options{width, readerLayout(layout)};
      const Values expected = readBackAs(column, layout, nullValue);
      try {
        const Values decoded = kind.decode(stream, column.size(), options);
        ASSERT_EQ(decoded.size(), expected.size()) << where;
        for (std::size_t i = 0; i < expected.size(); ++i)
          ASSERT_EQ(decoded[i], expected[i]) << where << ", row " << i << " of " << expected.size();
        if (kind.runs) {
          zefdb::BitReader in(stream, "RLE column");
          EXPECT_EQ(zefdb::readRleRuns(in, column.size(), options), runsOf(column, expected)) << where;
        }
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
      }
    }
  }
}

// The values narrowed to the kind's width.
void expectRoundTrip(const IntegerKind& kind, const Values& values, const std::string& what) {
  if (kind.runs && values.empty()) return;  // refused, see RleNumLen.ColumnWithoutValuesIsRefused
  if (kind.bits == 32)
    expectRoundTripOf(kind, narrow<std::int32_t>(values), what);
  else
    expectRoundTripOf(kind, values, what);
}

// ---------------------------------------------------------------------------
// Column shapes
// ---------------------------------------------------------------------------

struct Shape {
  const char* name;
  // wide: values of the full 64-bit range, else of 32 bits.
  std::function<Values(std::mt19937_64&, bool wide)> make;
};

std::int64_t minOf(bool wide) { return wide ? std::numeric_limits<std::int64_t>::min() : INT32_MIN; }
std::int64_t maxOf(bool wide) { return wide ? std::numeric_limits<std::int64_t>::max() : INT32_MAX; }

Values uniform(std::mt19937_64& rng, std::size_t n, std::int64_t low, std::int64_t high, int nullPercent) {
  std::uniform_int_distribution<std::int64_t> value(low, high);
  Values column;
  for (std::size_t i = 0; i < n; ++i) {
    std::int64_t v = value(rng);
    column.push_back(static_cast<int>(rng() % 100) < nullPercent ? std::nullopt : std::optional(v));
  }
  return column;
}

Values repeated(const Values& pattern, std::size_t times) {
  Values column;
  for (std::size_t i = 0; i < times; ++i) column.insert(column.end(), pattern.begin(), pattern.end());
  return column;
}

// Runs of random lengths in [1, maxLength], each of a value from `pick` or,
// nullPercent of the time, null.
Values randomRuns(std::mt19937_64& rng, std::size_t runs, std::uint32_t maxLength, int nullPercent,
                  const std::function<std::int64_t()>& pick) {
  Values column;
  for (std::size_t r = 0; r < runs; ++r) {
    const std::optional<std::int64_t> value =
        static_cast<int>(rng() % 100) < nullPercent ? std::nullopt : std::optional(pick());
    column.insert(column.end(), 1 + rng() % maxLength, value);
  }
  return column;
}

// Delta differences of the classes 4L, L = 0..25, with Fibonacci counts
// (the most frequent the smallest): the delta tree would need 25 bits.
Values skewedClasses(std::mt19937_64& rng) {
  std::vector<std::int64_t> steps;
  std::uint64_t a = 1, b = 1;
  for (int L = 25; L >= 0; --L) {
    for (std::uint64_t k = 0; k < a; ++k) steps.push_back(L == 0 ? 0 : std::int64_t(1) << L);
    std::uint64_t next = a + b;
    a = b;
    b = next;
  }
  std::shuffle(steps.begin(), steps.end(), rng);
  Values column;
  std::int64_t v = 0;
  for (std::int64_t step : steps) column.push_back(v = static_cast<std::int32_t>(v + step));
  return column;
}

const Shape kShapes[] = {
    {"no rows", [](auto&, bool) { return Values{}; }},
    {"one value", [](auto&, bool wide) { return Values{wide ? std::int64_t(1) << 50 : 42}; }},
    {"one null", [](auto&, bool) { return Values{std::nullopt}; }},
    {"all null", [](auto&, bool) { return Values(10, std::nullopt); }},
    {"all equal", [](auto&, bool) { return Values(1000, std::int64_t(-77)); }},
    {"equal with nulls", [](auto&, bool) { return Values{5, std::nullopt, 5, 5, std::nullopt}; }},
    {"5 null 7", [](auto&, bool) { return Values{5, std::nullopt, 7}; }},
    {"small random", [](auto& rng, bool) { return uniform(rng, 1000, -50, 50, 0); }},
    {"full range random", [](auto& rng, bool wide) { return uniform(rng, 1000, minOf(wide), maxOf(wide), 0); }},
    {"random with nulls", [](auto& rng, bool) { return uniform(rng, 1000, 0, 1000000, 20); }},
    {"full range with nulls", [](auto& rng, bool wide) { return uniform(rng, 1000, minOf(wide), maxOf(wide), 30); }},
    {"nulls at both ends",
     [](auto& rng, bool) {
       Values column = uniform(rng, 200, -1000, 1000, 0);
       column.front() = column.back() = column[1] = std::nullopt;
       return column;
     }},
    {"extremes",
     [](auto&, bool wide) {
       return Values{minOf(wide), maxOf(wide), 0, -1, 1, minOf(wide) + 1, maxOf(wide) - 1, minOf(wide)};
     }},
    {"delta overflow", [](auto&, bool wide) { return repeated({minOf(wide), maxOf(wide)}, 50); }},
    {"alternating extremes", [](auto&, bool wide) { return repeated({maxOf(wide), minOf(wide)}, 100); }},
    {"powers of two and neighbours",
     [](auto&, bool wide) {
       Values column;
       const int bits = wide ? 63 : 31;
       for (int b = 0; b < bits; ++b) {
         const std::int64_t p = std::int64_t(1) << b;
         for (std::int64_t v : {p - 1, p, p + 1, -p - 1, -p, -p + 1}) column.push_back(v);
       }
       return column;
     }},
    {"sorted identifiers",
     [](auto& rng, bool) {
       Values column;
       std::int64_t v = 3000000;
       for (int i = 0; i < 1000; ++i) column.push_back(v += 1 + static_cast<std::int64_t>(rng() % 40));
       return column;
     }},
    {"values equal to the null values",
     [](auto&, bool) { return Values{-1, 0, std::numeric_limits<std::int32_t>::max(), std::nullopt, 0, -1}; }},
    {"runs of values equal to the null values",
     [](auto&, bool) {
       return Values{0, 0, -1, -1, std::nullopt, INT32_MAX, INT32_MAX, std::nullopt, 0, kDefaultNull};
     }},
    {"skewed classes", [](auto& rng, bool) { return skewedClasses(rng); }},
    {"alternating values", [](auto&, bool) { return repeated({3, 4}, 500); }},
    {"alternating value and null", [](auto&, bool) { return repeated({5, std::nullopt}, 300); }},
    {"nulls inside and around runs",
     [](auto&, bool) {
       Values column{std::nullopt, std::nullopt};
       for (const Values& part : {Values(5, 7), Values{std::nullopt}, Values(3, 7), Values(4, std::nullopt),
                                  Values{8}, Values(2, 7), Values{std::nullopt}})
         column.insert(column.end(), part.begin(), part.end());
       return column;
     }},
    {"random runs of few values",
     [](auto& rng, bool) { return randomRuns(rng, 300, 40, 15, [&] { return std::int64_t(rng() % 7) - 3; }); }},
    {"random runs of any value",
     [](auto& rng, bool wide) {
       std::uniform_int_distribution<std::int64_t> value(minOf(wide), maxOf(wide));
       return randomRuns(rng, 500, 10, 10, [&] { return value(rng); });
     }},
    {"random single values", [](auto& rng, bool) { return randomRuns(rng, 800, 1, 0, [&] { return rng() % 1000; }); }},
    {"run lengths at class boundaries",
     [](auto&, bool) {
       Values column;
       for (std::uint32_t k = 1; k <= 16; ++k)
         for (std::uint32_t length : {(1u << k) - 1, 1u << k, (1u << k) + 1})
           column.insert(column.end(), length, std::int64_t(column.size() % 3));
       return column;
     }},
    {"a run over the whole column", [](auto&, bool) { return Values(1 << 17, std::int64_t(9)); }},
    {"a run all but one value long",
     [](auto&, bool) {
       Values column((1 << 17) - 1, std::nullopt);
       column.push_back(9);
       return column;
     }},
};

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

// One instance per kind.
class KindRoundTrip : public testing::TestWithParam<IntegerKind> {};

INSTANTIATE_TEST_SUITE_P(Kinds, KindRoundTrip, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<IntegerKind>& info) { return info.param.name; });

TEST_P(KindRoundTrip, Shapes) {
  const IntegerKind& kind = GetParam();
  for (const Shape& shape : kShapes) {
    for (bool wide : {false, true}) {
      if (wide && kind.bits == 32) continue;
      std::mt19937_64 rng(kTrial);
      expectRoundTrip(kind, shape.make(rng, wide), std::string(shape.name) + (wide ? " (64-bit range)" : ""));
    }
  }
}

TEST_P(KindRoundTrip, RandomColumns) {
  for (std::uint64_t trial = 1; trial <= 300; ++trial) {
    std::mt19937_64 rng(trial);
    const std::size_t n = 1 + rng() % 1500;
    const int bits = 1 + static_cast<int>(rng() % 32);
    const std::int64_t span = bits >= 32 ? INT32_MAX : (std::int64_t(1) << bits) - 1;
    const std::int64_t centre = static_cast<std::int32_t>(rng());
    Values values = uniform(rng, n, -span, span, static_cast<int>(rng() % 4) * 10);
    for (auto& v : values)
      if (v) *v = static_cast<std::int32_t>(*v + centre);
    expectRoundTrip(GetParam(), values, "random, trial " + std::to_string(trial));
    if (HasFailure()) FAIL() << "failing trial: " << trial;
  }
}

TEST_P(KindRoundTrip, RandomRunColumns) {
  for (std::uint64_t trial = 1; trial <= 200; ++trial) {
    std::mt19937_64 rng(trial);
    const std::uint32_t spread = 1 + static_cast<std::uint32_t>(rng() % 1000);
    const std::int64_t centre = static_cast<std::int32_t>(rng());
    Values values = randomRuns(rng, 1 + rng() % 300, 1 + rng() % 60, static_cast<int>(rng() % 4) * 10,
                               [&] { return static_cast<std::int32_t>(centre + rng() % spread); });
    expectRoundTrip(GetParam(), values, "random runs, trial " + std::to_string(trial));
    if (HasFailure()) FAIL() << "failing trial: " << trial;
  }
}

// The real integer columns in blocks of 1000 rows, as the pipeline cuts
// them, as they come and sorted (whose blocks are runs).
TEST_P(KindRoundTrip, RealColumnsInBlocks) {
  for (const DataColumn& source : kDataColumns) {
    std::vector<std::int64_t> values = readDataColumn(source);
    ASSERT_FALSE(values.empty()) << source.property;
    for (bool sorted : {false, true}) {
      if (sorted) std::sort(values.begin(), values.end());
      for (std::size_t start = 0; start < values.size(); start += 1000) {
        const std::size_t end = std::min(values.size(), start + 1000);
        const Values block(values.begin() + start, values.begin() + end);
        const std::string what =
            std::string(source.property) + (sorted ? " sorted" : "") + ", rows " + std::to_string(start);
        expectRoundTrip(GetParam(), block, what);
      }
    }
  }
}

// Fault: without the length limit the delta tree of this column needs a
// 25-bit code, which the code entry cannot hold.
TEST(RoundTrip, SkewedColumnUsesCodesOf24Bits) {
  std::mt19937_64 rng(7);
  const Values values = skewedClasses(rng);
  const std::vector<std::int32_t> plain = presentValues(narrow<std::int32_t>(values));
  zefdb_utils::VekNL32compressor coder;
  coder.analyse(plain.data(), static_cast<std::uint32_t>(plain.size()));
  ASSERT_FALSE(coder.useOffset);
  EXPECT_EQ(coder.chosenTree->getMaxCodeLength(), 24u);
  expectRoundTrip(kKinds[0], values, "skewed");
}

// The runs of the longest column a count can hold, 2^32 - 1 values, whose
// lengths - 1 lie above the 32-bit sign: handed to the coder run by run, as
// no column of that size fits a test.
class GivenRuns final : public zefdb_utils::RunSource<std::int32_t> {
 public:
  explicit GivenRuns(std::vector<zefdb_utils::Run<std::int32_t>> runs) : runs_(std::move(runs)) {}
  bool nextRun(zefdb_utils::Run<std::int32_t>& run) override {
    if (next_ == runs_.size()) return false;
    run = runs_[next_++];
    return true;
  }

 private:
  std::vector<zefdb_utils::Run<std::int32_t>> runs_;
  std::size_t next_ = 0;
};

class RunsCoder : public zefdb_utils::VekRleNL32compressor {
 public:
  using VekRleNL32compressor::compressRuns;
};

TEST(RoundTrip, LongestRuns) {
  constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
  using Given = std::vector<zefdb_utils::Run<std::int32_t>>;
  const Given cases[] = {
      {{true, 0, kMost}},
      {{false, 0, kMost}},
      {{true, 5, 0x80000000u}, {true, 6, kMost - 0x80000000u}},
      {{false, 0, 1}, {true, -2, kMost - 2}, {false, 0, 1}},
  };
  for (const Given& given : cases) {
    std::vector<zefdb::RleRun> expected;
    for (const auto& run : given)
      expected.push_back({run.present ? std::optional<std::int64_t>(run.value) : std::nullopt, run.length});
    for (Layout layout : kLayouts) {
      RunsCoder coder;
      GivenRuns runs(given);
      StreamPtr stream = newStream(layout);
      coder.compressRuns(runs, kMost, layout, stream.get());
      const Bytes written = finishedBytes(*stream);
      const std::string what = std::to_string(given.size()) + " runs, " + layoutName(layout);
      try {
        zefdb::BitReader in(written, "RLENUMLEN column");
        const zefdb::NumlenStreamOptions options{zefdb::NumlenWidth::bits32, readerLayout(layout)};
        EXPECT_EQ(zefdb::readRleRuns(in, kMost, options), expected) << what;
      } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what() << "\nstream: " << toHex(written);
      }
    }
  }
}

}  // namespace
