#include "core/blob.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <vector>

namespace decore {

namespace {

BYTE* allocBytes(std::uint32_t size) { return new BYTE[size]; }
void freeBytes(BYTE* data) { delete[] data; }
void destroyRep(blob_rep_t* rep) {
  rep->~blob_rep_t();
  ::operator delete(static_cast<void*>(rep));
}

const blob_allocator_t kAllocator = {allocBytes, freeBytes, destroyRep};

// A representation with room for `bytes` in its own block (data null for
// 0). Bytes that outgrow the block move out and leave it unused, so a
// buffer made at its final size takes one allocation.
blob_rep_t* newRep(std::uint32_t bytes = 0) {
  static_assert(sizeof(blob_rep_t) % 8 == 0, "the data after it must stay 8-aligned");
  void* block = ::operator new(sizeof(blob_rep_t) + bytes);
  blob_rep_t* rep = new (block) blob_rep_t(&kAllocator);
  if (bytes) {
    rep->data = static_cast<BYTE*>(block) + sizeof(blob_rep_t);
    rep->capacity = bytes;
    rep->dataInBlock = 1;
  }
  return rep;
}

// Exact growth: no reserve, and shrinking never gives memory back.
void grow(blob_rep_t* rep, std::uint32_t size) {
  if (rep->capacity >= size) return;
  BYTE* data = rep->allocator->alloc(size);
  if (rep->size) std::memcpy(data, rep->data, rep->size);
  if (!rep->dataInBlock) rep->allocator->free(rep->data);
  rep->data = data;
  rep->dataInBlock = 0;
  rep->capacity = size;
  rep->shareable = 1;
}

// A private copy holding exactly the bytes in use.
blob_rep_t* copyRep(const blob_rep_t* source) {
  blob_rep_t* rep = newRep(source->size);
  if (source->size) std::memcpy(rep->data, source->data, source->size);
  rep->size = source->size;
  return rep;
}

blob_rep_t* shareRep(blob_rep_t* rep) {
  if (!rep) return nullptr;
  if (!rep->shareable) return copyRep(rep);
  ++rep->refCount;
  return rep;
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

blob_rep_t::~blob_rep_t() {
  if (!dataInBlock) allocator->free(data);
}

blob_t::blob_t(std::uint32_t size) : rep_(newRep(size)) { rep_->size = size; }

blob_t::blob_t(const void* bytes, std::uint32_t size) {
  if (!bytes || !size) return;
  rep_ = newRep(size);
  std::memcpy(rep_->data, bytes, size);
  rep_->size = size;
}

blob_t::blob_t(const blob_t& other) : rep_(shareRep(other.rep_)) {}

blob_t::~blob_t() { release(); }

blob_t& blob_t::operator=(const blob_t& other) {
  if (this != &other) {
    blob_rep_t* rep = shareRep(other.rep_);
    release();
    rep_ = rep;
  }
  return *this;
}

blob_t& blob_t::operator=(blob_t&& other) noexcept {
  if (this != &other) {
    release();
    rep_ = other.rep_;
    other.rep_ = nullptr;
  }
  return *this;
}

void blob_t::release() {
  if (rep_ && --rep_->refCount == 0) rep_->allocator->destroy(rep_);
  rep_ = nullptr;
}

void blob_t::detach() {
  if (!rep_ || rep_->refCount == 1) return;
  blob_rep_t* copy = copyRep(rep_);
  --rep_->refCount;
  rep_ = copy;
}

void blob_t::ensureRep() const {
  if (!rep_) rep_ = newRep();
}

bool blob_t::isEmpty() const { return !rep_ || rep_->size == 0; }

std::uint32_t blob_t::size() const { return rep_ ? rep_->size : 0; }

std::uint32_t blob_t::capacity() const { return rep_ ? rep_->capacity : 0; }

void blob_t::resize(std::uint32_t size) {
  detach();
  if (!rep_) rep_ = newRep(size);
  bool wasShareable = rep_->shareable;
  grow(rep_, size);
  rep_->size = size;
  if (wasShareable) rep_->shareable = 1;
}

void blob_t::reserve(std::uint32_t size) {
  detach();
  if (this->size() >= size) return;
  ensureRep();
  grow(rep_, size);
}

void blob_t::clear() {
  if (isEmpty()) return;
  detach();
  rep_->size = 0;
}

const BYTE* blob_t::data() const {
  ensureRep();
  return rep_->data;
}

BYTE* blob_t::data() {
  detach();
  ensureRep();
  rep_->shareable = 0;
  return rep_->data;
}

void blob_t::makeShareable() {
  if (!rep_) return;
  detach();
  rep_->shareable = 1;
}

template <typename Edit>
void blob_t::editInPlace(Edit&& edit) {
  detach();
  ensureRep();
  bool wasShareable = rep_->shareable;
  edit(data());
  if (wasShareable) rep_->shareable = 1;
}

// Compare and search

int blob_t::compare(const void* bytes, std::uint32_t size) const {
  if (!bytes) return isEmpty() ? 0 : 1;
  if (isEmpty()) return -1;
  int result = std::memcmp(rep_->data, bytes, std::min(rep_->size, size));
  if (result != 0) return sign(result);
  if (rep_->size == size) return 0;
  return rep_->size < size ? -1 : 1;
}

int blob_t::compare(const blob_t& other) const {
  if (other.isEmpty()) return isEmpty() ? 0 : 1;
  return compare(other.rep_->data, other.rep_->size);
}

int blob_t::find(const void* bytes, std::uint32_t length, int start) const {
  if (!bytes || length == 0 || isEmpty()) return -1;
  if (start < 0 || static_cast<std::uint32_t>(start) > rep_->size) return -1;
  const BYTE* begin = rep_->data;
  const BYTE* end = begin + rep_->size;
  const BYTE* pattern = static_cast<const BYTE*>(bytes);
  const BYTE* found = std::search(begin + start, end, pattern, pattern + length);
  return found == end ? -1 : static_cast<int>(found - begin);
}

int blob_t::find(const blob_t& pattern, int start) const {
  if (pattern.isEmpty()) return -1;
  return find(pattern.rep_->data, pattern.rep_->size, start);
}

int blob_t::find(BYTE value, int start) const {
  if (isEmpty()) return -1;
  assert(start >= 0 && static_cast<std::uint32_t>(start) <= rep_->size);
  const void* found = std::memchr(rep_->data + start, value, rep_->size - start);
  return found ? static_cast<int>(static_cast<const BYTE*>(found) - rep_->data) : -1;
}

int blob_t::rfind(BYTE value) const {
  if (isEmpty()) return -1;
  for (std::uint32_t i = rep_->size; i-- > 0;) {
    if (rep_->data[i] == value) return static_cast<int>(i);
  }
  return -1;
}

// Pieces

blob_t blob_t::mid(std::uint32_t start, int count) const {
  std::uint32_t length = size();
  std::uint32_t wanted = count < 0 ? length : static_cast<std::uint32_t>(count);
  if (start == 0 && wanted >= length) return *this;
  if (start >= length) return blob_t(0u);
  return blob_t(rep_->data + start, std::min(wanted, length - start));
}

blob_t blob_t::right(std::uint32_t count) const {
  std::uint32_t length = size();
  if (count >= length) return *this;
  return mid(length - count, static_cast<int>(count));
}

// In-place edits

void blob_t::makeReverse() {
  if (!rep_) return;
  editInPlace([this](BYTE* bytes) { std::reverse(bytes, bytes + rep_->size); });
}

int blob_t::replace(BYTE oldValue, BYTE newValue) {
  if (oldValue == newValue || isEmpty()) return 0;
  int count = static_cast<int>(std::count(rep_->data, rep_->data + rep_->size, oldValue));
  if (count) editInPlace([&](BYTE* bytes) { std::replace(bytes, bytes + rep_->size, oldValue, newValue); });
  return count;
}

int blob_t::replace(const blob_t& oldBytes, const blob_t& newBytes) {
  if (oldBytes == newBytes) return 0;
  // Either argument may be this buffer, which changes below.
  const blob_t from(oldBytes);
  const blob_t to(newBytes);
  std::vector<std::uint32_t> found;
  for (int at = find(from, 0); at >= 0; at = find(from, at + static_cast<int>(from.size()))) {
    found.push_back(static_cast<std::uint32_t>(at));
  }
  if (found.empty()) return 0;
  if (from.size() == to.size()) {
    editInPlace([&](BYTE* bytes) {
      for (std::uint32_t at : found) std::memcpy(bytes + at, to.data(), to.size());
    });
    return static_cast<int>(found.size());
  }
  bool wasShareable = rep_->shareable;
  blob_t result(size() - static_cast<std::uint32_t>(found.size()) * from.size() +
                static_cast<std::uint32_t>(found.size()) * to.size());
  BYTE* target = result.data();
  std::uint32_t copied = 0;
  for (std::uint32_t at : found) {
    std::memcpy(target, rep_->data + copied, at - copied);
    target += at - copied;
    if (to.size()) std::memcpy(target, to.data(), to.size());
    target += to.size();
    copied = at + from.size();
  }
  std::memcpy(target, rep_->data + copied, rep_->size - copied);
  result.rep_->shareable = wasShareable;
  *this = std::move(result);
  return static_cast<int>(found.size());
}

void blob_t::fill(BYTE value) {
  if (!rep_) return;
  editInPlace([&](BYTE* bytes) { std::memset(bytes, value, rep_->size); });
}

blob_t& blob_t::operator+=(BYTE value) {
  std::uint32_t at = size();
  resize(at + 1);
  editInPlace([&](BYTE* bytes) { bytes[at] = value; });
  return *this;
}

blob_t& blob_t::operator+=(const blob_t& other) {
  if (isEmpty() && other.isEmpty()) return *this;
  // Holds the bytes to append while this buffer grows, also when other is
  // this buffer or shares its representation.
  const blob_t source(other);
  std::uint32_t at = size();
  resize(at + source.size());
  if (!source.isEmpty()) {
    editInPlace([&](BYTE* bytes) { std::memcpy(bytes + at, source.rep_->data, source.rep_->size); });
  }
  return *this;
}

blob_t operator+(const blob_t& a, const blob_t& b) {
  blob_t result(a);
  result += b;
  return result;
}

blob_t operator+(const blob_t& a, BYTE b) {
  blob_t result(a);
  result += b;
  return result;
}

blob_t operator+(BYTE a, const blob_t& b) {
  blob_t result(&a, 1);
  result += b;
  return result;
}

}  // namespace decore
