#include "Compressor/word.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "core/blob.h"
#include "core/exception.h"
#include "core/guid.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::gis_variant_t;
using decore::str_t;

namespace {

constexpr GUID kWord = {0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}};
constexpr GUID kRleWord = {0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}};

enum class Kind { word, rleWord };
const char* kindName(Kind kind) { return kind == Kind::word ? "WORD" : "RLEWORD"; }

CompressorPtr make(Kind kind) {
  return CompressorPtr(zefdb_utils::createCompressor(kind == Kind::word ? kWord : kRleWord));
}

gis_variant_t text(const char16_t* units) { return gis_variant_t(str_t(units)); }
const gis_variant_t kNull;

Bytes compress(Kind kind, std::vector<gis_variant_t> cells, Layout layout, std::uint8_t repeatBit = 1) {
  CompressorPtr coder = make(kind);
  coder->getParamSet()->repeatBit = repeatBit;
  VariantColumn column(std::move(cells));
  return compressed(*coder, &column, layout);
}

// ---------------------------------------------------------------------------
// Golden streams
// ---------------------------------------------------------------------------

// The example of word.cpp and the all-null streams are worked out by hand;
// the others are pinned as written and proven by the round trips
// (word_roundtrip_test.cpp).
struct Golden {
  const char* name;
  Kind kind;
  Layout layout;
  std::vector<gis_variant_t> cells;
  const char* bytes;
};

TEST(Word, GoldenStreams) {
  const std::vector<gis_variant_t> example{text(u"ab"), kNull, text(u"ab"), text(u"c")};
  const std::vector<gis_variant_t> repeated{text(u"x"), text(u"x"), text(u"x")};
  const Golden cases[] = {
      {"the worked example", Kind::word, Layout::v9x, example,
       "F5 02 0D 00 05 A1 18 04 37 06 61 00 08 C6 00 04 61 00 62 00 0D"},
      {"the worked example", Kind::word, Layout::v2, example,
       "04 61 30 08 D1 68 0C 02 21 08 00 00 8C 01 08 C2 00 C4 00 1A"},
      {"the worked example", Kind::rleWord, Layout::v9x, example,
       "00 04 0D 00 10 04 0A 42 31 08 6E 0C C2 00 10 8C 01 08 C2 00 C4 00 00 0D"},
      {"the worked example", Kind::rleWord, Layout::v2, example,
       "30 08 10 84 C1 20 44 A3 31 08 84 20 00 00 30 06 20 08 03 10 03 68 00"},
      {"all null", Kind::word, Layout::v9x, {kNull, kNull, kNull}, "0C 00 00 00 01 01 08 02"},
      {"all null", Kind::word, Layout::v2, {kNull, kNull, kNull}, "84 60 10 04 02 21 10 04 00 00"},
      {"all null", Kind::rleWord, Layout::v9x, {kNull, kNull, kNull}, "1E 01 00 00 14 04 81 80 00 04 01"},
      {"all null", Kind::rleWord, Layout::v2, {kNull, kNull, kNull}, "14 0C 02 84 60 10 04 02 21 10 04 00 00"},
      // One entry, whose code has no bits: WORD writes no values at all.
      {"one repeated text", Kind::word, Layout::v9x, repeated, "D6 01 00 00 84 21 08 04 42 20 C0 03 00"},
      {"one repeated text", Kind::word, Layout::v2, repeated, "84 40 10 08 84 40 80 07 00"},
      {"one repeated text", Kind::rleWord, Layout::v9x, repeated, "C2 01 00 00 10 04 08 43 10 08 84 40 80 07 00"},
      {"one repeated text", Kind::rleWord, Layout::v2, repeated, "30 08 10 02 41 20 10 02 01 1E 00"},
      // V2: the null is the text of nullSymbol 1, merged with the present
      // one: the stream of a column of nulls.
      {"a null equal to a text", Kind::word, Layout::v2, {text(u"\x01"), kNull}, "84 60 10 04 02 21 10 04 00 00"},
      {"an empty text and a null", Kind::word, Layout::v9x, {text(u""), kNull},
       "AD 00 02 00 03 01 10 82 13 04 00 00 00 02"},
      {"an empty text and a null", Kind::word, Layout::v2, {text(u""), kNull}, "84 60 20 04 99 20 04 00 41 00 40"},
  };
  for (const Golden& golden : cases) {
    EXPECT_EQ(toHex(compress(golden.kind, golden.cells, golden.layout)), toHex(hex(golden.bytes)))
        << golden.name << ", " << kindName(golden.kind) << ", " << layoutName(golden.layout);
  }
}

// Eight texts of ten values each: in V2, WORD takes repeat bits (header bit
// 1) when repeatBit allows them, and codes every value when it is 0.
TEST(Word, RepeatBitDecidesOnRepeatBitsInV2) {
  std::vector<gis_variant_t> column;
  for (int t = 0; t < 8; ++t)
    for (int i = 0; i < 10; ++i) column.push_back(text(str_t().format("text %d", t).c_str()));
  EXPECT_EQ(compress(Kind::word, column, Layout::v2, 1).front() & 1, 1);
  EXPECT_EQ(compress(Kind::word, column, Layout::v2, 0).front() & 1, 0);
  EXPECT_EQ(compress(Kind::word, column, Layout::v9x, 1), compress(Kind::word, column, Layout::v9x, 0));
}

// ---------------------------------------------------------------------------
// Input forms
// ---------------------------------------------------------------------------

// A text array, a byte-buffer array of the same UTF-16 bytes and a variant
// column give one stream; so does a typed accessor without an array.
TEST(Word, EveryInputFormWritesTheSameStream) {
  const std::vector<std::u16string> units{u"Zürich", u"Zürich", u"", u"\xD83D\xDE00 smile", u"\xD800", u"a",
                                          u"Zürich", u"\xDC00\xD800"};
  std::vector<str_t> texts;
  std::vector<decore::blob_t> blobs;
  std::vector<gis_variant_t> cells;
  for (const auto& u : units) {
    texts.emplace_back(u.c_str());
    blobs.emplace_back(u.data(), static_cast<std::uint32_t>(2 * u.size()));
    cells.emplace_back(texts.back());
  }
  for (Kind kind : {Kind::word, Kind::rleWord}) {
    for (Layout layout : kLayouts) {
      const std::string where = std::string(kindName(kind)) + ", " + layoutName(layout);
      CompressorPtr coder = make(kind);
      VariantColumn variants(cells);
      const Bytes expected = compressed(*coder, &variants, layout);
      zefdb_utils::CGenTypeAccessor<str_t> textArray(texts.data(), static_cast<std::uint32_t>(texts.size()));
      EXPECT_EQ(compressed(*coder, &textArray, layout), expected) << where << ": text array";
      zefdb_utils::CGenTypeAccessor<decore::blob_t> blobArray(blobs.data(), static_cast<std::uint32_t>(blobs.size()));
      EXPECT_EQ(compressed(*coder, &blobArray, layout), expected) << where << ": byte-buffer array";
      VariantColumn blobCells(std::vector<gis_variant_t>(blobs.begin(), blobs.end()));
      EXPECT_EQ(compressed(*coder, &blobCells, layout), expected) << where << ": byte buffers as variants";
    }
  }
}

// A GUID is its 32 lower-case hexadecimal digits, one byte each: with
// atomSize 2 a pair of digits per atom, as the byte buffer of those digits.
TEST(Word, GuidsAreTheirHexDigits) {
  const GUID guid = {0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};
  const char digits[] = "6b2e5c341a2b4c3d8e9fa0b1c2d3e4f5";
  for (Layout layout : kLayouts) {
    const Bytes fromGuids = compress(Kind::word, {gis_variant_t(decore::guid_t(guid)), kNull,
                                                  gis_variant_t(decore::guid_t(guid))}, layout);
    const Bytes fromDigits = compress(Kind::word, {gis_variant_t(decore::blob_t(digits, 32)), kNull,
                                                   gis_variant_t(decore::blob_t(digits, 32))}, layout);
    EXPECT_EQ(fromGuids, fromDigits) << layoutName(layout);
  }
}

// ---------------------------------------------------------------------------
// Parameters and refusals
// ---------------------------------------------------------------------------

// nullSymbol is reduced to its low atom before use, and stays reduced.
TEST(Word, NullSymbolIsReducedToItsAtom) {
  for (Layout layout : kLayouts) {
    CompressorPtr coder = make(Kind::word);
    coder->getParamSet()->nullSymbol = 0x10001;
    VariantColumn column({text(u"a"), kNull});
    const Bytes reduced = compressed(*coder, &column, layout);
    EXPECT_EQ(coder->getParamSet()->nullSymbol, 1u);
    EXPECT_EQ(reduced, compress(Kind::word, {text(u"a"), kNull}, layout)) << layoutName(layout);
  }
}

void expectRefusal(Kind kind, std::uint32_t atomSize, std::vector<gis_variant_t> cells, const std::string& message) {
  CompressorPtr coder = make(kind);
  coder->getParamSet()->atomSize = atomSize;
  VariantColumn column(std::move(cells));
  for (Layout layout : kLayouts) {
    try {
      compressed(*coder, &column, layout);
      ADD_FAILURE() << "no exception for: " << message;
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), str_t(message.c_str())) << layoutName(layout);
      EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\genString");
    }
  }
}

TEST(Word, BadInputIsRefusedByRowAndType) {
  expectRefusal(Kind::word, 2, {text(u"a"), kNull, gis_variant_t(7)},
                "WORD value of row 2 is of type 32-bit integer: the column takes texts, byte buffers and GUIDs");
  expectRefusal(Kind::rleWord, 2, {gis_variant_t(1.5), gis_variant_t(1.5)},
                "RLEWORD value of row 0 is of type double: the column takes texts, byte buffers and GUIDs");
  expectRefusal(Kind::word, 2, {gis_variant_t(decore::blob_t("abc", 3))},
                "WORD value of row 0 holds 3 bytes: not a whole number of 2-byte atoms");
  expectRefusal(Kind::rleWord, 4, {text(u"ab"), text(u"abc")},
                "RLEWORD value of row 1 holds 6 bytes: not a whole number of 4-byte atoms");
  expectRefusal(Kind::word, 0, {text(u"a")}, "WORD atom size 0: an atom is 1 to 4 bytes");
  expectRefusal(Kind::rleWord, 5, {text(u"a")}, "RLEWORD atom size 5: an atom is 1 to 4 bytes");
  expectRefusal(Kind::word, 2, {}, "WORD column of 0 values: a column holds at least 1");
}

// A refusal leaves the coder as good as new for the next column.
TEST(Word, CoderServesTheNextColumnAfterARefusal) {
  CompressorPtr coder = make(Kind::rleWord);
  VariantColumn bad({text(u"a"), text(u"b"), gis_variant_t(3)});
  EXPECT_THROW(compressed(*coder, &bad, Layout::v9x), decore::Exception);
  VariantColumn good({text(u"a"), text(u"b")});
  EXPECT_EQ(compressed(*coder, &good, Layout::v9x), compress(Kind::rleWord, {text(u"a"), text(u"b")}, Layout::v9x));
}

}  // namespace
