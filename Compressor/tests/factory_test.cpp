/*
 * Checks the factory from GUID to finished compressor: which class comes back, which parameters it
 * starts with, and where its memory pages come from. Classes are told apart by dynamic_cast, or by
 * typeid where a derived class must not pass for its base. To see who draws pages, tests hand in a
 * genMemManager that counts getPage calls, then compress a small column. Compressors held as raw
 * pointers must be released by the test itself, while the others sit in a CompressorPtr declared
 * after its manager, so that they go first.
 */
#include "Compressor/factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "Compressor/double.h"
#include "Compressor/fixed.h"
#include "Compressor/freqWord.h"
#include "Compressor/genMemPool.h"
#include "Compressor/line.h"
#include "Compressor/numlen.h"
#include "Compressor/point.h"
#include "Compressor/rangeCompressor.h"
#include "Compressor/rlenumlen.h"
#include "Compressor/symbol.h"
#include "Compressor/timeDate.h"
#include "Compressor/vekBlob.h"
#include "Compressor/word.h"
#include "Compressor/zips.h"
#include "core/guid.h"
#include "core/tests/test_text.h"
#include "platform/win/codepage.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace zefdb_utils;

namespace {

// The field form of GUIDs that the class table further down spells as text: kNumlen32 is
// {C682F4E4-5B79-421F-A3CC-1CA9632D5044}, whose last two groups are the eight bytes of Data4 in
// order.
constexpr GUID kNumlen32 = {0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}};
constexpr GUID kNumlen64 = {0x9710052E, 0x4565, 0x493D, {0xBD, 0xCB, 0x52, 0x73, 0xC1, 0x5C, 0x0C, 0x4C}};
constexpr GUID kWord = {0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}};

// Made on the first call and kept until the program ends, so it outlives the compressors made with
// it.
genMemManager& sharedManager() {
  static genMemManager manager;
  return manager;
}

}  // namespace

// These asserts must stop the test on a null pointer, because the lines after them call through
// it.
TEST(Factory, BuiltKindsComeWithDefaults) {
  IVekCompressor* nl32 = createCompressor(kNumlen32);
  ASSERT_NE(dynamic_cast<VekNL32compressor*>(nl32), nullptr);
  // The first cast would also accept a class derived from VekNL32compressor, so the Base0 variant
  // is ruled out by name.
  EXPECT_EQ(dynamic_cast<VekNL32Base0Compressor*>(nl32), nullptr);
  // The default null value is the largest signed 64-bit integer, which lies outside the range of
  // 32-bit values.
  EXPECT_EQ(nl32->getParamSet()->intNullValue, 0x7FFFFFFFFFFFFFFF);
  // A result of 0 shows that the factory handed over exactly one reference; a higher count would
  // mean that something else still holds the compressor.
  EXPECT_EQ(nl32->release(), 0u);

  IVekCompressor* nl64 = createCompressor(kNumlen64);
  ASSERT_NE(dynamic_cast<VekNL64compressor*>(nl64), nullptr);
  EXPECT_EQ(nl64->release(), 0u);
}

// The string kinds are made with the page source handed over (their own
// when it is null); the others are made as createCompressor makes them.
TEST(Factory, StringKindsTakeTheMemoryManager) {
  constexpr GUID kRleWord = {0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}};
  genMemManager manager;
  // The cast gives both list elements the same pointer type, without which the braces could not be
  // deduced as one list.
  for (genMemManager* given : {&manager, static_cast<genMemManager*>(nullptr)}) {
    IVekCompressor* word = createCompressorWithMemManager(kWord, given);
    EXPECT_NE(dynamic_cast<VekGenWordCompressor*>(word), nullptr);
    EXPECT_EQ(dynamic_cast<VekGenRleWordCompressor*>(word), nullptr);
    EXPECT_EQ(word->release(), 0u);
    IVekCompressor* rleWord = createCompressorWithMemManager(kRleWord, given);
    EXPECT_NE(dynamic_cast<VekGenRleWordCompressor*>(rleWord), nullptr);
    EXPECT_EQ(rleWord->release(), 0u);
    IVekCompressor* numlen = createCompressorWithMemManager(kNumlen32, given);
    EXPECT_NE(dynamic_cast<VekNL32compressor*>(numlen), nullptr);
    EXPECT_EQ(numlen->release(), 0u);
  }
  // Having a manager does not change the answer for an unknown GUID: the result is null, as from
  // createCompressor.
  EXPECT_EQ(createCompressorWithMemManager(GUID_NULL, &manager), nullptr);
}

// The symbol and frequent-word kinds are their classes, and their
// dictionaries draw pages from the manager they were given.
TEST(Factory, SymbolKindsAreTheirClassesAndTakeTheManager) {
  // Counts requests and passes them on, so the dictionary still gets real pages from the base
  // class.
  struct CountingManager : genMemManager {
    Page getPage() override {
      ++pages;
      return genMemManager::getPage();
    }
    int pages = 0;
  };
  struct Case {
    GUID guid;
    bool (*isClass)(IVekCompressor*);
  };
  const Case cases[] = {
      {{0x8DF92473, 0x4CD6, 0x4BB5, {0xBE, 0x23, 0x9B, 0x2B, 0x08, 0xED, 0x8D, 0xBF}},
       [](IVekCompressor* c) {
         // The symbol and frequent-word classes share VekGenSymbolCompressor as a base, so the
         // first cast alone would accept any of them. The three negative casts make this case fail
         // if the factory mixes up the kinds.
         return dynamic_cast<VekGenSymbolCompressor*>(c) != nullptr && dynamic_cast<VekGenFreqWordCompressor*>(c) == nullptr &&
                dynamic_cast<VekGenRleSymbolCompressor*>(c) == nullptr && dynamic_cast<VekGenSepSymbolCompressor*>(c) == nullptr;
       }},
      {{0xC05B437A, 0xF77B, 0x4CF9, {0x84, 0x1D, 0xB5, 0xA0, 0xFF, 0x26, 0x48, 0xD8}},
       [](IVekCompressor* c) { return dynamic_cast<VekGenRleSymbolCompressor*>(c) != nullptr; }},
      {{0xC502389F, 0xF7EA, 0x4F9A, {0xBB, 0xED, 0x0D, 0xF8, 0x13, 0xB4, 0xA5, 0x16}},
       [](IVekCompressor* c) { return dynamic_cast<VekGenSepSymbolCompressor*>(c) != nullptr; }},
      {{0xD3B0716B, 0xA9EB, 0x4AC1, {0x84, 0xED, 0x2F, 0x13, 0xF4, 0x59, 0xCC, 0xE0}},
       [](IVekCompressor* c) {
         return dynamic_cast<VekGenFreqWordCompressor*>(c) != nullptr && dynamic_cast<VekGenRleFreqWordCompressor*>(c) == nullptr;
       }},
      {{0xF247BC09, 0x278F, 0x4D3B, {0xA4, 0x6E, 0x87, 0x78, 0x12, 0x19, 0x94, 0x8E}},
       [](IVekCompressor* c) { return dynamic_cast<VekGenRleFreqWordCompressor*>(c) != nullptr; }},
  };
  for (const Case& c : cases) {
    // Declared before the coder because locals are destroyed in reverse order: the coder must be
    // gone before the manager whose pages it used.
    CountingManager manager;
    testsupport::CompressorPtr coder(createCompressorWithMemManager(c.guid, &manager));
    EXPECT_TRUE(c.isClass(coder.get()));
    // One text and one null are enough: the single dictionary entry for the text already forces a
    // first page.
    testsupport::VariantColumn column({decore::gis_variant_t(decore::str_t(u"a b")), decore::gis_variant_t()});
    testsupport::compressed(*coder, &column, Layout::v2);
    EXPECT_GT(manager.pages, 0);
  }
  // For the blob kind only the class is checked, not whether it draws pages from the manager.
  constexpr GUID kBlob = {0xEE15BFD1, 0xB078, 0x48C0, {0xB9, 0x90, 0x24, 0x0F, 0x3B, 0x80, 0xD6, 0x03}};
  genMemManager manager;
  testsupport::CompressorPtr blob(createCompressorWithMemManager(kBlob, &manager));
  EXPECT_NE(dynamic_cast<VekBlobCompressor*>(blob.get()), nullptr);
}

TEST(Factory, UnknownGuidsGiveNull) {
  EXPECT_EQ(createCompressor(GUID_NULL), nullptr);
  GUID nearly = kNumlen32;
  // Flips the lowest bit of the last byte, 0x44 to 0x45, so a lookup that compared only the
  // leading fields would wrongly find NUMLEN32.
  nearly.Data4[7] ^= 1;
  EXPECT_EQ(createCompressor(nearly), nullptr);
}

// Every kind's GUID in its text form, with the class the factory makes for
// it, exactly (a ZIPS compressor is a RLENUMLEN one too, a RLEWORD one a
// WORD one).
namespace {

using IsClass = bool (*)(IVekCompressor*);
// typeid of the dereferenced pointer gives the run-time class, so a derived compressor does not
// match its base as it would with dynamic_cast. A null pointer would throw std::bad_typeid, so
// check for null first.
template <typename T>
bool isExactly(IVekCompressor* compressor) {
  return typeid(*compressor) == typeid(T);
}

}  // namespace

TEST(Factory, EveryKindYieldsItsClass) {
  struct Case {
    const char* kind;
    const char16_t* guid;
    IsClass isClass;
  };
  // POINT and POINT64 come from one template and differ only in its argument, which the exact type
  // comparison still tells apart.
  const Case cases[] = {
      {"NUMLEN32", u"{C682F4E4-5B79-421F-A3CC-1CA9632D5044}", isExactly<VekNL32compressor>},
      {"RLENUMLEN", u"{0EA100F5-6463-4C5C-A2A7-006C6CF187EA}", isExactly<VekRleNL32compressor>},
      {"NUMLEN64", u"{9710052E-4565-493D-BDCB-5273C15C0C4C}", isExactly<VekNL64compressor>},
      {"RLENUMLEN64", u"{CF0843E2-572B-4934-98EF-365150272882}", isExactly<VekRleNL64compressor>},
      {"FIXED", u"{0E64875A-36DB-41C6-A3C3-903230C0B589}", isExactly<VekFixCompressor>},
      {"POINT", u"{B987C269-FDEF-4B90-85C8-8EDC59F711B9}", isExactly<VekPointCompressor<intType>>},
      {"POINT64", u"{13E66F4A-9927-43C1-ACCE-C729231A4698}", isExactly<VekPointCompressor<int64Type>>},
      {"ZIPS", u"{32342E11-866E-4AF2-83A9-BFCF772DCA71}", isExactly<VekZipCompressor>},
      {"SYMBOL", u"{8DF92473-4CD6-4BB5-BE23-9B2B08ED8DBF}", isExactly<VekGenSymbolCompressor>},
      {"RLESYMBOL", u"{C05B437A-F77B-4CF9-841D-B5A0FF2648D8}", isExactly<VekGenRleSymbolCompressor>},
      {"WORD", u"{DA04F9E9-58D7-451C-8227-427819ECE1DA}", isExactly<VekGenWordCompressor>},
      {"RLEWORD", u"{AC7853B4-C7DF-471D-925A-21C9D35F96E5}", isExactly<VekGenRleWordCompressor>},
      {"FREQWORD", u"{D3B0716B-A9EB-4AC1-84ED-2F13F459CCE0}", isExactly<VekGenFreqWordCompressor>},
      {"RLEFREQWORD", u"{F247BC09-278F-4D3B-A46E-87781219948E}", isExactly<VekGenRleFreqWordCompressor>},
      {"LINE", u"{0F5BEE0B-7929-4836-AE31-688FE185842C}", isExactly<VekLineCompressor>},
      {"LINE64", u"{7E606015-EC12-4097-BDD6-AACA7AB65561}", isExactly<VekLine64Compressor>},
      {"SEPLINE64", u"{1C6E5DB8-9382-4E74-8EFD-D9302C22768D}", isExactly<VekSepLine64Compressor>},
      {"BBLINE64", u"{FB77A6C5-84EE-4BF7-BE41-3F634D20D352}", isExactly<VekBBox64Compressor>},
      {"DOUBLE", u"{A5B23CCE-37FD-4338-A8EB-819B301EE4F1}", isExactly<VekDblCompressor>},
      {"DATETIME", u"{F9D26385-96E4-46EA-8847-D2032C7F9354}", isExactly<VekTimeCompressor>},
      {"SEPLINE", u"{AF2D5381-EEF3-4632-BD25-F8BD21F9755E}", isExactly<VekSepLineCompressor>},
      {"BBLINE", u"{F782AFFD-58A7-4F88-B920-8C51296B9916}", isExactly<VekBBoxCompressor>},
      {"RANGE", u"{6983D415-46F5-4D4C-811A-9F5FD6558C14}", isExactly<VekRangeCompressor>},
      {"SEPSYMBOL", u"{C502389F-F7EA-4F9A-BBED-0DF813B4A516}", isExactly<VekGenSepSymbolCompressor>},
      // No registry name: the blob compressor.
      {"BLOB", u"{EE15BFD1-B078-48C0-B990-240F3B80D603}", isExactly<VekBlobCompressor>},
  };
  // A freshly constructed parameter set is the reference, so the test follows the defaults if they
  // change instead of repeating their values.
  const VekParamSet defaults;
  for (const auto& c : cases) {
    const decore::guid_t guid{decore::str_t(c.guid)};
    // Stops on a text that came out as a default guid, so that a bad table entry is not mistaken
    // for a factory error.
    ASSERT_NE(guid, decore::guid_t()) << c.kind;
    // Each kind is made twice, since the two factory functions must agree: the null round calls
    // createCompressor, the other passes the shared manager.
    for (genMemManager* manager : {static_cast<genMemManager*>(nullptr), &sharedManager()}) {
      IVekCompressor* compressor = manager ? createCompressorWithMemManager(guid, manager) : createCompressor(guid);
      ASSERT_NE(compressor, nullptr) << c.kind;
      EXPECT_TRUE(c.isClass(compressor)) << c.kind << " is a " << typeid(*compressor).name();
      // This is a reference into what the compressor returned, so its fields are read before the
      // release below.
      const VekParamSet& params = *compressor->getParamSet();
      EXPECT_EQ(params.atomSize, defaults.atomSize) << c.kind;
      EXPECT_EQ(params.precision, defaults.precision) << c.kind;
      EXPECT_EQ(params.intNullValue, defaults.intNullValue) << c.kind;
      EXPECT_EQ(compressor->release(), 0u) << c.kind;
    }
  }
}

namespace {

// Counts the pages it hands out.
class CountingManager final : public genMemManager {
 public:
  // Each request counts, whether the base class answers it with a new page or a recycled one.
  Page getPage() override {
    ++taken;
    return genMemManager::getPage();
  }
  int taken = 0;
};

// 2000 distinct texts, more than a page of dictionary entries, each holding
// the marker.
testsupport::VariantColumn markedTexts() {
  // The texts run from marker-0 to marker-1999, 20890 characters or 41780 bytes in UTF-16, about
  // ten times a 4096-byte page.
  std::vector<decore::gis_variant_t> cells;
  for (int i = 0; i < 2000; ++i) cells.push_back(decore::str_t((u"marker-" + win::toUtf16(std::to_string(i))).c_str()));
  return testsupport::VariantColumn(std::move(cells));
}

// Searches byte by byte rather than by 16-bit unit, because the pool packs entries without
// alignment and a text may start at an odd offset. The marker's 7 units make a 14-byte pattern;
// std::search returns the end of the page when it is absent.
bool holdsMarker(const genMemManager::Page& page) {
  const std::u16string marker = u"marker-";
  const auto* begin = static_cast<const std::uint8_t*>(page.data);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(marker.data());
  return std::search(begin, begin + page.size, bytes, bytes + 2 * marker.size()) != begin + page.size;
}

}  // namespace

// A WORD compressor draws its dictionary's pages from the manager given,
// and from itself without one: after a column its own free list hands out
// a page the dictionary wrote.
TEST(Factory, WordDictionaryPagesComeFromTheManagerOrTheCompressor) {
  CountingManager given;
  testsupport::CompressorPtr withManager(createCompressorWithMemManager(kWord, &given));
  testsupport::VariantColumn texts = markedTexts();
  testsupport::compressed(*withManager, &texts, Layout::v9x);
  // More than one page shows that the dictionary keeps returning to the manager as it grows, not
  // just for its first block.
  EXPECT_GT(given.taken, 1);

  testsupport::CompressorPtr own(createCompressorWithMemManager(kWord, nullptr));
  testsupport::compressed(*own, &texts, Layout::v9x);
  // The compressor is itself a genMemManager; the reference cast throws std::bad_cast if that
  // stops being true, which fails the test.
  genMemManager& itself = dynamic_cast<genMemManager&>(*own);
  // Relies on two things: getPage hands out recycled pages before making new ones, and recycling
  // leaves the old bytes in place. Clearing pages on return would break this check though the page
  // source were right.
  const genMemManager::Page page = itself.getPage();
  EXPECT_TRUE(holdsMarker(page)) << "the compressor's first page is not one its dictionary used";
  // The page was only borrowed, so it goes back before the compressor is released.
  itself.putPage(page.data);
}

// The number-length coder takes no manager: the one given is left alone.
TEST(Factory, Numlen32IgnoresTheManager) {
  CountingManager given;
  testsupport::CompressorPtr numlen(createCompressorWithMemManager(kNumlen32, &given));
  EXPECT_TRUE(isExactly<VekNL32compressor>(numlen.get()));
  std::vector<int> values(5000);
  // Scatters the values over 0 to 4000: rows 0, 1 and 2 give 0, 3918 and 3835. The largest
  // product, 4999 * 7919 = 39587081, fits an int.
  for (int i = 0; i < 5000; ++i) values[i] = i * 7919 % 4001;
  CGenTypeAccessor<int> array(values.data(), static_cast<std::uint32_t>(values.size()));
  testsupport::compressed(*numlen, &array, Layout::v9x);
  EXPECT_EQ(given.taken, 0);
}

TEST(Factory, OnlyTheFrequentWordKindsSetFrequentWords) {
  const struct {
    const char16_t* guid;
    bool frequentWords;
  } cases[] = {
      {u"{8DF92473-4CD6-4BB5-BE23-9B2B08ED8DBF}", false},  // SYMBOL
      {u"{C05B437A-F77B-4CF9-841D-B5A0FF2648D8}", false},  // RLESYMBOL
      {u"{C502389F-F7EA-4F9A-BBED-0DF813B4A516}", false},  // SEPSYMBOL
      {u"{D3B0716B-A9EB-4AC1-84ED-2F13F459CCE0}", true},   // FREQWORD
      {u"{F247BC09-278F-4D3B-A46E-87781219948E}", true},   // RLEFREQWORD
  };
  for (const auto& c : cases) {
    testsupport::CompressorPtr compressor(createCompressor(decore::guid_t{decore::str_t(c.guid)}));
    // The cast must succeed for all five kinds, since the flag is read through their common base
    // class.
    const auto* symbols = dynamic_cast<const VekGenSymbolCompressor*>(compressor.get());
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->frequentWords, c.frequentWords);
  }
}
