// GUID values: comparison and the written text forms.
#include "core/guid.h"

#include <cstring>
#include <string>

#include "platform/win/format.h"

namespace decore {

namespace {

// One argument list serves the wide and narrow forms; a format must take these eleven fields in
// this order.
template <typename Char>
auto formatFields(const Char* format, const GUID& g) {
  return win::format(format, g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                     g.Data4[5], g.Data4[6], g.Data4[7]);
}

}  // namespace

str_t guid_t::toString() const {
  return str_t(formatFields(u"{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", *this).c_str());
}

str_t guid_t::toHex32() const {
  return str_t(formatFields(u"%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", *this).c_str());
}

int guid_t::toNarrowText(char* buffer) const {
  std::string text = formatFields("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", *this);
  // 32 digits and 4 dashes make 36; the extra byte copied is the terminator.
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

bool operator==(const guid_t& a, const guid_t& b) { return IsEqualGUID(a, b); }

bool operator<(const guid_t& a, const guid_t& b) {
  // Bytes compare in memory order, so on this little-endian platform a Data1 of 0x100 (00 01 00
  // 00) sorts before 1 (01 00 00 00).
  return std::memcmp(static_cast<const GUID*>(&a), static_cast<const GUID*>(&b), sizeof(GUID)) < 0;
}

}  // namespace decore

namespace utils {

namespace {

// Copied rather than cast, which keeps clear of the aliasing rules.
void toWords(const GUID& guid, std::uint32_t (&words)[4]) { std::memcpy(words, &guid, sizeof(GUID)); }

}  // namespace

bool Guid::isNull() const { return IsEqualGUID(*this, GUID_NULL); }

decore::str_t Guid::toString() const {
  return decore::str_t(
      decore::formatFields("{%08lx-%04hx-%04hx-%02x%02x-%02x%02x%02x%02x%02x%02x}", *this).c_str());
}

bool operator==(const Guid& a, const Guid& b) { return IsEqualGUID(a, b); }

// Unlike decore::guid_t, this compares whole words, so a Data1 of 1 sorts before 0x100. The second
// word holds Data3 in its upper half, so Data3 outweighs Data2. Containers sorted by one order
// cannot be searched by the other.
bool operator<(const Guid& a, const Guid& b) {
  std::uint32_t left[4];
  std::uint32_t right[4];
  toWords(a, left);
  toWords(b, right);
  for (int i = 0; i < 4; ++i) {
    if (left[i] != right[i]) return left[i] < right[i];
  }
  return false;
}

decore::str_t guidToString(const GUID& guid) {
  OLECHAR text[40];
  // 38 characters and the terminator need 39 of the 40 places.
  StringFromGUID2(guid, text, 40);
  return decore::str_t(text);
}

}  // namespace utils
