// Page memory for dictionaries that are built per block and thrown away
// whole: genMemManager keeps fixed-size pages on a free list and a used
// list, so that pages serve block after block without going back to the
// heap; genMemPool bumps a pointer through the pages of one manager and
// gives them all back in one call.
//
// Page layout (every page of a manager):
//   offset  size           field
//   0       pointer        previous node of its list (the list anchor for
//                          the first page)
//   P       pointer        next page of its list, null at the end
//   2P      page size - 2P the data part handed to the caller
// P is the size of a pointer (4 on the 32-bit platform, 8 here), so the
// data part of a 4096-byte page is 4088 or 4080 bytes.
//
// A pool links the pages it took through the first pointer of each data
// part (the page taken before, null for the first) and serves a request of
// n bytes from the current page while n + P is below the data size; larger
// requests, and every request of a pool without a manager, are separate
// heap blocks chained through a header of their own. Memory is not aligned:
// a request gets exactly the bytes after the previous one.
//
// Example with 4096-byte pages here: alloc(2000) takes a page and returns
// data + 8, leaving 4080 - 8 - 2000 = 2072 bytes; a second alloc(2000) is
// served from them; a third takes a new page. alloc(4071) still comes from
// a page, alloc(4072) is a heap block. Both classes are in the global
// namespace; neither takes a lock.
#pragma once

#include <cstdint>

class genMemManager {
 public:
  struct Page {
    void* data;
    std::uint32_t size;
  };

  static constexpr std::uint32_t kDefaultPageSize = 4096;

  explicit genMemManager(std::uint32_t pageSize = kDefaultPageSize) : pageSize_(pageSize) {}
  genMemManager(const genMemManager&) = delete;
  genMemManager& operator=(const genMemManager&) = delete;
  // Releases both lists, as freeAll.
  virtual ~genMemManager();

  // The head of the free list, or a new page when it is empty, linked at
  // the head of the used list.
  virtual Page getPage();
  // REQUIRES: data is the data part of a page of this manager.
  virtual void putPage(void* data);
  // Every used page to the free list.
  virtual void recycleAll();
  // Every page back to the heap. A pool still holding pages of this
  // manager is left with dangling pages: only an owner that goes away
  // calls it.
  virtual void freeAll();
  // The free pages back to the heap.
  virtual void freeSpare();
  // The data part of a page.
  virtual std::uint32_t getPageSize();

 private:
  struct Link {
    Link* prev;
    Link* next;
  };

  static void unlink(Link* page);
  static void pushFront(Link& anchor, Link* page);
  static void releaseList(Link& anchor);

  std::uint32_t pageSize_;
  Link free_{nullptr, nullptr};
  Link used_{nullptr, nullptr};
};

class genMemPool {
 public:
  // manager may be null: every request is then a heap block.
  explicit genMemPool(genMemManager* manager);
  genMemPool(const genMemPool&) = delete;
  genMemPool& operator=(const genMemPool&) = delete;
  // As freeAll.
  ~genMemPool();

  // n bytes, not aligned. The heap's out-of-memory exception leaves the
  // pool as it was. Inline while the current page has room: dictionaries
  // take a node per distinct value.
  void* alloc(std::uint32_t n) {
    if (bytesLeft_ >= static_cast<std::int32_t>(n) && n < pageSize_) {
      void* at = bump_;
      bump_ += n;
      bytesLeft_ -= static_cast<std::int32_t>(n);
      return at;
    }
    return allocSlow(n);
  }
  // Every page back to the manager's free list, every heap block to the
  // heap; the next alloc starts a page anew.
  void freeAll();

 private:
  struct LargeBlock {
    LargeBlock* next;
    // Keeps what follows at the heap's own alignment.
    void* unused;
  };

  void* allocSlow(std::uint32_t n);

  genMemManager* manager_;
  std::int32_t bytesLeft_ = 0;
  // The data part of the newest page; its first pointer links the page
  // taken before it.
  void* pageChain_ = nullptr;
  std::uint8_t* bump_ = nullptr;
  LargeBlock* largeBlocks_ = nullptr;
  std::uint32_t pageSize_;
};
