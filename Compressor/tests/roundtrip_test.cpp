// Round trips through the container's reader (platform/rereri), which is
// written from the layout comments alone: what one side gets wrong the
// other cannot decode. One table of column shapes, run for every kind,
// layout and input form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Compressor/grid.h"
#include "Compressor/hufftree.h"
#include "Compressor/numlen.h"
#include "Compressor/tests/data_columns.h"
#include "Compressor/tests/test_support.h"
#include "platform/rereri/hufftree_reader.h"
#include "platform/rereri/numlen_reader.h"

using namespace compressor_test;
using zefdb_utils::HuffTree;
using zefdb_utils::TableForm;

namespace {

// ---------------------------------------------------------------------------
// Huffman tables
// ---------------------------------------------------------------------------

// The code of every leaf as the table describes it: bit d is the branch
// taken at depth d.
std::vector<std::uint32_t> codesOf(const zefdb::HuffmanTable& table, std::uint32_t symbols) {
  std::vector<std::uint32_t> codes(symbols, 0);
  std::function<void(std::uint32_t, std::uint32_t, std::uint32_t)> walk = [&](std::uint32_t child, std::uint32_t bits,
                                                                              std::uint32_t depth) {
    if (child & zefdb::HuffmanTable::kLeaf) {
      codes.at(table.symbols.at(child & ~zefdb::HuffmanTable::kLeaf)) = depth << 24 | bits;
      return;
    }
    walk(table.inner.at(child)[0], bits, depth + 1);
    walk(table.inner.at(child)[1], bits | 1u << depth, depth + 1);
  };
  if (table.inner.empty()) {
    if (!table.symbols.empty()) codes.at(table.symbols[0]) = 0;
  } else {
    walk(0, 0, 0);
  }
  return codes;
}

struct TableRead {
  std::vector<std::uint32_t> codes;
  std::size_t bits;
};

constexpr TableForm kTableForms[] = {TableForm::index, TableForm::flags, TableForm::varSymbols};
const char* tableFormName(TableForm form) {
  return form == TableForm::index ? "index form" : form == TableForm::flags ? "flag form" : "var-symbols form";
}

TableRead writeAndRead(const HuffTree& tree, std::uint32_t symbols, TableForm form) {
  StreamPtr stream = newStream(false);
  stream->allocate(64 * 1024);
  tree.writeTable(stream.get(), form);
  stream->finish();
  zefdb::BitReader in(std::span(stream->getData(), stream->getFinalLength()), "Huffman table");
  zefdb::HuffmanTable table = form == TableForm::varSymbols ? zefdb::readHuffmanTableVarSymbols(in)
                              : form == TableForm::flags    ? zefdb::readHuffmanTable(in, zefdb::ShapeForm::flags)
                                                            : zefdb::readHuffmanTable(in, zefdb::ShapeForm::index);
  return {codesOf(table, symbols), in.bitPosition()};
}

void expectTableRoundTrip(const std::vector<std::uint32_t>& freq, const std::string& what) {
  HuffTree tree;
  tree.build(freq.data(), static_cast<int>(freq.size()));
  const std::vector<std::uint32_t> codes(tree.getCodes(), tree.getCodes() + freq.size());
  for (TableForm form : kTableForms) {
    try {
      TableRead read = writeAndRead(tree, static_cast<std::uint32_t>(freq.size()), form);
      EXPECT_EQ(read.codes, codes) << what << ", " << tableFormName(form);
      EXPECT_EQ(read.bits, tree.getTableCost(form, 0)) << what << ", " << tableFormName(form);
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ", " << tableFormName(form) << ": " << e.what();
    }
  }
}

TEST(RoundTrip, HuffmanTablesWithTies) {
  expectTableRoundTrip({1, 2, 4, 8}, "worked example");
  expectTableRoundTrip({0, 5, 0}, "one leaf");
  expectTableRoundTrip({3, 3, 3, 3, 3, 3, 3}, "all equal");
  for (std::uint32_t trial = 1; trial <= 200; ++trial) {
    std::mt19937 random(trial);
    std::vector<std::uint32_t> freq(2 + random() % 300);
    // Few distinct counts, so that most leaves tie with others.
    for (auto& f : freq) f = random() % 3 == 0 ? 0 : 1 + random() % (trial % 2 ? 4 : 1000);
    expectTableRoundTrip(freq, "trial " + std::to_string(trial));
  }
}

// The length-limited trees of skewed counts are tables like any other.
TEST(RoundTrip, HuffmanTablesOfSkewedCounts) {
  for (int symbols : {25, 26, 31, 40}) {
    std::vector<std::uint32_t> freq{1, 1};
    while (static_cast<int>(freq.size()) < symbols) freq.push_back(freq[freq.size() - 1] + freq[freq.size() - 2]);
    std::mt19937 rng(symbols);
    std::shuffle(freq.begin(), freq.end(), rng);
    freq.insert(freq.begin() + 3, 0);
    expectTableRoundTrip(freq, "fibonacci " + std::to_string(symbols));
  }
}

// ---------------------------------------------------------------------------
// NUMLEN columns
// ---------------------------------------------------------------------------

template <typename Coder, typename Int>
Bytes compressColumn(const Column<Int>& column, Form form, Layout layout, std::int64_t nullValue) {
  Coder coder;
  coder.getParamSet()->intNullValue = nullValue;
  StreamPtr stream = newStream(layout);
  std::vector<Int> plain = presentValues(column);
  VariantColumn cells = VariantColumn::of(column);
  FlaggedArrayAccessor<Int> flagged(column);
  zefdb_utils::IVekDataAccessor* array = nullptr;
  if constexpr (sizeof(Int) == 4)
    array = zefdb_utils::createIntAccessor(plain.data(), plain.size());
  else
    array = zefdb_utils::createInt64Accessor(plain.data(), plain.size());
  zefdb_utils::IVekDataAccessor* accessor = form == Form::variants       ? static_cast<zefdb_utils::IVekDataAccessor*>(&cells)
                                            : form == Form::flaggedArray ? &flagged
                                                                         : array;
  coder.compress(accessor, layout, stream.get());
  array->release();
  return finishedBytes(*stream);
}

// What the reader must give back. V2 has no nulls of its own: with nulls in
// the column every value equal to the null value reads as null.
template <typename Int>
Values expectedValues(const Column<Int>& column, Layout layout, std::int64_t nullValue) {
  bool anyNull = false;
  for (const auto& v : column) anyNull |= !v.has_value();
  const Int substitute = static_cast<Int>(nullValue);
  Values expected;
  for (const auto& v : column) {
    if (!v || (layout == Layout::v2 && anyNull && *v == substitute))
      expected.push_back(std::nullopt);
    else
      expected.push_back(*v);
  }
  return expected;
}

template <typename Coder, typename Int>
void expectRoundTrip(const Column<Int>& column, Form form, Layout layout, std::int64_t nullValue,
                     const std::string& what) {
  const Bytes stream = compressColumn<Coder, Int>(column, form, layout, nullValue);
  const zefdb::NumlenStreamOptions options{sizeof(Int) == 4 ? zefdb::NumlenWidth::bits32 : zefdb::NumlenWidth::bits64,
                                           readerLayout(layout)};
  try {
    Values decoded = zefdb::decodeNumlenColumn(stream, column.size(), options);
    Values expected = expectedValues(column, layout, nullValue);
    ASSERT_EQ(decoded.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(decoded[i], expected[i]) << what << ", row " << i << " of " << expected.size();
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
  }
}

template <typename Coder, typename Int>
void roundTripAllForms(const Column<Int>& column, const std::string& what) {
  bool anyNull = false;
  for (const auto& v : column) anyNull |= !v.has_value();
  std::vector<Form> forms{Form::variants};
  if (sizeof(Int) == 4) forms.push_back(Form::flaggedArray);  // NUMLEN64 reads arrays without flags
  if (!anyNull) forms.push_back(Form::plainArray);
  for (Layout layout : kLayouts) {
    for (std::int64_t nullValue : {std::numeric_limits<std::int64_t>::max(), std::int64_t(0)}) {
      if (layout == Layout::v9x && nullValue == 0) continue;  // the 9.x layout does not read it
      Bytes first;
      for (Form form : forms) {
        const std::string where = what + ", " + layoutName(layout) + ", " + formName(form) +
                                  (nullValue == 0 ? ", null value 0" : "");
        expectRoundTrip<Coder, Int>(column, form, layout, nullValue, where);
        // Every form writes the same stream.
        Bytes bytes = compressColumn<Coder, Int>(column, form, layout, nullValue);
        if (first.empty())
          first = bytes;
        else
          EXPECT_EQ(bytes, first) << where << ": differs from " << formName(forms[0]);
      }
    }
  }
}

struct ShapeCase {
  const char* name;
  // wide: the full 64-bit range, else values of 32 bits.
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

const ShapeCase kShapes[] = {
    {"no rows", [](auto&, bool) { return Values{}; }},
    {"one row", [](auto&, bool wide) { return Values{wide ? std::int64_t(1) << 50 : 42}; }},
    {"one null row", [](auto&, bool) { return Values{std::nullopt}; }},
    {"all null", [](auto&, bool) { return Values(10, std::nullopt); }},
    {"constant", [](auto&, bool) { return Values(1000, std::int64_t(-77)); }},
    {"constant with nulls", [](auto&, bool) { return Values{5, std::nullopt, 5, 5, std::nullopt}; }},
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
    {"delta overflow",
     [](auto&, bool wide) {
       Values column;
       for (int i = 0; i < 100; ++i) column.push_back(i % 2 ? maxOf(wide) : minOf(wide));
       return column;
     }},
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
    {"skewed classes", [](auto& rng, bool) { return skewedClasses(rng); }},
};

TEST(RoundTrip, Numlen32Shapes) {
  for (const auto& shape : kShapes) {
    const std::uint64_t seed = 1923;
    std::mt19937_64 rng(seed);
    roundTripAllForms<zefdb_utils::VekNL32compressor>(narrow<std::int32_t>(shape.make(rng, false)),
                                                      std::string("NUMLEN32 ") + shape.name + ", seed 1923");
  }
}

TEST(RoundTrip, Numlen64Shapes) {
  for (const auto& shape : kShapes) {
    for (bool wide : {false, true}) {
      std::mt19937_64 rng(1923);
      roundTripAllForms<zefdb_utils::VekNL64compressor>(
          narrow<std::int64_t>(shape.make(rng, wide)),
          std::string("NUMLEN64 ") + shape.name + (wide ? " (64-bit range)" : "") + ", seed 1923");
    }
  }
}

// Fault: without the length limit the delta tree of this column needs a
// 25-bit code, which the code entry cannot hold.
TEST(RoundTrip, SkewedColumnUsesCodesOf24Bits) {
  std::mt19937_64 rng(7);
  const Column<std::int32_t> column = narrow<std::int32_t>(skewedClasses(rng));
  std::vector<std::int32_t> values = presentValues(column);
  zefdb_utils::VekNL32compressor coder;
  coder.analyse(values.data(), values.size());
  ASSERT_FALSE(coder.useOffset);
  EXPECT_EQ(coder.chosenTree->getMaxCodeLength(), 24u);
  expectRoundTrip<zefdb_utils::VekNL32compressor>(column, Form::plainArray, Layout::v9x, 0, "skewed, 9.x");
  expectRoundTrip<zefdb_utils::VekNL32compressor>(column, Form::plainArray, Layout::v2, 0, "skewed, V2");
}

TEST(RoundTrip, RandomColumnsManySeeds) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    std::mt19937_64 rng(seed);
    const std::size_t n = 1 + rng() % 1500;
    const int bits = 1 + static_cast<int>(rng() % 32);
    const std::int64_t span = bits >= 32 ? INT32_MAX : (std::int64_t(1) << bits) - 1;
    const std::int64_t centre = static_cast<std::int32_t>(rng());
    Values values = uniform(rng, n, -span, span, static_cast<int>(rng() % 4) * 10);
    for (auto& v : values)
      if (v) *v = static_cast<std::int32_t>(*v + centre);
    const std::string what = "random, seed " + std::to_string(seed);
    roundTripAllForms<zefdb_utils::VekNL32compressor>(narrow<std::int32_t>(values), "NUMLEN32 " + what);
    roundTripAllForms<zefdb_utils::VekNL64compressor>(narrow<std::int64_t>(values), "NUMLEN64 " + what);
    if (HasFailure()) FAIL() << "failing seed: " << seed;
  }
}

// The real integer columns, cut into blocks of 1000 rows as the pipeline does.
TEST(RoundTrip, RealColumnsInBlocks) {
  for (const DataColumn& source : kDataColumns) {
    const std::vector<std::int64_t> values = readDataColumn(source);
    ASSERT_FALSE(values.empty()) << source.property;
    for (std::size_t start = 0; start < values.size(); start += 1000) {
      const std::size_t end = std::min(values.size(), start + 1000);
      Values block(values.begin() + start, values.begin() + end);
      const std::string what = std::string(source.property) + " rows " + std::to_string(start);
      for (Layout layout : kLayouts) {
        expectRoundTrip<zefdb_utils::VekNL32compressor>(narrow<std::int32_t>(block), Form::variants, layout,
                                                        std::numeric_limits<std::int64_t>::max(), "NUMLEN32 " + what);
        expectRoundTrip<zefdb_utils::VekNL64compressor>(narrow<std::int64_t>(block), Form::variants, layout,
                                                        std::numeric_limits<std::int64_t>::max(), "NUMLEN64 " + what);
      }
    }
  }
}

}  // namespace
