// Small routines the compressors share: bit lengths, bisection over sorted
// integer and byte-string tables, the byte-string order and equality, short
// loads of bytes, and setting bits and nibbles in word arrays. The grid
// snapping of CBaseVekCompressor lives in grid.cpp too.
#pragma once

#include <cstdint>
#include <cstring>

namespace zefdb_utils {

struct ByteString {
  std::uint32_t length;
  const std::uint8_t* bytes;
};

// 1 for 0 and 1, else the number of significant bits.
std::uint32_t bitLength(std::uint32_t v);

// Index of key in a (ascending, unsigned); of equal entries the last; -1 when absent.
int findSorted(std::uint32_t key, const std::uint32_t* a, int n);
// Index of the byte string in a, ordered by lessByteString; -1 when absent.
int findByteString(std::uint32_t length, const std::uint8_t* bytes, const ByteString* a, int n);

// Shorter first; equal lengths by the first differing byte, unsigned.
bool lessByteString(const ByteString& a, const ByteString& b);

// The n < 8 bytes at p as a little-endian number, zero-padded, in at most
// three reads.
inline std::uint64_t loadShortBytes(const std::uint8_t* p, std::uint32_t n) {
  std::uint64_t word = 0;
  std::uint32_t shift = 0;
  if (n >= 4) {
    std::uint32_t four;
    std::memcpy(&four, p, 4);
    word = four;
    p += 4, n -= 4, shift = 32;
  }
  if (n >= 2) {
    std::uint16_t two;
    std::memcpy(&two, p, 2);
    word |= std::uint64_t(two) << shift;
    p += 2, n -= 2, shift += 16;
  }
  if (n != 0) word |= std::uint64_t(*p) << shift;
  return word;
}

// Eight bytes at a time, the rest in one short load: the strings of a
// column are short, and a call of the library's comparison would cost more
// than comparing them. Inline, for the loops that compare every value with
// the one before.
inline bool equalByteString(const ByteString& a, const ByteString& b) {
  if (a.length != b.length) return false;
  std::uint32_t at = 0;
  for (; at + 8 <= a.length; at += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.bytes + at, 8);
    std::memcpy(&y, b.bytes + at, 8);
    if (x != y) return false;
  }
  return at == a.length || loadShortBytes(a.bytes + at, a.length - at) == loadShortBytes(b.bytes + at, a.length - at);
}

// Keeps the low n bytes of *v when n < 4.
void maskLowBytes(std::uint32_t* v, int n);
// REQUIRES: value < 16.
void setNibble(std::uint32_t value, int index, std::uint32_t* a);
void setBit(std::uint32_t* a, int index);

}  // namespace zefdb_utils
