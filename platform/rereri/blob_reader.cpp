/*
 * Turns one BLOB column stream into the bytes, end offsets and null flags of a StringColumn. The
 * stream is read strictly in order, and the member vectors carry results between the steps. decode
 * fills offsets_, readValues checks each value's position against it and leaves one end per
 * present value in ends_, and decode then spreads those ends over the rows by nulls_.
 */
#include "platform/rereri/blob_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/rereri/bit_vector_reader.h"

namespace zefdb {
namespace {

constexpr const char* kStream = "BLOB column";

// What the header sum lacks: the offset table's u16 words in place of its
// bytes, which were zero when the sum was taken.
std::uint16_t tableCorrection(std::span<const std::uint8_t> table) {
  // The sum it corrects covers the table's bytes, so adding words minus bytes leaves just the
  // words in it. Bytes 0x34 0x12 form the word 0x1234 = 4660 and add up to 70, which gives 4590.
  unsigned words = 0;
  for (std::size_t k = 0; k + 1 < table.size(); k += 2) words += table[k] | table[k + 1] << 8;
  return static_cast<std::uint16_t>(words - byteSum(table));
}

}  // namespace

BlobColumnDecoder::BlobColumnDecoder() : codes_(HuffmanTable{}) {}

void BlobColumnDecoder::decode(std::span<const std::uint8_t> stream, std::size_t valueCount, StringColumn& out) {
  BitReader in(stream, kStream);
  ColumnSections sections(in, Layout::v9x);
  const std::size_t tableBegin = in.bytePosition();
  const std::uint32_t present = in.getBits(32);
  // Taken in 64 bits, since 0x40000000 * 4 would wrap to 0 in 32 and pass. A corrupt count fails
  // here, before it sizes offsets_.
  if (std::uint64_t(present) * 4 > in.bytesLeft())
    stream_fault::truncated(kStream, in.bitPosition(), std::uint64_t(present) * 32, in.bitsLeft());
  offsets_.resize(std::size_t(present) + 1);
  offsets_[0] = present;
  for (std::uint32_t v = 1; v <= present; ++v) offsets_[v] = in.getBits(32);
  const std::uint16_t added = tableCorrection(stream.subspan(tableBegin, in.bytePosition() - tableBegin));

  nulls_.assign(valueCount, true);
  out.bytes.clear();
  ends_.clear();
  if (present == 0) {  // every value null: nothing follows
    // The table is four zero bytes here, so its correction is 0 and none is passed.
    sections.endHeaders();
  } else {
    const bool nulls = in.getBit();
    const bool huffman = in.getBit();
    const std::uint32_t totalBytes = in.getVarUint5();
    std::optional<BitVectorDecoder> mask;
    if (nulls) mask.emplace(in);
    if (huffman) {
      HuffmanTable table = codes_.takeTable();
      readHuffmanTable(in, ShapeForm::flags, table);
      codes_.assign(std::move(table));
    }
    // The mask's mode part and the code table lie in the header section, the mask's data in the
    // next one, so this call must stand between them.
    sections.endHeaders(added);
    if (mask) {
      nulls_ = mask->decodeData(in, valueCount);
      if (std::find(nulls_.begin(), nulls_.end(), true) == nulls_.end()) stream_fault::nullMaskWithoutNull(kStream);
    } else {
      nulls_.assign(valueCount, false);
    }
    const auto presentInMask = static_cast<std::size_t>(std::count(nulls_.begin(), nulls_.end(), false));
    // The last loop takes one entry of ends_ per row that is not null; this equality keeps j in
    // range.
    if (presentInMask != present) stream_fault::offsetCount(kStream, present, presentInMask, "the column's present");
    readValues(in, huffman, totalBytes, out);
  }
  sections.end(valueCount);

  out.ends.resize(valueCount);
  out.nulls.resize(valueCount);
  std::size_t j = 0, end = 0;
  for (std::size_t i = 0; i < valueCount; ++i) {
    out.nulls[i] = nulls_[i];
    // A null row repeats the end before it and so spans no bytes: "ab", null, "c" has ends_ 2, 3
    // and gives 2, 2, 3.
    if (!nulls_[i]) end = ends_[j++];
    out.ends[i] = end;
  }
}

// A value's bytes take 8 bits each raw or a bit each coded, but none when
// the code has one leaf: the header's total bounds those.
void BlobColumnDecoder::readValues(BitReader& in, bool huffman, std::uint32_t totalBytes, StringColumn& out) {
  const std::size_t present = offsets_.size() - 1;
  const bool freeBytes = huffman && codes_.table().symbols.size() <= 1;
  std::uint64_t total = 0;
  ends_.resize(present);
  for (std::size_t v = 0; v < present; ++v) {
    in.alignToByte();
    if (in.bytePosition() != offsets_[v + 1]) stream_fault::valueOffset(kStream, v, in.bytePosition(), offsets_[v + 1]);
    const std::uint32_t length = in.getVarUint7();
    const std::uint64_t bound = !huffman ? in.bitsLeft() / 8 : freeBytes ? totalBytes - std::min<std::uint64_t>(total, totalBytes) : in.bitsLeft();
    if (length > bound) {
      if (freeBytes) stream_fault::blobBytes(kStream, total + length, totalBytes);
      stream_fault::truncated(kStream, in.bitPosition(), std::uint64_t(length) * (huffman ? 1 : 8), in.bitsLeft());
    }
    const std::size_t begin = out.bytes.size();
    out.bytes.resize(begin + length);
    if (huffman) {
      decodeSymbols(codes_, in, out.bytes.data() + begin, length);
    } else {
      in.getBytes(out.bytes.data() + begin, length);
      const std::size_t padAt = in.bitPosition();
      // Raw values fill whole 4-byte words: length 5 reads three zero bytes, length 0 or 8 none.
      for (std::uint32_t k = length; k % 4 != 0; ++k)
        if (in.getBits(8) != 0) stream_fault::paddingNotZero(kStream, padAt);
    }
    total += length;
    ends_[v] = out.bytes.size();
  }
  if (static_cast<std::uint32_t>(total) != totalBytes) stream_fault::blobBytes(kStream, total, totalBytes);
}

StringColumn decodeBlobColumn(std::span<const std::uint8_t> stream, std::size_t valueCount) {
  StringColumn column;
  BlobColumnDecoder().decode(stream, valueCount, column);
  return column;
}

}  // namespace zefdb
