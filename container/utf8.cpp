/*
 * Converts between UTF-8 and 16-bit units and measures the result beforehand. Decoding and
 * measuring share one loop, decode, which works on a local cursor and hands it back only on
 * success, so a failed call leaves the caller's source where it was. Units stored before the
 * failure stay in the destination. utf8ToUtf16 answers in bytes, utf8Length in units.
 */
#include "container/utf_codecs.h"

#include <cstddef>
#include <limits>

namespace zefdb_utils {

namespace {

// Continuation bytes announced by a lead byte, or -1 for a byte that
// cannot lead (10xxxxxx, 0xFE, 0xFF).
int continuationCount(BYTE lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  if ((lead & 0xFC) == 0xF8) return 4;
  if ((lead & 0xFE) == 0xFC) return 5;
  return -1;
}

// Decodes until a zero value, the end of the source or `capacity` units.
// Returns the units counted (the zero not among them), or -1.
std::ptrdiff_t decode(WCHAR* destination, const BYTE*& source, const BYTE* end,
                      std::ptrdiff_t capacity) {
  const BYTE* p = source;
  std::ptrdiff_t units = 0;
  while (p < end && units < capacity) {
    int extra = continuationCount(*p);
    // The whole sequence must fit before its bytes are read: E2 98 at the end announces two
    // continuation bytes but has one, giving -1.
    if (extra < 0 || end - p <= extra) return -1;
    // The mask keeps the lead's payload bits: 0x1F for one continuation byte, 0x0F for two, down
    // to 0x01 for five.
    std::uint32_t value = extra ? *p & (0x7F >> (extra + 1)) : *p;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return -1;
      value = (value << 6) | (p[i] & 0x3F);
    }
    p += extra + 1;
    if (destination) destination[units] = static_cast<WCHAR>(value);
    // p has already passed the zero, so source ends behind it, while units does not include it.
    if (value == 0) break;
    ++units;
  }
  source = p;
  return units;
}

}  // namespace

int utf8ToUtf16(WCHAR* destination, const BYTE** source, int sourceBytes, int destinationBytes) {
  std::ptrdiff_t capacity = std::numeric_limits<std::ptrdiff_t>::max();
  if (destination) {
    if (destinationBytes < 2) return 0;
    // An odd last byte of the destination stays unused.
    capacity = destinationBytes / 2;
  }
  const BYTE* p = *source;
  std::ptrdiff_t units = decode(destination, p, p + sourceBytes, capacity);
  if (units < 0) return -1;
  *source = p;
  return static_cast<int>(2 * units);
}

int utf8Length(const BYTE* source, int sourceBytes) {
  const BYTE* p = source;
  return static_cast<int>(
      decode(nullptr, p, p + sourceBytes, std::numeric_limits<std::ptrdiff_t>::max()));
}

int utf16ToUtf8(BYTE* destination, const WCHAR** source, int sourceUnits, int destinationBytes) {
  if (!destination || destinationBytes < 1) return 0;
  const WCHAR* s = *source;
  const WCHAR* end = s + sourceUnits;
  int written = 0;
  for (; s < end && written < destinationBytes; ++s) {
    WCHAR u = *s;
    if (u < 0x80) {
      destination[written++] = static_cast<BYTE>(u);
    } else if (u < 0x800) {
      if (written + 2 >= destinationBytes) break;
      destination[written++] = static_cast<BYTE>(0xC0 | (u >> 6));
      destination[written++] = static_cast<BYTE>(0x80 | (u & 0x3F));
    } else {
      // U+20AC needs a destination of 4 bytes, not 3, when nothing is written yet. One-byte
      // characters may fill the last byte.
      if (written + 3 >= destinationBytes) break;
      destination[written++] = static_cast<BYTE>(0xE0 | (u >> 12));
      destination[written++] = static_cast<BYTE>(0x80 | ((u >> 6) & 0x3F));
      destination[written++] = static_cast<BYTE>(0x80 | (u & 0x3F));
    }
  }
  *source = s;
  return written;
}

}  // namespace zefdb_utils
