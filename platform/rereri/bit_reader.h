// Reads the bit streams that the column compressors write (layout comment
// of Compressor/zeftypes): bits least significant first into little-endian
// 32-bit words, so the k-th bit is bit k % 8 of byte k / 8, and an n-bit
// field arrives bit 0 first. 0x8D 0x06 reads as 5 in 3 bits, 1 in 1 bit,
// then varUint5 40. Every read is checked against the bytes held and throws
// zefdb::CorruptStream naming the stream; nothing is read past the span.
// The reads are inline: a decoding loop keeps its copy of the reader in
// registers only while no call takes the reader's address.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/rereri/stream_reader_errors.h"

namespace zefdb {

// The stream layout of a column, fixed by the container's format version:
// v9x from 2304 on (4-byte block header, nulls coded as a class of their
// own), v2 below.
enum class Layout { v2, v9x };

class BitReader {
 public:
  // `streamName` ("NUMLEN32 column") names the stream in fault texts and
  // must outlive the reader.
  BitReader(std::span<const std::uint8_t> bytes, const char* streamName)
      : data_(bytes.data()), size_(bytes.size()), name_(streamName) {}

  const char* streamName() const { return name_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  std::size_t bitPosition() const { return next_ * 8 - count_; }
  std::size_t bitsLeft() const { return (size_ - next_) * 8 + count_; }

  // The next n bits as a field, n <= 32.
  std::uint32_t getBits(unsigned n) {
    ensure(n);
    const std::uint32_t v = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t(1) << n) - 1));
    skipBitsFast(n);
    return v;
  }
  std::uint32_t getBit() { return getBits(1); }
  // n <= 64.
  std::uint64_t getBits64(unsigned n) {
    if (n <= 32) return getBits(n);
    const std::uint64_t low = getBits(32);
    return low | std::uint64_t(getBits(n - 32)) << 32;
  }

  // The next n bits (n <= 32) without taking them; bits past the end read
  // as zero, so a caller takes only what skipBits then allows.
  std::uint32_t peekBits(unsigned n) {
    if (count_ < n) refill();
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t(1) << n) - 1));
  }
  void skipBits(unsigned n) {
    ensure(n);
    skipBitsFast(n);
  }

  // n bytes, each as 8 bits in memory order (the writer's putBytes), at
  // any bit position.
  void getBytes(std::uint8_t* out, std::size_t n);

  // 6-bit groups, low group first; bit 5 of a group says another follows.
  std::uint32_t getVarUint5();
  std::uint64_t getVarUint5x64();
  // The same in 8-bit groups: bit 7 says another follows.
  std::uint32_t getVarUint7();

  // For decoding loops: refill, then take up to bitsBuffered() bits from
  // window() (bit 0 next; zero past the end of the stream) without checks.
  // Refilling tops the buffer up to 56..63 bits, or to all that is left;
  // never 64, so that all of them can be skipped.
  void refill() {
    if (size_ - next_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data_ + next_, 8);
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      // The bits shifted in above count_ belong to bytes not yet counted,
      // which the next refill ORs in again at the same place.
      buffer_ |= word << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      while (count_ < 56 && next_ < size_) {
        buffer_ |= std::uint64_t(data_[next_++]) << count_;
        count_ += 8;
      }
    }
  }
  std::uint64_t window() const { return buffer_; }
  unsigned bitsBuffered() const { return count_; }
  // REQUIRES: n <= bitsBuffered().
  void skipBitsFast(unsigned n) {
    buffer_ >>= n;
    count_ -= n;
  }

  // Moves to bit `position`, for loops that read bytes() on their own and
  // hand their position back. REQUIRES: position <= 8 * bytes().size().
  void setBitPosition(std::size_t position) {
    assert(position <= size_ * 8);
    next_ = position / 8;
    buffer_ = 0;
    count_ = 0;
    if (position % 8) {
      refill();
      skipBitsFast(position % 8);
    }
  }

  // Skips to the next byte boundary; the skipped bits must be zero.
  void alignToByte();
  // Byte offsets; the position must be byte-aligned.
  std::size_t bytePosition() const;
  std::size_t bytesLeft() const { return size_ - bytePosition(); }

 private:
  void ensure(unsigned n) {
    if (count_ < n) {
      refill();
      if (count_ < n) stream_fault::truncated(name_, bitPosition(), n, bitsLeft());
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  const char* name_;
  std::size_t next_ = 0;      // first byte not yet in the buffer
  std::uint64_t buffer_ = 0;  // unread bits, the next one at bit 0
  unsigned count_ = 0;        // bits of buffer_ that are unread stream bits
};

// The stream bits from bit `position` on, bit 0 first, by one 8-byte load:
// at least 57 of them. For loops that walk the bytes by bit position.
// REQUIRES: 8 bytes from bytes + position / 8.
[[gnu::always_inline]] inline std::uint64_t windowAt(const std::uint8_t* bytes, std::size_t position) {
  std::uint64_t word;
  std::memcpy(&word, bytes + position / 8, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word >> position % 8;
}
constexpr unsigned kWindowBits = 57;

// Reads one bit that the layout fixes; `field` names it in the fault text.
void expectBit(BitReader& in, const char* field, unsigned expected);

// 9.x layout: a column stream opens with the u16 byte sums (modulo 65536)
// of its two sections, header section first; the 4 bytes are in neither.
struct BlockHeader {
  std::uint16_t headerSum;
  std::uint16_t valueSum;
};
BlockHeader readBlockHeader(BitReader& in);
// The sum of the bytes modulo 65536.
unsigned byteSum(std::span<const std::uint8_t> bytes);
// Checks the sum of the bytes from `beginByte` up to the reader's aligned
// position, plus `addend` (what the writer adds to the bytes' sum), against
// `stored`; `section` names the section in the fault text.
void checkSectionSum(const BitReader& in, std::size_t beginByte, std::uint16_t stored, const char* section,
                     unsigned addend = 0);

// The frame of a column stream around its coder headers and its values:
// 9.x opens with the block header, and each section ends with zero bits to
// a byte and must match its sum; V2 has neither header nor header-section
// padding. Either way the values end with zero bits to a byte and end the
// stream. Made at the stream's start, then endHeaders after the coder
// headers and end after the values.
class ColumnSections {
 public:
  ColumnSections(BitReader& in, Layout layout);
  // `addend` as for checkSectionSum.
  void endHeaders(unsigned addend = 0);
  // valueCount names the values in the fault text.
  void end(std::size_t valueCount);
  // 9.x: the block header holds no sums that can be checked (a stream whose
  // writer leaves its words as they come); the padding and length are still
  // checked.
  void waiveSums() { summed_ = false; }

 private:
  BitReader& in_;
  bool v9x_;
  bool summed_;
  BlockHeader block_{};
  std::size_t sectionBegin_ = 0;  // byte of the current section (9.x)
};

}  // namespace zefdb
