// The layout is described in zeftypes.h.
#include "Compressor/zeftypes.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "core/exception.h"

namespace zefdb_utils {

namespace {

// Cuts v to the n low bits that appendBitsUnchecked demands. The case n >= 32 stands apart because
// shifting a 32-bit value by 32 is undefined in C++.
std::uint32_t lowBits(std::uint32_t v, std::uint32_t n) { return n >= 32 ? v : v & ((1u << n) - 1); }

}  // namespace

// The block holds 1000 bytes more than capacity records. A first call with n = 0 allocates nothing
// and returns null.
std::uint8_t* ScratchBuffer::reserve(std::uint32_t n) {
  if (n > capacity) {
    delete[] data;
    // Cleared before the new allocation: if that throws, the destructor must not delete the old
    // block a second time.
    data = nullptr;
    capacity = 0;
    data = new std::uint8_t[std::size_t(n) + 1000];
    capacity = n;
  }
  return data;
}

// ---------------------------------------------------------------------------
// VekBufStream
// ---------------------------------------------------------------------------

std::uint32_t VekBufStream::release() {
  // Kept in a local because the member no longer exists after the delete. The count starts at 1,
  // so the creator owns a reference.
  std::uint32_t left = --refCount_;
  if (left == 0) delete this;
  return left;
}

// Starts again in the buffer already held, with its limit unchanged. Before the first allocate
// there is no buffer, and the cursor stays null.
bool VekBufStream::rewind() {
  if (buffer_.data == nullptr) {
    cursor_ = nullptr;
    return true;
  }
  // Later puts OR into the current word, so it has to start at zero; each following word is set
  // when the cursor reaches it.
  cursor_ = reinterpret_cast<std::uint32_t*>(dataStart_ + headerSize_);
  *cursor_ = 0;
  bitPos_ = 0;
  sumMark_ = dataStart_ + headerSize_;
  return true;
}

void VekBufStream::allocate(std::uint32_t n) {
  std::uint8_t* start = buffer_.reserve(headerSize_ + n + 1008);
  // Rounds up to a multiple of 4 because the cursor writes whole 32-bit words; the 4-byte header
  // keeps that alignment.
  dataStart_ = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(start) + 3) & ~std::uintptr_t(3));
  cursor_ = reinterpret_cast<std::uint32_t*>(dataStart_ + headerSize_);
  *cursor_ = 0;
  bitPos_ = 0;
  sumMark_ = dataStart_ + headerSize_;
  // Limits are tested after the write, so this one lies far inside the reserved block: a put that
  // passes it has still written to owned memory.
  limit_ = start + n + 100;
}

void VekBufStream::throwBufferOverflow(int line) {
  decore::src_location_t(u"Compressor\\zeftypes", line).raise(u"compressor buffer overflow");
}

// Checked in 32-bit steps, so that a long run cannot pass the slack.
void VekBufStream::putOnes(std::uint32_t n) {
  for (; n >= 32; n -= 32) putBits(0xFFFFFFFF, 32);
  putBits(0xFFFFFFFF, n);
}

void VekBufStream::putBit(std::uint32_t v) {
  std::uint32_t* before = cursor_;
  appendBitsUnchecked(v & 1, 1);
  if (cursor_ != before) checkLimit(kPutBitLine);
}

void VekBufStream::putBytesReversed(const std::uint8_t* p) {
  for (int i = 3; i >= 0; --i) putBits(p[i], 8);
}

void VekBufStream::putDword(std::uint32_t v) {
  // 32 bits always move the cursor on by one word and leave bitPos_ as it was, so the limit is
  // tested without comparing cursors.
  appendBitsUnchecked(v, 32);
  checkLimit(kPutDwordLine);
}

void VekBufStream::putTwoDwords(std::uint32_t a, std::uint32_t b) {
  putDword(a);
  putDword(b);
}

void VekBufStream::putBits64(std::uint64_t v, std::uint32_t n) {
  std::uint32_t* before = cursor_;
  // An append takes at most 32 bits, so a wider field goes out low word first: n = 40 gives bits
  // 0-31, then bits 32-39.
  if (n > 32) {
    appendBitsUnchecked(static_cast<std::uint32_t>(v), 32);
    appendBitsUnchecked(lowBits(static_cast<std::uint32_t>(v >> 32), n - 32), n - 32);
  } else {
    appendBitsUnchecked(lowBits(static_cast<std::uint32_t>(v), n), n);
  }
  if (cursor_ != before) checkLimit(kPutBits64Line);
}

// Gives the same bits as writing each byte in turn, at any bit position. The memcpy loads allow an
// unaligned p, and little-endian order puts the first byte lowest.
void VekBufStream::putBytes(const std::uint8_t* p, std::uint32_t n) {
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t words;
    std::memcpy(&words, p, 8);
    appendDoubleWordUnchecked(words);
    checkLimit(kPutDwordLine);
  }
  if (n >= 4) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    appendBitsUnchecked(word, 32);
    checkLimit(kPutDwordLine);
    n -= 4, p += 4;
  }
  // The last 0 to 3 bytes as one field, the first byte lowest.
  std::uint32_t tail = 0;
  // The three bytes 61 62 63 become 0x636261, written as 24 bits.
  for (std::uint32_t i = 0; i < n; ++i) tail |= std::uint32_t(p[i]) << (8 * i);
  if (n != 0) putBits(tail, 8 * n);
}

void VekBufStream::putVarUint5(std::uint32_t v) {
  // Adding 32 sets the continuation bit. 1000 gives the groups 40 (8 + 32) and 31; a value below
  // 32, zero included, is one group.
  for (; v >= 32; v >>= 5) putBits((v & 31) + 32, 6);
  putBits(v, 6);
}

void VekBufStream::putVarUint7(std::uint32_t v) {
  for (; v >= 128; v >>= 7) putBits((v & 127) + 128, 8);
  putBits(v, 8);
}

// Matches putVarUint5 for values that fit 32 bits; a full 64-bit value takes 13 groups.
void VekBufStream::putVarUint5x64(std::uint64_t v) {
  for (; v >= 32; v >>= 5) putBits(static_cast<std::uint32_t>(v & 31) + 32, 6);
  putBits(static_cast<std::uint32_t>(v), 6);
}

// The fill bits are zero already; only the position moves.
void VekBufStream::alignToByte() {
  // 13 becomes 16, and 27 becomes 32, which moves on to a fresh zeroed word so that bitPos_ stays
  // below 32.
  bitPos_ = (bitPos_ + 7) & ~7u;
  if (bitPos_ == 32) {
    *++cursor_ = 0;
    bitPos_ = 0;
  }
}

// Eight bytes at a time: the even and the odd bytes of a word add up in
// four 16-bit lanes, which 128 words (510 a lane each) cannot overflow.
std::uint32_t VekBufStream::alignAndSum() {
  alignToByte();
  if (headerSize_ == 0) return 0;
  const std::uint8_t* end = currentByte();
  const std::uint8_t* p = sumMark_;
  std::uint32_t sum = 0;
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  while (end - p >= 8) {
    const std::uint8_t* stop = p + 8 * std::min<std::ptrdiff_t>((end - p) / 8, 128);
    std::uint64_t lanes = 0;
    for (; p < stop; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
    }
    for (int lane = 0; lane < 4; ++lane) sum += static_cast<std::uint32_t>(lanes >> (16 * lane)) & 0xFFFF;
  }
  for (; p < end; ++p) sum += *p;
  // The next call sums from here, so each section gets its own sum.
  sumMark_ = end;
  return static_cast<std::uint32_t>(sum & 0xFFFF);
}

void VekBufStream::setHeader(std::uint16_t a, std::uint16_t b) {
  assert(headerSize_ == 4);
  // Low byte first, into the space allocate left before the bit data; the write position does not
  // move.
  const std::uint8_t bytes[4] = {std::uint8_t(a), std::uint8_t(a >> 8), std::uint8_t(b), std::uint8_t(b >> 8)};
  std::memcpy(dataStart_, bytes, 4);
}

// Zero dwords keep the bit position, so whole words and the rest give the
// same bits as the bytes themselves, with the limit checked on the way.
void VekBufStream::putZeroBytes(std::uint32_t n) {
  assert(bitPos_ % 8 == 0);
  for (std::uint32_t i = 0; i < n / 4; ++i) putDword(0);
  // For n = 7 this adds 24 bits after one dword; for a multiple of 4 the field is empty.
  putBits(0, 8 * (n % 4));
}

// Counts the block header but not a partly filled last byte, which is why finish aligns first.
std::uint32_t VekBufStream::getByteLength() { return static_cast<std::uint32_t>(currentByte() - dataStart_); }

// The offset counts from the block header, if there is one. Bytes of a section must be patched
// before alignAndSum closes it, or its sum no longer matches.
void VekBufStream::writeAt(std::uint32_t offset, const std::uint8_t* p, std::uint32_t n) {
  assert(dataStart_ + offset + n <= currentByte());
  std::memcpy(dataStart_ + offset, p, n);
}

void VekBufStream::finish() {
  alignToByte();
  finalLength_ = getByteLength();
}

VekBufStream* createBufStream(bool withHeader) { return new VekBufStream(withHeader); }

// Belongs between the last header field and the first value: in 9.x it also sets where the second
// sum begins.
std::uint32_t endHeaderSection(VekBitStream* out, Layout layout) {
  return layout == Layout::v9x ? out->alignAndSum() : 0;
}

// Takes the sum endHeaderSection returned. In 9.x the stream must have been created with a header,
// since setHeader overwrites its first four bytes.
void finishBlock(VekBitStream* out, Layout layout, std::uint32_t headerSum) {
  if (layout == Layout::v9x)
    out->setHeader(static_cast<std::uint16_t>(headerSum), static_cast<std::uint16_t>(out->alignAndSum()));
  out->finish();
}

// ---------------------------------------------------------------------------
// Compressor base and array accessors
// ---------------------------------------------------------------------------

std::uint32_t CBaseVekCompressor::release() {
  std::uint32_t left = --refCount_;
  if (left == 0) delete this;
  return left;
}

// The caller owns the one reference. This accessor reports no nulls and its getValue leaves the
// variant untouched, so values are read through getData.
IVekDataAccessor* createIntAccessor(const int* data, std::uint32_t count) {
  return new CGenTypeAccessor<int>(data, count);
}

IVekDataAccessor* createInt64Accessor(const std::int64_t* data, std::uint32_t count) {
  return new CGenTypeAccessor<std::int64_t>(data, count);
}

}  // namespace zefdb_utils
