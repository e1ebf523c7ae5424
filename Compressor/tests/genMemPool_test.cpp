#include "Compressor/genMemPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

}  // namespace
