/*
 * Checks that WORD and RLEWORD column streams decode to the expected texts and nulls, and that
 * damaged streams are refused with an exact message. The goldens, with bytes worked by hand, pin
 * down both the decoder and the stream builder, and the larger tests then rest on that builder.
 * Those round trips turn a list of values into a stream, decode it to a column and turn the column
 * back into a list to compare. Many fault cases alter the parts between values and stream; others
 * pass a wrong count or bytes written out by hand.
 */
#include "platform/rereri/word_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rereri/tests/word_stream_builder.h"
#include "platform/rereri/tests/string_column_values.h"

namespace zefdb {
namespace {

using test::Bytes;
using test::hexBytes;
using test::utf16;
using test::valuesOf;
using test::Value;
using test::WordParts;
using test::WordStreamShape;
using Values = std::vector<Value>;

// The decoder is told the kind and the layout. Repeat bits have no option, since a V2 stream
// carries a flag for them: the golden with repeat bits decodes under plain kWordV2.
constexpr WordStreamOptions kWord9x{WordKind::word, Layout::v9x};
constexpr WordStreamOptions kWordV2{WordKind::word, Layout::v2};
constexpr WordStreamOptions kRle9x{WordKind::rleWord, Layout::v9x};
constexpr WordStreamOptions kRleV2{WordKind::rleWord, Layout::v2};
const Value null = std::nullopt;

// Texts are compared as bytes, two for each UTF-16 unit with the low byte first: u"A" is 41 00.
Value text(std::u16string_view t) { return utf16(t); }

// In the list that valuesOf returns, a null is nullopt and an empty text is an empty byte string,
// so a comparison tells the two apart.
Values decoded(const Bytes& stream, std::size_t count, WordStreamOptions options) {
  return valuesOf(decodeWordColumn(stream, count, options));
}

std::string failureText(const Bytes& bytes, std::size_t count, WordStreamOptions options) {
  return test::faultText([&] { decodeWordColumn(bytes, count, options); });
}

// Drops repeatBits, eachOnItsOwn, the atom size and the null symbol: they steer how the builder
// writes, and the decoder has to learn them from the stream. Shapes that differ only in these
// decode under equal options.
WordStreamOptions optionsOf(const WordStreamShape& shape) {
  return {shape.runLengths ? WordKind::rleWord : WordKind::word, shape.layout};
}

// Every form a writer may choose: WORD per value in both layouts and with
// V2 repeat bits, RLEWORD with runs and with each value on its own.
const WordStreamShape kEveryForm[] = {
    {Layout::v9x}, {Layout::v2}, {Layout::v2, false, true}, {Layout::v9x, true}, {Layout::v2, true},
    {Layout::v9x, true, false, true}, {Layout::v2, true, false, true},
};

std::string formName(const WordStreamShape& s) {
  std::string name = std::string(s.runLengths ? "RLEWORD" : "WORD") + (s.layout == Layout::v9x ? " 9.x" : " V2");
  if (s.repeatBits) name += ", repeat bits";
  if (s.eachOnItsOwn) name += ", each value on its own";
  return name;
}

// The tests pass values.size() as the row count, so a value added or dropped here also changes how
// many rows the decoder is asked for.
struct Golden {
  const char* name;
  Bytes bytes;
  WordStreamOptions options;
  Values values;
};

// Worked by hand from the layout, atom size 2, null symbol 1. A and B are
// the texts "A" and "B" (41 00, 42 00).
std::vector<Golden> goldens() {
  const Value a = text(u"A"), b = text(u"B"), empty = text(u"");
  return {
      // Null flag, null leaf 0, atom size 2, no atoms, a one-leaf table.
      {"9.x all null", hexBytes("0C 00 00 00 01 01 08 02"), kWord9x, {null, null, null}},
      // Entries A, B; A is the code 0, B the code 1.
      {"9.x A B A", hexBytes("D0 01 02 00 84 41 08 56 10 04 41 10 00 40 08 00 02"), kWord9x, {a, b, a}},
      // The one entry is the null text 01 00, of a code of no bits.
      {"V2 all null", hexBytes("84 60 10 04 02 21 10 04 00 00"), kWordV2, {null, null, null}},
      // The run-length prefix in offset mode, mean 2, one class-0 leaf.
      {"9.x RLEWORD all null", hexBytes("1E 01 00 00 14 04 81 80 00 04 01"), kRle9x, {null, null, null}},
      {"V2 RLEWORD all null", hexBytes("14 0C 02 84 60 10 04 02 21 10 04 00 00"), kRleV2, {null, null, null}},
      // Repeat flag; 0 A, 1, 0 B.
      {"V2 repeat bits A A B", hexBytes("85 80 10 A4 82 20 08 82 00 00 42 00 14"), kWordV2, {a, a, b}},
      // Run lengths from mean 0, class 1 at leaf 0, class 0 at leaf 1: A
      // with 1 repeat, B with none.
      {"9.x RLEWORD A A B", hexBytes("14 02 0C 00 04 08 C1 11 06 21 58 41 10 04 41 00 00 21 00 0C"), kRle9x, {a, a, b}},
      // Entries: the null entry, the empty text, A; leaves A, null, empty.
      {"9.x A null empty", hexBytes("43 01 11 00 03 21 18 04 97 06 21 00 00 04 41 00 11"), kWord9x, {a, null, empty}},
  };
}

TEST(WordGolden, StreamsDecodeToTheirColumns) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decoded(g.bytes, g.values.size(), g.options), g.values);
  }
}

// The test streams follow the same rules as the worked examples.
TEST(WordGolden, TheTestStreamsAreTheWorkedExamples) {
  // Equality is byte for byte, so a builder that drifted together with the decoder, and would
  // still pass the round trips below, fails here.
  const Value a = text(u"A"), b = text(u"B");
  EXPECT_EQ(test::wordStream({null, null, null}, {Layout::v9x}), hexBytes("0C 00 00 00 01 01 08 02"));
  EXPECT_EQ(test::wordStream({a, b, a}, {Layout::v9x}), hexBytes("D0 01 02 00 84 41 08 56 10 04 41 10 00 40 08 00 02"));
  EXPECT_EQ(test::wordStream({null, null, null}, {Layout::v2}), hexBytes("84 60 10 04 02 21 10 04 00 00"));
  EXPECT_EQ(test::wordStream({a, a, b}, {Layout::v2, false, true}), hexBytes("85 80 10 A4 82 20 08 82 00 00 42 00 14"));
}

TEST(WordTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    // n runs from 0, the empty stream, to one byte short of the whole, while the count stays that
    // of the full column. The 17 bytes of "9.x A B A" give 17 prefixes, 0 to 16 bytes long.
    for (std::size_t n = 0; n < g.bytes.size(); ++n) {
      SCOPED_TRACE(std::string(g.name) + ", prefix of " + std::to_string(n));
      const Bytes prefix(g.bytes.begin(), g.bytes.begin() + n);
      EXPECT_THROW(decodeWordColumn(prefix, g.values.size(), g.options), CorruptStream);
    }
  }
}

TEST(WordColumns, ShapesInEveryForm) {
  const Value a = text(u"Aachen"), b = text(u"Bonn");
  // A GUID is the text of its 32 lowercase hexadecimal digits, a byte each.
  const std::string guid = "6f9619ff8b86d011b42d00c04fc964ff";
  // 32 digits at a byte each fill 16 atoms of 2 bytes, half of what the same digits would take in
  // UTF-16.
  const Value guidText = Bytes(guid.begin(), guid.end());
  struct Case {
    const char* name;
    Values values;
  };
  // With a single dictionary entry the code has no bits, as in the V2 all-null golden, so a plain
  // V2 WORD stream yields the five equal texts of the first case from the count alone.
  const Case cases[] = {
      {"one repeated text: one entry, one run", {a, a, a, a, a}},
      {"one value", {b}},
      {"all null", {null, null, null, null}},
      {"empty text and null are apart", {text(u""), null, text(u""), null, null, a}},
      {"only empty texts", {text(u""), text(u"")}},
      {"texts of every length, shorter first in the dictionary", {text(u"abc"), text(u"b"), text(u"ab"), b, a}},
      {"surrogate pairs and unpaired surrogates stay UTF-16 units",
       {text(u"\U0001F600x"), text(u"\xD800"), text(u"a\xDC00"), text(u"\xDC00\xD800"), text(u"\U0001F600x")}},
      {"GUID texts as atoms", {guidText, null, guidText, text(u"x")}},
      {"runs between nulls", {a, a, null, null, b, b, b, null, a}},
  };
  // Seven forms by nine cases make 63 round trips through one expectation, so the trace has to
  // name both.
  for (const WordStreamShape& shape : kEveryForm) {
    for (const Case& c : cases) {
      SCOPED_TRACE(formName(shape) + ": " + c.name);
      EXPECT_EQ(decoded(test::wordStream(c.values, shape), c.values.size(), optionsOf(shape)), c.values);
    }
  }
}

// A V2 null is the one-atom text of the null symbol: a present value equal
// to it shares its entry and reads back as null; without nulls in the
// column it stays a text.
TEST(WordColumns, VersionTwoNullTextIsNull) {
  // 0x41 is the letter A, so in the second round the text "A" is the null text. The options stay
  // the same in both rounds: the decoder has to take the symbol from the stream.
  for (std::uint32_t nullSymbol : {1u, 0x41u}) {
    SCOPED_TRACE(nullSymbol);
    // The symbol as one 2-byte atom, low byte first: 0x41 gives 41 00.
    const Value nullText = Bytes{std::uint8_t(nullSymbol), 0};
    const WordStreamShape shape{Layout::v2, false, false, false, 2, nullSymbol};
    EXPECT_EQ(decoded(test::wordStream({nullText, null, text(u"b")}, shape), 3, kWordV2), (Values{null, null, text(u"b")}));
    EXPECT_EQ(decoded(test::wordStream({nullText, text(u"b")}, shape), 2, kWordV2), (Values{nullText, text(u"b")}));
  }
}

TEST(WordColumns, AtomSizesOneToFour) {
  // The lengths 0, 4 and 8 are whole numbers of atoms at each size tried: the 8-byte value is 8, 4
  // or 2 atoms. A 6-byte value would not fill atoms of 4 bytes.
  const Values values{Bytes{1, 2, 3, 4}, Bytes{}, null, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, Bytes{1, 2, 3, 4}};
  for (std::uint32_t atomSize : {1u, 2u, 4u}) {
    for (const WordStreamShape& form : kEveryForm) {
      WordStreamShape shape = form;
      shape.atomSize = atomSize;
      SCOPED_TRACE(formName(shape) + ", atom size " + std::to_string(atomSize));
      EXPECT_EQ(decoded(test::wordStream(values, shape), values.size(), optionsOf(shape)), values);
    }
  }
}

// 30000 distinct texts: codes of 15 bits, past the decoder's lookup, and a
// dictionary whose entries lie at every bit offset.
TEST(WordColumns, LargeDictionaryAndLongCodes) {
  Values values;
  // The last unit keeps the texts distinct whatever the filler; i = 29999 gives 0x762F, which fits
  // a char16_t and lies below the surrogates. Lengths run from 2 to 8 units: i = 17 gives n, three
  // x and U+0111.
  for (int i = 0; i < 30000; ++i) values.push_back(text(u"n" + std::u16string(i % 7, u'x') + char16_t(0x100 + i)));
  // Gives one entry a second use, 29983 rows after its first.
  values.push_back(values[17]);
  values.push_back(null);
  for (const WordStreamShape& shape : kEveryForm) {
    SCOPED_TRACE(formName(shape));
    EXPECT_EQ(decoded(test::wordStream(values, shape), values.size(), optionsOf(shape)), values);
  }
}

// Random columns, block after block through one decoder, whose storage
// carries over from stream to stream.
TEST(WordColumns, RandomBlocksThroughOneDecoder) {
  // A fixed seed, reduced by % and not by a standard distribution, yields the same columns on each
  // platform. All forms draw from this one generator, so a failing block is reached again only by
  // running the loops from the start.
  const unsigned trial = 2132;
  std::mt19937 random(trial);
  // Six units, both halves of a surrogate pair among them, so random texts can hold whole pairs as
  // well as lone halves.
  const std::u16string units = u"ab\xD800\xDC00\x00E9 ";
  for (const WordStreamShape& shape : kEveryForm) {
    // Decoder and column live for all 40 blocks of a form. Each decode therefore has to replace
    // what the last one left, also when a short block follows a long one.
    WordColumnDecoder decoder(optionsOf(shape));
    StringColumn column;
    for (int block = 0; block < 40; ++block) {
      Values values(1 + random() % 300);
      // Bounds both the length and the variety of the texts: 1 allows only empty texts, 3 allows
      // up to 2 units out of a, b and 0xD800, and from 9 on the length can reach 8.
      const unsigned distinct = 1 + random() % 40;
      for (Value& v : values) {
        // The values start out as nullopt, so skipping one leaves a null, about one in six.
        if (random() % 6 == 0) continue;
        std::u16string t;
        for (unsigned n = random() % distinct % 9; n-- > 0;) t += units[random() % distinct % units.size()];
        v = utf16(t);
        // Copies the predecessor, null or not, for about a third of the values not skipped, which
        // makes runs for the repeat bits and run lengths. The first value has no predecessor and
        // must stay excluded, or the pointer would leave the vector.
        if (random() % 3 == 0 && &v != &values.front()) v = *(&v - 1);
      }
      // In V2 a present null text would read back as null.
      const Bytes nullText{1, 0};
      for (Value& v : values)
        if (v == nullText) v = text(u"?");
      decoder.decode(test::wordStream(values, shape), values.size(), column);
      ASSERT_EQ(valuesOf(column), values) << "failing trial: " << trial << ", " << formName(shape) << ", block " << block;
    }
  }
}

TEST(WordFaults, TextsNameTheFaultAndTheNumbers) {
  const Value a = text(u"A"), b = text(u"BB"), c = text(u"C");
  // The fault texts rest on these sizes: the values hold 1 + 2 + 0 + 1 = 4 atoms, the longest 2.
  // The 9.x dictionary has three entries, null, A and BB, of 0 + 1 + 2 = 3 atoms.
  const Values abNull{a, b, null, a};
  // Starts from the parts of a well-formed stream, lets breakIt alter them and only then writes
  // the bytes, so what breakIt leaves alone stays as the builder made it.
  auto broken = [&](const WordStreamShape& shape, const Values& values, auto&& breakIt) {
    WordParts parts = test::wordParts(values, shape);
    breakIt(parts);
    return test::wordStream(parts);
  };
  const WordStreamShape v9x{Layout::v9x}, v2{Layout::v2}, rleV2{Layout::v2, true};
  struct Case {
    const char* name;
    Bytes bytes;
    // Kept apart from the bytes because some cases ask for more or fewer values than were written.
    std::size_t count;
    WordStreamOptions options;
    std::string text;
  };
  // Its 17 bytes end at bit 136, where a count of 40 runs dry. A count of 2 leaves the last A
  // unread; its code 0 looks like padding, so the atoms tell, 2 against 3. After A, A, BB the
  // unread code is 1, and the padding check fails.
  const Bytes golden = hexBytes("D0 01 02 00 84 41 08 56 10 04 41 10 00 40 08 00 02");
  // V2 with the repeat flag, the one entry A, then a repeat bit of 1.
  test::BitPacker firstRepeats;
  // Before the last bit these calls write 68 bits: eight numbers of 6 bits each, four single bits
  // and the 16 of the atom. The repeat bit thus stands at bit 68, as the expected text says.
  firstRepeats.bit(1).varUint5(2).varUint5(1).bit(0).varUint5(1).varUint5(1).bit(0);
  firstRepeats.varUint5(1).varUint5(2).varUint5(1).bit(0).varUint5(1).bits(0x41, 16).bit(1);
  // Some cases need a second edit to reach their check. A null entry of 1 atom makes A as long as
  // its predecessor, so A's change becomes 0 and the dictionary gains an atom. resize(6) adds
  // bytes but leaves the stated length: A and BB still claim 1 + 2 = 3 atoms where the header says
  // 4. The 16021 bits wanted are 1000 atoms of 16 bits plus 21 bits, 7 for the sign and length of
  // each of three entries.
  const Case cases[] = {
      {"atom size 0", broken(v9x, abNull, [](WordParts& p) { p.atomSize = 0; }), 4, kWord9x,
       "Corrupt WORD column: atom size 0 is not 1 to 4 bytes"},
      {"atom size 5", broken(v2, abNull, [](WordParts& p) { p.atomSize = 5; }), 4, kWordV2,
       "Corrupt WORD column: atom size 5 is not 1 to 4 bytes"},
      {"the dictionary's atom size", broken(v9x, abNull, [](WordParts& p) { p.dictionaryAtomSize = 1; }), 4, kWord9x,
       "Corrupt WORD column: dictionary atom size 1 differs from the header's 2"},
      {"a null symbol wider than an atom", broken(v2, abNull, [](WordParts& p) { p.shape.nullSymbol = 0x10001; }), 4,
       kWordV2, "Corrupt WORD column: null symbol 65537 exceeds an atom of 2 bytes"},
      {"a null leaf outside the table", broken(v9x, abNull, [](WordParts& p) { p.nullLeaf = 3; }), 4, kWord9x,
       "Corrupt WORD column: null leaf position 3 outside the 3 leaves"},
      {"a null leaf on a text's entry", broken(v9x, abNull, [](WordParts& p) { ++p.nullLeaf; }), 4, kWord9x,
       "Corrupt WORD column: null leaf position 2 holds entry 2, not the null entry 0"},
      {"a null entry with atoms",
       broken(v9x, abNull, [](WordParts& p) { p.entries[0] = {false, 1, {9, 0}}, p.entries[1].change = 0, ++p.dictionaryAtoms; }),
       4, kWord9x, "Corrupt WORD column: the null entry holds 1 atoms, not 0"},
      {"V2 nulls without the null text",
       broken(v2, abNull, [](WordParts& p) { p.entries[0].bytes = {2, 0}; }), 4, kWordV2,
       "Corrupt WORD column: the header announces nulls, but no entry is the text of null symbol 1"},
      {"a leaf naming no entry", broken(v9x, abNull, [](WordParts& p) { p.leaves[2] = 3; }), 4, kWord9x,
       "Corrupt WORD column: Huffman leaf 2 names entry 3 of 3"},
      {"an entry with the sign bit",
       broken(v9x, {a, b}, [](WordParts& p) { p.entries[0] = {true, 1, {}}, p.entries[1].bytes.resize(6); }), 2, kWord9x,
       "Corrupt WORD column: entry 0 has its sign bit set: entries never get shorter"},
      {"a shorter entry's sign bit, on a dictionary without it otherwise in order",
       broken(v2, {a, b}, [](WordParts& p) { p.entries[1].shorter = true; }), 2, kWordV2,
       "Corrupt WORD column: entry 1 has its sign bit set: entries never get shorter"},
      {"entries out of key order", broken(v9x, {a, c}, [](WordParts& p) { std::swap(p.entries[0].bytes, p.entries[1].bytes); }),
       2, kWord9x, "Corrupt WORD column: entry 1 does not follow entry 0 in key order"},
      {"an entry twice", broken(v2, {a, c}, [](WordParts& p) { p.entries[1].bytes = p.entries[0].bytes; }), 2, kWordV2,
       "Corrupt WORD column: entry 1 does not follow entry 0 in key order"},
      {"a column of no values", hexBytes("0C 00 00 00 01 01 08 02"), 0, kWord9x,
       "Corrupt WORD column: a column of 0 values: its writer writes at least 1"},
      {"a run-length column of no values", hexBytes("14 0C 02 84 60 10 04 02 21 10 04 00 00"), 0, kRleV2,
       "Corrupt RLEWORD column: a column of 0 values: its writer writes at least 1"},
      {"entries past the dictionary's atoms", broken(v9x, abNull, [](WordParts& p) { --p.dictionaryAtoms; }), 4,
       kWord9x, "Corrupt WORD column: dictionary entries hold 3 atoms, the header says 2"},
      {"entries short of the dictionary's atoms",
       broken(v2, {a, b}, [](WordParts& p) { p.dictionaryAtoms += 1, p.entries.back().bytes.resize(6); }), 2,
       kWordV2, "Corrupt WORD column: dictionary entries hold 3 atoms, the header says 4"},
      {"V2 longest value", broken(v2, abNull, [](WordParts& p) { p.atoms = 3; }), 4, kWordV2,
       "Corrupt WORD column: the longest value holds 2 atoms, the header says 3"},
      {"9.x atoms of all values", broken(v9x, abNull, [](WordParts& p) { p.atoms = 5; }), 4, kWord9x,
       "Corrupt WORD column: the values hold 4 atoms, the header says 5"},
      {"a first value that repeats", firstRepeats.align().bytes(), 1, kWordV2,
       "Corrupt WORD column: the first value, at bit 68, repeats a previous one"},
      {"a repeat flag in a run-length stream", broken(rleV2, {a, a}, [](WordParts& p) { p.shape.repeatBits = true; }),
       2, kRleV2, "Corrupt RLEWORD column: repeat flag at bit 36 is 1, not 0"},
      {"a run longer than the values left", test::wordStream({a, a, a, b}, {Layout::v9x, true}), 2, kRle9x,
       "Corrupt RLEWORD column: run 0 of 3 values exceeds the 2 values left"},
      {"more values than the stream holds", golden, 40, kWord9x,
       "Truncated WORD column: 1 bits wanted at bit 136, 0 left"},
      {"a dictionary larger than the stream", broken(v2, abNull, [](WordParts& p) { p.dictionaryAtoms = 1000; }),
       4, kWordV2, "Truncated WORD column: 16021 bits wanted at bit 74, 94 left"},
      {"header section sum", hexBytes("D1 01 02 00 84 41 08 56 10 04 41 10 00 40 08 00 02"), 3, kWord9x,
       "Corrupt WORD column: header section byte sum is 464, the block header says 465"},
      {"fewer values than the stream holds: the atoms tell", golden, 2, kWord9x,
       "Corrupt WORD column: the values hold 2 atoms, the header says 3"},
      {"fewer values than the stream holds: the padding tells", test::wordStream({a, a, b}, v9x), 2, kWord9x,
       "Corrupt WORD column: padding bits at bit 146 are not zero"},
      {"bytes after the values", hexBytes("84 60 10 04 02 21 10 04 00 00 00"), 3, kWordV2,
       "Corrupt WORD column: the 3 values end at byte 10 of 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, so rewording a message or reordering checks means changing the
    // table. A, A, BB read as 2 values also has a wrong atom count, 2 against 4, yet the padding
    // is what gets reported.
    EXPECT_EQ(failureText(c.bytes, c.count, c.options), c.text);
  }
}

}  // namespace
}  // namespace zefdb
