#include "Compressor/genMemPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Compressor/factory.h"
#include "core/variant.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

namespace {

// The data part of a 4096-byte page and the link word of a pool's page.
constexpr std::uint32_t kPageData = 4096 - 2 * sizeof(void*);
constexpr std::uint32_t kLargestFromPage = kPageData - sizeof(void*) - 1;

// Counts the pages it hands out from the heap and from its free list.
class Manager final : public genMemManager {
 public:
  Page getPage() override {
    ++taken;
    return genMemManager::getPage();
  }
  void putPage(void* data) override {
    ++givenBack;
    genMemManager::putPage(data);
  }
  int taken = 0;
  int givenBack = 0;
};

std::uint8_t* bytes(void* p) { return static_cast<std::uint8_t*>(p); }

TEST(GenMemPool, PageSizeIsTheDataPart) {
  Manager manager;
  EXPECT_EQ(manager.getPageSize(), kPageData);
}

TEST(GenMemPool, RequestsUpToTheLargestComeFromPages) {
  Manager manager;
  genMemPool pool(&manager);
  pool.alloc(kLargestFromPage);
  EXPECT_EQ(manager.taken, 1);
  pool.alloc(kLargestFromPage + 1);
  EXPECT_EQ(manager.taken, 1) << "a larger request is a heap block";
  pool.freeAll();
  EXPECT_EQ(manager.givenBack, 1);
}

TEST(GenMemPool, TwoRequestsShareAPageAndAThirdTakesAnother) {
  Manager manager;
  genMemPool pool(&manager);
  std::uint8_t* first = bytes(pool.alloc(2000));
  std::uint8_t* second = bytes(pool.alloc(2000));
  EXPECT_EQ(second, first + 2000) << "not aligned: the bytes right after";
  EXPECT_EQ(manager.taken, 1);
  pool.alloc(2000);
  EXPECT_EQ(manager.taken, 2);
  std::memset(first, 0xAB, 4000);  // the sanitizer build checks the bounds
}

TEST(GenMemPool, FreedPagesServeTheNextBlock) {
  Manager manager;
  genMemPool pool(&manager);
  void* small = pool.alloc(100);
  void* large = pool.alloc(4000);
  pool.freeAll();
  EXPECT_EQ(manager.givenBack, 2);
  // The same pages, in the same order: no new page is made.
  EXPECT_EQ(pool.alloc(100), small);
  EXPECT_EQ(pool.alloc(4000), large);
}

TEST(GenMemPool, WithoutAManagerEveryRequestIsAHeapBlock) {
  genMemPool pool(nullptr);
  std::vector<std::uint8_t*> blocks;
  for (std::uint32_t n : {0u, 1u, 17u, 5000u}) {
    blocks.push_back(bytes(pool.alloc(n)));
    std::memset(blocks.back(), 0x5A, n);
  }
  pool.freeAll();  // the sanitizer build finds a block left behind
  EXPECT_NE(pool.alloc(8), nullptr);
}

TEST(GenMemPool, ManagerMovesPagesBetweenItsLists) {
  Manager manager;
  std::vector<void*> pages;
  for (int i = 0; i < 3; ++i) pages.push_back(manager.getPage().data);
  manager.recycleAll();
  // Recycled pages come back before a new page is made; recycling an empty
  // used list does nothing.
  manager.recycleAll();
  std::vector<void*> again;
  for (int i = 0; i < 3; ++i) again.push_back(manager.getPage().data);
  EXPECT_EQ(again, pages);
  manager.putPage(again[1]);
  manager.freeSpare();
  EXPECT_EQ(manager.getPage().size, kPageData);
  manager.freeAll();
}

// A string coder made with an outside manager draws its dictionary pages
// from it and gives them all back when the call ends; other kinds ignore
// it.
TEST(GenMemPool, OutsideManagerServesAStringCoder) {
  constexpr GUID kWord = {0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}};
  constexpr GUID kRleWord = {0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}};
  constexpr GUID kNumlen32 = {0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}};
  Manager manager;
  std::vector<decore::gis_variant_t> cells;
  for (int i = 0; i < 2000; ++i) cells.emplace_back(decore::str_t().format("value %d", i));
  for (const GUID& guid : {kWord, kRleWord}) {
    testsupport::CompressorPtr coder(zefdb_utils::createCompressorWithMemManager(guid, &manager));
    testsupport::VariantColumn column(cells);
    const testsupport::Bytes withManager = testsupport::compressed(*coder, &column, zefdb_utils::Layout::v9x);
    EXPECT_GT(manager.taken, 10);
    EXPECT_EQ(manager.givenBack, manager.taken);
    testsupport::CompressorPtr own(zefdb_utils::createCompressorWithMemManager(guid, nullptr));
    EXPECT_EQ(testsupport::compressed(*own, &column, zefdb_utils::Layout::v9x), withManager);
  }
  const int taken = manager.taken;
  testsupport::CompressorPtr numlen(zefdb_utils::createCompressorWithMemManager(kNumlen32, &manager));
  testsupport::VariantColumn numbers({decore::gis_variant_t(1), decore::gis_variant_t(2)});
  testsupport::compressed(*numlen, &numbers, zefdb_utils::Layout::v9x);
  EXPECT_EQ(manager.taken, taken);
}

}  // namespace
