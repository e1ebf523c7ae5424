/*
 * Checks the UTF-8 and UTF-7 converters directly, then the same kind of work through the records
 * that findCodec returns for a code page. The converters take cursors and move them, so a caller
 * can see how far a call got; the wrappers here turn those moves into lengths. Units differ
 * between calls and matter in each comparison: UTF-8 decoding and the records' decode return bytes
 * of UTF-16, the length functions return units, and UTF-7 returns a status code. Tables of literal
 * bytes fix the formats, and round trips cover what the tables leave out.
 */
#include "container/utf_codecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zefdb_utils {
namespace {

using Bytes = std::vector<BYTE>;

// Result is the converter's raw return value in bytes, or -1; consumed is how many source bytes
// the cursor passed.
struct Decoded {
  int result;
  std::u16string units;
  std::ptrdiff_t consumed;
};

Decoded utf8Decode(const Bytes& source, int destinationBytes = 64) {
  // One unit more than the destination size allows, so the buffer is never empty and a zero stored
  // after the text has room.
  std::u16string out(destinationBytes / 2 + 1, u'\xEEEE');
  const BYTE* p = source.data();
  int result = utf8ToUtf16(out.data(), &p, static_cast<int>(source.size()), destinationBytes);
  // The result counts bytes and a unit takes two; an error gives an empty string.
  out.resize(result > 0 ? result / 2 : 0);
  return {result, out, p - source.data()};
}

// Sequences of up to six bytes are decoded, and each yields a single unit with the low 16 bits of
// its value. FC 80 80 80 81 81 carries the groups 0, 0, 0, 1, 1, so its value is 64 + 1 = 0x41. A
// zero byte ends the text, while a zero that results from a longer sequence counts as a unit. On
// malformed input the cursor stays at the start, even if valid characters came first.
TEST(Utf8, Decoding) {
  struct Case {
    Bytes source;
    int result;
    std::u16string units;
    std::ptrdiff_t consumed;
  };
  const Case cases[] = {
      {{0x41, 0xC3, 0xA9}, 4, u"A\u00E9", 3},
      {{0xE2, 0x82, 0xAC}, 2, u"\u20AC", 3},
      {{0xF0, 0x9F, 0x98, 0x80}, 2, u"\uF600", 4},        // low 16 bits of U+1F600
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, 2, std::u16string(1, u'\0'), 5},  // U+200000 keeps its zero low bits
      {{0xFC, 0x80, 0x80, 0x80, 0x81, 0x81}, 2, u"\u0041", 6},
      {{0x41, 0x00, 0x42}, 2, u"A", 2},                   // the zero ends it, stored, uncounted
      {{0x80}, -1, u"", 0},
      {{0xFE}, -1, u"", 0},
      {{0xC3, 0x41}, -1, u"", 0},
      {{0x41, 0xE2, 0x82}, -1, u"", 0},                   // cut off by the end
  };
  for (const Case& c : cases) {
    Decoded d = utf8Decode(c.source);
    EXPECT_EQ(d.result, c.result);
    EXPECT_EQ(d.units, c.units);
    EXPECT_EQ(d.consumed, c.consumed) << "cursor";
    // The length is in units, hence the halved result, and it fails on the same sources as the
    // decoder.
    EXPECT_EQ(utf8Length(c.source.data(), static_cast<int>(c.source.size())),
              c.result < 0 ? -1 : c.result / 2);
  }
}

TEST(Utf8, DecodingLimits) {
  Bytes text = {0x41, 0x42, 0x43};
  EXPECT_EQ(utf8Decode(text, 1).result, 0) << "a destination below 2 bytes";
  // Five bytes hold two whole units; the cursor stops at the third character, from where a caller
  // could go on.
  Decoded two = utf8Decode(text, 5);
  EXPECT_EQ(two.result, 4);
  EXPECT_EQ(two.consumed, 2);
  const BYTE* p = text.data();
  EXPECT_EQ(utf8ToUtf16(nullptr, &p, 3, 0), 6) << "a null destination counts without limit";
  Bytes zero = {0x41, 0x00};
  std::u16string out(2, u'x');
  p = zero.data();
  // The terminator is written when there is room but left out of the returned size: 2 bytes for
  // "A", although 4 were filled.
  EXPECT_EQ(utf8ToUtf16(out.data(), &p, 2, 4), 2);
  EXPECT_EQ(out[1], 0) << "the zero is stored";
}

// A sequence of several bytes must end below the destination size, not at it. After "a", the two
// bytes of U+00E9 would reach 3, so a size of 3 stops there and 4 takes them. A zero unit is
// encoded like any other, unlike in decoding. Consumed counts units here.
TEST(Utf8, Encoding) {
  struct Case {
    std::u16string source;
    int destinationBytes;
    Bytes bytes;
    std::ptrdiff_t consumed;
  };
  const Case cases[] = {
      {u"a\u00E9", 3, {0x61}, 1},  // 1 + 2 is not below 3
      {u"a\u00E9", 4, {0x61, 0xC3, 0xA9}, 2},
      {u"\u20AC", 3, {}, 0},
      {u"\u20AC", 4, {0xE2, 0x82, 0xAC}, 1},
      {u"ab", 2, {0x61, 0x62}, 2},  // one-byte units may fill the last byte
      {std::u16string(u"a\0b", 3), 8, {0x61, 0x00, 0x62}, 3},
      {u"\xD83D\xDE00", 8, {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, 2},  // surrogates one by one
      {u"a", 0, {}, 0},
  };
  for (const Case& c : cases) {
    Bytes out(16, 0xEE);
    const WCHAR* s = c.source.data();
    // Returns the bytes written; the rest of the buffer keeps its 0xEE filling and is not
    // compared.
    int n = utf16ToUtf8(out.data(), &s, static_cast<int>(c.source.size()), c.destinationBytes);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.bytes);
    EXPECT_EQ(s - c.source.data(), c.consumed);
  }
  const WCHAR* s = u"a";
  // Unlike the decoder, the encoder does not count for a null destination.
  EXPECT_EQ(utf16ToUtf8(nullptr, &s, 1, 4), 0);
}

struct Utf7Result {
  int code;
  std::u16string units;
};

// Capacity is in units. The converter moves both cursors, so the distance d has travelled is the
// decoded length, also when the code reports an error.
Utf7Result utf7Decode(const std::string& text, std::size_t capacity = 256) {
  std::u16string out(capacity, u'\0');
  const BYTE* s = reinterpret_cast<const BYTE*>(text.data());
  WCHAR* d = out.data();
  int code = utf7ToUtf16(&s, s + text.size(), &d, out.data() + capacity);
  out.resize(d - out.data());
  return {code, out};
}

// The default capacity is ample: a unit takes at most 5 bytes, a run of its own such as "+AOk-",
// so 65535 units need at most 327675 bytes.
std::string utf7Encode(const std::u16string& units, bool optionalDirect = true,
                       bool alwaysClose = true, std::size_t capacity = 1 << 20,
                       int* code = nullptr) {
  std::string out(capacity, '\0');
  const WCHAR* s = units.data();
  BYTE* d = reinterpret_cast<BYTE*>(out.data());
  int result = utf16ToUtf7(&s, s + units.size(), &d, d + capacity, optionalDirect, alwaysClose);
  if (code) *code = result;
  out.resize(reinterpret_cast<char*>(d) - out.data());
  return out;
}

// In "+AOk." the letters stand for 0, 14 and 36, which makes 18 bits: 16 for U+00E9 and two zero
// bits left over. With "l" (37) a leftover bit is set, so the text is malformed though the unit is
// still delivered. Malformed input doesn't stop the decoder: "+A-x" goes on to yield "x".
TEST(Utf7, Decoding) {
  struct Case {
    std::string text;
    int code;
    std::u16string units;
  };
  const Case cases[] = {
      {"Hi Mom -+Jjo--!", kUtf7Complete, u"Hi Mom -\u263A-!"},
      {"+-", kUtf7Complete, u"+"},
      {"+AH4-", kUtf7Complete, u"~"},
      {"+AOk.", kUtf7Complete, u"\u00E9."},   // a run ended by a direct character
      {"+AOkA6Q-", kUtf7Complete, u"\u00E9\u00E9"},
      {"a~b", kUtf7Complete, u"a~b"},          // characters outside the sets pass
      {"+", kUtf7Malformed, u""},              // an empty run
      {"+A-x", kUtf7Malformed, u"x"},          // a run that yields nothing
      {"+AOl-", kUtf7Malformed, u"\u00E9"},    // non-zero leftover bits
      {"\xE9t\xE9", kUtf7Malformed, u"\u00E9t\u00E9"},  // bytes of 0x80 and up are copied
  };
  for (const Case& c : cases) {
    Utf7Result r = utf7Decode(c.text);
    EXPECT_EQ(r.code, c.code) << c.text;
    EXPECT_EQ(r.units, c.units) << c.text;
    // Malformed text is measured as well, and gives the number of units the decoder would deliver
    // rather than -1.
    EXPECT_EQ(utf7Length(reinterpret_cast<const BYTE*>(c.text.data()),
                         static_cast<int>(c.text.size())),
              static_cast<int>(c.units.size()));
  }
  // Two units are used up by "ab", so the run finds no room, and what was decoded before it is
  // kept.
  Utf7Result full = utf7Decode("ab+AOk-c", 2);
  EXPECT_EQ(full.code, kUtf7DestinationFull);
  EXPECT_EQ(full.units, u"ab");
}

// With optionalDirect off, "!" goes into a run instead of standing for itself. A "+" closes an
// open run and is written as "+-". With alwaysClose off, the closing "-" is left out at the end of
// the text or before a character that can't be taken for base64.
TEST(Utf7, Encoding) {
  struct Case {
    std::u16string units;
    bool optionalDirect, alwaysClose;
    std::string text;
  };
  const Case cases[] = {
      {u"+", true, true, "+-"},
      {u"~", true, true, "+AH4-"},
      {u"\u00E9", true, true, "+AOk-"},
      {u"Hi Mom -\u263A-!", true, true, "Hi Mom -+Jjo--!"},
      {u"\u00E9\u00E9\u00E9", true, true, "+AOkA6QDp-"},  // 48 bits: no padding
      {u"\u00E9+\u00E9", true, true, "+AOk-+-+AOk-"},
      {u"!", false, true, "+ACE-"},
      {u"\u00E9.", true, false, "+AOk."},
      {u"\u00E9a", true, false, "+AOk-a"},  // a base64 character needs the "-"
      {u"\u00E9", true, false, "+AOk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf7Encode(c.units, c.optionalDirect, c.alwaysClose), c.text);
  }
}

// Runs of every length next to every kind of neighbour, and every unit.
TEST(Utf7, RoundTrips) {
  // Several texts put a "-", "+", "/" or letter right after a run, where a missing closing "-"
  // would make the decoder swallow it or read it as base64.
  std::vector<std::u16string> texts = {
      u"", u"+", u"++", u"+-", u"-+-", u"a+b", u"\u00E9-", u"\u00E9--", u"\u00E9+",
      u"\u00E9A", u"\u00E9/", u"\xD83D\xDE00", u"\\~\\~", std::u16string(u"\0a\0", 3),
      u"\u00E9\u00E9\u00E9\u00E9\u00E9 \u00E9\u00E9\u00E9\u00E9-x\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"};
  std::u16string every;
  // The counter is wider than a unit: a char16_t would wrap from 0xFFFF to 0 and the loop would
  // not end. Zero is left to the texts above.
  for (char32_t u = 1; u <= 0xFFFF; ++u) every += static_cast<char16_t>(u);
  texts.push_back(every);
  for (bool optionalDirect : {true, false}) {
    for (bool alwaysClose : {true, false}) {
      for (const auto& text : texts) {
        std::string encoded = utf7Encode(text, optionalDirect, alwaysClose);
        // The extra unit gives the empty text a destination too.
        Utf7Result back = utf7Decode(encoded, text.size() + 1);
        EXPECT_EQ(back.code, kUtf7Complete) << encoded.substr(0, 40);
        // A plain truth check, so that a failure doesn't print texts of up to 65535 units.
        EXPECT_TRUE(back.units == text) << encoded.substr(0, 40);
      }
    }
  }
}

// A full destination cuts the text between units, never inside a run's
// closing: what was written always decodes to a prefix of the source.
TEST(Utf7, AFullDestinationStillDecodes) {
  // Encoded in full this takes 22 bytes, so the capacities below run from none at all through a
  // cut at each place to more than enough.
  std::u16string text = u"a\u00E9\u00E9b+c\u4E00\u4E01d";
  for (std::size_t capacity = 0; capacity < 30; ++capacity) {
    int code = -1;
    std::string encoded = utf7Encode(text, true, true, capacity, &code);
    EXPECT_LE(encoded.size(), capacity);
    Utf7Result back = utf7Decode(encoded);
    EXPECT_EQ(back.code, kUtf7Complete) << encoded;
    EXPECT_EQ(back.units, text.substr(0, back.units.size())) << encoded;
    // The code has to agree with the text: complete exactly when all units came through.
    EXPECT_EQ(code, back.units.size() == text.size() ? kUtf7Complete : kUtf7DestinationFull)
        << encoded;
  }
}

// The records of the pseudo code pages.
struct RecordCase {
  UINT codePage;
  Bytes source;
  int decoded;  // bytes of UTF-16, or -1
  std::u16string units;
};

// The rows show UTF-16 and UTF-32 in both byte orders, each also in a form whose leading mark
// selects the order. Those marked forms return -1 when the mark is absent, cut short or, as with
// FF FE 41 00 for 2047, of the other width. UTF-32 values keep their low 16 bits, as in UTF-8
// decoding.
TEST(UnicodeCodecs, Decoding) {
  const RecordCase cases[] = {
      {1023, {0x41, 0x00, 0xAC, 0x20}, 4, u"A\u20AC"},
      {1023, {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, 2, u"A"},  // stops at a zero unit
      {1023, {0x41, 0x00, 0x42}, 2, u"A"},                    // a half unit is not read
      {767, {0x00, 0x41, 0x20, 0xAC}, 4, u"A\u20AC"},
      {1535, {0x41, 0, 0, 0, 0x00, 0xF6, 0x01, 0}, 4, u"A\uF600"},  // low 16 bits
      {1279, {0, 0, 0, 0x41, 0, 0x01, 0xF6, 0x00}, 4, u"A\uF600"},
      {1791, {0xFF, 0xFE, 0x41, 0x00}, 2, u"A"},
      {1791, {0xFE, 0xFF, 0x00, 0x41}, 2, u"A"},
      {1791, {0x41, 0x00}, -1, u""},
      {1791, {0xFF}, -1, u""},
      {2047, {0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}, 2, u"A"},
      {2047, {0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}, 2, u"A"},
      {2047, {0xFF, 0xFE, 0x41, 0x00}, -1, u""},
      {511, {0x41, 0xC3, 0xA9}, 4, u"A\u00E9"},
      {511, {0xC3, 0x41}, -1, u""},
      {255, {'+', 'A', 'O', 'k', '-'}, 2, u"\u00E9"},
  };
  for (const RecordCase& c : cases) {
    const CodecRecord* codec = findCodec(c.codePage);
    ASSERT_NE(codec, nullptr) << c.codePage;
    std::u16string out(8, u'\xEEEE');
    // The size is in bytes and matches the 8 units of the buffer.
    int n = codec->decode(c.source.data(), static_cast<int>(c.source.size()), out.data(), 16);
    EXPECT_EQ(n, c.decoded) << c.codePage;
    if (n >= 0) {
      EXPECT_EQ(out.substr(0, n / 2), c.units) << c.codePage;
    }
    EXPECT_EQ(codec->length(c.source.data(), static_cast<int>(c.source.size())),
              c.decoded < 0 ? -1 : static_cast<int>(c.units.size()))
        << c.codePage;
  }
  // A code page without a record gives null, so a caller has to check before using the result.
  EXPECT_EQ(findCodec(1252), nullptr);
}

TEST(UnicodeCodecs, Encoding) {
  struct Case {
    UINT codePage;
    std::u16string units;
    int destinationBytes;
    int result;
    Bytes bytes;  // the destination's first bytes
  };
  const Case cases[] = {
      {1023, u"A\u20AC", 16, 4, {0x41, 0x00, 0xAC, 0x20}},
      {1023, u"AB", 3, 2, {0x41, 0x00}},  // only whole units fit
      {767, u"A\u20AC", 16, 4, {0x00, 0x41, 0x20, 0xAC}},
      {1535, u"A", 16, 4, {0x41, 0, 0, 0}},
      {1279, u"A", 16, 4, {0, 0, 0, 0x41}},
      {1791, u"A", 16, 4, {0xFF, 0xFE, 0x41, 0x00}},
      {2047, u"A", 16, 8, {0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}},
      {1791, u"A", 3, 2, {0xFF, 0xFE}},  // the mark alone
      {1791, u"A", 1, 0, {}},
      {511, u"a\u00E9", 16, 3, {0x61, 0xC3, 0xA9}},
      {255, u"~", 16, 5, {'+', 'A', 'H', '4', '-'}},
  };
  for (const Case& c : cases) {
    std::u16string source = c.units + u'\0' + u"Z";  // a zero unit stops the UTF-16/32 rows
    // The encoders take a size in bytes, two per unit. The UTF-8 and UTF-7 rows don't stop at a
    // zero unit, so they are given the text alone; the others get the zero and the "Z" too and
    // must end before them.
    int sourceBytes = static_cast<int>(2 * (c.codePage == 511 || c.codePage == 255
                                                ? c.units.size()
                                                : source.size()));
    Bytes out(16, 0xEE);
    int n = findCodec(c.codePage)->encode(source.data(), sourceBytes, out.data(),
                                          c.destinationBytes);
    EXPECT_EQ(n, c.result) << c.codePage;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.bytes.size()), c.bytes) << c.codePage;
  }
}

// Fault: the encoders with a byte-order mark left the mark out of their
// count, so the bytes counted held the mark and lost the text's end.
TEST(UnicodeCodecs, MarkedEncodersCountTheMark) {
  for (UINT codePage : {1791u, 2047u}) {
    const CodecRecord* codec = findCodec(codePage);
    Bytes out(32);
    // "AB" is 4 source bytes and should give 6 bytes for 1791 and 12 for 2047, mark included.
    // Decoding exactly n bytes exposes a count that is too small, as "B" would then be missing.
    int n = codec->encode(u"AB", 4, out.data(), static_cast<int>(out.size()));
    std::u16string back(4, u'\0');
    int decoded = codec->decode(out.data(), n, back.data(), 8);
    EXPECT_EQ(back.substr(0, decoded / 2), u"AB") << codePage;
  }
}

}  // namespace
}  // namespace zefdb_utils
