/*
 * Tests the string formatters, which write numbers or stored text as UTF-16 text with padding,
 * case rules, size limits and code page conversion. Parameters go in through setStringParams,
 * which derives flags and a character size, and then setFieldParams adds nullability, offset and
 * maximum size; the text helper keeps that order. Conversions run through helpers that return
 * plain optional strings, an empty optional standing for null. Comparing reports the first
 * difference found, and the tests also tie getValue to the text hash.
 */
#include "container/formatters/string_formatters.h"

#include <gtest/gtest.h>

#include "container/formatters/tests/formatter_test_support.h"
#include "core/tests/test_text.h"

using namespace formatter_test;

namespace {

using Texts = std::vector<std::optional<std::u16string>>;

std::string message(const Formatter& formatter) { return decore::toUtf8(formatter->getLastMessage().c_str()); }

// As the writer glue fills them: the pad character only where its length is
// given.
StringParams params(std::uint32_t nullLength, std::uint32_t beforeLength, std::uint32_t afterLength,
                    char16_t pad = u' ', std::uint32_t caseRule = 0, std::uint32_t codePage = 0,
                    char16_t nullChar = u'*') {
  // Everything starts at zero, so a pad that isn't copied stays zero. The null character is copied
  // even when its length is 0; only the length says whether a null value is in force. The copies
  // are 2 bytes, one UTF-16 character.
  StringParams p{};
  p.codePage = codePage;
  p.nullLength = nullLength;
  std::memcpy(p.nullValue, &nullChar, 2);
  p.beforeLength = beforeLength;
  if (beforeLength) std::memcpy(p.beforeChar, &pad, 2);
  p.afterLength = afterLength;
  if (afterLength) std::memcpy(p.afterChar, &pad, 2);
  p.caseRule = caseRule;
  return p;
}

// Code page 1023 is the default page of the formatter here, whereas the page inside the parameters
// is the own page, with 0 meaning none.
Formatter text(std::uint32_t version, const StringParams& p, bool nullable, std::uint32_t maxSize,
               const GUID& guid = kStrStrFormatterGuid, std::uint32_t codePage = 1023) {
  Formatter formatter = byGuid(guid, version, codePage);
  formatter->setStringParams(p);
  formatter->setFieldParams(nullable, 0, GUID_NULL, maxSize);
  return formatter;
}

// Null texts show in the text column itself, so the result must have no separate null bytes. The
// returned strings are copies and outlive the local store and source column.
Texts convertTexts(VekFormatter& formatter, const Texts& texts) {
  std::vector<std::u16string> store;
  VekColumn source = textColumn(texts, store);
  VekColumn converted;
  EXPECT_TRUE(formatter.convertColumn(&source, &converted));
  EXPECT_FALSE(converted.hasNullBytes());
  return textsOf(converted);
}

// Runs a number column through a formatter. perRow above 1 packs several values into each row, of
// which the formatter's offset selects one.
template <typename T>
Texts convertNumbers(VekFormatter& formatter, std::uint32_t type, const std::vector<std::optional<T>>& values,
                     std::uint32_t perRow = 1) {
  VekColumn source = columnOf<T>(type, values, perRow);
  VekColumn converted;
  EXPECT_TRUE(formatter.convertColumn(&source, &converted));
  EXPECT_EQ(converted.type, kVekString);
  EXPECT_FALSE(converted.hasNullBytes());
  return textsOf(converted);
}

}  // namespace

TEST(StringFormatters, SetStringParams) {
  struct Case {
    const char* name;
    std::uint32_t version;
    StringParams given;
    std::uint32_t flags;  // after setFieldParams (not nullable)
    std::uint32_t charSize;
  };
  // A null value counts only in format 512, where it makes the formatter nullable. The character
  // size is the largest of the lengths in force, so 1 and 4 give 4. When both pads are given, the
  // one before wins and the text is right-justified.
  const Case cases[] = {
      {"all lengths 0", 512, params(0, 0, 0), 0, 0},
      {"a null value, old format", 512, params(2, 0, 0), kFlagNullable | kFlagCharSize, 2},
      {"a null value, newer format", 2304, params(2, 0, 0), 0, 0},
      {"right-justified", 2304, params(0, 2, 0), kFlagCharSize | kFlagRightJustified, 2},
      {"left-justified", 512, params(0, 0, 2), kFlagCharSize | kFlagLeftJustified, 2},
      {"before wins over after", 2304, params(0, 2, 2), kFlagCharSize | kFlagRightJustified, 2},
      {"case rule and own page", 2304, params(0, 0, 0, u' ', 0x400, 1252), kFlagOwnCodePage | 0x400, 0},
      {"the largest length", 512, params(1, 0, 4), kFlagNullable | kFlagCharSize | kFlagLeftJustified, 4},
  };
  for (const Case& c : cases) {
    Formatter formatter = byGuid(kStrStrFormatterGuid, c.version);
    formatter->setStringParams(c.given);
    // The nullable flag is checked apart from the others, so a failure shows which of the two
    // parts went wrong.
    EXPECT_EQ(formatter->getFlags() & ~kFlagNullable, c.flags & ~kFlagNullable) << c.name;
    EXPECT_EQ(formatter->getFlags() & kFlagNullable, c.flags & kFlagNullable) << c.name;
    EXPECT_EQ(static_cast<CStringFormatter&>(*formatter).getCharSize(), c.charSize) << c.name;
  }
  // Case rules only add; a code page 0 keeps the formatter's page.
  Formatter formatter = byGuid(kStrStrFormatterGuid, 2304, 1252);
  formatter->setStringParams(params(0, 0, 0, u' ', 0x100));
  formatter->setStringParams(params(0, 0, 0, u' ', 0x200));
  // The bits are combined with OR: 0x100 for upper and 0x200 for lower case give 0x300, which is
  // the first-letter rule. Setting a second rule therefore doesn't replace the first.
  EXPECT_EQ(formatter->getFlags(), 0x300u);
  EXPECT_EQ(formatter->getCodePage(), 1252u);
}

TEST(StringFormatters, GetStringParams) {
  Formatter formatter = text(512, params(2, 0, 2, u'_', 0x300, 1252), true, 10);
  StringParams p;
  ASSERT_TRUE(formatter->getStringParams(&p));
  EXPECT_EQ(p.codePage, 1252u);
  EXPECT_EQ(p.caseRule, 0x300u);
  // A length of 2 went in and 1 comes out: '*' is 2A 00 in UTF-16 and the trailing zero byte isn't
  // counted. The pad '_' shrinks the same way, so the lengths don't survive a round trip.
  EXPECT_EQ(p.nullLength, 1u) << "significant bytes of '*'";
  EXPECT_EQ(p.nullValue[0], '*');
  EXPECT_EQ(p.beforeLength, 0u);
  EXPECT_EQ(p.afterLength, 1u);
  EXPECT_EQ(p.afterChar[0], '_');

  Formatter plain = text(2304, params(0, 0, 0), false, 10);
  ASSERT_TRUE(plain->getStringParams(&p));
  // The formatter works in page 1023, but as that isn't an own page, 0 is reported.
  EXPECT_EQ(p.codePage, 0u);
  EXPECT_EQ(p.nullLength + p.beforeLength + p.afterLength, 0u);
}

TEST(StringFormatters, CompareFirstDifferenceWins) {
  struct Case {
    const char* expected;
    Formatter a, b;
  };
  // Each pair differs in one property, except the first, whose field sizes of 10 and 20 don't
  // count as a difference. The message about max_size is about the character size, 2 against 4;
  // the field sizes are both 10 there.
  Case cases[] = {
      {"", text(512, params(2, 2, 0), true, 10), text(512, params(2, 2, 0), true, 20)},
      {"different codePages", text(512, params(0, 0, 0), false, 10),
       text(512, params(0, 0, 0, u' ', 0, 1252), false, 10)},
      {"different char_size properties", text(512, params(0, 0, 0), false, 10), text(512, params(0, 2, 0), false, 10)},
      {"different max_size", text(512, params(0, 2, 0), false, 10), text(512, params(0, 4, 0), false, 10)},
      {"different nullFlags", text(512, params(0, 2, 0), false, 10), text(512, params(2, 2, 0), true, 10)},
      {"different null values", text(512, params(2, 0, 0), true, 10),
       text(512, params(2, 0, 0, u' ', 0, 0, u'#'), true, 10)},
      {"different 'justification rules'", text(2304, params(0, 2, 0), false, 10),
       text(2304, params(0, 0, 2), false, 10)},
      {"different 'before char'", text(2304, params(0, 2, 0, u' '), false, 10),
       text(2304, params(0, 2, 0, u'0'), false, 10)},
      {"different 'after char'", text(2304, params(0, 0, 2, u' '), false, 10),
       text(2304, params(0, 0, 2, u'-'), false, 10)},
  };
  for (Case& c : cases) {
    const std::string expected = c.expected;
    EXPECT_EQ(c.a->compareParams(c.b.get()), expected.empty() ? 0 : -1) << expected;
    EXPECT_EQ(message(c.a), expected);
  }
  // The text classes of numbers leave null values out.
  Formatter a = text(512, params(2, 0, 0), true, 10, kDblStrFormatterGuid);
  Formatter b = text(512, params(2, 0, 0, u' ', 0, 0, u'#'), true, 10, kDblStrFormatterGuid);
  // Asterisk against number sign is no difference here, though the same pair in the text-to-text
  // class above is reported.
  EXPECT_EQ(a->compareParams(b.get()), 0);

  // The first pair compares equal, so it merges and takes the larger size. The second differs in
  // code page, and the merge is refused as the comparison was.
  ASSERT_EQ(cases[0].a->mergeParams(cases[0].b.get()), 0);
  EXPECT_EQ(cases[0].a->getMaxSize(), 20u);
  EXPECT_EQ(cases[1].a->mergeParams(cases[1].b.get()), -1);
}

TEST(StringFormatters, NumbersAsText) {
  Formatter right = text(2304, params(0, 2, 0), false, 5, kI32StrFormatterGuid);
  // The field is 5 characters wide: 42 gets three blanks in front, and -1234567 is cut at the end
  // to -1234. A number too long for the field loses its last digits without an error.
  EXPECT_EQ(convertNumbers<std::int32_t>(*right, kVekInt32, {42, std::nullopt, -1234567}),
            (Texts{u"   42", std::nullopt, u"-1234"}));
  Formatter left = text(2304, params(0, 0, 2, u'.'), false, 5, kI32StrFormatterGuid);
  EXPECT_EQ(convertNumbers<std::int32_t>(*left, kVekInt32, {42}), (Texts{u"42..."}));
  Formatter plain = text(2304, params(0, 0, 0), false, 20, kI64StrFormatterGuid);
  // INT64_MIN takes exactly the 20 characters allowed, sign included.
  EXPECT_EQ(convertNumbers<std::int64_t>(*plain, kVekInt64, {INT64_MIN}), (Texts{u"-9223372036854775808"}));
  Formatter doubles = text(2304, params(0, 0, 0), false, 20, kDblStrFormatterGuid);
  // Doubles get six decimals.
  EXPECT_EQ(convertNumbers<double>(*doubles, kVekFloat64, {3.14, -0.5}), (Texts{u"3.140000", u"-0.500000"}));
  // The second code of ZIPS rows and its null bytes.
  Formatter second = text(2304, params(0, 0, 0), false, 10, kI32StrFormatterGuid);
  second->setFieldParams(false, 4, GUID_NULL, 10);
  // Offset 4 reads the second value of the rows (1, 2) and (3, null). The 3 in the last row must
  // not stand in for the null.
  EXPECT_EQ(convertNumbers<std::int32_t>(*second, kVekInt32Pair, {1, 2, 3, std::nullopt}, 2),
            (Texts{u"2", std::nullopt}));

  VekColumn shapes;
  shapes.type = kVekShape;
  VekColumn converted;
  EXPECT_FALSE(plain->convertColumn(&shapes, &converted));
}

TEST(StringFormatters, StoredTextWithJustificationAndCase) {
  struct Case {
    const char* name;
    StringParams given;
    std::uint32_t maxSize;
    Texts in, out;
  };
  // The maximum size counts characters and cuts the end of the text, also when padding before. The
  // case rules leave é alone. The first-letter rule skips leading blanks and lowers the rest. An
  // empty text stays an empty text, or is padded to full width; unlike in the integer formatters
  // it isn't null.
  const Case cases[] = {
      {"as it is", params(0, 0, 0), 20, {u"Straße", u"", std::nullopt}, {u"Straße", u"", std::nullopt}},
      {"cut at the maximum size", params(0, 0, 0), 3, {u"abcdef"}, {u"abc"}},
      {"upper", params(0, 0, 0, u' ', 0x100), 20, {u"mixed Case é"}, {u"MIXED CASE é"}},
      {"lower", params(0, 0, 0, u' ', 0x200), 20, {u"MIXED Case"}, {u"mixed case"}},
      {"first letter", params(0, 0, 0, u' ', 0x300), 20, {u"  hello WORLD"}, {u"  Hello world"}},
      {"every word", params(0, 0, 0, u' ', 0x400), 20, {u"the quick FOX"}, {u"The Quick Fox"}},
      {"padded before", params(0, 2, 0, u'0'), 5, {u"42", u"123456"}, {u"00042", u"12345"}},
      {"padded after", params(0, 0, 2, u'_'), 4, {u"ab", u""}, {u"ab__", u"____"}},
  };
  for (const Case& c : cases) {
    Formatter formatter = text(2304, c.given, false, c.maxSize);
    EXPECT_EQ(convertTexts(*formatter, c.in), c.out) << c.name;
  }
  // An old-format null value: a text of that one character is null.
  Formatter nullable = text(512, params(2, 0, 0), true, 10);
  // The whole text has to equal the null character, so two asterisks stay a text.
  EXPECT_EQ(convertTexts(*nullable, {u"*", u"**", u"a"}), (Texts{std::nullopt, u"**", u"a"}));
  // The offset cuts the front of the stored text.
  Formatter offset = text(2304, params(0, 0, 0), false, 10);
  offset->setFieldParams(false, 4, GUID_NULL, 10);
  // Offset 4 is two UTF-16 characters: "abcde" becomes "cde", while "a" is shorter than the offset
  // and becomes null, not empty.
  EXPECT_EQ(convertTexts(*offset, {u"abcde", u"a"}), (Texts{u"cde", std::nullopt}));
}

// Stored text in the formatter's own page converts to UTF-16.
TEST(StringFormatters, StoredTextOfAnotherPage) {
  Formatter formatter = byGuid(kStrStrFormatterGuid, 2304, 1252);
  formatter->setFieldParams(false, 0, GUID_NULL, 10);
  // In page 1252, E4 is ä and 80 is the euro sign, U+20AC, so copying the bytes over as character
  // codes would give a wrong last character. The zero ends the text.
  const Bytes stored = {'c', 0xE4, 0x80, 0};
  VekColumn source = entryColumn(kVekString, stored);
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  EXPECT_EQ(textsOf(converted), (Texts{u"cä€"}));

  decore::gis_variant_t value;
  // Reading a single value has to convert the page in the same way as the column conversion.
  formatter->getValue(&source, value);
  EXPECT_EQ(value.Get<decore::str_t>(), decore::str_t(u"cä€"));
}

TEST(StringFormatters, ValueAndItsHash) {
  // h starts at FFFFFFFF; "A" is the word 00000041, so h = FFFFFF00 XOR
  // T[FF XOR 41] = FFFFFF00 XOR 81B02D74.
  EXPECT_EQ(textHash(u"A", 1), 0x7E4FD274u);
  EXPECT_EQ(textHash(u"Abc", 3), 0x320E29A3u);
  Formatter formatter = text(2304, params(0, 0, 0), false, 10);
  std::vector<std::u16string> store;
  VekColumn column = textColumn({u"Abc"}, store);
  decore::gis_variant_t value;
  // The hash equals textHash over the three characters, the terminator left out. A null text gives
  // 0 and a null variant.
  EXPECT_EQ(formatter->getValue(&column, value), 0x320E29A3u);
  EXPECT_EQ(value.Get<decore::str_t>(), decore::str_t(u"Abc"));
  column = textColumn({std::nullopt}, store);
  EXPECT_EQ(formatter->getValue(&column, value), 0u);
  EXPECT_NE(value.IsNull(), nullptr);
}

TEST(StringFormatters, FieldInfoAndOwnPage) {
  Formatter formatter = text(2304, params(0, 0, 0, u' ', 0, 1252), true, 30);
  VekFieldInfo info;
  formatter->getFieldInfo(&info);
  EXPECT_EQ(info.type, 7);
  // Nullable is reported in the newer format although no null value was set; it comes from
  // setFieldParams alone.
  EXPECT_EQ(info.nullable, 1);
  EXPECT_EQ(info.valueSize, 30);
  EXPECT_EQ(info.secondSize, -1);
  // With an own page the description changes page, the formatter does not.
  const Bytes name = hex("E4 00");  // "ä" in 1252
  formatter->setParamBlob(name.data(), 1);
  formatter->setCodePage(1023);
  EXPECT_EQ(formatter->getCodePage(), 1252u);
  // ä is U+00E4, which UTF-16 stores as E4 00, the same two bytes that page 1252 needs for the
  // letter and its terminator.
  EXPECT_EQ(toHex(formatter->getDescription()), "E4 00");
}
