// The layout is described in genMemPool.h.
#include "Compressor/genMemPool.h"

#include <cstring>
#include <new>

namespace {

// Must equal the size of Link: getPage steps over it to reach the data part, and putPage steps
// back over it to find the Link again.
constexpr std::uint32_t kPageHeader = 2 * sizeof(void*);
constexpr std::uint32_t kChainLink = sizeof(void*);

}  // namespace

// ---------------------------------------------------------------------------
// genMemManager
// ---------------------------------------------------------------------------

genMemManager::~genMemManager() { freeAll(); }

void genMemManager::unlink(Link* page) {
  // No test for the head is needed: the first page's prev is the anchor, so prev is never null
  // while a page is listed.
  page->prev->next = page->next;
  if (page->next != nullptr) page->next->prev = page->prev;
}

void genMemManager::pushFront(Link& anchor, Link* page) {
  page->prev = &anchor;
  page->next = anchor.next;
  if (anchor.next != nullptr) anchor.next->prev = page;
  anchor.next = page;
}

void genMemManager::releaseList(Link& anchor) {
  for (Link* page = anchor.next; page != nullptr;) {
    // Read before the delete, since the link lies inside the page being released.
    Link* next = page->next;
    ::operator delete(page);
    page = next;
  }
  anchor.next = nullptr;
}

genMemManager::Page genMemManager::getPage() {
  Link* page = free_.next;
  if (page != nullptr)
    unlink(page);
  else
    page = static_cast<Link*>(::operator new(pageSize_));
  // A page fresh from the heap has unset links until this call writes both.
  pushFront(used_, page);
  return {reinterpret_cast<std::uint8_t*>(page) + kPageHeader, getPageSize()};
}

void genMemManager::putPage(void* data) {
  Link* page = reinterpret_cast<Link*>(static_cast<std::uint8_t*>(data) - kPageHeader);
  unlink(page);
  pushFront(free_, page);
}

void genMemManager::recycleAll() {
  while (Link* page = used_.next) {
    unlink(page);
    pushFront(free_, page);
  }
}

void genMemManager::freeAll() {
  releaseList(used_);
  releaseList(free_);
}

void genMemManager::freeSpare() { releaseList(free_); }

std::uint32_t genMemManager::getPageSize() { return pageSize_ - kPageHeader; }

// ---------------------------------------------------------------------------
// genMemPool
// ---------------------------------------------------------------------------

genMemPool::genMemPool(genMemManager* manager)
    : manager_(manager), pageSize_(manager != nullptr ? manager->getPageSize() : 0) {}

// Hands pages back through manager_, so the manager must outlive the pool.
genMemPool::~genMemPool() { freeAll(); }

// The size test is made in 64 bits, so that no request near 4 GiB can pass
// as a small one (the inline test compares n as it is with the page size,
// and bytesLeft_ never exceeds it).
void* genMemPool::allocSlow(std::uint32_t n) {
  // Without a manager pageSize_ is 0, so the test fails for every n and manager_ is never
  // dereferenced below.
  if (std::uint64_t(n) + kChainLink < pageSize_) {
    if (bytesLeft_ >= static_cast<std::int32_t>(n)) {
      void* at = bump_;
      bump_ += n;
      bytesLeft_ -= static_cast<std::int32_t>(n);
      return at;
    }
    // Comes before any member changes, so an exception here leaves the pool intact. What remained
    // of the previous page is not used again until freeAll returns it.
    const genMemManager::Page page = manager_->getPage();
    auto* data = static_cast<std::uint8_t*>(page.data);
    std::memcpy(data, &pageChain_, kChainLink);
    pageChain_ = data;
    bytesLeft_ = static_cast<std::int32_t>(page.size - kChainLink - n);
    bump_ = data + kChainLink + n;
    return data + kChainLink;
  }
  // The bump pointer stays put, so the current page goes on serving small requests afterwards.
  auto* block = static_cast<LargeBlock*>(::operator new(sizeof(LargeBlock) + std::size_t(n)));
  block->next = largeBlocks_;
  largeBlocks_ = block;
  return block + 1;
}

void genMemPool::freeAll() {
  while (pageChain_ != nullptr) {
    void* page = pageChain_;
    // The link is taken out while the page is still the pool's; after putPage the manager may hand
    // it to another taker.
    std::memcpy(&pageChain_, page, kChainLink);
    manager_->putPage(page);
  }
  while (largeBlocks_ != nullptr) {
    LargeBlock* block = largeBlocks_;
    largeBlocks_ = block->next;
    ::operator delete(block);
  }
  // With no bytes left, the next request of one byte or more goes to allocSlow instead of using
  // the null bump_.
  bytesLeft_ = 0;
  bump_ = nullptr;
}
