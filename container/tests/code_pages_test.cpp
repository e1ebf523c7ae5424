/*
 * Checks code-page conversion in both directions: the lookups, the pages mapped by byte tables,
 * the pages that go through ICU, and the errors for pages or text that cannot be converted. The
 * helpers toUtf16 and fromUtf16 wrap the raw-buffer calls and cut their buffers to the size the
 * call reports, so an expected value includes the terminator wherever one is written. errorOf
 * turns an exception into its message for comparison. A sweep over the 16-bit page numbers ties
 * both tables to one list of refused pages.
 */
#include "container/code_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "container/icu_codec.h"
#include "core/exception.h"

namespace zefdb_utils {
namespace {

using Bytes = std::vector<BYTE>;

std::string narrow(const decore::str_t& text) { return text.toMultiByte(); }

// The message raised, located at the fixed source name (never the path
// the library was built from).
template <typename Call>
std::string errorOf(Call&& call) {
  try {
    call();
  } catch (const decore::Exception& e) {
    // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(narrow(e.getLocation().getFile()), "container\\code_pages");
    return narrow(e.getMessage());
  }
  // An ordinary text rather than an empty one, so that a call that unexpectedly succeeds shows up
  // plainly in the failed comparison.
  return "nothing raised";
}

// codePageToUtf16 with room for 15 units and a terminator.
std::u16string toUtf16(const Bytes& source, DWORD word, int* result = nullptr) {
  std::u16string out(16, u'\xEEEE');
  int n = codePageToUtf16(source.data(), word, out.data(), static_cast<int>(source.size()), 15);
  if (result) *result = n;
  // The result counts bytes, hence the halving: an "A", a euro sign and the terminator give 6, so
  // 3 units are kept. Zero or a negative result gives an empty string.
  return out.substr(0, n > 0 ? n / 2 : 0);
}

Bytes fromUtf16(const std::u16string& units, UINT codePage) {
  // Filled with a nonzero byte, so that a zero at the end of the result is one the call has
  // written.
  Bytes out(64, 0xEE);
  int n = unicodeToCodePage(units.data(), codePage, static_cast<int>(2 * units.size()),
                            out.data(), static_cast<int>(out.size()));
  return Bytes(out.begin(), out.begin() + n);
}

TEST(CodePageWords, FormsAndNumbers) {
  int result = 0;
  // The length is spelled out because a string built from the pointer alone would end before the
  // terminator that is being checked.
  EXPECT_EQ(toUtf16({0x41, 0x80}, 1252, &result), std::u16string(u"A\u20AC\0", 3));
  EXPECT_EQ(result, 6);
  // The page number can also sit in the upper 16 bits; the lower half, here 1033, does not change
  // this result.
  EXPECT_EQ(toUtf16({0x41, 0x80}, 1252u * 65536 + 1033), std::u16string(u"A\u20AC\0", 3));
  EXPECT_EQ(toUtf16({0x41, 0x80}, 65536 + 0x01FF, &result), std::u16string(1, u'\0'));
  EXPECT_EQ(result, 2) << "65001 has no row: an empty, terminated text";

  struct Case {
    DWORD word;
    bool windows;
    UINT number;
  };
  // A plain number is not a packed word, hence false and 0. With 1252 in the upper half the answer
  // is 1252. With 1 there the lower half decides: 0x00FF gives 65000, 0x01FF gives 65001 and
  // 0x02FF nothing.
  const Case cases[] = {
      {1252, false, 0},          {1252u * 65536 + 1033, true, 1252},
      {65536 + 0x00FF, true, 65000}, {65536 + 0x01FF, true, 65001},
      {65536 + 0x02FF, false, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so a call that returns false without setting the
    // number to 0 is noticed.
    UINT number = 77;
    EXPECT_EQ(toWindowsCodePage(c.word, number), c.windows) << c.word;
    EXPECT_EQ(number, c.number) << c.word;
  }
}

TEST(CodePageTables, Lookups) {
  EXPECT_EQ(codePageIndex(255), 0);
  EXPECT_EQ(codePageIndex(29001), 64);
  EXPECT_EQ(codePageIndex(1140), -1);
  EXPECT_STREQ(codePageCharset(932), "EUC-JP");
  EXPECT_EQ(codePageCharset(10001), nullptr);
  EXPECT_EQ(codePageFromCharset("KOI8R"), 21866u);
  EXPECT_EQ(codePageFromCharset("windows-1252"), 1252u);
  EXPECT_EQ(codePageFromCharset("nothing"), 0u);
  EXPECT_EQ(findCodePage(255), 0);
  EXPECT_EQ(findCodePage(38598), 110) << "above 32767, the last row";
  EXPECT_EQ(findCodePage(852), -1);
  // The lower 16 bits are 437, a page that has a row, so an argument cut to 16 bits would wrongly
  // be found.
  EXPECT_EQ(findCodePage(65536 + 437), -1);

  const std::pair<UINT, int> widths[] = {{255, 1}, {511, 1}, {767, 2}, {1023, 2}, {1279, 4},
                                         {1535, 4}, {1791, 2}, {2047, 4}, {1252, 1}, {3071, -1}};
  for (auto [number, width] : widths) EXPECT_EQ(codePageCharWidth(number), width) << number;
}

TEST(CodePageTables, StrLen) {
  // One buffer serves every width, and the results are in bytes. Read as bytes, the text ends at
  // index 1. Read as two-byte units it is 'a', 'b' and a zero unit at index 4. Read as four-byte
  // units, the first takes bytes 0 to 3 and the second is zero, which gives 4 again.
  const BYTE text[] = {'a', 0, 'b', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(codePageStrLen(text, 1252, 100), 1);
  EXPECT_EQ(codePageStrLen(text, 1023, 100), 4);
  EXPECT_EQ(codePageStrLen(text, 1023, 3), 2) << "cut to whole units";
  EXPECT_EQ(codePageStrLen(text, 1535, 100), 4);
  EXPECT_EQ(codePageStrLen(text + 3, 1023, 100), 0) << "starts with a zero unit";
  EXPECT_EQ(codePageStrLen(text, 3071, 100), 1) << "no width: bytes";
}

// 852 has a converter name but no row of the code-page table.
TEST(CodePageTables, TheTwoTablesAreSeparate) {
  const BYTE e852[] = {0x82};
  WCHAR out[4] = {0x1111, 0x1111, 0x1111, 0x1111};
  EXPECT_EQ(codePageToUnicode(e852, 852, 1, out, 8), 0);
  // One unit for the letter and one for the terminator, two bytes each.
  EXPECT_EQ(convertCodePage(e852, 852, out, 1023, 1, 8), 4);
  EXPECT_EQ(out[0], u'\u00E9');
  EXPECT_EQ(out[1], 0);
  // 1140 has a table but no converter name.
  EXPECT_EQ(convertCodePage(e852, 1140, out, 1023, 1, 8), 0);
  // 0xC1 is "A" in EBCDIC. This route works from the byte table, so it needs no converter name.
  EXPECT_EQ(toUtf16({0xC1}, 1140), std::u16string(u"A\0", 2));
}

TEST(CodePageTables, VisualHebrewMapsLikeLogical) {
  for (int byte = 1; byte < 256; ++byte) {
    Bytes b = {static_cast<BYTE>(byte)};
    EXPECT_EQ(toUtf16(b, 38598), toUtf16(b, 28598)) << byte;
  }
  // The loop would also pass if both pages were wrong in the same way, so one letter is checked by
  // its value, in both directions.
  EXPECT_EQ(toUtf16({0xE0}, 38598), std::u16string(u"\u05D0\0", 2));
  EXPECT_EQ(fromUtf16(u"\u05D0", 38598), (Bytes{0xE0, 0x00}));
}

TEST(CodePageTables, NationalIso646Variants) {
  EXPECT_EQ(toUtf16({'$', '~'}, 20105), std::u16string(u"\u00A4\u203E\0", 3));
  EXPECT_EQ(toUtf16({'[', '\\', ']', '{', '|', '}', '~', '@'}, 20106),
            std::u16string(u"ÄÖÜäöüß§\0", 9));
  EXPECT_EQ(toUtf16({'$', '[', ']', '}'}, 20107), std::u16string(u"¤ÄÅå\0", 5));
  EXPECT_EQ(toUtf16({'$', '[', '\\', '|'}, 20108), std::u16string(u"$ÆØø\0", 5));
  EXPECT_EQ(toUtf16({0xC1}, 20106), std::u16string(u"\uFFFD\0", 2)) << "7 bits only";
  // On this page the byte of '~' stands for ß, so the sharp s comes out as a single 7-bit byte.
  EXPECT_EQ(fromUtf16(u"Straße", 20106), (Bytes{'S', 't', 'r', 'a', '~', 'e', 0}));
  // Bytes without a character decode to U+FFFD, but the way back must not pick one of them, so it
  // gives "?". The brace has no byte either, since 0x7B is ä on this page.
  EXPECT_EQ(fromUtf16(u"\uFFFD{", 20106), (Bytes{'?', '?', 0}));
}

TEST(CodePageConversion, MeasuresAZeroTerminatedSource) {
  const BYTE abc[] = {'a', 'b', 'c', 0};
  // A source length of 0 means measure up to the zero, and a null destination asks for the size
  // alone: 3 letters and a terminator, 2 bytes each, make 8.
  EXPECT_EQ(convertCodePage(abc, 1252, nullptr, 1023, 0, 0), 8);
  Bytes out(8, 0xEE);
  EXPECT_EQ(convertCodePage(abc, 1252, out.data(), 1023, 0, 8), 8);
  EXPECT_EQ(out, (Bytes{'a', 0, 'b', 0, 'c', 0, 0, 0}));
  // A source that brings its own terminator gets no second one.
  EXPECT_EQ(convertCodePage(abc, 1252, out.data(), 1023, 4, 8), 8);
  EXPECT_EQ(convertCodePage(abc, 1252, nullptr, 1535, 0, 0), 16) << "a 4-byte terminator";
}

TEST(CodePageConversion, UnicodeToTablePages) {
  EXPECT_EQ(fromUtf16(u"\u20AC", 1252), (Bytes{0x80, 0x00}));
  EXPECT_EQ(fromUtf16(u"\u4E00", 1252), (Bytes{'?', 0x00}));
  EXPECT_EQ(fromUtf16(u"", 1252), Bytes{}) << "no source";
  EXPECT_EQ(fromUtf16(std::u16string(u"a\0b", 3), 1252), (Bytes{'a', 0x00})) << "stops at zero";
  Bytes out(2, 0xEE);
  EXPECT_EQ(unicodeToCodePage(u"abc", 1252, 6, out.data(), 2), 2) << "no room for the zero";
  EXPECT_EQ(out, (Bytes{'a', 'b'}));
  EXPECT_EQ(fromUtf16(u"é", 12345), Bytes{}) << "no row";
  // No zero follows the text here, unlike the results of the table pages above.
  EXPECT_EQ(fromUtf16(u"é", 511), (Bytes{0xC3, 0xA9})) << "a codec";
}

// Each single-byte page that comes from ICU maps every byte as ICU does;
// the bytes ICU leaves unassigned read as U+FFFD.
TEST(CodePageTables, SpotChecksAgainstIcu) {
  const std::pair<UINT, const char*> pages[] = {
      {874, "windows-874"}, {1250, "windows-1250"}, {1252, "windows-1252"},
      {1253, "windows-1253"}, {1047, "ibm-1047"}, {10000, "macintosh"},
      {20127, "US-ASCII"}, {20866, "KOI8-R"}, {21866, "KOI8-U"}, {28592, "ISO-8859-2"},
      {28598, "ISO-8859-8"}, {28605, "ISO-8859-15"}};
  for (auto [page, charset] : pages) {
    for (int byte = 1; byte < 256; ++byte) {
      BYTE b = static_cast<BYTE>(byte);
      std::u16string icu;
      // ASSERT ends the test at once; a missing converter would otherwise be reported again for
      // each byte.
      ASSERT_TRUE(icuDecode(charset, &b, 1, icu));
      std::u16string ours = toUtf16({b}, page);
      ASSERT_EQ(icu.size(), 1u);
      // icuDecode gives the bare unit while toUtf16 includes the terminator, so one is appended
      // before comparing.
      EXPECT_EQ(ours, icu + u'\0') << page << " byte " << byte;
    }
  }
}

// 437 follows the Windows table: ICU's IBM437 swaps three control bytes
// and reads 0xE6 as U+03BC.
TEST(CodePageTables, Page437DiffersFromIbm437WhereWindowsDoes) {
  // The differing bytes are collected and compared as a list, so a difference that disappears
  // fails the test just like a new one.
  std::vector<int> differences;
  for (int byte = 1; byte < 256; ++byte) {
    BYTE b = static_cast<BYTE>(byte);
    std::u16string icu;
    ASSERT_TRUE(icuDecode("IBM437", &b, 1, icu));
    if (toUtf16({b}, 437) != icu + u'\0') differences.push_back(byte);
  }
  EXPECT_EQ(differences, (std::vector<int>{0x1A, 0x1C, 0x7F, 0xE6}));
  EXPECT_EQ(toUtf16({0x1A, 0xE6}, 437), std::u16string(u"\u001A\u00B5\0", 3));
}

TEST(CodePageConversion, MultiBytePagesThroughIcu) {
  struct Case {
    UINT page;
    Bytes bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {932, {0xC6, 0xFC, 0xCB, 0xDC}, u"日本"},  // an EUC converter
      {936, {0xD6, 0xD0, 0xCE, 0xC4}, u"中文"},
      {949, {0xC7, 0xD1, 0xB1, 0xB9}, u"한국"},
      {950, {0xA4, 0xA4, 0xA4, 0xE5}, u"中文"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf16(c.bytes, c.page), c.text + u'\0') << c.page;
    Bytes terminated = c.bytes;
    terminated.push_back(0);
    EXPECT_EQ(fromUtf16(c.text, c.page), terminated) << c.page;
    // The length counts UTF-16 units without a terminator: four bytes hold two characters.
    EXPECT_EQ(codePageTextLength(c.bytes.data(), c.page, static_cast<int>(c.bytes.size())), 2);
  }
  // A short destination keeps the first units.
  std::u16string out(2, u'\xEEEE');
  // The last argument counts units and leaves out the terminator. With room for 1, the first
  // character and a zero are written, which is 4 bytes and fills both units of out.
  EXPECT_EQ(codePageToUtf16(cases[0].bytes.data(), 932, out.data(), 4, 1), 4);
  EXPECT_EQ(out, std::u16string(u"日\0", 2));
}

// Characters a page lacks: the byte tables write "?", ICU its converter's
// substitute.
TEST(CodePageConversion, CharactersThatDoNotMap) {
  const std::u16string thai = u"\u0E01";
  EXPECT_EQ(fromUtf16(thai, 1252), (Bytes{'?', 0}));
  EXPECT_EQ(fromUtf16(thai, 936), (Bytes{0x3F, 0}));
  EXPECT_EQ(fromUtf16(thai, 932), (Bytes{0xF4, 0xFE, 0}));
  Bytes out(4, 0xEE);
  // 1252 has a byte table, yet convertCodePage goes through ICU, so the Thai letter becomes 0x1A
  // where fromUtf16 above gives "?". The result of 2 is that byte and the terminator.
  EXPECT_EQ(convertCodePage(thai.data(), 1023, out.data(), 1252, 2, 4), 2);
  EXPECT_EQ(out[0], 0x1A);
  EXPECT_EQ(toUtf16({0xFF}, 932), std::u16string(u"\u001A\0", 2)) << "an invalid EUC byte";
  EXPECT_EQ(toUtf16({0x81}, 1253), std::u16string(u"\u0081\0", 2));
  EXPECT_EQ(toUtf16({0xD2}, 1253), std::u16string(u"\uFFFD\0", 2)) << "unassigned";
}

// The texts tell three causes apart: a converter name that ICU does not know, a page without a
// converter name, and a page without a mapping table. Which one appears depends on the route, so
// each entry point is tried.
TEST(CodePageErrors, PagesThatCannotBeServedAreRefused) {
  const Bytes text = {0x41, 0x42};
  EXPECT_EQ(errorOf([&] { toUtf16(text, 1361); }),
            "Code page 1361 is not supported here: ICU has no converter \"windows-1361\"");
  EXPECT_EQ(errorOf([&] { toUtf16(text, 10001); }),
            "Code page 10001 is not supported here: it has no converter name");
  EXPECT_EQ(errorOf([&] { toUtf16(text, 20269); }),
            "Code page 20269 is not supported here: it has no mapping table");
  EXPECT_EQ(errorOf([&] { codePageTextLength(text.data(), 20924, 2); }),
            "Code page 20924 is not supported here: it has no mapping table");
  EXPECT_EQ(errorOf([&] { fromUtf16(u"AB", 10005); }),
            "Code page 10005 is not supported here: it has no mapping table");
  EXPECT_EQ(errorOf([&] { fromUtf16(u"AB", 20261); }),
            "Code page 20261 is not supported here: ICU has no converter \"windows-20261\"");
  Bytes out(8);
  EXPECT_EQ(errorOf([&] { convertCodePage(text.data(), 29001, out.data(), 1023, 2, 8); }),
            "Code page 29001 is not supported here: ICU has no converter \"windows-29001\"");
  EXPECT_EQ(errorOf([&] { convertCodePage(u"AB", 1023, out.data(), 21027, 4, 8); }),
            "Code page 21027 is not supported here: ICU has no converter \"*windows-21027\"");
  EXPECT_EQ(errorOf([&] { icuConvert(text.data(), "windows-709", out.data(), "UTF-16LE", 2, 8); }),
            "Code page 709 is not supported here: ICU has no converter \"windows-709\"");
}

// Every page of both tables converts "A", except the ones listed in the
// README as refused.
TEST(CodePageErrors, EveryOtherPageIsServed) {
  // Keep this in ascending order: seen is filled by a loop over rising page numbers and compared
  // with this list element by element.
  const std::vector<UINT> refused = {709,   710,   1361,  10001, 10002, 10003, 10005, 10008,
                                     10021, 20000, 20001, 20002, 20003, 20004, 20005, 20261,
                                     20269, 20423, 20833, 20880, 20905, 20924, 21027, 29001};
  auto isRefused = [&](UINT page) {
    return std::find(refused.begin(), refused.end(), page) != refused.end();
  };
  std::vector<UINT> seen;
  for (UINT page = 1; page < 65536; ++page) {
    bool inCharsets = codePageIndex(page) >= 0;
    bool inTable = findCodePage(page) >= 0;
    if (!inCharsets && !inTable) continue;
    std::string error = "nothing raised";
    std::u16string units;
    try {
      if (inTable) {
        // "A" is encoded first and its bytes are decoded again, because its code depends on the
        // page; on 1140, for example, it is 0xC1.
        Bytes a = fromUtf16(u"A", page);
        EXPECT_FALSE(a.empty()) << page;
        units = toUtf16(a, page);
        EXPECT_EQ(units.substr(0, 1), u"A") << page;
      }
      if (inCharsets) {
        Bytes out(16);
        EXPECT_GT(convertCodePage(u"A", 1023, out.data(), page, 2, 16), 0) << page;
      }
    } catch (const decore::Exception& e) {
      error = narrow(e.getMessage());
      // The exception has left the try block, so a page is entered once even if both of its routes
      // would refuse it.
      seen.push_back(page);
    }
    EXPECT_EQ(error == "nothing raised", !isRefused(page)) << page << ": " << error;
  }
  EXPECT_EQ(seen, refused);
}

// Fault: a codec's -1 (rejected input) was taken for a byte count, and the
// terminator went before the destination.
TEST(CodePageFaults, RejectedTextIsAFailureNotAByteCount) {
  struct Case {
    DWORD word;
    Bytes bytes;
  };
  // 511 is UTF-8, where 0xC3 needs a continuation byte, which 0x41 is not, and where 0x80 cannot
  // begin a character.
  const Case cases[] = {{511, {0xC3, 0x41}}, {511, {0x80}}, {1791, {0x41, 0x00}},
                        {2047, {0x41, 0, 0, 0}}};
  for (const Case& c : cases) {
    std::u16string buffer(8, u'\xEEEE');
    // Pointing into the middle leaves four units in front of the destination, where a write at a
    // negative offset would show. The room of 3 and a terminator reach exactly to the end of the
    // buffer.
    WCHAR* destination = buffer.data() + 4;
    EXPECT_EQ(errorOf([&] {
                codePageToUtf16(c.bytes.data(), c.word, destination,
                                static_cast<int>(c.bytes.size()), 3);
              }),
              "Text is not valid in code page " + std::to_string(c.word));
    EXPECT_EQ(buffer, std::u16string(8, u'\xEEEE')) << "nothing written around it";
    EXPECT_EQ(errorOf([&] {
                codePageTextLength(c.bytes.data(), c.word, static_cast<int>(c.bytes.size()));
              }),
              "Text is not valid in code page " + std::to_string(c.word));
  }
}

// Fault: convertCodePage copied its result with no bound on the destination.
TEST(CodePageFaults, ConvertCodePageKeepsToTheDestination) {
  const std::u16string text = u"ééé";  // 6 bytes of UTF-8, 7 with the terminator
  EXPECT_EQ(convertCodePage(text.data(), 1023, nullptr, 511, 6, 0), 7);
  Bytes out(8, 0xEE);
  EXPECT_EQ(errorOf([&] { convertCodePage(text.data(), 1023, out.data(), 511, 6, 6); }),
            "Converted text takes 7 bytes, the destination holds 6");
  EXPECT_EQ(out, Bytes(8, 0xEE)) << "nothing written";
  EXPECT_EQ(convertCodePage(text.data(), 1023, out.data(), 511, 6, 7), 7);
  // The last byte keeps its fill, which shows that a destination of exactly 7 bytes is enough and
  // is not overrun.
  EXPECT_EQ(out, (Bytes{0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0x00, 0xEE}));
  // The multi-byte route into UTF-16 no longer writes past its units.
  std::u16string units(3, u'\xEEEE');
  // The destination size is in bytes here, not in units as for codePageToUtf16. Two bytes hold one
  // unit, so the first character is written without a terminator and the other two units keep
  // their fill.
  EXPECT_EQ(codePageToUnicode("\xC6\xFC\xCB\xDC", 932, 4, units.data(), 2), 2);
  EXPECT_EQ(units, std::u16string(u"日\xEEEE\xEEEE"));
}

}  // namespace
}  // namespace zefdb_utils
