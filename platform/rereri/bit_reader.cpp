#include "platform/rereri/bit_reader.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zefdb {
namespace {

// A value of `width` bits takes at most ceil(width / 5) groups; the last
// one may carry only the bits that are left. The writer stops as soon as
// what is left fits one group, so a last group after the first is never 0.
template <typename U, unsigned valueBits = 5>
U getVarUint5As(BitReader& in) {
  constexpr unsigned width = sizeof(U) * 8;
  constexpr std::uint32_t more = 1u << valueBits;
  const std::size_t start = in.bitPosition();
  U value = 0;
  for (unsigned shift = 0;; shift += valueBits) {
    const std::uint32_t group = in.getBits(valueBits + 1);
    const std::uint32_t part = group & (more - 1);
    if (shift >= width || (shift + valueBits > width && (part >> (width - shift)) != 0))
      stream_fault::varUintTooLong(in.streamName(), start, width);
    value |= U(part) << shift;
    if (group & more) continue;
    if (group == 0 && shift != 0) stream_fault::varUintEmptyGroup(in.streamName(), start);
    return value;
  }
}

}  // namespace

// Sixteen bytes at a time where SSE2 is there (a sum of absolute
// differences from zero adds eight bytes into a 64-bit lane); then eight at
// a time: byte pairs add up in four 16-bit lanes, folded before they can
// overflow (a round adds at most 510 to a lane).
unsigned byteSum(std::span<const std::uint8_t> bytes) {
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FF;
  std::uint64_t total = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  __m128i lanes16 = _mm_setzero_si128();
  for (; bytes.size() - i >= 16; i += 16)
    lanes16 = _mm_add_epi64(
        lanes16, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i)), _mm_setzero_si128()));
  total = static_cast<std::uint64_t>(_mm_cvtsi128_si64(lanes16)) +
          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes16, lanes16)));
#endif
  while (bytes.size() - i >= 8) {
    std::uint64_t lanes = 0;
    for (int round = 0; round < 128 && bytes.size() - i >= 8; ++round, i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
    }
    total += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
  }
  for (; i < bytes.size(); ++i) total += bytes[i];
  return static_cast<unsigned>(total & 0xFFFF);
}

std::uint32_t BitReader::getVarUint5() { return getVarUint5As<std::uint32_t>(*this); }
std::uint64_t BitReader::getVarUint5x64() { return getVarUint5As<std::uint64_t>(*this); }
std::uint32_t BitReader::getVarUint7() { return getVarUint5As<std::uint32_t, 7>(*this); }

// Off a byte boundary, byte k is the high bits of stream byte k and the low
// bits of the next, which exists: the n bytes end within the stream. Eight
// at a time while nine stream bytes are there.
void BitReader::getBytes(std::uint8_t* out, std::size_t n) {
  if (n > bitsLeft() / 8) stream_fault::truncated(name_, bitPosition(), 8 * std::uint64_t(n), bitsLeft());
  if (n == 0) return;
  const std::size_t position = bitPosition();
  const std::uint8_t* from = data_ + position / 8;
  const unsigned shift = position % 8;
  if (shift == 0) {
    std::memcpy(out, from, n);
  } else {
    const std::size_t held = static_cast<std::size_t>(data_ + size_ - from);
    std::size_t k = 0;
    for (; k + 8 <= n && k + 9 <= held; k += 8) {
      std::uint64_t word;
      std::memcpy(&word, from + k, 8);
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      word = word >> shift | std::uint64_t(from[k + 8]) << (64 - shift);
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      std::memcpy(out + k, &word, 8);
    }
    for (; k < n; ++k) out[k] = static_cast<std::uint8_t>(from[k] >> shift | from[k + 1] << (8 - shift));
  }
  setBitPosition(position + 8 * n);
}

void BitReader::alignToByte() {
  const std::size_t start = bitPosition();
  if (getBits(count_ % 8) != 0) stream_fault::paddingNotZero(name_, start);
}

std::size_t BitReader::bytePosition() const {
  assert(count_ % 8 == 0);
  return next_ - count_ / 8;
}

void expectBit(BitReader& in, const char* field, unsigned expected) {
  const std::size_t at = in.bitPosition();
  if (in.getBit() != expected) stream_fault::headerBit(in.streamName(), field, at, expected);
}

BlockHeader readBlockHeader(BitReader& in) {
  const auto headerSum = static_cast<std::uint16_t>(in.getBits(16));
  const auto valueSum = static_cast<std::uint16_t>(in.getBits(16));
  return {headerSum, valueSum};
}

void checkSectionSum(const BitReader& in, std::size_t beginByte, std::uint16_t stored, const char* section,
                     unsigned addend) {
  const unsigned sum = (byteSum(in.bytes().subspan(beginByte, in.bytePosition() - beginByte)) + addend) & 0xFFFF;
  if (sum != stored) stream_fault::sectionSum(in.streamName(), section, sum, stored);
}

ColumnSections::ColumnSections(BitReader& in, Layout layout)
    : in_(in), v9x_(layout == Layout::v9x), summed_(v9x_) {
  if (!v9x_) return;
  block_ = readBlockHeader(in_);
  sectionBegin_ = in_.bytePosition();
}

void ColumnSections::endHeaders(unsigned addend) {
  if (!v9x_) return;
  in_.alignToByte();
  if (summed_) checkSectionSum(in_, sectionBegin_, block_.headerSum, "header section", addend);
  sectionBegin_ = in_.bytePosition();
}

void ColumnSections::end(std::size_t valueCount) {
  in_.alignToByte();
  if (summed_) checkSectionSum(in_, sectionBegin_, block_.valueSum, "value section");
  if (in_.bytesLeft() != 0)
    stream_fault::trailingBytes(in_.streamName(), valueCount, in_.bytePosition(), in_.bytes().size());
}

}  // namespace zefdb
