// decore::str_t: the system's text type. One pointer to a shared,
// reference-counted representation of UTF-16 text; copies share it and a
// string copies it only when a shared one is about to change. A null
// pointer is the empty string. Narrow text uses the thread's code page.
//
// The representation keeps the length of its text while no writable buffer
// is handed out, so that length() costs no count of the characters; while
// one is (shareable 0), length() counts them, since the holder may write a
// terminator anywhere.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

namespace decore {

// Where a process can redirect string memory. Nothing in the system sets it.
class mem_allocator_t {
 public:
  virtual void* alloc(std::size_t size) = 0;
  virtual void free(void* pointer) = 0;

 protected:
  ~mem_allocator_t() = default;
};

struct str_rep_t;

// The table through which one representation gets and releases its memory.
struct str_allocator_t {
  WCHAR* (*allocChars)(std::size_t count);
  void (*freeChars)(WCHAR* pointer);
  char* (*allocBytes)(std::size_t count);
  void (*freeBytes)(char* pointer);
  void (*destroyRep)(str_rep_t* rep);
};

extern mem_allocator_t* g_strAllocator;
void setStrAllocator(mem_allocator_t* allocator);

struct str_rep_t {
  WCHAR* buffer = nullptr;
  std::uint32_t capacity = 0;
  char* narrow = nullptr;
  BSTR bstrCache = nullptr;
  std::uint8_t narrowValid = 0;
  std::uint8_t bstrValid = 0;
  std::uint8_t shareable = 1;
  const str_allocator_t* allocator = nullptr;
  volatile LONG refCount = 1;
  // Characters before the terminator, 0 without buffer; valid while
  // shareable is set.
  std::uint32_t length = 0;

  explicit str_rep_t(const str_allocator_t* table) : allocator(table) {}
  ~str_rep_t();
  str_rep_t(const str_rep_t&) = delete;
  str_rep_t& operator=(const str_rep_t&) = delete;
};

class str_t {
 public:
  str_t() noexcept = default;
  str_t(const char* text);
  str_t(const WCHAR* text);
  str_t(const unsigned short* text);
  str_t(const str_t& other);
  str_t(str_t&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  ~str_t();

  str_t& operator=(const str_t& other);
  str_t& operator=(str_t&& other) noexcept;
  str_t& operator=(const char* text);
  str_t& operator=(const WCHAR* text);

  bool isEmpty() const;
  unsigned length() const {
    if (rep_ == nullptr) return 0;
    return rep_->shareable ? rep_->length : countLength();
  }
  unsigned capacity() const;

  const WCHAR* c_str() const {
    if (rep_ == nullptr || rep_->buffer == nullptr) ensureBuffer();
    return rep_->buffer;
  }
  // Owned by the string; valid until its text changes or it is destroyed.
  const char* toMultiByte() const;
  BSTR bstr() const;
  // A new BSTR that the caller frees.
  BSTR allocBSTR() const;

  // Hands out the writable buffer; copies stay deep until releaseBuffer.
  WCHAR* getBuffer();
  void releaseBuffer();

  const WCHAR* ptrAt(unsigned index) const { return c_str() + index; }
  WCHAR* bufferAt(unsigned index) { return getBuffer() + index; }
  WCHAR operator[](unsigned index) const { return c_str()[index]; }
  char charAt(unsigned index) const;

  void clear();
  void reserve(unsigned count);
  void detach();

  // Only the sign of the result counts. The empty string orders first.
  int compare(const WCHAR* text, bool caseSensitive = true) const;
  int compare(const char* text, bool caseSensitive = true) const;
  int compare(const str_t& text, bool caseSensitive = true) const;
  template <typename T>
  bool equals(const T& text, bool caseSensitive = true) const {
    return compare(text, caseSensitive) == 0;
  }

  // Positions are 16-bit character indexes; -1 means not found.
  int find(const WCHAR* needle, int start = 0) const;
  int find(const char* needle, int start = 0) const;
  int find(const str_t& needle, int start = 0) const;
  int find(WCHAR c, int start = 0) const;
  int find(char c, int start = 0) const;
  int findLineBreak(int start = 0) const;
  int rfind(WCHAR c) const;
  int rfind(char c) const;
  template <typename Needle>
  bool find(int& position, const Needle& needle, int start = 0) const {
    return store(position, find(needle, start));
  }
  bool findLineBreak(int& position, int start) const { return store(position, findLineBreak(start)); }
  template <typename Needle>
  bool rfind(int& position, const Needle& c) const {
    return store(position, rfind(c));
  }

  str_t mid(int start, int count = -1) const;
  str_t left(int count) const { return mid(0, count); }
  str_t right(int count) const;
  str_t spanIncluding(const WCHAR* set) const;
  str_t spanExcluding(const WCHAR* set) const;

  str_t& makeUpper();
  str_t& makeLower();
  str_t& makeReverse();
  int replace(WCHAR oldChar, WCHAR newChar);
  int replace(char oldChar, char newChar);
  int replace(const str_t& oldText, const str_t& newText);

  str_t& operator+=(WCHAR c);
  str_t& operator+=(const char* text);
  str_t& operator+=(const WCHAR* text);
  str_t& operator+=(const str_t& text);

  // Windows printf rules: in a 16-bit format "%s" takes 16-bit text.
  // Replaces the old content.
  str_t& format(const char* format, ...);
  str_t& format(const WCHAR* format, ...);
  str_t& loadString(UINT id, HMODULE module = nullptr);

  str_t& trimLeft();
  str_t& trimRight();

  template <typename Separator>
  bool split(const Separator& separator, str_t& leftPart, str_t& rightPart) const {
    int position = find(separator, 0);
    if (position < 0) return false;
    str_t before = left(position);
    str_t after = mid(position + separatorLength(separator), -1);
    leftPart = before;
    rightPart = after;
    return true;
  }

 private:
  static bool store(int& position, int found) {
    if (found < 0) return false;
    position = found;
    return true;
  }
  static int separatorLength(WCHAR) { return 1; }
  static int separatorLength(char c);
  static int separatorLength(const WCHAR* text);
  static int separatorLength(const char* text);
  static int separatorLength(const str_t& text) { return static_cast<int>(text.length()); }

  void assignUnits(const WCHAR* text, std::size_t length);
  void assignNarrow(const char* text);
  void ensureRep() const;
  void ensureBuffer() const;
  unsigned countLength() const;
  template <typename Edit>
  str_t& editInPlace(Edit&& edit);

  mutable str_rep_t* rep_ = nullptr;
};

bool operator==(const str_t& a, const str_t& b);
bool operator==(const str_t& a, const WCHAR* b);
bool operator==(const str_t& a, const char* b);
std::strong_ordering operator<=>(const str_t& a, const str_t& b);
std::strong_ordering operator<=>(const str_t& a, const WCHAR* b);
std::strong_ordering operator<=>(const str_t& a, const char* b);

str_t operator+(const str_t& a, const str_t& b);
str_t operator+(const str_t& a, const WCHAR* b);
str_t operator+(const str_t& a, const char* b);
str_t operator+(const str_t& a, WCHAR b);
str_t operator+(const WCHAR* a, const str_t& b);
str_t operator+(const char* a, const str_t& b);
str_t operator+(WCHAR a, const str_t& b);

}  // namespace decore
