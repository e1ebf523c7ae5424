/*
 * The tests feed SYMBOL-family byte streams to the column decoders and compare the decoded rows,
 * or the exact fault text, with what was expected. Streams come from two sources: goldens() spells
 * them out bit by bit from the layouts, and test::symbolStream builds them from a column. The
 * golden streams are decoded, cut short at every length and mostly compared byte for byte with the
 * builder's output. The wider tests then lean on the builder, crossing the shapes of everyForm()
 * with columns of runs, nulls, words and long codes. The last group breaks one rule per stream and
 * checks the reported numbers, so a change of field order or width shows up there as well.
 */
#include "platform/rereri/symbol_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rereri/tests/symbol_stream_builder.h"
#include "platform/rereri/tests/string_column_values.h"

namespace zefdb {
namespace {

using test::BitPacker;
using test::Bytes;
using test::SymbolStreamShape;
using test::utf16;
using test::valuesOf;
using test::Value;
using Values = std::vector<Value>;

const Value null = std::nullopt;
Value text(std::u16string_view t) { return utf16(t); }

// Goes through valuesOf, so each decode also checks that the null rows hold no bytes.
Values decoded(const Bytes& stream, std::size_t count, SymbolStreamOptions options) {
  return valuesOf(decodeSymbolColumn(stream, count, options));
}

// The decoded column is dropped, as only the fault's text matters here.
std::string failureText(const Bytes& bytes, std::size_t count, SymbolStreamOptions options) {
  return test::faultText([&] { decodeSymbolColumn(bytes, count, options); });
}

// Fields spelled from the layout: a 9.x block of the two sections, or a V2
// stream of one.
Bytes block(BitPacker& header, BitPacker& values) { return test::block9x(header.align().bytes(), values.align().bytes()); }
Bytes v2(BitPacker& stream) { return stream.align().bytes(); }

// V2: A and the null text 01 00; atoms 0, 1, 0x41 as indexes 0, 1, 2 of a
// heap tree of 3 leaves (heapCode); the values by their atom indexes, each
// with the terminator 0. `signOnA` sets the sign bit of the atom A.
Bytes nullSymbolStreamV2(bool signOnA, std::initializer_list<unsigned> valueIndexes) {
  BitPacker s;
  // No repeat bits, atom size 2, a longest value of 1 atom, the null flag, then null symbol 1.
  s.bit(0).varUint5(2).varUint5(1).bit(1).varUint5(1);
  s.varUint5(3).varUint5(2);
  test::heapShape(s, 3, false);
  s.bits(0, 2).bits(1, 2).bits(2, 2);
  // The counts are 3 entries, atom size 2 and 3 atoms in all. Each entry is a sign bit, the growth
  // of its length over the entry before, and its bytes. Just the first one grows, from 0 to 1.
  s.varUint5(3).varUint5(2).varUint5(3).bit(0).varUint5(1).bits(0, 16).bit(0).varUint5(0).bits(1, 16);
  s.bit(signOnA).varUint5(0).bits(0x41, 16);
  for (unsigned index : valueIndexes) test::heapCode(s, index, 3), test::heapCode(s, 0, 3);
  return v2(s);
}

struct Golden {
  std::string name;
  Bytes bytes;
  SymbolStreamOptions options;
  Values values;
};

// The V2 all-null stream of n values as the symbol classes write it:
// two symbols, the terminator (code 0) and the null atom 1 (code 1); each
// value the null atom, then the terminator.
Bytes allNullV2(SymbolKind kind, std::size_t n) {
  // Three ways to say that the null repeats: the run-length kinds put it in the coder, SEPSYMBOL
  // writes the value n times, and the other two use repeat bits.
  const bool rle = kind == SymbolKind::rleSymbol || kind == SymbolKind::rleFreqWord;
  const bool freq = kind == SymbolKind::freqWord || kind == SymbolKind::rleFreqWord;
  const bool sep = kind == SymbolKind::sepSymbol;
  BitPacker s;
  // The n equal nulls are one run, a value and n - 1 repeats. That number stands in the coder
  // itself, so no run-length code follows the value further down.
  if (rle) s.bit(0).bit(0).bit(1).varUint5(n - 1).bit(0).bit(1).varUint5(1).varUint5(1).bit(0);
  s.bit(!rle && !sep);
  s.varUint5(2).varUint5(1).bit(1).varUint5(1);
  if (freq) s.bit(0);
  s.varUint5(2).varUint5(1).bits(1, 2).bits(2, 2).bit(0).bit(1);
  s.varUint5(2).varUint5(2).varUint5(2);
  // FREQWORD kinds write the growth of an entry in unary, 1 0 for the first atom and 0 for the
  // second. The others write a sign bit and a 6-bit growth: 2 in 7 bits, low bit first, is sign 0
  // and growth 1.
  if (freq)
    s.bits(1, 2).bits(0, 16).bit(0);
  else
    s.bits(2, 7).bits(0, 16).bits(0, 7);
  s.bits(1, 16);
  Bytes table;
  auto u32 = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) table.push_back(std::uint8_t(v >> (8 * k)));
  };
  // The table holds the count and then n offsets, so it takes 4 * (n + 1) bytes ahead of the body.
  if (sep) {
    u32(static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
      // An offset counts whole bytes, so each value must start on a byte; the offset is taken
      // after this step.
      s.align();
      u32(static_cast<std::uint32_t>(4 * (n + 1) + s.bitCount() / 8));
      // Low bit first, 1 in 2 bits is code 1, the null atom, and then code 0, the terminator.
      s.bits(1, 2);
    }
  } else {
    if (!rle) s.bit(0);
    s.bits(1, 2);
    // Each 1 bit repeats the value before it and the 0 bit closes the run: for n = 3 the value is
    // followed by 1 1 0.
    if (!rle) s.ones(n - 1).bit(0);
  }
  Bytes out = table;
  const Bytes& body = s.align().bytes();
  // The table is empty for the kinds without offsets, so their stream starts with the body.
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The 9.x all-null stream: no atoms, the mask (raw) of n one-bits, a code
// table of no leaves; the run-length classes open with a coder of none.
Bytes allNull9x(SymbolKind kind, std::size_t n) {
  BitPacker header, values;
  if (kind == SymbolKind::rleSymbol || kind == SymbolKind::rleFreqWord) header.bits(0, 4).varUint5(0);
  // Null flag, atom size 2, no atoms in the values, a raw mask and a code table of no leaves.
  header.bit(1).varUint5(2).varUint5(0).bit(0).varUint5(0);
  values.ones(n);
  return block(header, values);
}

// Worked from the layout, atom size 2, null symbol 1. A is 41 00, B 42 00.
std::vector<Golden> goldens() {
  const Value a = text(u"A"), b = text(u"B"), empty = text(u"");
  std::vector<Golden> g;
  {
    // Atoms 0 and 0x41 at leaves 0 and 1 (codes 0, 1), each in 16 bits:
    // the atom 0x0041 is the bytes 41 00. "A" is 1 then the terminator 0.
    BitPacker h, v;
    // No nulls, atom size 2, 1 atom in the values (terminators are not counted), 2 leaves of 16
    // bits, the tree's two bits, then the atoms in leaf order.
    h.bit(0).varUint5(2).varUint5(1).varUint5(2).varUint5(16).bit(1).bit(1).bits(0, 16).bits(0x41, 16);
    v.bit(1).bit(0);
    g.push_back({"9.x SYMBOL one text", block(h, v), {SymbolKind::symbol, Layout::v9x}, {a}});
  }
  {
    // Only the terminator: a one-leaf code of no bits.
    BitPacker h, v;
    // The values section stays empty, so nothing in it tells how many texts there are; the
    // caller's count of 2 does.
    h.bit(0).varUint5(2).varUint5(0).varUint5(1).varUint5(16).bits(0, 16);
    g.push_back({"9.x SYMBOL empty texts", block(h, v), {SymbolKind::symbol, Layout::v9x}, {empty, empty}});
  }
  {
    // A null A: the raw mask 0 1 0 in the values section, before A A.
    BitPacker h, v;
    // The count of 2 atoms covers the two present values alone, since a null adds none.
    h.bit(1).varUint5(2).varUint5(2).bit(0).varUint5(2).varUint5(16).bit(1).bit(1).bits(0, 16).bits(0x41, 16);
    v.bit(0).bit(1).bit(0).bit(1).bit(0).bit(1).bit(0);
    g.push_back({"9.x SYMBOL nulls in the mask", block(h, v), {SymbolKind::symbol, Layout::v9x}, {a, null, a}});
  }
  // Index 2 is A and index 1 the null text, which reads as null because the header sets the null
  // flag.
  g.push_back({"V2 SYMBOL null symbol", nullSymbolStreamV2(false, {2, 1}), {SymbolKind::symbol, Layout::v2}, {a, null}});
  {
    // V2 repeat bits: 0 A 1, 0 B.
    BitPacker s;
    // The first bit announces the repeat bits; without it the 0 before each value would be read as
    // code.
    s.bit(1).varUint5(2).varUint5(1).bit(0);
    s.varUint5(3).varUint5(2);
    test::heapShape(s, 3, false);
    s.bits(0, 2).bits(1, 2).bits(2, 2);
    s.varUint5(3).varUint5(2).varUint5(3).bit(0).varUint5(1).bits(0, 16).bit(0).varUint5(0).bits(0x41, 16);
    s.bit(0).varUint5(0).bits(0x42, 16);
    s.bit(0), test::heapCode(s, 1, 3), test::heapCode(s, 0, 3), s.bit(1);
    // No 0 bit closes the run of B: the column's count of 3 is reached with this value.
    s.bit(0), test::heapCode(s, 2, 3), test::heapCode(s, 0, 3);
    g.push_back({"V2 SYMBOL repeat bits", v2(s), {SymbolKind::symbol, Layout::v2}, {a, a, b}});
  }
  {
    // RLESYMBOL 9.x: run lengths from mean 0, classes 0 and 1 (codes 0 and
    // 1); A A then B: A, 1 repeat (class 1), B, none (class 0).
    BitPacker h, v;
    test::coderHeader(h, {true, 0, std::nullopt, {0, 1}}, Layout::v9x);
    // The 3 atoms count the repeated A too, although it is coded once.
    h.bit(0).varUint5(2).varUint5(3).varUint5(3).varUint5(16);
    test::heapShape(h, 3, true);
    h.bits(0, 16).bits(0x41, 16).bits(0x42, 16);
    test::heapCode(v, 1, 3), test::heapCode(v, 0, 3), v.bit(1);
    test::heapCode(v, 2, 3), test::heapCode(v, 0, 3), v.bit(0);
    g.push_back({"9.x RLESYMBOL runs", block(h, v), {SymbolKind::rleSymbol, Layout::v9x}, {a, a, b}});
  }
  {
    // SEPSYMBOL 9.x: the offset table (3; 22, 23, 24 from the block's first
    // byte) was zero when the header sum was taken.
    BitPacker h, v;
    h.bit(0).varUint5(2).varUint5(3).varUint5(3).varUint5(16);
    test::heapShape(h, 3, true);
    h.bits(0, 16).bits(0x41, 16).bits(0x42, 16);
    // Two codes in a tree of 3 leaves take at most 4 bits, so each value fills one byte of its
    // own.
    for (std::uint32_t leaf : {1u, 2u, 1u}) v.align(), test::heapCode(v, leaf, 3), test::heapCode(v, 0, 3);
    // Room for the table's four words, the count and three offsets, kept zero while the block is
    // made.
    Bytes head(16, 0);
    const Bytes& fields = h.align().bytes();
    head.insert(head.end(), fields.begin(), fields.end());
    Bytes bytes = test::block9x(head, v.align().bytes());
    // The last 3 bytes are the values. The block's first 4 bytes, 16 of table and 10 of fields
    // come before them, which puts value 0 at byte 30 and the next ones at 31 and 32.
    const std::uint32_t first = static_cast<std::uint32_t>(bytes.size() - 3);
    const std::uint32_t table[] = {3, first, first + 1, first + 2};
    // The table goes in after the block's first 4 bytes, each word low byte first.
    for (int k = 0; k < 16; ++k) bytes[4 + k] = std::uint8_t(table[k / 4] >> (8 * (k % 4)));
    g.push_back({"9.x SEPSYMBOL offsets", bytes, {SymbolKind::sepSymbol, Layout::v9x}, {a, b, a}});
  }
  {
    // FREQWORD 9.x: atoms 0, ' ', A, B; the word "AB" (index 4) spelled
    // by the atoms' codes. "AB AB" is word, separator, word; "A B" is
    // spelled.
    const std::uint32_t u = 5;
    BitPacker h, v;
    // The 8 atoms are those of the decoded texts, 5 in "AB AB" and 3 in "A B", although the first
    // text takes just 3 codes and a terminator.
    h.bit(0).varUint5(2).varUint5(8).varUint5(u).varUint5(3);
    test::heapShape(h, u, true);
    for (std::uint32_t p = 0; p < u; ++p) h.bits(p, 3);
    // 5 entries, atom size 2, and 6 atoms over all entries: four single atoms and the two of "AB".
    h.varUint5(u).varUint5(2).varUint5(6);
    h.bit(1).bit(0).bits(0, 16).bit(0).bits(0x20, 16).bit(0).bits(0x41, 16).bit(0).bits(0x42, 16);
    // The unary growth 1 0 takes the entry length from 1 to 2; then the word follows as the codes
    // of A and B.
    h.bit(1).bit(0), test::heapCode(h, 2, u), test::heapCode(h, 3, u);
    // Codes 4 1 4 0 are AB, separator, AB, end; codes 2 1 3 0 are A, separator, B, end.
    for (std::uint32_t c : {4u, 1u, 4u, 0u, 2u, 1u, 3u, 0u}) test::heapCode(v, c, u);
    g.push_back({"9.x FREQWORD words split across values", block(h, v), {SymbolKind::freqWord, Layout::v9x},
                 {text(u"AB AB"), text(u"A B")}});
  }
  for (std::size_t n : {1, 3}) {
    // SEPSYMBOL is left out, since its 9.x header must have the null flag at 0.
    for (SymbolKind kind : {SymbolKind::symbol, SymbolKind::rleSymbol, SymbolKind::freqWord, SymbolKind::rleFreqWord})
      g.push_back({"9.x all null of " + std::to_string(n) + ", kind " + std::to_string(int(kind)), allNull9x(kind, n),
                   {kind, Layout::v9x}, Values(n, null)});
    for (SymbolKind kind : {SymbolKind::symbol, SymbolKind::rleSymbol, SymbolKind::sepSymbol, SymbolKind::freqWord,
                            SymbolKind::rleFreqWord})
      g.push_back({"V2 all null of " + std::to_string(n) + ", kind " + std::to_string(int(kind)), allNullV2(kind, n),
                   {kind, Layout::v2}, Values(n, null)});
  }
  return g;
}

TEST(SymbolGolden, StreamsDecodeToTheirColumns) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decoded(g.bytes, g.values.size(), g.options), g.values);
  }
}

// The test streams follow the same rules as the worked examples.
TEST(SymbolGolden, TheTestStreamsAreTheWorkedExamples) {
  for (const Golden& g : goldens()) {
    // The golden SYMBOL and FREQWORD forms here use repeat bits, which the shape below does not
    // ask for.
    if (g.name.find("all null") != std::string::npos && g.options.layout == Layout::v2) continue;
    if (g.name == "V2 SYMBOL null symbol") continue;  // a null keeps its text in the builder
    SymbolStreamShape shape{g.options.kind, g.options.layout};
    shape.repeatBits = g.name == "V2 SYMBOL repeat bits";
    // The builder does not look for frequent words itself; it codes those it is given.
    if (g.options.kind == SymbolKind::freqWord) shape.words = {utf16(u"AB")};
    if (g.name == "9.x RLESYMBOL runs") continue;  // its coder lists the classes by use
    SCOPED_TRACE(g.name);
    // Byte equality ties the builder to the hand-worked streams, which is what gives the round
    // trips further down their weight.
    EXPECT_EQ(test::symbolStream(g.values, shape), g.bytes);
  }
}

// The V2 all-null streams end their repeats with a 0 bit, which for some
// counts starts a byte of its own.
TEST(SymbolGolden, VersionTwoAllNullOfEveryCount) {
  // In the SYMBOL form 104 + n bits come before the closing 0, so at n = 8 it is the first bit of
  // byte 14. In the FREQWORD form it is 94 + n bits, so this first happens at n = 2.
  for (std::size_t n = 1; n <= 40; ++n) {
    for (SymbolKind kind : {SymbolKind::symbol, SymbolKind::freqWord, SymbolKind::rleSymbol}) {
      SCOPED_TRACE(std::to_string(n) + " values, kind " + std::to_string(int(kind)));
      EXPECT_EQ(decoded(allNullV2(kind, n), n, {kind, Layout::v2}), Values(n, null));
    }
  }
}

TEST(SymbolTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    // Starts with the empty prefix and stops one byte short of the whole stream.
    for (std::size_t n = 0; n < g.bytes.size(); ++n) {
      SCOPED_TRACE(g.name + ", prefix of " + std::to_string(n));
      const Bytes prefix(g.bytes.begin(), g.bytes.begin() + n);
      EXPECT_THROW(decodeSymbolColumn(prefix, g.values.size(), g.options), CorruptStream);
    }
  }
}

std::string formName(const SymbolStreamShape& s) {
  // Indexed by the enum's number, so the names must stay in the order of SymbolKind and a new kind
  // needs an entry here.
  static const char* const kinds[] = {"SYMBOL", "RLESYMBOL", "SEPSYMBOL", "FREQWORD", "RLEFREQWORD"};
  std::string name = std::string(kinds[int(s.kind)]) + (s.layout == Layout::v9x ? " 9.x" : " V2");
  if (s.repeatBits) name += ", repeat bits";
  if (s.eachOnItsOwn) name += ", each value on its own";
  return name;
}

// Every form a writer may choose.
std::vector<SymbolStreamShape> everyForm() {
  std::vector<SymbolStreamShape> forms;
  for (Layout layout : {Layout::v9x, Layout::v2}) {
    forms.push_back({SymbolKind::symbol, layout});
    forms.push_back({SymbolKind::rleSymbol, layout});
    // The third field is repeatBits and the fourth eachOnItsOwn; only the run-length kinds have
    // the second choice.
    forms.push_back({SymbolKind::rleSymbol, layout, false, true});
    forms.push_back({SymbolKind::sepSymbol, layout});
    forms.push_back({SymbolKind::freqWord, layout});
    forms.push_back({SymbolKind::rleFreqWord, layout});
    forms.push_back({SymbolKind::rleFreqWord, layout, false, true});
  }
  // Repeat bits are tried in V2 only: the 9.x header has no flag to announce them, so a reader
  // could not tell them from codes.
  forms.push_back({SymbolKind::symbol, Layout::v2, true});
  forms.push_back({SymbolKind::freqWord, Layout::v2, true});
  for (SymbolStreamShape& s : forms)
    if (test::isFreq(s.kind)) s.words = {utf16(u"Aachen"), utf16(u"Bonn"), utf16(u"Rhein Ufer")};
  return forms;
}

TEST(SymbolColumns, ShapesInEveryForm) {
  const Value a = text(u"Aachen"), b = text(u"Bonn");
  const std::string guid = "6f9619ff8b86d011b42d00c04fc964ff";
  struct Case {
    const char* name;
    Values values;
    // Marks the columns that a 9.x SEPSYMBOL stream cannot hold.
    bool nulls;
  };
  // "Rhein Ufer" is a frequent word that contains the separator, so it is coded as a word only
  // when it is the whole value; with a leading space it splits into pieces that are spelled out.
  // Double, leading and trailing spaces give empty pieces, which write no code of their own. The
  // 32 GUID bytes make 16 atoms of two bytes.
  const Case cases[] = {
      {"one repeated text", {a, a, a, a, a}, false},
      {"one value", {b}, false},
      {"texts with repeats", {a, a, b, b, b, a, text(u"x"), text(u"x")}, false},
      {"words split across values: pieces, separators, empty pieces",
       {text(u"Aachen Bonn"), text(u"Bonn  Aachen"), text(u" Rhein Ufer"), text(u"Rhein Ufer"), text(u"Aachen ")}, false},
      {"empty texts", {text(u""), a, text(u"")}, false},
      {"surrogates stay UTF-16 units", {text(u"\U0001F600x"), text(u"\xD800"), text(u"a\xDC00")}, false},
      {"GUID texts as atoms", {Bytes(guid.begin(), guid.end()), text(u"x")}, false},
      {"nulls between runs", {a, a, null, null, b, text(u""), null, a}, true},
      {"all null", {null, null, null}, true},
  };
  for (const SymbolStreamShape& shape : everyForm()) {
    for (const Case& c : cases) {
      if (c.nulls && shape.kind == SymbolKind::sepSymbol && shape.layout == Layout::v9x) continue;
      SCOPED_TRACE(formName(shape) + ": " + c.name);
      EXPECT_EQ(decoded(test::symbolStream(c.values, shape), c.values.size(), {shape.kind, shape.layout}), c.values);
    }
  }
}

TEST(SymbolColumns, AtomSizesOneToFour) {
  // Lengths of 0, 4 and 8 bytes divide by each atom size tried. No atom may be 0 at any of these
  // sizes, as that is the terminator.
  const Values values{Bytes{1, 2, 3, 4}, Bytes{}, Bytes{9, 9, 9, 9, 5, 6, 7, 8}, Bytes{1, 2, 3, 4}};
  for (std::uint32_t atomSize : {1u, 2u, 4u}) {
    for (SymbolStreamShape shape : everyForm()) {
      shape.atomSize = atomSize;
      // Eight bytes are 8, 4 or 2 atoms, so the word is longer than one atom at each size, as a
      // frequent word must be to get its own code. Kinds without words ignore the list.
      shape.words = {Bytes{9, 9, 9, 9, 5, 6, 7, 8}};
      SCOPED_TRACE(formName(shape) + ", atom size " + std::to_string(atomSize));
      EXPECT_EQ(decoded(test::symbolStream(values, shape), values.size(), {shape.kind, shape.layout}), values);
    }
  }
}

// Many atoms: codes past the decoder's lookup; long values across refills.
TEST(SymbolColumns, LongCodesAndLongValues) {
  Values values;
  // 3000 different units of 1 to 5 repeats each. With q and the terminator that makes 3002 leaves,
  // and since 2 to the 11th is 2048, some codes need 12 bits or more.
  for (int i = 0; i < 3000; ++i) values.push_back(text(std::u16string(1 + i % 5, char16_t(0x100 + i))));
  values.push_back(text(std::u16string(5000, u'q')));
  for (const SymbolStreamShape& shape : everyForm()) {
    SCOPED_TRACE(formName(shape));
    EXPECT_EQ(decoded(test::symbolStream(values, shape), values.size(), {shape.kind, shape.layout}), values);
  }
}

TEST(SymbolColumns, RandomBlocksThroughOneDecoder) {
  const unsigned trial = 2131;
  std::mt19937 random(trial);
  const std::u16string units = u"ab \xD800\xDC00\x00E9";
  for (const SymbolStreamShape& form : everyForm()) {
    // The decoder and the column live through all 30 blocks, so anything left over from an earlier
    // block would show in a later one.
    SymbolColumnDecoder decoder({form.kind, form.layout});
    StringColumn column;
    for (int block = 0; block < 30; ++block) {
      Values values(1 + random() % 200);
      // Bounds both the length and the choice of units: 1 gives empty texts only, 3 gives up to 2
      // units out of a, b and space, and larger numbers up to 8 units out of all six.
      const unsigned distinct = 1 + random() % 40;
      for (Value& v : values) {
        // About one value in six stays null, as Values starts out with nulls.
        if (random() % 6 == 0 && !(form.kind == SymbolKind::sepSymbol && form.layout == Layout::v9x)) continue;
        std::u16string t;
        for (unsigned n = random() % distinct % 9; n-- > 0;) t += units[random() % distinct % units.size()];
        v = utf16(t);
        // About one in three copies its neighbour, null or not, which makes the runs that the
        // run-length and repeat-bit forms need. The first value has no neighbour to copy.
        if (random() % 3 == 0 && &v != &values.front()) v = *(&v - 1);
      }
      // In a V2 block with a null these bytes read back as null, so a value of just them could not
      // survive the round trip.
      const Bytes nullText{1, 0};
      for (Value& v : values)
        if (v == nullText) v = text(u"?");
      SymbolStreamShape shape = form;
      if (test::isFreq(shape.kind)) shape.words = {utf16(u"ab"), utf16(u"a\xD800\xDC00")};
      decoder.decode(test::symbolStream(values, shape), values.size(), column);
      // Stops at the first mismatch; the seed, form and block number in the message are enough to
      // repeat it.
      ASSERT_EQ(valuesOf(column), values) << "failing trial: " << trial << ", " << formName(shape) << ", block " << block;
    }
  }
}

TEST(SymbolColumns, VersionTwoNullTextIsNull) {
  const Value nullText = Bytes{1, 0};
  for (const SymbolStreamShape& shape : everyForm()) {
    if (shape.layout != Layout::v2) continue;
    SCOPED_TRACE(formName(shape));
    // The real null sets the header's null flag, and from then on the text 01 00 cannot be told
    // from a null.
    EXPECT_EQ(decoded(test::symbolStream({nullText, null, text(u"b")}, shape), 3, {shape.kind, shape.layout}),
              (Values{null, null, text(u"b")}));
    // Without a null the flag stays 0 and the same bytes are an ordinary text.
    EXPECT_EQ(decoded(test::symbolStream({nullText, text(u"b")}, shape), 2, {shape.kind, shape.layout}),
              (Values{nullText, text(u"b")}));
  }
}

TEST(SepSymbolValues, EachValueThroughTheOffsetTable) {
  const Values values{text(u"Aachen"), text(u""), text(u"Bonn"), null, text(u"Aachen Bonn")};
  for (Layout layout : {Layout::v9x, Layout::v2}) {
    SCOPED_TRACE(layout == Layout::v9x ? "9.x" : "V2");
    Values column = values;
    // The 9.x form takes no nulls, so this row becomes a text there and the false result of read
    // is tested in V2 alone.
    if (layout == Layout::v9x) column[3] = text(u"x");
    const Bytes stream = test::symbolStream(column, {SymbolKind::sepSymbol, layout});
    SepSymbolValues direct(stream, layout);
    ASSERT_EQ(direct.size(), column.size());
    std::vector<std::uint8_t> bytes;
    // From the last value to the first, so that a read cannot lean on the position left by the one
    // before it; the buffer is shared to show that old bytes do not stay.
    for (std::size_t i = column.size(); i-- > 0;) {
      const bool present = direct.read(i, bytes);
      EXPECT_EQ(present ? Value(Bytes(bytes.begin(), bytes.end())) : null, column[i]) << i;
    }
    // An index past the end is the caller's mistake and gives out_of_range, not the fault of a
    // corrupt stream.
    EXPECT_THROW(direct.read(column.size(), bytes), std::out_of_range);
  }
}

// With the terminator alone in the table a value takes no bits, so the
// last value's offset is the stream's end.
TEST(SepSymbolValues, ValuesOfNoBitsAtTheEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
    Layout layout;
  };
  const Case cases[] = {
      {"9.x one empty text", test::hexBytes("A4 00 00 00 01 00 00 00 12 00 00 00 04 20 80 00 00 00"), Layout::v9x},
      {"V2 one empty text", test::hexBytes("01 00 00 00 11 00 00 00 04 40 10 08 84 40 00 00 00"), Layout::v2},
      {"9.x three empty texts", test::symbolStream(Values(3, text(u"")), {SymbolKind::sepSymbol, Layout::v9x}),
       Layout::v9x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SepSymbolValues direct(c.bytes, c.layout);
    // The count comes from the stream's own table, and the whole-column decoder must agree with
    // the direct reads below.
    EXPECT_EQ(decoded(c.bytes, direct.size(), {SymbolKind::sepSymbol, c.layout}), Values(direct.size(), text(u"")));
    // Starts with one byte in it, so the empty result below proves that read clears the buffer.
    std::vector<std::uint8_t> bytes{1};
    for (std::size_t i = 0; i < direct.size(); ++i) {
      EXPECT_TRUE(direct.read(i, bytes));
      EXPECT_TRUE(bytes.empty());
    }
  }
}

TEST(SepSymbolValues, AnOffsetOutsideTheValuesIsRefused) {
  Bytes stream = test::symbolStream({text(u"A"), text(u"B")}, {SymbolKind::sepSymbol, Layout::v2});
  // The count is in bytes 0 to 3 and value 0's offset in 4 to 7, so byte 8 is the low byte of
  // value 1's offset.
  stream[8] = 200;  // value 1
  SepSymbolValues direct(stream, Layout::v2);
  std::vector<std::uint8_t> bytes;
  // The table takes 12 bytes and the header fields 17, so the values start at byte 29; two values
  // of one byte each end at 31. The fault comes from the read, not from the constructor.
  EXPECT_EQ(test::faultText([&] { direct.read(1, bytes); }),
            "Corrupt SEPSYMBOL column: the offset table places value 1 at byte 200, outside bytes 29..31 of the values");
}

TEST(SymbolFaults, TextsNameTheFaultAndTheNumbers) {
  const Value a = text(u"A"), b = text(u"B");
  const SymbolStreamOptions symbol9x{SymbolKind::symbol, Layout::v9x}, symbolV2{SymbolKind::symbol, Layout::v2},
      sep9x{SymbolKind::sepSymbol, Layout::v9x}, rle9x{SymbolKind::rleSymbol, Layout::v9x},
      freq9x{SymbolKind::freqWord, Layout::v9x};
  // Taken by position, so the one-text stream must stay first in goldens().
  const Golden one = goldens()[0];
  // A table of the atoms 0x41, 0x42 only.
  BitPacker noEnd, noEndValues;
  noEnd.bit(0).varUint5(2).varUint5(1).varUint5(2).varUint5(16).bit(1).bit(1).bits(0x42, 16).bits(0x41, 16);
  noEndValues.bit(1).bit(0);
  // The atom table in 8 bits.
  BitPacker narrow, narrowValues;
  // The width is the field at bit 51 of the fault text: 32 bits open the block, then come the null
  // flag and three fields of 6 bits.
  narrow.bit(0).varUint5(2).varUint5(1).varUint5(2).varUint5(8).bit(1).bit(1).bits(0, 8).bits(0x41, 8);
  // V2 atoms out of order.
  BitPacker unordered;
  unordered.bit(0).varUint5(2).varUint5(1).bit(0).varUint5(3).varUint5(2);
  test::heapShape(unordered, 3, false);
  unordered.bits(0, 2).bits(1, 2).bits(2, 2).varUint5(3).varUint5(2).varUint5(3);
  // Entry 1 is 0x42, or 66, and entry 2 is 0x41, or 65, the numbers the fault names.
  unordered.bit(0).varUint5(1).bits(0, 16).bit(0).varUint5(0).bits(0x42, 16).bit(0).varUint5(0).bits(0x41, 16);
  test::heapCode(unordered, 1, 3), test::heapCode(unordered, 0, 3);
  // A FREQWORD word spelled with a word's code.
  BitPacker wordInWord, wordValues;
  wordInWord.bit(0).varUint5(2).varUint5(2).varUint5(3).varUint5(2);
  test::heapShape(wordInWord, 3, true);
  wordInWord.bits(0, 2).bits(1, 2).bits(2, 2).varUint5(3).varUint5(2).varUint5(4);
  // The word is entry 2 and its first code is index 2, the word itself; the atoms are indexes 0
  // and 1.
  wordInWord.bit(1).bit(0).bits(0, 16).bit(0).bits(0x41, 16).bit(1).bit(0), test::heapCode(wordInWord, 2, 3);
  // 9.x nulls flagged, none in the mask.
  BitPacker noNull, noNullValues;
  noNull.bit(1).varUint5(2).varUint5(1).bit(0).varUint5(2).varUint5(16).bit(1).bit(1).bits(0, 16).bits(0x41, 16);
  // The single mask bit is 0, so the one row is present, and A with its terminator follows.
  noNullValues.bit(0).bit(1).bit(0);
  // The all-null body after a run-length coder with leaves.
  BitPacker prefixed, prefixedValues;
  // One leaf, class 0, where the all-null form wants a coder of none.
  test::coderHeader(prefixed, {true, 0, std::nullopt, {0}}, Layout::v9x);
  prefixed.bit(1).varUint5(2).varUint5(0).bit(0).varUint5(0);
  prefixedValues.ones(2);
  // The one text "A" under a header of 2 atoms.
  BitPacker twoAtoms, twoAtomsValues;
  twoAtoms.bit(0).varUint5(2).varUint5(2).varUint5(2).varUint5(16).bit(1).bit(1).bits(0, 16).bits(0x41, 16);
  twoAtomsValues.bit(1).bit(0);
  Bytes sepBroken = test::symbolStream({a, b}, {SymbolKind::sepSymbol, Layout::v9x});
  // Byte 8 is the low byte of value 0's offset, after the block's first 4 bytes and the count. The
  // builder makes the block with the table zeroed, so this change reaches the offset check.
  sepBroken[8] += 1;
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    SymbolStreamOptions options;
    std::string text;
  };
  // Bit numbers count from the stream's first byte. The null flag at bit 96 follows 4 opening
  // bytes and a table of 8, as one value is present. The golden "A" takes bits 96 and 97, the six
  // padding bits pass for empty texts, and the eighth value finds nothing at bit 104. With two A's
  // and a count of 1, bit 98 is the second A's code where padding should be zero.
  const Case cases[] = {
      {"no terminator", block(noEnd, noEndValues), 1, symbol9x,
       "Corrupt SYMBOL column: no code of the table ends a value: the atom 0 is missing"},
      {"an atom table narrower than the atom", block(narrow, narrowValues), 1, symbol9x,
       "Corrupt SYMBOL column: atom table width 8 at bit 51 is not the atom's 16 bits"},
      // As the golden V2 stream of a null symbol, but with an atom's sign
      // bit set; and with the null flag for the values A, A, no null.
      {"V2: an atom's sign bit", nullSymbolStreamV2(true, {2, 1}), 2, symbolV2,
       "Corrupt SYMBOL column: entry 2 has its sign bit set: entries never get shorter"},
      {"V2: the null flag without a null value", nullSymbolStreamV2(false, {2, 2}), 2, symbolV2,
       "Corrupt SYMBOL column: the header announces nulls, but no value is the text of null symbol 1"},
      {"V2 atoms out of order", v2(unordered), 1, symbolV2,
       "Corrupt SYMBOL column: atom 2 of the table, 65, does not follow 66"},
      {"a word spelled with a word", block(wordInWord, wordValues), 1, freq9x,
       "Corrupt FREQWORD column: word entry 2 is spelled with alphabet index 2, not one of the 2 atoms"},
      {"nulls announced, none in the mask", block(noNull, noNullValues), 1, symbol9x,
       "Corrupt SYMBOL column: the header announces nulls, the null mask has none"},
      {"all-null body after a coder with leaves", block(prefixed, prefixedValues), 2, rle9x,
       "Corrupt RLESYMBOL column: the column has no code table, but its run-length coder has leaves"},
      {"9.x SEPSYMBOL with nulls", test::symbolStream({a, null}, {SymbolKind::sepSymbol, Layout::v9x}), 1, sep9x,
       "Corrupt SEPSYMBOL column: null flag at bit 96 is 1, not 0"},
      {"an offset table of another count", test::symbolStream({a, b}, {SymbolKind::sepSymbol, Layout::v9x}), 3,
       sep9x, "Corrupt SEPSYMBOL column: the offset table counts 2 values, the column holds 3"},
      {"an offset off its value", sepBroken, 2, sep9x,
       "Corrupt SEPSYMBOL column: value 0 starts at byte 26, the offset table says 27"},
      // The padding's zero bits are terminators: empty texts until it ends.
      {"more values than the stream holds", one.bytes, 9, symbol9x,
       "Truncated SYMBOL column: 1 bits wanted at bit 104, 0 left"},
      {"fewer values than the stream holds: the padding tells",
       test::symbolStream({a, a}, {SymbolKind::symbol, Layout::v9x}), 1, symbol9x,
       "Corrupt SYMBOL column: padding bits at bit 98 are not zero"},
      {"the atoms of all values", block(twoAtoms, twoAtomsValues), 1, symbol9x,
       "Corrupt SYMBOL column: the values hold 1 atoms, the header says 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureText(c.bytes, c.count, c.options), c.text);
  }
}

}  // namespace
}  // namespace zefdb
