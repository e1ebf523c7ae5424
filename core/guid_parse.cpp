// GUID values: the three text readers.
#include <cstddef>
#include <stdexcept>

#include "core/guid.h"
#include "platform/win/scan.h"

namespace {

// The value 0 to 15, or -1 for any other character, the terminator included, which is what stops
// the readers at the end of a short text.
int hexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly count digits; false at the first that is none.
bool readHexDigits(const char* text, std::size_t& position, int count, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i, ++position) {
    // The cast keeps characters above 127 from turning negative.
    int d = hexDigit(static_cast<unsigned char>(text[position]));
    if (d < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return true;
}

// Reads up to count digits straight into field.
template <typename Field>
void readSomeHexDigits(const char* text, std::size_t& position, int count, Field& field) {
  // Stops without error at the first non-digit, leaving position there for the caller's separator
  // check. Digits are shifted into what field holds, so it must start at 0.
  for (int i = 0, d; i < count && (d = hexDigit(static_cast<unsigned char>(text[position]))) >= 0; ++i, ++position) {
    field = static_cast<Field>(field << 4 | d);
  }
}

}  // namespace

namespace decore {

guid_t::guid_t(const str_t& text) : GUID(GUID_NULL) {
  const WCHAR* scanned = text.c_str();
  if (*scanned == u'{') ++scanned;
  unsigned int data1;
  unsigned short data2, data3;
  unsigned int bytes[8];
  int ends[11];
  // Each %n stores the characters consumed so far and does not count in the result, so a full
  // match returns 11.
  int fields = swscanf(scanned, u"%8x%n-%4hx%n-%4hx%n-%2x%n%2x%n-%2x%n%2x%n%2x%n%2x%n%2x%n%2x%n", &data1, &ends[0],
                       &data2, &ends[1], &data3, &ends[2], &bytes[0], &ends[3], &bytes[1], &ends[4], &bytes[2],
                       &ends[5], &bytes[3], &ends[6], &bytes[4], &ends[7], &bytes[5], &ends[8], &bytes[6], &ends[9],
                       &bytes[7], &ends[10]);
  // What follows the last field (a closing brace or anything) is not read.
  static constexpr int kEnds[11] = {8, 13, 18, 21, 23, 26, 28, 30, 32, 34, 36};
  // Checked before ends is read: after an early stop the later entries are unset.
  if (fields != 11) return;
  for (int i = 0; i < 11; ++i) {
    // Widths in the format are only maxima; "6b2e5c3-" would scan, but it ends at 7 instead of 8
    // and is rejected.
    if (ends[i] != kEnds[i]) return;
  }
  // Assigned only after every check, so rejected text leaves the null GUID.
  Data1 = data1;
  Data2 = data2;
  Data3 = data3;
  for (int i = 0; i < 8; ++i) Data4[i] = static_cast<std::uint8_t>(bytes[i]);
}

// Each field is stored once all its digits are read; anything after the 32nd is ignored.
bool guid_t::fromHex32(const char* text, GUID& out) {
  std::size_t position = 0;
  std::uint32_t value;
  if (!readHexDigits(text, position, 8, value)) return false;
  out.Data1 = value;
  if (!readHexDigits(text, position, 4, value)) return false;
  out.Data2 = static_cast<std::uint16_t>(value);
  if (!readHexDigits(text, position, 4, value)) return false;
  out.Data3 = static_cast<std::uint16_t>(value);
  for (auto& byte : out.Data4) {
    if (!readHexDigits(text, position, 2, value)) return false;
    byte = static_cast<std::uint8_t>(value);
  }
  return true;
}

}  // namespace decore

namespace utils {

// The first three groups may be short, the last eight bytes may not: "{1-2-3-0405-060708090a0b}"
// gives Data1 1, Data2 2 and Data3 3.
int parseGuid(const decore::str_t& text, GUID& guid) {
  guid = GUID_NULL;
  const char* s = text.toMultiByte();
  if (!*s) return 0;
  std::size_t p = 0;
  if (s[p++] != '{') return -1;
  readSomeHexDigits(s, p, 8, guid.Data1);
  if (s[p++] != '-') return -1;
  readSomeHexDigits(s, p, 4, guid.Data2);
  if (s[p++] != '-') return -1;
  readSomeHexDigits(s, p, 4, guid.Data3);
  if (s[p++] != '-') return -1;
  std::uint32_t value;
  for (int i = 0; i < 8; ++i) {
    // The index test comes first, so a character is consumed as a dash only between the second and
    // third bytes.
    if (i == 2 && s[p++] != '-') return -1;
    if (!readHexDigits(s, p, 2, value)) return -1;
    guid.Data4[i] = static_cast<std::uint8_t>(value);
  }
  // s[p] is read only after a matched brace, so it is at most the terminator.
  if (s[p++] != '}' || s[p] != '\0') return -1;
  return 0;
}

Guid::Guid(const decore::str_t& text) : GUID(GUID_NULL) {
  if (parseGuid(text, *this) != 0) throw std::runtime_error("Incorrect GUID format.");
}

}  // namespace utils
