// decore::blob_t: the system's byte buffer. One pointer to a shared,
// reference-counted representation; copies share it and a buffer copies it
// only when a shared one is about to change. A null pointer is the empty
// buffer. Unlike str_t the count is plain: buffers that share a
// representation must stay on one thread.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace decore {

struct blob_rep_t;

// The one table through which a representation gets and frees memory.
struct blob_allocator_t {
  BYTE* (*alloc)(std::uint32_t size);
  void (*free)(BYTE* data);
  void (*destroy)(blob_rep_t* rep);
};

struct blob_rep_t {
  BYTE* data = nullptr;  // null until something was allocated
  std::uint32_t capacity = 0;
  std::uint8_t shareable = 1;  // 0 while writable data is handed out
  // The data lies in the representation's own block, right after it: a
  // buffer made at its size takes one allocation.
  std::uint8_t dataInBlock = 0;
  std::uint32_t size = 0;
  const blob_allocator_t* allocator = nullptr;
  std::uint32_t refCount = 1;

  explicit blob_rep_t(const blob_allocator_t* table) : allocator(table) {}
  ~blob_rep_t();
  blob_rep_t(const blob_rep_t&) = delete;
  blob_rep_t& operator=(const blob_rep_t&) = delete;
};

class blob_t {
 public:
  blob_t() noexcept = default;
  // Always makes a representation; the bytes are not initialised.
  explicit blob_t(std::uint32_t size);
  // A copy of the bytes; null or size 0 gives the empty buffer.
  blob_t(const void* bytes, std::uint32_t size);
  blob_t(const blob_t& other);
  blob_t(blob_t&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  ~blob_t();

  blob_t& operator=(const blob_t& other);
  blob_t& operator=(blob_t&& other) noexcept;

  bool isEmpty() const;
  std::uint32_t size() const;
  std::uint32_t capacity() const;
  void resize(std::uint32_t size);
  void reserve(std::uint32_t size);
  void clear();

  // Read access; null while nothing has been allocated.
  const BYTE* data() const;
  // Write access: detaches and keeps copies deep until makeShareable.
  BYTE* data();
  void makeShareable();

  // No checks: the index must be below the size.
  const BYTE* ptrAt(std::uint32_t index) const { return data() + index; }
  BYTE* bufferAt(std::uint32_t index) { return data() + index; }
  BYTE operator[](std::uint32_t index) const { return data()[index]; }

  // memcmp over the shorter size, then the shorter buffer first.
  int compare(const void* bytes, std::uint32_t size) const;
  int compare(const blob_t& other) const;
  bool equals(const void* bytes, std::uint32_t size) const { return compare(bytes, size) == 0; }

  // Positions are byte indexes; -1 means not found.
  int find(const void* bytes, std::uint32_t length, int start = 0) const;
  int find(const blob_t& pattern, int start = 0) const;
  // start must not exceed the size.
  int find(BYTE value, int start = 0) const;
  int rfind(BYTE value) const;
  bool find(int& position, const void* bytes, std::uint32_t length, int start = 0) const {
    return store(position, find(bytes, length, start));
  }
  bool find(int& position, const blob_t& pattern, int start = 0) const {
    return store(position, find(pattern, start));
  }
  bool find(int& position, BYTE value, int start = 0) const { return store(position, find(value, start)); }
  bool rfind(int& position, BYTE value) const { return store(position, rfind(value)); }

  // A count of -1 means up to the end.
  blob_t mid(std::uint32_t start, int count = -1) const;
  blob_t left(std::uint32_t count) const { return mid(0, static_cast<int>(count)); }
  blob_t right(std::uint32_t count) const;

  void makeReverse();
  int replace(BYTE oldValue, BYTE newValue);
  int replace(const blob_t& oldBytes, const blob_t& newBytes);
  void fill(BYTE value);

  blob_t& operator+=(BYTE value);
  blob_t& operator+=(const blob_t& other);

 private:
  static bool store(int& position, int found) {
    if (found < 0) return false;
    position = found;
    return true;
  }
  void release();
  void share(const blob_t& other);
  void detach();
  void ensureRep() const;
  template <typename Edit>
  void editInPlace(Edit&& edit);

  mutable blob_rep_t* rep_ = nullptr;
};

inline bool operator==(const blob_t& a, const blob_t& b) { return a.compare(b) == 0; }
inline bool operator!=(const blob_t& a, const blob_t& b) { return a.compare(b) != 0; }
inline bool operator<(const blob_t& a, const blob_t& b) { return a.compare(b) < 0; }
inline bool operator>(const blob_t& a, const blob_t& b) { return a.compare(b) > 0; }
inline bool operator<=(const blob_t& a, const blob_t& b) { return a.compare(b) <= 0; }
inline bool operator>=(const blob_t& a, const blob_t& b) { return a.compare(b) >= 0; }

blob_t operator+(const blob_t& a, const blob_t& b);
blob_t operator+(const blob_t& a, BYTE b);
blob_t operator+(BYTE a, const blob_t& b);

}  // namespace decore
