// Small routines the compressors share: bit lengths, bisection over sorted
// integer and byte-string tables, the byte-string order, and setting bits and
// nibbles in word arrays. The grid snapping of CBaseVekCompressor lives in
// grid.cpp too.
#pragma once

#include <cstdint>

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
bool equalByteString(const ByteString& a, const ByteString& b);

// Keeps the low n bytes of *v when n < 4.
void maskLowBytes(std::uint32_t* v, int n);
// REQUIRES: value < 16.
void setNibble(std::uint32_t value, int index, std::uint32_t* a);
void setBit(std::uint32_t* a, int index);

}  // namespace zefdb_utils
