#include "platform/rereri/bit_vector_reader.h"

#include <algorithm>

namespace zefdb {
namespace {

// The writer's 10-bit mark of the Huffman form.
constexpr std::uint32_t kHuffmanMark = 5;

}  // namespace

BitVectorDecoder::BitVectorDecoder(BitReader& in) {
  if (!in.getBit()) return;
  expectBit(in, "bit-vector coded-form bit", 1);
  firstBit_ = in.getBit();
  // The number-length header's own first bit, 0, tells the forms apart.
  if (in.peekBits(1) == 0) {
    numlen_.emplace(in, NumlenStreamOptions{NumlenWidth::bits32, Layout::v9x});
    return;
  }
  const std::size_t markAt = in.bitPosition();
  const std::uint32_t mark = in.getBits(10);
  if (mark != kHuffmanMark) stream_fault::bitVectorMark(in.streamName(), markAt, mark);
  atoms_.emplace(readHuffmanAtomTable(in));
}

// Run values are lengths - 1 of up to 2^32 - 1; the number-length coder
// carries them as 32-bit patterns.
std::uint32_t BitVectorDecoder::nextRunValue(BitReader& in, std::size_t run) {
  if (atoms_) return atoms_->decode(in);
  const std::optional<std::int64_t> value = numlen_->decodeNext(in);
  if (!value) stream_fault::bitVectorRunNull(in.streamName(), run);
  return static_cast<std::uint32_t>(*value);
}

std::vector<bool> BitVectorDecoder::decodeData(BitReader& in, std::size_t nBits) {
  std::vector<bool> bits;
  if (!numlen_ && !atoms_) {
    if (nBits > in.bitsLeft()) stream_fault::truncated(in.streamName(), in.bitPosition(), nBits, in.bitsLeft());
    bits.reserve(nBits);
    for (std::size_t left = nBits; left > 0;) {
      const unsigned n = static_cast<unsigned>(std::min<std::size_t>(left, 32));
      const std::uint32_t word = in.getBits(n);
      for (unsigned i = 0; i < n; ++i) bits.push_back((word >> i) & 1);
      left -= n;
    }
    return bits;
  }
  // Grown run by run, not reserved: a corrupt first run fails before the
  // caller's count becomes memory.
  bool value = firstBit_;
  for (std::size_t run = 0, left = nBits; left > 0; ++run, value = !value) {
    const std::uint64_t length = std::uint64_t(nextRunValue(in, run)) + 1;
    if (length > left) stream_fault::bitVectorRunTooLong(in.streamName(), run, length, left);
    bits.insert(bits.end(), length, value);
    left -= length;
  }
  return bits;
}

}  // namespace zefdb
