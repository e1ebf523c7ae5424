// The codec records, and the plain UTF-16 and UTF-32 rows: each stops at
// the first zero unit of its source (not copied), at the end of the source
// or when the destination is full. A byte-order mark takes its 2 or 4
// bytes from the source (decoding) or the destination (encoding), and the
// encoders count it among the bytes written.
#include <algorithm>
#include <cstdint>

#include "container/utf_codecs.h"

namespace zefdb_utils {

namespace {

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters.
// Big-endian 26 3A gives 0x263A, byte 1 being the low one.
template <int width, bool bigEndian>
std::uint32_t load(const BYTE* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(p[bigEndian ? width - 1 - i : i]) << (8 * i);
  return v;
}

// Mirror of load. The encoders pass 16-bit values, so with width 4 the two high bytes are zero.
template <int width, bool bigEndian>
void store(BYTE* p, std::uint32_t v) {
  for (int i = 0; i < width; ++i) p[bigEndian ? width - 1 - i : i] = static_cast<BYTE>(v >> (8 * i));
}

// Returns bytes, while countUnits returns units: 41 00 42 00 00 00 as little-endian UTF-16 gives 4
// here and 2 there. The divisions drop a partial unit at the end of the source and an odd last
// destination byte.
template <int width, bool bigEndian>
int decodeUnits(const BYTE* source, int sourceBytes, WCHAR* destination, int destinationBytes) {
  int n = std::min(sourceBytes / width, destinationBytes / 2);
  int i = 0;
  for (; i < n; ++i) {
    std::uint32_t v = load<width, bigEndian>(source + width * i);
    if (v == 0) break;
    destination[i] = static_cast<WCHAR>(v);
  }
  return 2 * i;
}

// Its zero test must stay the same as in decodeUnits, or the count would no longer match what
// decoding produces.
template <int width, bool bigEndian>
int countUnits(const BYTE* source, int sourceBytes) {
  int n = sourceBytes / width;
  int i = 0;
  while (i < n && load<width, bigEndian>(source + width * i) != 0) ++i;
  return i;
}

template <int width, bool bigEndian>
int encodeUnits(const WCHAR* source, int sourceBytes, BYTE* destination, int destinationBytes) {
  // Only whole units are written: 7 destination bytes at width 4 take one unit and leave 3
  // untouched.
  int n = std::min(sourceBytes / 2, destinationBytes / width);
  int i = 0;
  for (; i < n && source[i] != 0; ++i) store<width, bigEndian>(destination + width * i, source[i]);
  return width * i;
}

// The byte order a mark announces: 0 little-endian, 1 big-endian, -1 none.
template <int width>
int markOrder(const BYTE* source, int sourceBytes) {
  if (sourceBytes < width) return -1;
  // The mark is read as little-endian whatever its order, so a big-endian one appears reversed: FE
  // FF reads as 0xFFFE, and 00 00 FE FF as 0xFFFE0000.
  std::uint32_t mark = load<width, false>(source);
  if (mark == 0xFEFF) return 0;
  if (mark == (width == 2 ? 0xFFFEu : 0xFFFE0000u)) return 1;
  return -1;
}

template <int width>
int decodeMarked(const BYTE* source, int sourceBytes, WCHAR* destination, int destinationBytes) {
  int order = markOrder<width>(source, sourceBytes);
  // The mark is required; input without one is rejected, not read in a default order. A mark with
  // nothing after it gives 0.
  if (order < 0) return -1;
  // Byte order is a template argument, so the run-time choice is between two instantiations.
  auto decode = order ? decodeUnits<width, true> : decodeUnits<width, false>;
  return decode(source + width, sourceBytes - width, destination, destinationBytes);
}

template <int width>
int countMarked(const BYTE* source, int sourceBytes) {
  int order = markOrder<width>(source, sourceBytes);
  if (order < 0) return -1;
  auto count = order ? countUnits<width, true> : countUnits<width, false>;
  return count(source + width, sourceBytes - width);
}

template <int width>
int encodeMarked(const WCHAR* source, int sourceBytes, BYTE* destination, int destinationBytes) {
  // Without room for the mark nothing is written. Otherwise even an empty source gives the mark,
  // always little-endian, and a result of width.
  if (destinationBytes < width) return 0;
  store<width, false>(destination, 0xFEFF);
  return width + encodeUnits<width, false>(source, sourceBytes, destination + width,
                                           destinationBytes - width);
}

// The size comes from how far d moved. The result code is not passed on, so malformed input does
// not give -1 here.
int decodeUtf7(const BYTE* source, int sourceBytes, WCHAR* destination, int destinationBytes) {
  WCHAR* d = destination;
  utf7ToUtf16(&source, source + sourceBytes, &d, destination + destinationBytes / 2);
  return static_cast<int>(2 * (d - destination));
}

int encodeUtf7(const WCHAR* source, int sourceBytes, BYTE* destination, int destinationBytes) {
  BYTE* d = destination;
  // The two flags leave optional direct characters unencoded and end each run with "-".
  utf16ToUtf7(&source, source + sourceBytes / 2, &d, destination + destinationBytes, true, true);
  return static_cast<int>(d - destination);
}

// Passes on the -1 of utf8ToUtf16 for bad input; otherwise the result is in bytes.
int decodeUtf8(const BYTE* source, int sourceBytes, WCHAR* destination, int destinationBytes) {
  return utf8ToUtf16(destination, &source, sourceBytes, destinationBytes);
}

int encodeUtf8(const WCHAR* source, int sourceBytes, BYTE* destination, int destinationBytes) {
  return utf16ToUtf8(destination, &source, sourceBytes / 2, destinationBytes);
}

struct PseudoPage {
  UINT codePage;
  CodecRecord codec;
};

// Within a row the three functions must agree on width and byte order, or the length would not fit
// the decoded text.
constexpr PseudoPage kCodecs[] = {
    {255, {decodeUtf7, utf7Length, encodeUtf7}},
    {511, {decodeUtf8, utf8Length, encodeUtf8}},
    {767, {decodeUnits<2, true>, countUnits<2, true>, encodeUnits<2, true>}},
    {1023, {decodeUnits<2, false>, countUnits<2, false>, encodeUnits<2, false>}},
    {1279, {decodeUnits<4, true>, countUnits<4, true>, encodeUnits<4, true>}},
    {1535, {decodeUnits<4, false>, countUnits<4, false>, encodeUnits<4, false>}},
    {1791, {decodeMarked<2>, countMarked<2>, encodeMarked<2>}},
    {2047, {decodeMarked<4>, countMarked<4>, encodeMarked<4>}},
};

}  // namespace

// The result points into a static table, so it stays valid while the program runs and must not be
// freed. An unlisted code page gives null, which callers must check.
const CodecRecord* findCodec(UINT codePage) {
  for (const auto& row : kCodecs) {
    if (row.codePage == codePage) return &row.codec;
  }
  return nullptr;
}

}  // namespace zefdb_utils
