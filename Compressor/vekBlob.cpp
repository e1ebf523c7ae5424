// BLOB, 9.x layout only (V2 is refused). Values are read as the string
// coders read them (genString.h): byte buffers, texts as UTF-16 code units,
// GUIDs as 32 hexadecimal digits.
//
//   u16        byte sum of the header part, plus the offset table's 16-bit
//              little-endian words, modulo 65536 (the table is zero when
//              the part is summed and patched after the values)
//   u16        byte sum of the values part
//   header part
//     table      u32 present values, then per present value the byte
//                offset of its length field from the start of the stream
//                (block header included); little-endian
//     1 bit      1 when there are nulls
//     1 bit      1 when the bytes are Huffman coded
//     varUint5   bytes of all present values
//     mask head  with nulls: BitCompressor::write of the null mask
//     code       Huffman: HuffTree::writeTable, flag form, over the bytes
//     zero bits to a byte
//   values part
//     mask       with nulls: BitCompressor::writeData (bit set = null)
//     values     per present value, from a byte boundary: varUint7 its
//                length, then its bytes by their codes (Huffman) or as they
//                are, whole 32-bit words, the last one completed with zero
//                bytes
//     zero bits to a byte
// Huffman coding is taken when its codes and table are strictly fewer bits
// than the bytes raw.
// Every value null, as in a column without rows: the block header and a
// table of 0 values (4 zero bytes).
//
// Example: the buffers 01 02 03 04 05 and an empty one are raw (Huffman
// would take 47 bits against 40):
//   41 00 14 00 | 02 00 00 00 11 00 00 00 1A 00 00 00 | 14 | 05 01 02 03 04
//   05 00 00 00 | 00
// the table (2 values, at 17 and 26), then the bits 0 (no nulls), 0 (raw),
// varUint5 5: the byte 14; the values part: length 5 and two words, then
// length 0. S2 = 0x14; S1 = 0x14 + the table's words 2 + 0x11 + 0x1A = 0x41.
#include "Compressor/vekBlob.h"

#include <cstring>

#include "Compressor/genString.h"
#include "Compressor/iterators.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

const WCHAR* const kLocation = u"Compressor\\vekBlob";

[[noreturn]] void throwV2() { decore::src_location_t(kLocation, 84).raise(u"Blob in V2-version does not supported"); }

std::uint32_t varUint7Bytes(std::uint32_t length) {
  std::uint32_t bytes = 1;
  for (; length >= 128; length >>= 7) ++bytes;
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Analyse
// ---------------------------------------------------------------------------

template <typename Source>
void VekBlobCompressor::analyse(Source& source) {
  const std::uint32_t count = count_ = source.getCount();
  // Four sets of counters, so that equal bytes in a row do not wait on one.
  std::uint32_t counters[4][256] = {};
  const std::uint32_t maskBytes = (count + 40) / 8;
  std::uint8_t* mask = maskBits_.reserve(maskBytes);
  std::memset(mask, 0, maskBytes);
  auto* maskWords = reinterpret_cast<std::uint32_t*>(mask);
  costBits_ = 0;
  totalBytes_ = 0;
  nullCount_ = 0;
  allNull_ = false;
  source.reset();
  for (std::uint32_t i = 0; i < count; ++i) {
    ByteString value;
    if (!source.fetch(value)) {
      setBit(maskWords, static_cast<int>(i));
      ++nullCount_;
      continue;
    }
    costBits_ += 8 * varUint7Bytes(value.length);
    totalBytes_ += value.length;
    const std::uint8_t* p = value.bytes;
    std::uint32_t n = value.length;
    for (; n >= 4; n -= 4, p += 4) {
      ++counters[0][p[0]];
      ++counters[1][p[1]];
      ++counters[2][p[2]];
      ++counters[3][p[3]];
    }
    for (; n != 0; --n) ++counters[0][*p++];
  }
  if (nullCount_ == count) {
    allNull_ = true;
    return;
  }
  if (nullCount_ != 0) costBits_ += nullMask_.analyse(mask, count);
  std::uint32_t weights[256];
  for (int b = 0; b < 256; ++b) weights[b] = counters[0][b] + counters[1][b] + counters[2][b] + counters[3][b];
  const std::uint64_t huffmanBits = std::uint64_t(byteCode_.build(weights, 256)) + byteCode_.getTableCost(TableForm::flags, 0);
  huffman_ = huffmanBits < 8 * std::uint64_t(totalBytes_);
  costBits_ += huffman_ ? huffmanBits : 8 * std::uint64_t(totalBytes_);
}

// ---------------------------------------------------------------------------
// Stream
// ---------------------------------------------------------------------------

void VekBlobCompressor::writeHeader() {
  stream_->alignToByte();
  tablePos_ = stream_->getByteLength();
  stream_->putZeroBytes(4 * (count_ - nullCount_ + 1));
  stream_->putBit(nullCount_ != 0);
  stream_->putBit(huffman_);
  stream_->putVarUint5(totalBytes_);
  if (nullCount_ != 0) nullMask_.write(stream_);
  if (huffman_) byteCode_.writeTable(stream_, TableForm::flags);
}

template <typename Source>
void VekBlobCompressor::writeValues(Source& source) {
  const std::uint32_t present = count_ - nullCount_;
  const std::uint32_t tableBytes = 4 * (present + 1);
  auto* table = reinterpret_cast<std::uint32_t*>(offsets_.reserve(tableBytes));
  table[0] = present;
  codes_ = byteCode_.getCodes();
  source.reset();
  std::uint32_t j = 1;
  for (std::uint32_t i = 0; i < count_; ++i) {
    ByteString value;
    if (!source.fetch(value)) continue;
    stream_->alignToByte();
    table[j++] = stream_->getByteLength();
    stream_->putVarUint7(value.length);
    if (huffman_) {
      BitBatch out(stream_);
      for (std::uint32_t k = 0; k < value.length; ++k) {
        const std::uint32_t code = codes_[value.bytes[k]];
        out.add(code & 0xFFFFFF, code >> 24);
      }
      out.flush();
      continue;
    }
    const std::uint32_t whole = value.length & ~3u;
    if (whole != 0) stream_->putBytes(value.bytes, whole);
    if (whole != value.length)
      stream_->putDword(static_cast<std::uint32_t>(loadShortBytes(value.bytes + whole, value.length - whole)));
  }
  stream_->writeAt(tablePos_, offsets_.data, tableBytes);
}

template <typename Source>
void VekBlobCompressor::writeStream(Source& source) {
  if (allNull_) {
    writeAllNull();
    return;
  }
  stream_->allocate(static_cast<std::uint32_t>(costBits_ / 8 + 5 * std::uint64_t(count_) + 44));
  writeHeader();
  std::uint32_t headerSum = stream_->alignAndSum();
  if (nullCount_ != 0) nullMask_.writeData(stream_);
  writeValues(source);
  const std::uint32_t valuesSum = stream_->alignAndSum();
  const std::uint32_t words = 2 * (count_ - nullCount_ + 1);
  for (std::uint32_t k = 0; k < words; ++k) {
    std::uint16_t word;
    std::memcpy(&word, offsets_.data + 2 * k, 2);
    headerSum += word;
  }
  stream_->setHeader(static_cast<std::uint16_t>(headerSum), static_cast<std::uint16_t>(valuesSum));
  stream_->finish();
}

void VekBlobCompressor::writeAllNull() {
  stream_->allocate(20);
  stream_->alignToByte();
  stream_->putDword(0);
  const std::uint32_t headerSum = stream_->alignAndSum();
  stream_->setHeader(static_cast<std::uint16_t>(headerSum), static_cast<std::uint16_t>(stream_->alignAndSum()));
  stream_->finish();
}

// ---------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------

int VekBlobCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  if (layout == Layout::v2) throwV2();
  const std::uint32_t n = column->getCount();
  stream_ = out;
  auto* blobs = dynamic_cast<CTypeAccessor<decore::blob_t>*>(column);
  const auto run = [this](auto& source) {
    analyse(source);
    writeStream(source);
  };
  if (blobs != nullptr && blobs->getData() != nullptr) {
    ArraySource<decore::blob_t> source(blobs->getData(), n);
    run(source);
  } else {
    StringAccessorIterator source(column, "BLOB");
    run(source);
  }
  return 0;
}

}  // namespace zefdb_utils
