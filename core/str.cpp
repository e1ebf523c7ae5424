/*
 * Implements a UTF-16 string whose copies share one reference-counted representation until one of
 * them is changed. A null representation and an empty buffer both mean empty text. Edits go
 * through getBuffer, which detaches from other owners and drops the cached narrow and BSTR forms;
 * those are rebuilt on request. While a writable buffer is lent out, the representation is marked
 * unshareable and copies are made in full. Narrow text is converted with the thread's ANSI code
 * page, so its meaning depends on the calling thread.
 */
#include "core/str.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#include "platform/win/bstr.h"
#include "platform/win/codepage.h"
#include "platform/win/format.h"
#include "platform/win/interlocked.h"
#include "platform/win/resources.h"
#include "platform/win/strings.h"

namespace decore {

// Null selects new and delete. A representation made through this allocator calls it again when
// freed, so it has to stay set, and able to take that memory back, for as long as such a
// representation lives.
mem_allocator_t* g_strAllocator = nullptr;

void setStrAllocator(mem_allocator_t* allocator) { g_strAllocator = allocator; }

// Frees what the representation owns, but not the representation itself: destroyRep does that,
// since the memory may come from new or from the hook.
str_rep_t::~str_rep_t() {
  allocator->freeChars(buffer);
  allocator->freeBytes(narrow);
  SysFreeString(bstrCache);
}

namespace {

// ---------------------------------------------------------------------------
// Allocator tables
// ---------------------------------------------------------------------------

const str_allocator_t kDefaultTable = {
    [](std::size_t count) { return new WCHAR[count]; },
    [](WCHAR* pointer) { delete[] pointer; },
    [](std::size_t count) { return new char[count]; },
    [](char* pointer) { delete[] pointer; },
    [](str_rep_t* rep) { delete rep; },
};

const str_allocator_t kHookedTable = {
    [](std::size_t count) { return static_cast<WCHAR*>(g_strAllocator->alloc(count * sizeof(WCHAR))); },
    [](WCHAR* pointer) {
      // A representation without a buffer or narrow text passes null here, and the hook is spared
      // that call.
      if (pointer) g_strAllocator->free(pointer);
    },
    [](std::size_t count) { return static_cast<char*>(g_strAllocator->alloc(count)); },
    [](char* pointer) {
      if (pointer) g_strAllocator->free(pointer);
    },
    [](str_rep_t* rep) {
      // The object was built by placement new, so its destructor is called by hand, and before the
      // memory that holds it goes back.
      rep->~str_rep_t();
      g_strAllocator->free(rep);
    },
};

// The table is recorded in the representation, so strings made before an allocator was set are
// still released with delete afterwards.
str_rep_t* newRep() {
  if (g_strAllocator) {
    void* memory = g_strAllocator->alloc(sizeof(str_rep_t));
    return new (memory) str_rep_t(&kHookedTable);
  }
  return new str_rep_t(&kDefaultTable);
}

void releaseRep(str_rep_t* rep) {
  if (rep && InterlockedDecrement(&rep->refCount) == 0) rep->allocator->destroyRep(rep);
}

// Just marks the caches as stale. Their memory stays until the next conversion replaces it or the
// representation is destroyed.
void invalidateCaches(str_rep_t* rep) {
  rep->narrowValid = 0;
  rep->bstrValid = 0;
}

// Makes room for n characters; the text is kept, the capacity becomes n.
void grow(str_rep_t* rep, std::size_t n) {
  // Capacity leaves out the terminator, hence the n + 1 below. The new block is obtained before
  // anything is changed, so an allocation that throws leaves the text as it was.
  if (rep->buffer && rep->capacity >= n) return;
  WCHAR* fresh = rep->allocator->allocChars(n + 1);
  std::size_t length = rep->buffer ? wcslen(rep->buffer) : 0;
  if (rep->buffer) std::memcpy(fresh, rep->buffer, length * sizeof(WCHAR));
  fresh[length] = 0;
  rep->allocator->freeChars(rep->buffer);
  rep->buffer = fresh;
  rep->capacity = static_cast<std::uint32_t>(n);
  rep->length = static_cast<std::uint32_t>(length);
  rep->shareable = 1;
  invalidateCaches(rep);
}

// A new representation holding exactly these characters.
str_rep_t* repFrom(const WCHAR* text, std::size_t length) {
  str_rep_t* rep = newRep();
  if (length) {
    grow(rep, length);
    std::memcpy(rep->buffer, text, length * sizeof(WCHAR));
    rep->buffer[length] = 0;
    rep->length = static_cast<std::uint32_t>(length);
  }
  return rep;
}

// Copies up to the first zero unit, so text beyond an embedded zero is not carried over.
str_rep_t* deepCopy(const str_rep_t* rep) {
  const WCHAR* text = rep->buffer ? rep->buffer : u"";
  return repFrom(text, wcslen(text));
}

// Hands out one more reference to the same representation. If its buffer is lent out, the borrower
// could still write to it, so the new owner gets a copy of its own instead.
str_rep_t* share(str_rep_t* rep) {
  if (!rep) return nullptr;
  if (!rep->shareable) return deepCopy(rep);
  InterlockedIncrement(&rep->refCount);
  return rep;
}

// Gives the first UTF-16 unit of the conversion, or 0 if nothing was converted.
WCHAR widenChar(char c) {
  WCHAR two[2] = {0, 0};
  MultiByteToWideChar(CP_THREAD_ACP, 0, &c, 1, two, 2);
  return two[0];
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and assignment
// ---------------------------------------------------------------------------

str_t::str_t(const char* text) { assignNarrow(text); }

str_t::str_t(const WCHAR* text) {
  if (text && *text) rep_ = repFrom(text, wcslen(text));
}

str_t::str_t(const unsigned short* text) : str_t(reinterpret_cast<const WCHAR*>(text)) {}

str_t::str_t(const str_t& other) : rep_(share(other.rep_)) {}

str_t::~str_t() { releaseRep(rep_); }

str_t& str_t::operator=(const str_t& other) {
  // Assigning an empty string to one without a representation changes nothing, so none is created.
  if (this == &other || (!rep_ && other.isEmpty())) return *this;
  str_rep_t* fresh = share(other.rep_);  // a failed deep copy keeps the old text
  releaseRep(rep_);
  rep_ = fresh;
  return *this;
}

str_t& str_t::operator=(str_t&& other) noexcept {
  if (this != &other) {
    releaseRep(rep_);
    rep_ = other.rep_;
    other.rep_ = nullptr;
  }
  return *this;
}

str_t& str_t::operator=(const char* text) {
  if (!rep_ && !text) return *this;
  assignNarrow(text);
  return *this;
}

str_t& str_t::operator=(const WCHAR* text) {
  if (!rep_ && !text) return *this;
  assignUnits(text ? text : u"", text ? wcslen(text) : 0);
  return *this;
}

// The new representation is built before the old one goes: the text may
// point into this string.
void str_t::assignUnits(const WCHAR* text, std::size_t length) {
  str_rep_t* fresh = repFrom(text, length);
  releaseRep(rep_);
  rep_ = fresh;
}

// Null and empty text are treated alike: an existing representation is replaced by an empty one,
// and a string without one stays so.
void str_t::assignNarrow(const char* text) {
  if (!text || !*text) {
    if (rep_) assignUnits(u"", 0);
    return;
  }
  std::u16string wide = win::toUtf16(text, CP_THREAD_ACP);
  assignUnits(wide.data(), wide.size());
}

void str_t::ensureRep() const {
  if (!rep_) rep_ = newRep();
}

// Gives even an empty string a terminated buffer, so callers can use the pointer without a test.
// Its single unit is for the terminator, which is why the capacity is 0 and the next grow
// allocates.
void str_t::ensureBuffer() const {
  ensureRep();
  if (!rep_->buffer) {
    rep_->buffer = rep_->allocator->allocChars(1);
    rep_->buffer[0] = 0;
    rep_->capacity = 0;
    rep_->length = 0;
    invalidateCaches(rep_);
  }
}

// ---------------------------------------------------------------------------
// Access
// ---------------------------------------------------------------------------

bool str_t::isEmpty() const { return !rep_ || !rep_->buffer || !rep_->buffer[0]; }

// Measures up to the first zero unit instead of using the stored length, which is out of date
// after a direct write to the buffer. The representation must exist.
unsigned str_t::countLength() const { return rep_->buffer ? static_cast<unsigned>(wcslen(rep_->buffer)) : 0; }

unsigned str_t::capacity() const { return rep_ ? rep_->capacity : 0; }

// The result belongs to the representation, so callers must not free it. It stays cached until an
// edit marks it stale and a later call converts again.
const char* str_t::toMultiByte() const {
  ensureBuffer();
  if (!rep_->narrowValid) {
    rep_->allocator->freeBytes(rep_->narrow);
    // Cleared at once, so that the destructor does not free the old block a second time if the
    // allocation below throws.
    rep_->narrow = nullptr;
    int length = static_cast<int>(wcslen(rep_->buffer));
    // The first call measures and the second writes. With an explicit length no terminator is
    // counted, hence size + 1 bytes. Empty text skips both calls, because the API treats a length
    // of 0 as an error.
    int size = length ? WideCharToMultiByte(CP_THREAD_ACP, 0, rep_->buffer, length, nullptr, 0, nullptr, nullptr) : 0;
    rep_->narrow = rep_->allocator->allocBytes(size + 1);
    if (size) WideCharToMultiByte(CP_THREAD_ACP, 0, rep_->buffer, length, rep_->narrow, size, nullptr, nullptr);
    rep_->narrow[size] = 0;
    rep_->narrowValid = 1;
  }
  return rep_->narrow;
}

// The BSTR is cached and stays owned by the representation. A caller that needs one to keep and
// free uses allocBSTR.
BSTR str_t::bstr() const {
  ensureBuffer();
  if (!rep_->bstrValid) {
    SysFreeString(rep_->bstrCache);
    rep_->bstrCache = SysAllocString(rep_->buffer);
    rep_->bstrValid = 1;
  }
  return rep_->bstrCache;
}

BSTR str_t::allocBSTR() const { return SysAllocString(c_str()); }

// Detaching comes first, so that writes do not reach other strings. The buffer has room for
// capacity() characters and a terminator; call reserve beforehand to write more than that.
// releaseBuffer must follow, to take the new length and allow sharing again.
WCHAR* str_t::getBuffer() {
  detach();
  ensureBuffer();
  rep_->shareable = 0;
  invalidateCaches(rep_);
  return rep_->buffer;
}

void str_t::releaseBuffer() {
  detach();
  if (!rep_) return;
  rep_->length = countLength();
  rep_->shareable = 1;
}

// A character that needs two bytes in the code page does not fit the single byte offered and gives
// 0. The index is not checked; at the length it reads the terminator.
char str_t::charAt(unsigned index) const {
  char narrow = 0;
  if (WideCharToMultiByte(CP_THREAD_ACP, 0, c_str() + index, 1, &narrow, 1, nullptr, nullptr) != 1) return 0;
  return narrow;
}

// A sole owner keeps its buffer for reuse. With other owners the text must survive, so this string
// just lets go of it.
void str_t::clear() {
  if (!rep_) return;
  if (rep_->refCount == 1) {
    if (rep_->buffer) rep_->buffer[0] = 0;
    rep_->length = 0;
    invalidateCaches(rep_);
  } else {
    releaseRep(rep_);
    rep_ = nullptr;
  }
}

// The count excludes the terminator. Text already that long returns early and stays shared;
// otherwise the string detaches first, because grow changes the representation in place.
void str_t::reserve(unsigned count) {
  if (count == 0 || length() >= count) return;
  if (rep_) {
    detach();
  } else {
    ensureRep();
  }
  grow(rep_, count);
}

void str_t::detach() {
  if (!rep_ || rep_->refCount == 1) return;
  str_rep_t* copy = deepCopy(rep_);
  releaseRep(rep_);
  rep_ = copy;
}

// ---------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------

int str_t::compare(const WCHAR* text, bool caseSensitive) const {
  // A null pointer compares equal to an empty string and below any other. The next test also keeps
  // a missing buffer away from wcscmp.
  if (!text) return isEmpty() ? 0 : 1;
  if (isEmpty()) return *text ? -1 : 0;
  return caseSensitive ? wcscmp(rep_->buffer, text) : _wcsicmp(rep_->buffer, text);
}

int str_t::compare(const char* text, bool caseSensitive) const {
  if (!text) return isEmpty() ? 0 : 1;
  str_t wide(text);
  return compare(wide.c_str(), caseSensitive);
}

int str_t::compare(const str_t& text, bool caseSensitive) const {
  if (text.isEmpty()) return isEmpty() ? 0 : 1;
  if (isEmpty()) return -1;
  return compare(text.rep_->buffer, caseSensitive);
}

bool operator==(const str_t& a, const str_t& b) { return a.compare(b) == 0; }
bool operator==(const str_t& a, const WCHAR* b) { return a.compare(b) == 0; }
bool operator==(const str_t& a, const char* b) { return a.compare(b) == 0; }
std::strong_ordering operator<=>(const str_t& a, const str_t& b) { return a.compare(b) <=> 0; }
std::strong_ordering operator<=>(const str_t& a, const WCHAR* b) { return a.compare(b) <=> 0; }
std::strong_ordering operator<=>(const str_t& a, const char* b) { return a.compare(b) <=> 0; }

// ---------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------

int str_t::find(const WCHAR* needle, int start) const {
  // An empty needle counts as not found, whereas wcsstr would report a match at start. The start
  // must lie within the text; the result counts from the beginning of the string, so "b" in "abcb"
  // from 2 is found at 3.
  if (!needle || !*needle || isEmpty()) return -1;
  const WCHAR* found = wcsstr(rep_->buffer + start, needle);
  return found ? static_cast<int>(found - rep_->buffer) : -1;
}

int str_t::find(const char* needle, int start) const {
  if (!needle || !*needle || isEmpty()) return -1;
  str_t wide(needle);
  return find(wide.c_str(), start);
}

int str_t::find(const str_t& needle, int start) const {
  if (needle.isEmpty() || isEmpty()) return -1;
  return find(needle.rep_->buffer, start);
}

int str_t::find(WCHAR c, int start) const {
  if (isEmpty()) return -1;
  const WCHAR* found = wcschr(rep_->buffer + start, c);
  return found ? static_cast<int>(found - rep_->buffer) : -1;
}

int str_t::find(char c, int start) const { return find(widenChar(c), start); }

// A later CR LF wins over an earlier bare LF.
int str_t::findLineBreak(int start) const {
  // For "a\nb\r\n" this gives 3, not 1.
  int crlf = find(u"\r\n", start);
  return crlf >= 0 ? crlf : find(u'\n', start);
}

int str_t::rfind(WCHAR c) const {
  if (isEmpty()) return -1;
  const WCHAR* found = wcsrchr(rep_->buffer, c);
  return found ? static_cast<int>(found - rep_->buffer) : -1;
}

int str_t::rfind(char c) const { return rfind(widenChar(c)); }

int str_t::separatorLength(char c) { return widenChar(c) ? 1 : 0; }
int str_t::separatorLength(const WCHAR* text) { return text ? static_cast<int>(wcslen(text)) : 0; }
int str_t::separatorLength(const char* text) { return static_cast<int>(str_t(text).length()); }

// ---------------------------------------------------------------------------
// Substrings and spans
// ---------------------------------------------------------------------------

str_t str_t::mid(int start, int count) const {
  int size = static_cast<int>(length());
  if (start < 0) start = 0;
  // The whole text is returned as a shared copy, without duplicating characters.
  if (start == 0 && (count == -1 || count >= size)) return *this;
  if (start >= size) return str_t();
  // Compares with size - start, since start + count could overflow. In "abcdef", start 4 and count
  // 10 are cut to 2 characters, "ef".
  if (count == -1 || count > size - start) count = size - start;
  str_t piece;
  if (count > 0) piece.rep_ = repFrom(rep_->buffer + start, count);
  return piece;
}

str_t str_t::right(int count) const {
  int size = static_cast<int>(length());
  // Without this test a count above the size would give a negative start.
  if (count >= size) return *this;
  return mid(size - count, count);
}

str_t str_t::spanIncluding(const WCHAR* set) const {
  if (isEmpty()) return str_t();
  return left(static_cast<int>(wcsspn(rep_->buffer, set)));
}

str_t str_t::spanExcluding(const WCHAR* set) const {
  if (isEmpty()) return str_t();
  return left(static_cast<int>(wcscspn(rep_->buffer, set)));
}

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

// Writes through the writable buffer and puts the shareable flag back, with
// the length of the edited text.
template <typename Edit>
str_t& str_t::editInPlace(Edit&& edit) {
  // getBuffer clears the flag. Saving it keeps a buffer that was already lent out unshareable
  // after the edit, while an ordinary string can be shared again.
  std::uint8_t wasShareable = rep_ ? rep_->shareable : 1;
  edit(getBuffer());
  rep_->length = countLength();
  rep_->shareable = wasShareable;
  return *this;
}

str_t& str_t::makeUpper() {
  return editInPlace([](WCHAR* text) { _wcsupr(text); });
}

str_t& str_t::makeLower() {
  return editInPlace([](WCHAR* text) { _wcslwr(text); });
}

str_t& str_t::makeReverse() {
  return editInPlace([](WCHAR* text) { _wcsrev(text); });
}

int str_t::replace(WCHAR oldChar, WCHAR newChar) {
  // Searching first means that a string without the character is neither detached nor loses its
  // caches.
  if (oldChar == newChar || find(oldChar) < 0) return 0;
  int count = 0;
  editInPlace([&](WCHAR* text) {
    for (; *text; ++text) {
      if (*text == oldChar) *text = newChar, ++count;
    }
  });
  return count;
}

int str_t::replace(char oldChar, char newChar) {
  if (oldChar == newChar) return 0;
  return replace(widenChar(oldChar), widenChar(newChar));
}

int str_t::replace(const str_t& oldText, const str_t& newText) {
  if (oldText.compare(newText) == 0 || oldText.isEmpty() || isEmpty()) return 0;
  const str_t from(oldText), to(newText);  // either may be this string
  const unsigned fromLength = from.length();
  const unsigned toLength = to.length();
  if (fromLength == toLength) {
    if (find(from) < 0) return 0;
    int count = 0;
    editInPlace([&](WCHAR* text) {
      // The search resumes after the inserted text, so a replacement is not matched again: "aa" to
      // "bb" in "aaa" gives "bba" and a count of 1.
      for (WCHAR* hit = text; (hit = const_cast<WCHAR*>(wcsstr(hit, from.rep_->buffer)));) {
        std::memcpy(hit, to.c_str(), toLength * sizeof(WCHAR));
        hit += toLength;
        ++count;
      }
    });
    return count;
  }
  // Lengths differ, so the result is assembled separately while this copy holds the old text.
  // Replacing "," with ", " in "a,b,c" builds "a, b, c" and returns 2. With no match the string is
  // left untouched.
  const str_t original(*this);
  const WCHAR* text = original.rep_->buffer;
  std::u16string built;
  int count = 0;
  const WCHAR* rest = text;
  for (const WCHAR* hit; (hit = wcsstr(rest, from.rep_->buffer)); rest = hit + fromLength) {
    built.append(rest, hit - rest);
    built.append(to.c_str(), toLength);
    ++count;
  }
  if (count == 0) return 0;
  built.append(rest);
  assignUnits(built.data(), built.size());
  return count;
}

// reserve makes room for exactly one more character, so a long run of appends reallocates
// repeatedly unless space was reserved beforehand.
str_t& str_t::operator+=(WCHAR c) {
  unsigned size = length();
  reserve(size + 1);
  return editInPlace([&](WCHAR* text) {
    text[size] = c;
    text[size + 1] = 0;
  });
}

str_t& str_t::operator+=(const char* text) { return *this += str_t(text); }

str_t& str_t::operator+=(const WCHAR* text) { return *this += str_t(text); }

str_t& str_t::operator+=(const str_t& text) {
  if (isEmpty() && text.isEmpty()) return *this;
  const str_t tail(text);  // keeps the appended text alive while this grows
  const unsigned size = length();
  const unsigned tailLength = tail.length();
  // When a string is appended to itself, tail still holds the old text here: "abc" detaches, grows
  // to 6, and the second half is copied from tail.
  reserve(size + tailLength);
  return editInPlace([&](WCHAR* buffer) {
    std::memcpy(buffer + size, tail.c_str(), tailLength * sizeof(WCHAR));
    buffer[size + tailLength] = 0;
  });
}

str_t operator+(const str_t& a, const str_t& b) {
  str_t result(a);
  return result += b;
}
str_t operator+(const str_t& a, const WCHAR* b) { return a + str_t(b); }
str_t operator+(const str_t& a, const char* b) { return a + str_t(b); }
str_t operator+(const str_t& a, WCHAR b) {
  str_t result(a);
  return result += b;
}
str_t operator+(const WCHAR* a, const str_t& b) { return str_t(a) + b; }
str_t operator+(const char* a, const str_t& b) { return str_t(a) + b; }
str_t operator+(WCHAR a, const str_t& b) {
  str_t result;
  result += a;
  return result += b;
}

// ---------------------------------------------------------------------------
// Formatting, resources and trimming
// ---------------------------------------------------------------------------

str_t& str_t::format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The text is fully formatted before the assignment, so the arguments may point into this
  // string.
  std::string text = win::vformat(format, args);
  va_end(args);
  assignNarrow(text.c_str());
  return *this;
}

str_t& str_t::format(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = win::vformat(format, args);
  va_end(args);
  assignUnits(text.data(), text.size());
  return *this;
}

str_t& str_t::loadString(UINT id, HMODULE module) {
  WCHAR buffer[1024];
  // A null module means the program's own. Text longer than the buffer is cut to fit, and an ID
  // that yields no text clears the string.
  int loaded = LoadStringW(module ? module : GetModuleHandleA(nullptr), id, buffer, 1024);
  if (loaded < 1) {
    clear();
  } else {
    assignUnits(buffer, loaded);
  }
  return *this;
}

str_t& str_t::trimLeft() {
  // Characters are tested in the code page's narrow form. One without a single-byte form gives 0,
  // which is not a space, so trimming stops there. The cast keeps bytes above 127 from turning
  // negative.
  unsigned size = length(), count = 0;
  while (count < size && _ismbcspace(static_cast<unsigned char>(charAt(count)))) ++count;
  if (count) *this = mid(static_cast<int>(count), -1);
  return *this;
}

str_t& str_t::trimRight() {
  unsigned size = length(), count = 0;
  while (count < size && _ismbcspace(static_cast<unsigned char>(charAt(size - 1 - count)))) ++count;
  // For "ab" followed by two spaces, size is 4 and count 2, so the first 2 characters remain. With
  // nothing to trim the representation is left alone.
  if (count) *this = left(static_cast<int>(size - count));
  return *this;
}

}  // namespace decore
