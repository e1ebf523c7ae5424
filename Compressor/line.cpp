// Line streams. A record is one shape; a null record is a variant that is
// not a shape or a shape of type 0; a non-null record without points is an
// empty one. Points are snapped to grid integers (32-bit, or 64-bit for the
// 64-bit kinds) with scale 1 / gridSize and coded as differences from the
// previous coded point, the block starting at the base point (and every
// record too, with firstPointBasedOnFlag, always set by SEPLINE and
// BBLINE). x and y differences share one Huffman code over their length
// classes (numlen.cpp): 128 classes, null class 127, or 256 and 255; each is
// its class code and further bits. A shape without parts is one part of
// all its points.
//
// Block variants: all null (no non-null record; also no records): the bits
// 1, 1, zero bits to a byte (lineAllNull.h); no nulls: bit 0, the header;
// some nulls (LINE only): bits 1, 0, the header.
//
// Record table of SEPLINE, BBLINE (at byte 0 in V2, byte 4 in 9.x), little-
// endian: u32 record count, then per record the u32 byte offset of the
// record from the block's first byte, and for BBLINE the minimum x, minimum
// y, maximum x, maximum y of the record's coded points (i32, or i64 for
// BBLINE64; all 0 without coded points).
//
// V2 header: [table] | null state | 0 (firstPrevFlag) | firstPointBasedOnFlag
//   | 1 when every record has at most one part | base x, base y (32 bits
//   each) | varUint5 total points | varUint5 most points of a record |
//   [varUint5 total parts | varUint5 most parts] (several parts only) |
//   0 0 1, varUint5 0, 0 1 (the point coder: offset mode, mean 0) | point
//   classes, index form (hufftree.cpp) | [part count coder's V2 header] |
//   part size coder's V2 header (numlen.cpp; offset mode in V2)
// V2 record: [zero bits to a byte: its table offset] | [1 null / 0 shape,
//   when the block has nulls] | [part count, several parts only] | part sizes
//   | per point its x then y difference | finally zero bits to a byte.
//   Z, M, IDs, curves and part types are not written; a NaN coordinate
//   cannot be stored and is refused.
//
// 9.x header: u16 s1, u16 s2 | [table] | null state | Z: 0, or 1 0 | M bit |
//   IDs bit | curves: 0, or 1 and varUint5 3 | multipatch bit | 0 |
//   firstPointBasedOnFlag | single-part bit | base x, base y (32 bits each;
//   64-bit kinds: low then high word each) | varUint5 total points | [varUint5
//   total parts] | [mask coder's mode (BitCompressor.cpp)] | 0 | 1 and
//   varUint5 leaf position of the null class when it is a leaf, else 0 | 1,
//   varUint5 0, 0 | point classes, flag form | [part count coder] | part
//   size coder | [Z coder (64-bit number lengths)] | [M coder (double.cpp)] |
//   [part type coder] | [ID coder] | zero bits to a byte (s1 ends here; the
//   table is added in as u16 words) | [mask body: per record one bit per
//   present kind in the order null, Z, M, IDs, curves, multipatch] | records
//   | [Z integers] | [M values] | [IDs] | zero bits to a byte (s2).
// 9.x record: [zero bits to a byte] | nothing more when null | n points, p
//   parts (0 when n = 0) | [p, several parts only]; with n = 0 the record
//   ends here, or with a part size 0 in a single-part block | multipatch:
//   p part types, then the tail's byte size t in 32 bits | p part sizes |
//   [varUint5 c, with c curve segments] | [t tail bytes] | curves, sorted by
//   start point: c types in 3 bits each, then per segment its start in
//   bitLength(n - 2) bits, its start point (unless it is the previous
//   segment's end) and end point as two little-endian doubles each, and its
//   parameter bytes (20, 32 or 44) | the coded points: curve start and end
//   points are not coded, a NaN point is the null class's code twice and
//   does not move the previous point.
//
// Example: V2 LINE, grid 1, base by the first point, the shapes (1 1, 2 3)
// and (5 5): 0, 0, 0, 1, base 1 1, 3 points, most 2, the point coder, the
// classes 0 (code 1), 4 and 8 (codes 00 and 01), the part size coder; then
// the records: size 2, dx 0 dy 0, dx 1 dy 2; size 1, dx 3 dy 2.
#include "Compressor/line.h"

#include <algorithm>
#include <cstring>

#include "Compressor/lineAllNull.h"
#include "Compressor/lineErrors.h"
#include "core/variant.h"

namespace zefdb_utils {

VekGenLineCompressor::VekGenLineCompressor() {}

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

int VekLineCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  compressColumn(column, layout, out);
  return 0;
}

int VekLine64Compressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  if (layout == Layout::v2) throwLine64InV2();
  compressColumn(column, layout, out);
  return 0;
}

// A column read through variants is gathered once (shapes share their
// bytes), so both input forms write from one array of records.
void VekGenLineCompressor::compressColumn(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  stream = out;
  partCountCoder.deltaAllowed = partSizeCoder.deltaAllowed = layout == Layout::v9x;
  firstPrevFlag = 0;
  if (separated) firstPointBasedOnFlag = 1;
  auto* typed = dynamic_cast<CTypeAccessor<decore::shp_t>*>(column);
  const decore::shp_t* data = typed != nullptr ? typed->getData() : nullptr;
  const std::uint32_t count = column->getCount();
  if (data == nullptr) {
    gathered_.assign(count, decore::shp_t());
    decore::gis_variant_t cell;
    column->reset();
    for (std::uint32_t r = 0; r < count; ++r) {
      column->getValue(&cell);
      column->next();
      if (const decore::shp_t* shape = cell.GetPtr<decore::shp_t>()) gathered_[r] = *shape;
    }
    data = gathered_.data();
  }
  compressShapes(data, count, layout);
  gathered_.clear();
}

void VekGenLineCompressor::compressShapes(const decore::shp_t* records, std::uint32_t count, Layout layout) {
  GridPoint<std::int32_t> base32;
  GridPoint<std::int64_t> base64;
  if (layout == Layout::v2)
    analyseV2(records, count, base32);
  else if (wide)
    analyse9x(records, count, base64);
  else
    analyse9x(records, count, base32);
  if (allNull) {
    writeLineAllNull(stream, layout == Layout::v9x);
    return;
  }
  stream->allocate(capacity(count, layout));
  for (NumLenCoder<std::int32_t>* coder : {static_cast<NumLenCoder<std::int32_t>*>(&partCountCoder),
                                            static_cast<NumLenCoder<std::int32_t>*>(&partSizeCoder),
                                            static_cast<NumLenCoder<std::int32_t>*>(&idCoder),
                                            static_cast<NumLenCoder<std::int32_t>*>(&partTypeCoder)})
    coder->stream = stream;
  zCoder.stream = mCoder.stream = stream;

  if (layout == Layout::v2) {
    writeHeader(layout, count, base32);
    writeRecordsV2(records, count);
    stream->finish();
    if (separated) stream->writeAt(0, table_.data, tableBytes(count));
    return;
  }
  if (wide)
    writeHeader(layout, count, base64);
  else
    writeHeader(layout, count, base32);
  std::uint32_t s1 = stream->alignAndSum();
  if (maskWidth > 0) maskCoder.writeData(stream);
  if (wide)
    writeRecords9x<std::int64_t>(records, count);
  else
    writeRecords9x<std::int32_t>(records, count);
  const std::uint32_t s2 = stream->alignAndSum();
  if (separated) {
    stream->writeAt(4, table_.data, tableBytes(count));
    s1 = (s1 + tableWordSum(count)) & 0xFFFF;
  }
  stream->setHeader(static_cast<std::uint16_t>(s1), static_cast<std::uint16_t>(s2));
  stream->finish();
}

// ---------------------------------------------------------------------------
// Size estimate
// ---------------------------------------------------------------------------

namespace {

// Bits of the fixed header fields, pads included.
constexpr std::uint32_t kHeaderBits = 320;
// Bits of a number-length coder header beside its table.
constexpr std::uint32_t kCoderHeaderBits = 128;

// What an embedded 32-bit coder writes: its chosen mode with the table in
// either form.
std::uint32_t writtenBits(const VekNL32compressor& coder) {
  if (coder.allNull) return kCoderHeaderBits;
  return coder.cost + coder.chosenTree->getTableCost(TableForm::index, 0) + kCoderHeaderBits;
}

// The 64-bit coder and DOUBLE tell what they write, tables included; DOUBLE
// adds a header for its exponents' coder.
std::uint32_t writtenBits(const VekNL64compressor& coder) { return coder.writtenBits(Layout::v9x) + kCoderHeaderBits; }
std::uint32_t writtenBits(const VekDblCompressor& coder) { return coder.writtenBits() + 2 * kCoderHeaderBits; }

}  // namespace

std::uint32_t VekGenLineCompressor::tableBytes(std::uint32_t count) const {
  if (!separated) return 0;
  const std::uint32_t entry = withBox ? (wide ? 36 : 20) : 4;
  return 4 + entry * count;
}

// From what every part will write, so that a valid block never outgrows
// its stream; the record table and the alignment of each record come on
// top.
std::uint32_t VekGenLineCompressor::capacity(std::uint32_t count, Layout layout) const {
  const TableForm form = layout == Layout::v9x ? TableForm::flags : TableForm::index;
  std::uint64_t bits = std::uint64_t(estimatedBits) + kHeaderBits + pointTree.getTableCost(form, 0);
  if (maxParts > 1) bits += writtenBits(partCountCoder);
  bits += writtenBits(partSizeCoder);
  if (layout == Layout::v9x) {
    if (zCount > 0) bits += writtenBits(zCoder);
    if (mCount > 0) bits += writtenBits(mCoder);
    if (idCount > 0) bits += writtenBits(idCoder);
    if (partTypeCount > 0) bits += writtenBits(partTypeCoder);
    // Per segment a type and a start index; per curve record its count.
    bits += 35 * std::uint64_t(curveCount) + 42 * std::uint64_t(curveRecordCount);
    bits += 8 * std::uint64_t(extraBytes);
    if (maskWidth > 0) bits += maskBits_;
  }
  const std::uint64_t bytes = bits / 8 + 1;
  const std::uint64_t perRecord = separated ? tableBytes(1) - 4 + 1 : 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes + 44 + perRecord * count, 0xFFFF0000u));
}

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

template <typename Int>
void VekGenLineCompressor::writeHeader(Layout layout, std::uint32_t count, GridPoint<Int> base) {
  constexpr std::uint32_t kNull = sizeof(Int) == 4 ? 127 : 255;
  if (separated) {
    const std::uint32_t bytes = tableBytes(count);
    std::memset(table_.reserve(bytes), 0, bytes);
    std::memcpy(table_.data, &count, 4);
    stream->putZeroBytes(bytes);
  }
  stream->putBit(nullCount > 0);
  if (nullCount > 0) stream->putBit(0);
  if (layout == Layout::v9x) {
    stream->putBit(zCount > 0);
    if (zCount > 0) stream->putBit(0);
    stream->putBit(mCount > 0);
    stream->putBit(idCount > 0);
    stream->putBit(curveCount > 0);
    if (curveCount > 0) stream->putVarUint5(3);
    stream->putBit(partTypeCount > 0);
  }
  stream->putBit(firstPrevFlag);
  stream->putBit(firstPointBasedOnFlag);
  stream->putBit(maxParts <= 1);
  if constexpr (sizeof(Int) == 4) {
    stream->putBits(static_cast<std::uint32_t>(base.x), 32);
    stream->putBits(static_cast<std::uint32_t>(base.y), 32);
  } else {
    const auto x = static_cast<std::uint64_t>(base.x), y = static_cast<std::uint64_t>(base.y);
    stream->putTwoDwords(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(x >> 32));
    stream->putTwoDwords(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(y >> 32));
  }
  stream->putVarUint5(totalPoints);
  if (layout == Layout::v2) {
    stream->putVarUint5(maxPoints);
    if (maxParts > 1) {
      stream->putVarUint5(totalParts);
      stream->putVarUint5(maxParts);
    }
    stream->putBits(4, 3);
    stream->putVarUint5(0);
    stream->putBits(2, 2);
    pointTree.writeTable(stream, TableForm::index);
    if (maxParts > 1) partCountCoder.writeHeader(Layout::v2);
    partSizeCoder.writeHeader(Layout::v2);
    return;
  }
  if (maxParts > 1) stream->putVarUint5(totalParts);
  if (maskWidth > 0) maskCoder.write(stream);
  stream->putBit(0);
  const int nullPosition = pointTree.getLeafPosition(kNull);
  stream->putBit(nullPosition >= 0);
  if (nullPosition >= 0) stream->putVarUint5(static_cast<std::uint32_t>(nullPosition));
  stream->putBit(1);
  stream->putVarUint5(0);
  stream->putBit(0);
  pointTree.writeTable(stream, TableForm::flags);
  if (maxParts > 1) partCountCoder.writeHeader(Layout::v9x);
  partSizeCoder.writeHeader(Layout::v9x);
  if (zCount > 0) zCoder.writeHeader(Layout::v9x);
  if (mCount > 0) mCoder.writeHeader();
  if (partTypeCount > 0) partTypeCoder.writeHeader(Layout::v9x);
  if (idCount > 0) idCoder.writeHeader(Layout::v9x);
}

template void VekGenLineCompressor::writeHeader(Layout, std::uint32_t, GridPoint<std::int32_t>);
template void VekGenLineCompressor::writeHeader(Layout, std::uint32_t, GridPoint<std::int64_t>);

}  // namespace zefdb_utils
