/*
 * Converts coordinates to integer grid indexes, and implements the table searches and word-array
 * helpers the compressors share. The five CBaseVekCompressor members differ only in integer width
 * and in the shift they pass as origin; each runs through snap, which estimates an index, maps it
 * back to a coordinate and moves one step if the neighbour fits better. Both searches bisect, so
 * their tables must already be in ascending order.
 */
#include "Compressor/grid.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Compressor/zeftypes.h"

namespace zefdb_utils {

namespace {

// The first estimate as the x86 conversion makes it: a value outside the
// integer's range (or NaN) becomes its most negative value.
template <typename Int>
Int toGridInteger(double v) {
  constexpr double limit = -double(std::numeric_limits<Int>::min());
  // The range test is negated because NaN fails each comparison and so leaves here, before a cast
  // that would be undefined.
  if (!(v >= -limit && v < limit)) return std::numeric_limits<Int>::min();
  return static_cast<Int>(v);
}

// Sign of (a + b) - c, computed exactly: the rounded sum decides unless it
// equals c, and then its rounding error does (Knuth's two-sum).
int compareSum(double a, double b, double c) {
  double s = a + b;
  if (s != c) return s < c ? -1 : 1;
  double bb = s - a;
  double err = (a - (s - bb)) + (b - bb);
  return err < 0 ? -1 : err > 0 ? 1 : 0;
}

// Integer steps wrap in the width of Int.
template <typename Int>
Int step(Int i, int by) {
  using U = std::make_unsigned_t<Int>;
  return static_cast<Int>(static_cast<U>(i) + static_cast<U>(by));
}

template <typename Int>
Int snap(double x, double origin, double scale) {
  Int i = toGridInteger<Int>(std::floor((x - origin) * scale + 0.5));
  auto back = [&](Int k) { return double(k) / scale + origin; };
  double here = back(i);
  // Twice x is compared with the sum of both neighbours, which avoids halving. A tie goes to the
  // neighbour: with origin 0 and scale 1, x = 2.5 is estimated as 3, 2 + 3 equals 5, and the
  // result is 2.
  if (here > x) return compareSum(back(step(i, -1)), here, 2 * x) < 0 ? i : step(i, -1);
  if (here < x) return compareSum(here, back(step(i, 1)), 2 * x) > 0 ? i : step(i, 1);
  return i;
}

}  // namespace

std::int32_t CBaseVekCompressor::snapToGrid(double x, double scale) const {
  return snap<std::int32_t>(x, shiftX, scale);
}
std::int64_t CBaseVekCompressor::snapToGrid64(double x, double scale) const {
  return snap<std::int64_t>(x, shiftX, scale);
}
std::int32_t CBaseVekCompressor::snapYToGrid(double y, double scale) const {
  return snap<std::int32_t>(y, shiftY, scale);
}
std::int64_t CBaseVekCompressor::snapYToGrid64(double y, double scale) const {
  return snap<std::int64_t>(y, shiftY, scale);
}
std::int64_t CBaseVekCompressor::snapZToGrid64(double z, double scale) const {
  return snap<std::int64_t>(z, shiftZ, scale);
}

std::uint32_t bitLength(std::uint32_t v) { return v <= 1 ? 1 : static_cast<std::uint32_t>(std::bit_width(v)); }

int findSorted(std::uint32_t key, const std::uint32_t* a, int n) {
  if (n <= 0) return -1;
  int lo = 0, hi = n;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (key < a[mid])
      hi = mid;
    else
      lo = mid;
  }
  // A key below a[0] leaves lo at 0, so equality still has to be tested.
  return a[lo] == key ? lo : -1;
}

int findByteString(std::uint32_t length, const std::uint8_t* bytes, const ByteString* a, int n) {
  if (n <= 0) return -1;
  const ByteString key{length, bytes};
  int lo = 0, hi = n;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (lessByteString(key, a[mid]))
      hi = mid;
    else
      lo = mid;
  }
  return equalByteString(a[lo], key) ? lo : -1;
}

bool lessByteString(const ByteString& a, const ByteString& b) {
  if (a.length != b.length) return a.length < b.length;
  // Two empty strings never reach memcmp, so their pointers may be null.
  return a.length != 0 && std::memcmp(a.bytes, b.bytes, a.length) < 0;
}

void maskLowBytes(std::uint32_t* v, int n) {
  // n = 2 gives the mask 0xFFFF; n = 4 would shift by the full word width, which is undefined.
  if (n < 4) *v = n <= 0 ? 0 : *v & ((1u << (8 * n)) - 1);
}

// Bits are only ORed in, so the nibble must be zero beforehand. Index 9 is bits 4 to 7 of a[1].
void setNibble(std::uint32_t value, int index, std::uint32_t* a) { a[index / 8] |= value << (4 * (index % 8)); }

void setBit(std::uint32_t* a, int index) { a[index / 32] |= 1u << (index % 32); }

}  // namespace zefdb_utils
