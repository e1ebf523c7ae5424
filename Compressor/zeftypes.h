// The bit stream every column compressor writes into, the scratch buffer
// behind it, and what all compressors share: the parameter block, the
// compressor interface and base, and the column accessor.
//
// Stream layout. Bits go out least significant first into little-endian
// 32-bit words: the k-th bit after the header is bit (k mod 8) of byte
// (k div 8). A field of n bits is written from its bit 0 up, so a reader
// meets bit 0 of a field first.
//
//   offset  size  field
//   0       4     block header, 9.x layout only: u16 byte sum of section 1,
//                 u16 byte sum of section 2 (both modulo 65536, little-endian;
//                 the header bytes are in neither sum)
//   4 or 0  ...   bit data; each section ends on a byte boundary
//
// Groups:
//   putVarUint5    6-bit groups, low group first: bits 0-4 carry value bits,
//                  bit 5 set means another group follows: 40 is the
//                  groups 40 (8 + 32) and 1.
//   putVarUint7    the same with 8-bit groups and bit 7. 300 -> 0xAC, 0x02.
//   putBytesReversed  p[3], p[2], p[1], p[0] as 8 bits each.
// Worked example: putBits(5, 3), putBit(1), putVarUint5(40), finish give the
// bytes 8D 06.
#pragma once

#include <bit>
#include <cstdint>

namespace decore {
class gis_variant_t;
}

namespace zefdb_utils {

static_assert(std::endian::native == std::endian::little,
              "the stream words are stored in memory order, which must be little-endian");

// The stream layout of a whole column, chosen by the container's format
// version: v9x from version 2304 on, v2 for the older version 512. They
// differ in the block header, the null rules and the table forms.
enum class Layout { v2, v9x };

// The 9.x layout belongs to format version 2304 and above, the V2 layout to
// the older versions (512).
inline Layout layoutOfFormatVersion(std::uint32_t version) { return version >= 2304 ? Layout::v9x : Layout::v2; }

// A grow-only byte block. Growing discards the contents.
struct ScratchBuffer {
  std::uint32_t capacity = 0;
  std::uint8_t* data = nullptr;

  ScratchBuffer() = default;
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  ~ScratchBuffer() { delete[] data; }

  std::uint8_t* reserve(std::uint32_t n);
};

class VekBitStream {
 public:
  virtual ~VekBitStream() = default;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;
  virtual bool rewind() = 0;
  virtual void allocate(std::uint32_t n) = 0;
  virtual void putOnes(std::uint32_t n) = 0;
  virtual void putBit(std::uint32_t v) = 0;
  virtual void putBits(std::uint32_t v, std::uint32_t n) = 0;
  virtual void putBytesReversed(const std::uint8_t* p) = 0;
  virtual void putDword(std::uint32_t v) = 0;
  virtual void putTwoDwords(std::uint32_t a, std::uint32_t b) = 0;
  virtual void putBits64(std::uint64_t v, std::uint32_t n) = 0;
  virtual void putBytes(const std::uint8_t* p, std::uint32_t n) = 0;
  virtual void putVarUint5(std::uint32_t v) = 0;
  virtual void putVarUint7(std::uint32_t v) = 0;
  virtual void putVarUint5x64(std::uint64_t v) = 0;
  virtual void alignToByte() = 0;
  virtual std::uint32_t alignAndSum() = 0;
  virtual void setHeader(std::uint16_t a, std::uint16_t b) = 0;
  virtual void putZeroBytes(std::uint32_t n) = 0;
  virtual std::uint32_t getByteLength() = 0;
  // REQUIRES: offset + n lies within the bytes already written.
  virtual void writeAt(std::uint32_t offset, const std::uint8_t* p, std::uint32_t n) = 0;
  virtual void finish() = 0;
};

class VekBufferBitStream : public VekBitStream {};

class VekBufStream final : public VekBufferBitStream {
 public:
  explicit VekBufStream(bool withHeader) : headerSize_(withHeader ? 4 : 0) {}

  std::uint32_t addRef() override { return ++refCount_; }
  std::uint32_t release() override;
  bool rewind() override;
  void allocate(std::uint32_t n) override;
  void putOnes(std::uint32_t n) override;
  void putBit(std::uint32_t v) override;
  void putBits(std::uint32_t v, std::uint32_t n) override {
    std::uint32_t* before = cursor_;
    appendBitsUnchecked(n >= 32 ? v : v & ((1u << n) - 1), n);
    if (cursor_ != before) checkLimit(kPutBitsLine);
  }
  void putBytesReversed(const std::uint8_t* p) override;
  void putDword(std::uint32_t v) override;
  void putTwoDwords(std::uint32_t a, std::uint32_t b) override;
  void putBits64(std::uint64_t v, std::uint32_t n) override;
  void putBytes(const std::uint8_t* p, std::uint32_t n) override;
  void putVarUint5(std::uint32_t v) override;
  void putVarUint7(std::uint32_t v) override;
  void putVarUint5x64(std::uint64_t v) override;
  void alignToByte() override;
  std::uint32_t alignAndSum() override;
  void setHeader(std::uint16_t a, std::uint16_t b) override;
  void putZeroBytes(std::uint32_t n) override;
  std::uint32_t getByteLength() override;
  void writeAt(std::uint32_t offset, const std::uint8_t* p, std::uint32_t n) override;
  void finish() override;

  const std::uint8_t* getData() const { return dataStart_; }
  std::uint32_t getFinalLength() const { return finalLength_; }

 private:
  // The overflow text names the put that found it, each by its own line.
  static constexpr int kPutBitLine = 124;
  static constexpr int kPutBitsLine = 156;
  static constexpr int kPutBits64Line = 186;
  static constexpr int kPutDwordLine = 211;

  // REQUIRES: n <= 32 and v has no bits at or above n. Leaves the limit test
  // to the caller, which makes it once after all its word changes.
  void appendBitsUnchecked(std::uint32_t v, std::uint32_t n) {
    std::uint64_t word = *cursor_ | (std::uint64_t(v) << bitPos_);
    bitPos_ += n;
    *cursor_ = static_cast<std::uint32_t>(word);
    if (bitPos_ >= 32) {
      *++cursor_ = static_cast<std::uint32_t>(word >> 32);
      bitPos_ -= 32;
    }
  }
  // 64 bits at once, the low word first: the bits above bitPos_ spill into
  // the word after next.
  void appendDoubleWordUnchecked(std::uint64_t v) {
    const std::uint64_t low = *cursor_ | (v << bitPos_);
    cursor_[0] = static_cast<std::uint32_t>(low);
    cursor_[1] = static_cast<std::uint32_t>(low >> 32);
    cursor_[2] = bitPos_ == 0 ? 0 : static_cast<std::uint32_t>(v >> (64 - bitPos_));
    cursor_ += 2;
  }
  void checkLimit(int line) const {
    if (reinterpret_cast<const std::uint8_t*>(cursor_) > limit_) throwBufferOverflow(line);
  }
  [[noreturn]] static void throwBufferOverflow(int line);
  std::uint8_t* currentByte() const { return reinterpret_cast<std::uint8_t*>(cursor_) + bitPos_ / 8; }

  std::uint32_t* cursor_ = nullptr;
  std::uint32_t bitPos_ = 0;
  const std::uint8_t* limit_ = nullptr;
  ScratchBuffer buffer_;
  std::uint8_t* dataStart_ = nullptr;
  std::uint32_t finalLength_ = 0;
  std::uint32_t headerSize_;
  std::uint32_t refCount_ = 1;
  const std::uint8_t* sumMark_ = nullptr;
};

// withHeader: the 4-byte block header, which the 9.x layout has.
VekBufStream* createBufStream(bool withHeader);
inline VekBufStream* createBufStream(Layout layout) { return createBufStream(layout == Layout::v9x); }

// The two sections of a column block. endHeaderSection closes the header
// section: in 9.x on a byte boundary, giving its byte sum (V2: 0, nothing
// changes). finishBlock closes the value section and the stream; in 9.x the
// block header then holds both sums.
std::uint32_t endHeaderSection(VekBitStream* out, Layout layout);
void finishBlock(VekBitStream* out, Layout layout, std::uint32_t headerSum);

// Gathers short fields and hands them to the stream 32 bits at a time, for
// loops that write one value after another; the stream receives the same
// bits. Nothing else may write to the stream before flush.
class BitBatch {
 public:
  explicit BitBatch(VekBitStream* out) : out_(out) {}
  // REQUIRES: n <= 32 and v has no bits at or above n.
  void add(std::uint32_t v, std::uint32_t n) {
    pending_ |= std::uint64_t(v) << count_;
    count_ += n;
    if (count_ >= 32) {
      out_->putBits(static_cast<std::uint32_t>(pending_), 32);
      pending_ >>= 32;
      count_ -= 32;
    }
  }
  // n one-bits, as VekBitStream::putOnes.
  void addOnes(std::uint32_t n) {
    for (; n >= 32; n -= 32) add(0xFFFFFFFF, 32);
    add((std::uint32_t(1) << n) - 1, n);
  }
  // times copies of one field; past a few, as many copies at once as the
  // doublings of the field that fit 32 bits. REQUIRES: as add.
  void addRepeated(std::uint32_t v, std::uint32_t n, std::uint32_t times) {
    if (n == 0) return;
    if (times <= 4) {
      for (; times != 0; --times) add(v, n);
      return;
    }
    std::uint64_t copies = v;
    std::uint32_t perAdd = 1;
    for (; 2 * perAdd * n <= 32; perAdd *= 2) copies |= copies << (perAdd * n);
    for (; times >= perAdd; times -= perAdd) add(static_cast<std::uint32_t>(copies), perAdd * n);
    if (times != 0) add(static_cast<std::uint32_t>(copies & ((std::uint64_t(1) << (times * n)) - 1)), times * n);
  }
  void flush() {
    out_->putBits(static_cast<std::uint32_t>(pending_), count_);
    pending_ = 0;
    count_ = 0;
  }

 private:
  VekBitStream* out_;
  std::uint64_t pending_ = 0;
  std::uint32_t count_ = 0;
};

// ---------------------------------------------------------------------------
// Compressor interface and base
// ---------------------------------------------------------------------------

class IVekDataAccessor;

// The parameter block. The doubles have no default of their own; the caller
// fills those its kind reads.
struct VekParamSet {
  std::uint32_t atomSize = 2;
  std::uint32_t separatorValue = 32;
  std::uint32_t precision = 15;
  std::uint32_t nullSymbol = 1;
  std::int64_t intNullValue = 0x7FFFFFFFFFFFFFFF;
  double dblNullValue = 0;
  double shiftX = 0;
  double shiftY = 0;
  double gridSize = 0;
  double shiftZ = 0;
  double gridSizeZ = 0;
  std::uint8_t repeatBit = 1;
  std::uint8_t hasMillisecs = 0;
  std::uint8_t baseOnCenterFlag = 0;
  std::uint8_t firstPrevFlag = 0;
  std::uint8_t firstPointBasedOnFlag = 0;
};

class IVekCompressor {
 public:
  virtual ~IVekCompressor() = default;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;
  virtual VekParamSet* getParamSet() = 0;
  virtual int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) = 0;
};

class CBaseVekCompressor : public IVekCompressor, public VekParamSet {
 public:
  std::uint32_t addRef() override { return ++refCount_; }
  std::uint32_t release() override;
  VekParamSet* getParamSet() override { return this; }

  // Grid snapping (grid.cpp): scale is 1 / gridSize (1 / gridSizeZ for z).
  std::int32_t snapToGrid(double x, double scale) const;
  std::int64_t snapToGrid64(double x, double scale) const;
  std::int32_t snapYToGrid(double y, double scale) const;
  std::int64_t snapYToGrid64(double y, double scale) const;
  std::int64_t snapZToGrid64(double z, double scale) const;

 private:
  std::uint32_t refCount_ = 1;
};

// ---------------------------------------------------------------------------
// Column accessors
// ---------------------------------------------------------------------------

// Iteration: reset, then getCount times getValue and next.
class IVekDataAccessor {
 public:
  virtual ~IVekDataAccessor() = default;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;
  virtual std::uint32_t getCount() = 0;
  virtual void reset() = 0;
  virtual bool next() = 0;
  // Returns true when the value is null (the variant is then empty).
  virtual bool getValue(decore::gis_variant_t* out) = 0;
};

// The raw-array fast path, found by a dynamic cast to the instance of the
// compressor's value type.
template <typename T>
class CTypeAccessor : public IVekDataAccessor {
 public:
  virtual const T* getData() = 0;
  // The array continues, right after the count values, with count flag
  // bytes (non-zero = null).
  virtual bool hasNullFlags() = 0;
  virtual void setData(const T* data, std::uint32_t count) = 0;
};

template <typename T>
class CGenTypeAccessor final : public CTypeAccessor<T> {
 public:
  CGenTypeAccessor(const T* data, std::uint32_t count) : cursor_(data), data_(data), count_(count) {}

  std::uint32_t addRef() override { return ++refCount_; }
  std::uint32_t release() override {
    std::uint32_t left = --refCount_;
    if (left == 0) delete this;
    return left;
  }
  std::uint32_t getCount() override { return count_; }
  void reset() override { cursor_ = data_; }
  bool next() override { return static_cast<std::uint32_t>(++cursor_ - data_) < count_; }
  bool getValue(decore::gis_variant_t*) override { return false; }
  const T* getData() override { return data_; }
  bool hasNullFlags() override { return false; }
  void setData(const T* data, std::uint32_t count) override {
    data_ = cursor_ = data;
    count_ = count;
    refCount_ = 1;
  }

 private:
  const T* cursor_;
  const T* data_;
  std::uint32_t count_;
  std::uint32_t refCount_ = 1;
};

// Over the caller's array, which must outlive the accessor.
IVekDataAccessor* createIntAccessor(const int* data, std::uint32_t count);
IVekDataAccessor* createInt64Accessor(const std::int64_t* data, std::uint32_t count);

}  // namespace zefdb_utils
