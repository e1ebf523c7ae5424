// The records of the line streams (layout in line.cpp), written from what
// the analysis kept: each coded point's classes and differences, the part
// arrays, the sorted curve entries and the gathered Z, M and ID values.
// Fields go out through one batch of whole words; raw bytes and the pads
// of the separated kinds flush it first.
#include <cstring>
#include <type_traits>

#include "Compressor/grid.h"
#include "Compressor/line.h"

namespace zefdb_utils {

namespace {

// Writes 5 bits at a time, lowest first, in groups of 6 whose top bit says that another group
// follows. 70 becomes 38 (6 + 32) and then 2; 0 is still one group.
void addVarUint5(BitBatch& out, std::uint32_t v) {
  for (; v >= 32; v >>= 5) out.add((v & 31) + 32, 6);
  out.add(v, 6);
}

}  // namespace

// Fills one row's slot in the table kept in memory. The slots start after 4 leading bytes, and the
// slot size is derived from tableBytes, so both must agree on the layout. With a 32-bit box a slot
// needs 4 + 16 = 20 bytes, which puts row 3 at byte 64.
void VekGenLineCompressor::putTableEntry(std::uint32_t row, std::uint32_t offset) {
  const std::uint32_t entry = tableBytes(1) - 4;
  std::uint8_t* at = table_.data + 4 + std::size_t(entry) * row;
  std::memcpy(at, &offset, 4);
  if (!withBox) return;
  // The box of the row: low corner, high corner.
  const std::uint32_t cornerBytes = wide ? 16 : 8;
  const std::uint8_t* box = boxes_.data + 2 * std::size_t(cornerBytes) * row;
  std::memcpy(at + 4, box, 2 * cornerBytes);
}

// Adds the table up as little-endian 16-bit words, modulo 65536: the bytes 01 02 03 04 give 0x0201
// + 0x0403 = 0x0604. The byte count must be even, since each step reads two bytes.
std::uint32_t VekGenLineCompressor::tableWordSum(std::uint32_t count) const {
  const std::uint32_t bytes = tableBytes(count);
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < bytes; i += 2) sum += table_.data[i] | std::uint32_t(table_.data[i + 1]) << 8;
  return sum & 0xFFFF;
}

// ---------------------------------------------------------------------------
// Points
// ---------------------------------------------------------------------------

template <typename Int>
void VekGenLineCompressor::writePoints(BitBatch& out, std::uint32_t entries, std::uint32_t& entry) {
  using U = std::make_unsigned_t<Int>;
  constexpr std::uint32_t kNull = sizeof(Int) == 4 ? 127 : 255;
  const LengthCodes<U>& table = *static_cast<const LengthCodes<U>*>(pointTable_);
  // Classes and differences are parallel arrays over the whole block, so one running index serves
  // both.
  const auto* classes = reinterpret_cast<const std::uint32_t*>(pointClasses_.data) + entry;
  const auto* diffs = reinterpret_cast<const GridPoint<Int>*>(pointDiffs_.data) + entry;
  for (std::uint32_t k = 0; k < entries; ++k) {
    const std::uint32_t cx = classes[k] >> 16, cy = classes[k] & 0xFFFF;
    // The x class alone marks a null point. The null code goes out twice, once per coordinate, and
    // the stored difference is not used.
    if (cx == kNull) {
      table.addCode(out, kNull);
      table.addCode(out, kNull);
      continue;
    }
    table.add(out, cx, static_cast<U>(diffs[k].x));
    table.add(out, cy, static_cast<U>(diffs[k].y));
  }
  // Null entries count too; otherwise the next row would start at the wrong class.
  entry += entries;
}

// ---------------------------------------------------------------------------
// V2
// ---------------------------------------------------------------------------

void VekGenLineCompressor::writeRecordsV2(const decore::shp_t* records, std::uint32_t count) {
  // Also sets the member codes, not just the local table.
  const LengthCodes<std::uint32_t> points(codes = pointTree.getCodes());
  // The pointer refers to a local, so it is valid only until this function returns. writePoints
  // casts it back without a check and must therefore be called with the integer width used here.
  pointTable_ = &points;
  const LengthCodes<std::uint32_t> countCodes(partCountCoder.codes);
  const LengthCodes<std::uint32_t> sizeCodes(partSizeCoder.codes);
  partCountCoder.resetPrevious();
  partSizeCoder.resetPrevious();
  const auto* entries = reinterpret_cast<const std::uint32_t*>(recordEntries_.data);
  // These cursors run across all rows and cannot be computed from r, because null rows have no
  // part count and no sizes.
  std::uint32_t entry = 0, pc = 0, ps = 0;
  BitBatch out(stream);
  for (std::uint32_t r = 0; r < count; ++r) {
    if (separated) {
      // The batch must be emptied before the alignment, or its pending bits would land after the
      // offset that the table records for this row.
      out.flush();
      stream->alignToByte();
      putTableEntry(r, stream->getByteLength());
    }
    const bool null = records[r].shapeType() == 0;
    if (nullCount > 0) out.add(null, 1);
    if (null) continue;
    // When no row has more than one part, no count is written and each present row takes exactly
    // one size.
    std::uint32_t sizes = 1;
    if (maxParts > 1) {
      sizes = partCounts_[pc];
      partCountCoder.encodeNext(out, countCodes, static_cast<std::int32_t>(sizes), pc++);
    }
    // ps carries on from row to row: part counts 2 and 1 use sizes 0 and 1, then size 2.
    for (std::uint32_t k = 0; k < sizes; ++k, ++ps)
      partSizeCoder.encodeNext(out, sizeCodes, static_cast<std::int32_t>(partSizes_[ps]), ps);
    writePoints<std::int32_t>(out, entries[r], entry);
  }
  out.flush();
}

// ---------------------------------------------------------------------------
// 9.x
// ---------------------------------------------------------------------------

void VekGenLineCompressor::writeCurves(BitBatch& out, const decore::shp_t& shape, std::uint32_t n,
                                       const CurveEntry* curves, std::uint32_t c) {
  for (std::uint32_t j = 0; j < c; ++j) out.add(curves[j].type, 3);
  // A segment needs a point after its start, so the highest start is n - 2; with 10 points that is
  // 8, which takes 4 bits. n must be at least 2, as the subtraction is unsigned.
  const std::uint32_t b = bitLength(n - 2);
  const auto* points = reinterpret_cast<const std::uint8_t*>(shape.points());
  for (std::uint32_t j = 0; j < c; ++j) {
    const std::uint32_t start = curves[j].startPoint;
    out.add(start, b);
    out.flush();
    // A segment that starts where the previous one ends has its start
    // point written already.
    if (j > 0 && start == curves[j - 1].startPoint + 1)
      stream->putBytes(points + 16 * std::size_t(start + 1), 16);
    else
      stream->putBytes(points + 16 * std::size_t(start), 32);
    // The index leads back to the segment's place in the record, which the sorting may have
    // changed. Its first 8 bytes are left out.
    stream->putBytes(shape.curves(curves[j].index) + 8, curves[j].parameterBytes);
  }
}

template <typename Int>
void VekGenLineCompressor::writeRecords9x(const decore::shp_t* records, std::uint32_t count) {
  using U = std::make_unsigned_t<Int>;
  // The table's width follows Int, and writePoints below is called with the same Int.
  const LengthCodes<U> points(codes = pointTree.getCodes());
  pointTable_ = &points;
  const LengthCodes<std::uint32_t> countCodes(partCountCoder.codes);
  const LengthCodes<std::uint32_t> sizeCodes(partSizeCoder.codes);
  const LengthCodes<std::uint32_t> typeCodes(partTypeCoder.codes);
  partCountCoder.resetPrevious();
  partSizeCoder.resetPrevious();
  partTypeCoder.resetPrevious();
  const auto* entries = reinterpret_cast<const std::uint32_t*>(recordEntries_.data);
  const auto* curves = reinterpret_cast<const CurveEntry*>(curveEntries_.data);
  std::uint32_t entry = 0, pc = 0, ps = 0, pt = 0, curve = 0;
  BitBatch out(stream);
  for (std::uint32_t r = 0; r < count; ++r) {
    if (separated) {
      out.flush();
      stream->alignToByte();
      putTableEntry(r, stream->getByteLength());
    }
    const decore::shp_t& shape = records[r];
    // Unlike in V2, no null bit is written here; in a separated kind the row still has its table
    // entry.
    if (shape.shapeType() == 0) continue;
    const std::uint32_t n = shape.pointCount();
    std::uint32_t sizes = 1;
    if (maxParts > 1) {
      sizes = partCounts_[pc];
      partCountCoder.encodeNext(out, countCodes, static_cast<std::int32_t>(sizes), pc++);
    }
    if (n == 0) {
      // An empty shape with one part stores the size 0 and uses up one entry of the size sequence.
      // With any other part count it stores no sizes, and ps must stay where it is.
      if (sizes == 1) partSizeCoder.encodeNext(out, sizeCodes, 0, ps++);
      continue;
    }
    const std::uint32_t* partTypes = separated ? nullptr : shape.partTypes();
    std::uint32_t tailSize = 0;
    if (partTypes != nullptr) {
      for (std::uint32_t i = 0; i < sizes; ++i, ++pt)
        partTypeCoder.encodeNext(out, typeCodes, static_cast<std::int32_t>(partTypes[i]), pt);
      tailSize = shape.multipatchTailSize();
      // Written for each shape with part types, even when it is 0. The tail bytes themselves come
      // only after the part sizes and the curve count.
      out.add(tailSize, 32);
    }
    for (std::uint32_t k = 0; k < sizes; ++k, ++ps)
      partSizeCoder.encodeNext(out, sizeCodes, static_cast<std::int32_t>(partSizes_[ps]), ps);
    const std::uint32_t c = separated ? 0 : shape.curveCount();
    if (c > 0) addVarUint5(out, c);
    if (tailSize > 0) {
      out.flush();
      stream->putBytes(shape.multipatchTail(), tailSize);
    }
    if (c > 0) {
      writeCurves(out, shape, n, curves + curve, c);
      // curveEntries_ holds the rows' segments back to back, so the cursor moves past this row's
      // share.
      curve += c;
    }
    writePoints<Int>(out, entries[r], entry);
  }
  out.flush();

  // The Z, M and ID columns follow the last record, written by their own coders, so the batch has
  // to be flushed before them.
  if (zCount > 0) {
    // The null flags lie directly behind the values in the same buffer: with 3 values they begin
    // at byte 24.
    const auto* zInts = reinterpret_cast<const std::int64_t*>(zValues_.data);
    if (zNullCount == 0)
      zCoder.writeValues(zInts, zCount);
    else
      zCoder.writeFlaggedValues(zInts, reinterpret_cast<const std::uint8_t*>(zInts + zCount), zCount);
  }
  if (mCount > 0) mCoder.writeValues();
  if (idCount > 0) idCoder.writeValues(reinterpret_cast<const std::int32_t*>(idValues_.data), idCount);
}

// The template's body is visible only in this source file, so both widths are instantiated here
// for callers elsewhere to link against.
template void VekGenLineCompressor::writeRecords9x<std::int32_t>(const decore::shp_t*, std::uint32_t);
template void VekGenLineCompressor::writeRecords9x<std::int64_t>(const decore::shp_t*, std::uint32_t);

}  // namespace zefdb_utils
