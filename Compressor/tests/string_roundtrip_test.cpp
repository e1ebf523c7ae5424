// Round trips of the string coders through the container's reader
// (platform/rereri), which is written from the layout comments alone. One
// harness, as roundtrip_test.cpp is for the integer kinds, over a table of
// kinds x layouts x column shapes: every shape in each input form the
// column allows writes one stream, which reads back value by value. The
// symbol and frequent-word kinds refuse a column holding the atom 0 and
// SEPSYMBOL one with nulls in 9.x; the shapes that hold them show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Compressor/freqWord.h"
#include "Compressor/symbol.h"
#include "Compressor/word.h"
#include "core/exception.h"
#include "core/blob.h"
#include "core/guid.h"
#include "platform/rereri/symbol_reader.h"
#include "platform/rereri/word_reader.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::gis_variant_t;
using decore::str_t;

namespace {

// The random source of the shapes.
constexpr std::uint64_t kTrial = 1923;

using Value = std::optional<Bytes>;
using Cells = std::vector<gis_variant_t>;

// ---------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------

using Decoder = std::function<std::vector<Value>(std::span<const std::uint8_t>, std::size_t, Layout)>;

// What a kind refuses, beside what every string coder refuses.
enum class Refuses { nothing, zeroAtoms, zeroAtomsAndNullsIn9x };

// One row of the kinds table, and the parameter of the test suite. make returns a new coder that
// the caller owns; compressColumn puts it in a CompressorPtr. decode is told the row count, and a
// kind that leaves out refuses is expected to take every shape.
struct StringKind {
  const char* name;
  zefdb_utils::IVekCompressor* (*make)();
  Decoder decode;
  Refuses refuses = Refuses::nothing;
};

// googletest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// StringKind; without it a parameter would print as raw bytes.
void PrintTo(const StringKind& kind, std::ostream* out) { *out << kind.name; }

// Keeps a null apart from an empty value: a null row becomes an empty optional, a row of no bytes
// an optional holding an empty Bytes. The comparison in expectRoundTrip depends on the difference.
std::vector<Value> valuesOf(const zefdb::StringColumn& column) {
  std::vector<Value> values;
  for (std::size_t i = 0; i < column.size(); ++i) {
    const auto bytes = column.value(i);
    values.push_back(column.isNull(i) ? Value() : Value(Bytes(bytes.begin(), bytes.end())));
  }
  return values;
}

// The kind is a template argument, so each instance has the plain signature that Decoder stores
// and needs no captured state.
template <zefdb::WordKind kKind>
std::vector<Value> decodeWord(std::span<const std::uint8_t> stream, std::size_t count, Layout layout) {
  return valuesOf(zefdb::decodeWordColumn(stream, count, {kKind, readerLayout(layout)}));
}

template <zefdb::SymbolKind kKind>
std::vector<Value> decodeSymbol(std::span<const std::uint8_t> stream, std::size_t count, Layout layout) {
  return valuesOf(zefdb::decodeSymbolColumn(stream, count, {kKind, readerLayout(layout)}));
}

// SEPSYMBOL read value by value through its offset table, checked against
// the whole column's reading.
std::vector<Value> decodeSeparated(std::span<const std::uint8_t> stream, std::size_t count, Layout layout) {
  std::vector<Value> values = decodeSymbol<zefdb::SymbolKind::sepSymbol>(stream, count, layout);
  zefdb::SepSymbolValues separated(stream, readerLayout(layout));
  // Compared before any row is read, since the loop below takes its indexes from count.
  if (separated.size() != count) throw std::runtime_error("the offset table counts other values");
  std::vector<std::uint8_t> bytes;
  // Goes from the last row to the first, so a read that only works right after the read of the row
  // before it would show. The test comes before the decrement, so the unsigned index stops at 0
  // and a count of 0 makes no pass.
  for (std::size_t i = count; i-- > 0;) {
    // The buffer is shared by all rows, so bytes left over from an earlier read would make the
    // comparison fail. A throw from here ends in the catch of expectRoundTrip, which reports it
    // with the stream.
    const bool present = separated.read(i, bytes);
    if (Value(present ? Value(Bytes(bytes.begin(), bytes.end())) : Value()) != values[i])
      throw std::runtime_error("value " + std::to_string(i) + " reads otherwise through the offset table");
  }
  return values;
}

// Gives the table a plain function pointer per coder class and hands the new object over as the
// interface type.
template <typename T>
zefdb_utils::IVekCompressor* make() {
  return new T;
}

const StringKind kKinds[] = {
    {"WORD", make<zefdb_utils::VekGenWordCompressor>, decodeWord<zefdb::WordKind::word>},
    {"RLEWORD", make<zefdb_utils::VekGenRleWordCompressor>, decodeWord<zefdb::WordKind::rleWord>},
    {"SYMBOL", make<zefdb_utils::VekGenSymbolCompressor>, decodeSymbol<zefdb::SymbolKind::symbol>, Refuses::zeroAtoms},
    {"RLESYMBOL", make<zefdb_utils::VekGenRleSymbolCompressor>, decodeSymbol<zefdb::SymbolKind::rleSymbol>,
     Refuses::zeroAtoms},
    {"SEPSYMBOL", make<zefdb_utils::VekGenSepSymbolCompressor>, decodeSeparated, Refuses::zeroAtomsAndNullsIn9x},
    {"FREQWORD", make<zefdb_utils::VekGenFreqWordCompressor>, decodeSymbol<zefdb::SymbolKind::freqWord>,
     Refuses::zeroAtoms},
    {"RLEFREQWORD", make<zefdb_utils::VekGenRleFreqWordCompressor>, decodeSymbol<zefdb::SymbolKind::rleFreqWord>,
     Refuses::zeroAtoms},
};

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

// The parameters a shape may set; the pipeline's defaults otherwise.
struct Params {
  // Bytes per atom. readBackAs takes this many bytes out of the four of nullSymbol, so it must not
  // exceed 4.
  std::uint32_t atomSize = 2;
  // Only the low atomSize bytes make the V2 null text: 0x10001 in atoms of 2 gives the bytes 01
  // 00, the same as 1.
  std::uint32_t nullSymbol = 1;
  std::uint8_t repeatBit = 1;
};

// Copies the units in the machine's byte order, which the shapes take to be little-endian: u"ab"
// becomes 61 00 62 00.
Bytes utf16(std::u16string_view units) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(units.data());
  return Bytes(p, p + 2 * units.size());
}

// The view need not end in a zero, so a u16string is made first to supply one for str_t. As only a
// pointer is passed on, a zero unit cannot travel inside a text; shapes that need one use blob.
gis_variant_t text(std::u16string_view units) { return gis_variant_t(str_t(std::u16string(units).c_str())); }
gis_variant_t blob(const Bytes& bytes) {
  return gis_variant_t(decore::blob_t(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

// The bytes a cell is coded as.
Value bytesOf(const gis_variant_t& cell) {
  // The types are tried in turn, and a cell of none of the three comes out as no value, a number
  // as much as a null. The shapes must therefore hold only texts, buffers, GUIDs and nulls.
  if (const str_t* t = cell.GetPtr<str_t>()) return utf16(std::u16string_view(t->c_str(), t->length()));
  if (const decore::blob_t* b = cell.GetPtr<decore::blob_t>()) return Bytes(b->data(), b->data() + b->size());
  if (const decore::guid_t* g = cell.GetPtr<decore::guid_t>()) {
    // A GUID counts as its 32 hexadecimal digits, each narrowed from a wide unit to one byte: 32
    // bytes, or 16 atoms of 2.
    const str_t digits = g->toHex32();
    Bytes hex;
    for (unsigned i = 0; i < 32; ++i) hex.push_back(static_cast<std::uint8_t>(digits[i]));
    return hex;
  }
  return std::nullopt;
}

// What the reader must give back. V2 has no nulls of its own: with nulls in
// the column every value equal to the null text reads as null.
std::vector<Value> readBackAs(const Cells& cells, Layout layout, const Params& params) {
  std::vector<Value> expected;
  for (const auto& cell : cells) expected.push_back(bytesOf(cell));
  // Settled before any value is reset, and decisive: in a column without nulls a value equal to
  // the null text stays a value.
  const bool anyNull = std::any_of(expected.begin(), expected.end(), [](const Value& v) { return !v; });
  if (layout == Layout::v2 && anyNull) {
    // The low atom of nullSymbol as it lies in memory. With nullSymbol 'a' and atoms of 2 it is 61
    // 00, so of the rows "a", null, "ab", "a", null only "ab" is expected back as a value.
    const Bytes nullText(reinterpret_cast<const std::uint8_t*>(&params.nullSymbol),
                         reinterpret_cast<const std::uint8_t*>(&params.nullSymbol) + params.atomSize);
    for (auto& v : expected)
      if (v == nullText) v.reset();
  }
  return expected;
}

Bytes compressColumn(const StringKind& kind, zefdb_utils::IVekDataAccessor* column, Layout layout,
                     const Params& params) {
  // A new coder for each stream, so no state passes from one input form or layout to the next. The
  // parameters must be in the set before compressed() runs the coder.
  CompressorPtr coder(kind.make());
  zefdb_utils::VekParamSet* set = coder->getParamSet();
  set->atomSize = params.atomSize;
  set->nullSymbol = params.nullSymbol;
  set->repeatBit = params.repeatBit;
  return compressed(*coder, column, layout);
}

// The column holds what the kind refuses.
bool refused(const StringKind& kind, const Cells& cells, Layout layout, const Params& params) {
  if (kind.refuses == Refuses::nothing) return false;
  bool nulls = false;
  for (const auto& cell : cells) {
    const Value v = bytesOf(cell);
    nulls = nulls || !v;
    if (!v) continue;
    // Steps by whole atoms, as a zero byte alone is no zero atom: in atoms of 2, 61 00 62 00
    // passes, while 61 00 00 00 has 00 00 as its second atom and is refused. An empty value has no
    // atoms and passes.
    for (std::size_t at = 0; at + params.atomSize <= v->size(); at += params.atomSize)
      if (std::all_of(v->begin() + at, v->begin() + at + params.atomSize, [](std::uint8_t b) { return b == 0; }))
        return true;
  }
  // Reached only when no value holds the atom 0, so the nulls alone decide here. In V2 they are
  // coded as the null text, which SEPSYMBOL takes.
  return kind.refuses == Refuses::zeroAtomsAndNullsIn9x && nulls && layout == Layout::v9x;
}

// Every input form writes the variants' stream, which reads back as the
// column, in both layouts.
void expectRoundTrip(const StringKind& kind, const Cells& cells, const Params& params, const std::string& what) {
  // The typed arrays hold one type and no nulls.
  std::vector<str_t> texts;
  std::vector<decore::blob_t> blobs;
  // Each list gathers the cells of its type. Its length is compared with the column's further
  // down: one null, GUID or cell of another type leaves it short, and that input form is skipped.
  for (const auto& cell : cells) {
    if (const str_t* t = cell.GetPtr<str_t>()) texts.push_back(*t);
    if (const decore::blob_t* b = cell.GetPtr<decore::blob_t>()) blobs.push_back(*b);
  }
  for (Layout layout : kLayouts) {
    const std::string where = what + ", " + kind.name + ", " + layoutName(layout);
    // Made anew for each layout, because next() moves the accessor's row position.
    VariantColumn variants(cells);
    // The expectation depends on the layout: SEPSYMBOL with nulls has to throw in 9.x and still
    // make the round trip in V2, hence continue and not return.
    if (refused(kind, cells, layout, params)) {
      EXPECT_THROW(compressColumn(kind, &variants, layout, params), decore::Exception) << where;
      continue;
    }
    // Stands outside the try block, so a refusal that refused() did not foresee leaves the
    // function as an exception and is not reported as a reading error.
    const Bytes stream = compressColumn(kind, &variants, layout, params);
    if (texts.size() == cells.size()) {
      zefdb_utils::CGenTypeAccessor<str_t> array(texts.data(), static_cast<std::uint32_t>(texts.size()));
      // Equal streams mean that the one decoding below covers this form too.
      EXPECT_EQ(compressColumn(kind, &array, layout, params), stream) << where << ": the text array differs";
    }
    if (blobs.size() == cells.size()) {
      zefdb_utils::CGenTypeAccessor<decore::blob_t> array(blobs.data(), static_cast<std::uint32_t>(blobs.size()));
      EXPECT_EQ(compressColumn(kind, &array, layout, params), stream) << where << ": the buffer array differs";
    }
    const std::vector<Value> expected = readBackAs(cells, layout, params);
    // An exception from the decoder, decodeSeparated's own included, becomes a failure that shows
    // the place and the first 100 bytes, at three characters each. A failed ASSERT returns from
    // expectRoundTrip, so a layout after it is not tried.
    try {
      const std::vector<Value> decoded = kind.decode(stream, cells.size(), layout);
      // Must come before the loop, which indexes decoded by the length of expected.
      ASSERT_EQ(decoded.size(), expected.size()) << where;
      for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(decoded[i], expected[i]) << where << ", row " << i << " of " << expected.size();
    } catch (const std::exception& e) {
      ADD_FAILURE() << where << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
    }
  }
}

// ---------------------------------------------------------------------------
// Column shapes
// ---------------------------------------------------------------------------

struct Shape {
  const char* name;
  // Gets a generator seeded afresh for this shape; the shapes with fixed cells leave it unused.
  std::function<Cells(std::mt19937_64&)> make;
  Params params = {};
};

// A text of `length` code units drawn from `units`.
std::u16string randomText(std::mt19937_64& rng, std::size_t length, std::u16string_view units) {
  std::u16string t;
  // units must not be empty, since its size is the divisor; a length of 0 draws nothing.
  for (std::size_t i = 0; i < length; ++i) t.push_back(units[rng() % units.size()]);
  return t;
}

// n values from a pool of `distinct` texts, in runs of 1 to maxRun, every
// nullPercent-th run null.
Cells randomRuns(std::mt19937_64& rng, std::size_t n, std::size_t distinct, std::size_t maxRun, int nullPercent) {
  // The texts are 0 to 11 units long and may repeat, so distinct is an upper limit, and several
  // entries may be the empty text. distinct and maxRun must be at least 1, as both end up as
  // divisors below.
  std::vector<std::u16string> pool;
  for (std::size_t i = 0; i < distinct; ++i) pool.push_back(randomText(rng, rng() % 12, u"abcdefgh XYZ-"));
  Cells cells;
  while (cells.size() < n) {
    // One draw decides for a whole run: 15 makes the draws 0 to 14 out of 100 null, and 0 gives no
    // nulls.
    const bool isNull = static_cast<int>(rng() % 100) < nullPercent;
    const gis_variant_t cell = isNull ? gis_variant_t() : text(pool[rng() % pool.size()]);
    // The last run is cut so that exactly n cells come out. Neighbouring runs may pick the same
    // text and merge, so a run can be longer than maxRun.
    for (std::size_t r = 1 + rng() % maxRun; r > 0 && cells.size() < n; --r) cells.push_back(cell);
  }
  return cells;
}

Cells repeated(const Cells& pattern, std::size_t times) {
  Cells cells;
  for (std::size_t i = 0; i < times; ++i) cells.insert(cells.end(), pattern.begin(), pattern.end());
  return cells;
}

const gis_variant_t kNull;
const GUID kGuid = {0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};

const Shape kShapes[] = {
    {"one value", [](auto&) { return Cells{text(u"solo")}; }},
    {"one null", [](auto&) { return Cells{kNull}; }},
    {"all null", [](auto&) { return Cells(10, kNull); }},
    {"one empty text", [](auto&) { return Cells{text(u"")}; }},
    {"a repeated text", [](auto&) { return Cells(1000, text(u"Springfield")); }},
    {"a repeated text with nulls", [](auto&) { return repeated({text(u"x"), text(u"x"), kNull, kNull, kNull}, 40); }},
    {"empty texts and nulls", [](auto&) { return Cells{text(u""), kNull, text(u""), text(u""), kNull, text(u"a")}; }},
    {"a null equal to a text", [](auto&) { return Cells{text(u"\x01"), kNull, text(u"\x01\x01"), kNull, text(u"b")}; }},
    {"a null symbol of a letter", [](auto&) { return Cells{text(u"a"), kNull, text(u"ab"), text(u"a"), kNull}; },
     Params{2, 'a', 1}},
    {"a null symbol above the atom", [](auto&) { return Cells{text(u"a"), kNull, text(u"\x01")}; },
     Params{2, 0x10001, 1}},
    {"non-ASCII texts",
     [](auto&) {
       // The rows also hold a proper surrogate pair, single halves, a pair in the wrong order and
       // the unit FFFF: units have to come back as they are, valid UTF-16 or not. The literal
       // u"a\xDC00" is split before the b, because a hexadecimal escape runs on over every hex
       // digit and b is one.
       return Cells{text(u"Zürich"), text(u"Αθήνα"), text(u"東京"), text(u"\xD83D\xDE00 smile"), text(u"Zürich"),
                    text(u"\xD800"), text(u"a\xDC00" u"b"), text(u"\xDFFF\xD800"), kNull, text(u"\xFFFF")};
     }},
    {"GUIDs",
     [](auto&) {
       // Differs from kGuid in one byte. GUID_NULL does not bring in the atom 0: it is coded as
       // the digit 0, the byte 30, thirty-two times.
       GUID other = kGuid;
       other.Data4[7] = 0;
       return Cells{gis_variant_t(decore::guid_t(kGuid)), gis_variant_t(decore::guid_t(kGuid)), kNull,
                    gis_variant_t(decore::guid_t(other)), gis_variant_t(decore::guid_t(GUID_NULL))};
     }},
    // Equal bytes of two types make two runs of one entry.
    {"a text beside a buffer of its bytes",
     [](auto&) { return Cells{text(u"ab"), text(u"ab"), blob(utf16(u"ab")), blob(utf16(u"ab")), text(u"ab")}; }},
    {"byte buffers",
     [](auto& rng) {
       Cells cells;
       for (int i = 0; i < 300; ++i) {
         // Even lengths from 0 to 16, to make whole atoms of 2.
         Bytes b(2 * (rng() % 9));
         // About a third of the bytes are zero, so roughly one atom in nine is 00 00. The kinds
         // that refuse the atom 0 have to throw on this column, while the word kinds read it back.
         for (auto& byte : b) byte = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng());
         cells.push_back(i % 17 == 0 ? kNull : blob(b));
       }
       return cells;
     }},
    {"buffers of any length in atoms of 1",
     [](auto& rng) {
       Cells cells;
       for (int i = 0; i < 200; ++i) {
         // Atoms of 1 allow odd lengths. The bytes stay between 0 and 3, so none equals the null
         // symbol AB and no value turns into a null in V2.
         Bytes b(rng() % 7);
         for (auto& byte : b) byte = static_cast<std::uint8_t>(rng() % 4);
         cells.push_back(i % 9 == 0 ? kNull : blob(b));
       }
       return cells;
     },
     Params{1, 0xAB, 1}},
    {"buffers in atoms of 4",
     [](auto& rng) {
       Cells cells;
       // Values of 0 to 3 atoms, filled with 00, 11 or 22 by row number. Those filled with 00
       // bring in the atom 0, unless they are empty.
       for (int i = 0; i < 200; ++i) cells.push_back(i % 5 == 0 ? kNull : blob(Bytes(4 * (rng() % 4), 0x11 * (i % 3))));
       return cells;
     },
     Params{4, 0x7FFFFFFF, 1}},
    {"texts of every length",
     [](auto& rng) {
       Cells cells;
       for (std::size_t n = 0; n <= 70; ++n) cells.push_back(text(randomText(rng, n, u"ab")));
       // Adds the lengths 1030, 1035 and 1040, and one of 40000 after them, to the 71 short texts:
       // 75 rows, shuffled so that length does not follow row order.
       for (std::size_t n = 1030; n <= 1040; n += 5) cells.push_back(text(std::u16string(n, u'q')));
       cells.push_back(text(std::u16string(40000, u'L')));
       std::shuffle(cells.begin(), cells.end(), rng);
       return cells;
     }},
    {"random runs of few texts", [](auto& rng) { return randomRuns(rng, 1000, 6, 40, 15); }},
    {"random runs of many texts", [](auto& rng) { return randomRuns(rng, 1000, 400, 4, 10); }},
    {"random single texts", [](auto& rng) { return randomRuns(rng, 1000, 2000, 1, 0); }},
    {"repeat bits off", [](auto& rng) { return randomRuns(rng, 500, 8, 30, 10); }, Params{2, 1, 0}},
    // Skewed counts: a code table far deeper than the run-length one.
    {"skewed counts",
     [](auto&) {
       Cells cells;
       // The counts run 1, 1, 2, 3, 5 and so on up to 17711, 46367 rows in all. With such
       // Fibonacci counts a Huffman tree becomes one long chain, the deepest form for 22 values.
       std::uint64_t a = 1, b = 1;
       for (int k = 0; k < 22; ++k) {
         cells.insert(cells.end(), a, text(std::u16string(1 + k, u'a' + k % 26)));
         // Moves the pair on without a third variable: from a = 2 and b = 3, b becomes 5 and then
         // a becomes 3.
         b = a + b;
         a = b - a;
       }
       return cells;
     }},
    // Atoms are little-endian: the text "A" is the buffer 41 00.
    {"the atom 0x0041 as the bytes 41 00",
     [](auto&) { return Cells{text(u"A"), blob(Bytes{0x41, 0x00}), text(u"AA"), blob(Bytes{0x41, 0x00, 0x41, 0x00})}; }},
    {"a buffer holding the atom 0", [](auto&) { return Cells{text(u"ab"), blob(Bytes{0x61, 0x00, 0x00, 0x00})}; }},
    // Words shared by many texts, rare texts cut into them, separators in a
    // row, at the start and at the end, and frequent texts holding them.
    {"texts of frequent words",
     [](auto& rng) {
       const std::u16string words[] = {u"New", u"York", u"San", u"Jose", u"Port", u"Saint", u"x", u"Lake City"};
       Cells cells;
       for (int i = 0; i < 1500; ++i) {
         std::u16string t;
         // Joins 0 to 3 words by single spaces; no words give the empty text.
         for (std::size_t k = 0, n = rng() % 4; k < n; ++k) t += (k ? u" " : u"") + words[rng() % 8];
         // About one text in ten gets a space at each end and two in a row: "New York" may become
         // " New York  San ".
         if (rng() % 10 == 0) t = u" " + t + u"  " + words[rng() % 8] + u" ";
         cells.push_back(i % 23 == 0 ? kNull : text(t));
         // Adds about 300 rows of one text that contains a space itself.
         if (rng() % 5 == 0) cells.push_back(text(u"New York"));
       }
       return cells;
     }},
    // More distinct texts than a dictionary walked through a fixed path of
    // 20 nodes could hold (28656).
    {"30000 distinct texts",
     [](auto& rng) {
       Cells cells;
       // Repeats among 30000 draws of 32 bits are possible but rare, so the number of distinct
       // texts stays above 28656.
       for (int i = 0; i < 30000; ++i) cells.push_back(text(str_t().format("%u", static_cast<unsigned>(rng())).c_str()));
       return cells;
     }},
};

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

class StringKindRoundTrip : public testing::TestWithParam<StringKind> {};

// The kind's name becomes the end of the test's name, so the names in kKinds must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, StringKindRoundTrip, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<StringKind>& info) { return info.param.name; });

TEST_P(StringKindRoundTrip, Shapes) {
  for (const Shape& shape : kShapes) {
    // Seeded again for every shape, so a shape's cells do not depend on which shapes stand before
    // it in the table.
    std::mt19937_64 rng(kTrial);
    expectRoundTrip(GetParam(), shape.make(rng), shape.params, shape.name);
  }
}

TEST_P(StringKindRoundTrip, RandomColumns) {
  for (std::uint64_t trial = 1; trial <= 200; ++trial) {
    std::mt19937_64 rng(trial);
    // 1 to 1500 rows, a pool of 1 to 300 texts, runs of up to 20 and 0, 10, 20 or 30 percent null
    // runs. The added 1 keeps the divisors in randomRuns from being 0.
    const Cells cells = randomRuns(rng, 1 + rng() % 1500, 1 + rng() % 300, 1 + rng() % 20,
                                   static_cast<int>(rng() % 4) * 10);
    expectRoundTrip(GetParam(), cells, Params{}, "random, trial " + std::to_string(trial));
    // A failed ASSERT inside expectRoundTrip only leaves that function, so the loop has to stop
    // itself here; otherwise the later trials would bury the first failure.
    if (HasFailure()) FAIL() << "failing trial: " << trial;
  }
}

// The real text columns in blocks of 1000 rows, as the pipeline cuts them,
// as they come and sorted (whose blocks are runs).
TEST_P(StringKindRoundTrip, RealColumnsInBlocks) {
  for (const DataColumn& source : kTextColumns) {
    std::vector<std::optional<std::string>> values = readTextColumn(source);
    // Without this an empty read would run no block and pass.
    ASSERT_FALSE(values.empty()) << source.property;
    // false must come first: the sort works in place, and the order as read is lost. An empty
    // optional sorts before every value, so the nulls gather in the first blocks.
    for (bool sorted : {false, true}) {
      if (sorted) std::sort(values.begin(), values.end());
      for (std::size_t start = 0; start < values.size(); start += 1000) {
        Cells block;
        // The last block may be shorter than 1000 rows.
        for (std::size_t i = start; i < std::min(values.size(), start + 1000); ++i)
          block.push_back(values[i] ? gis_variant_t(str_t(values[i]->c_str())) : kNull);
        const std::string what =
            std::string(source.property) + (sorted ? " sorted" : "") + ", rows " + std::to_string(start);
        expectRoundTrip(GetParam(), block, Params{}, what);
      }
    }
  }
}

}  // namespace
