// POINT (32-bit grid integers, both layouts) and POINT64 (64-bit, 9.x
// only). A record is present when it holds a shape with a first point whose
// x is a number; of it only that first point counts, with its Z, M and ID
// when the shape type has them. x and y are snapped to the grid (origins
// shiftX, shiftY, cell gridSize; grid.cpp), z to the Z grid (shiftZ,
// gridSizeZ). x and y of the present records are number-length coded
// (numlen.cpp) under one Huffman code over both: the difference from the
// previous present point starting at the first one (delta mode), or from
// the truncated mean point (offset mode), wrapping in the kind's width;
// POINT: classes 0..123 of 128 symbols, POINT64: 0..251 of 256.
//
// Header, in write order:
//   1 or 2 bits  nulls present: 1, 0; else 0
//   1 or 2 bits  9.x: Z present: 1, 0; else 0
//   1 bit        9.x: M present
//   1 bit        9.x: IDs present
//   1 bit        mode: 0 delta, 1 offset
//   2 x 32 bits  POINT: the base point x, y (first point in delta mode, mean
//                in offset mode), each as u32
//   2 x 64 bits  POINT64: the same, each its low then its high 32 bits
//   ...          9.x, when any flag kind is present: the flag coder's mode
//                and table (BitCompressor.cpp)
//   11 bits      0, 0, 1, varUint5 0, 0: a number-length header of offset
//                mode and mean 0; V2 adds a 1
//   table        the classes, HuffTree::writeTable: 9.x flag form, V2 index
//   ...          9.x: the Z coder's header (NUMLEN64 9.x), the M coder's
//                (double.cpp), the ID coder's (NUMLEN32 9.x), each only when
//                its kind is present
// Values:
//   9.x  the flag coder's data; per present record the codes of x then y;
//        the Z values (flagged by NaN when some are), the M values, the IDs,
//        each only for the records that carry them.
//   V2   per record, when the block has nulls, the bit 1 (null) or 0;
//        a present record then has its codes of x and y.
// The flag bit array: per record and per kind present in the block, in the
// order null, Z, M, ID, one bit; with all four it is one nibble per record
// (bit 0 null, 1 Z, 2 M, 3 ID).
//
// Block: 9.x u16 byte sum of the header section | u16 byte sum of the
// value section | header, zero bits to a byte | values, zero bits to a
// byte; V2 header and values, zero bits to a byte. A block without a present
// record (also one of no records) is the all-null block (lineAllNull.cpp).
//
// Example, POINT 9.x, grid cell 1 at origin 0: (10, 20), null, (13, 18).
// Deltas (0, 0), (3, -2) are the classes 0, 0, 5, 2; offsets from the mean
// (11, 19), (-1, 1) and (2, -1), the classes 3, 1, 4, 3. Both are three
// leaves of counts 2, 1, 1 (6 bits) with tables of the same cost: the tie
// goes to offset. The flag array is 0 1 0, raw.
//   B7 03 2B 00 |
//   E1 02 00 00 C0 04 00 00 00 02 86 C1 C7 00 |
//     1 0 (nulls), 0, 0, 0, 1 (offset), 11 and 19 in 32 bits each, 0 (raw
//     flag coder), 0 0 1 000000 0, the table: 3 leaves, width 3, shape
//     0 1 1 1, classes 3 4 1: class 3 has the code 1, 4 the code 0 0 and
//     1 the code 0 1
//   2A 01
//     flag bits 0 1 0; 1 (x: -1), 0 1 (y: 1); 0 0 (x: 2), 1 (y: -1)
#include "Compressor/point.h"

#include <cmath>
#include <cstring>

#include "Compressor/grid.h"
#include "Compressor/lineAllNull.h"
#include "core/exception.h"
#include "core/shp.h"
#include "core/shp_layout.h"
#include "core/variant.h"

namespace zefdb_utils {

namespace {

constexpr const WCHAR* kSource = u"Compressor\\point";
constexpr int kV2Line = 43;
// The first grid estimate outside this magnitude has no 64-bit cell.
constexpr double kWideLimit = 0x1p63;
// The header fields the cost estimates leave out, at their widest: kind
// and mode bits, the base point, the fixed header, and the mode bits,
// means and null positions of the flag, Z, M and ID coders.
constexpr std::uint32_t kUncountedHeaderBits = 512;

template <typename Int>
constexpr const char* kindName() {
  return sizeof(Int) == 4 ? "POINT" : "POINT64";
}

template <typename... Args>
[[noreturn]] void raiseAt(int line, const char* format, Args... args) {
  decore::str_t message;
  message.format(format, args...);
  decore::src_location_t(kSource, line).raise(message);
}

[[noreturn]] void throwNoCell(const char* kind, std::uint32_t row, char axis, double v, double origin, double cell) {
  raiseAt(__LINE__, "%s value of row %u: %c %g has no cell on the grid of origin %g and cell size %g", kind, row, axis,
          v, origin, cell);
}

[[noreturn]] void throwOutside32(std::uint32_t row, char axis, double v, std::int64_t cell) {
  raiseAt(__LINE__,
          "POINT value of row %u: %c %g lies in grid cell %lld, outside the 32-bit grid of POINT (POINT64 holds it)",
          row, axis, v, static_cast<long long>(cell));
}

[[noreturn]] void throwNoGridSizeZ() { decore::src_location_t(kSource, __LINE__).raise(u"no gridSizeZ"); }

// The first point of a present record; null where the type has no such
// value.
struct PointRecord {
  double x;
  double y;
  const BYTE* z;
  const BYTE* m;
  const BYTE* id;
};

// False for a record without a first point or whose first x is NaN.
bool readRecord(const decore::shp_t& shape, PointRecord& out) {
  const BYTE* record = shape.data();
  const decore::shp_layout_t layout = decore::shapeLayout(record);
  if (layout.pointCount == 0) return false;
  out.x = decore::getDouble(record + layout.points);
  if (std::isnan(out.x)) return false;
  out.y = decore::getDouble(record + layout.points + 8);
  out.z = layout.z ? record + layout.zs : nullptr;
  out.m = layout.m ? record + layout.ms : nullptr;
  out.id = layout.ids ? record + decore::idsOffset(record, layout) : nullptr;
  return true;
}

// The records of a typed shape array.
class ShapeArraySource {
 public:
  ShapeArraySource(const decore::shp_t* shapes, std::uint32_t count) : shapes_(shapes), count_(count) {}
  std::uint32_t getCount() const { return count_; }
  void reset() {}
  bool fetch(std::uint32_t row, PointRecord& out) { return readRecord(shapes_[row], out); }

 private:
  const decore::shp_t* shapes_;
  std::uint32_t count_;
};

// The records of a column read through variants: a cell that holds no shape
// is a null record. The record stays valid until the next fetch.
class ShapeColumnSource {
 public:
  explicit ShapeColumnSource(IVekDataAccessor* column) : column_(column) {}
  std::uint32_t getCount() const { return column_->getCount(); }
  void reset() { column_->reset(); }
  bool fetch(std::uint32_t, PointRecord& out) {
    column_->getValue(&current_);
    column_->next();
    const decore::shp_t* shape = current_.GetPtr<decore::shp_t>();
    return shape != nullptr && readRecord(*shape, out);
  }

 private:
  IVekDataAccessor* column_;
  decore::gis_variant_t current_;
};

template <typename Int>
using UnsignedOf = std::make_unsigned_t<Int>;

// The base point in the header: POINT as u32, POINT64 its low word first.
void putGridInteger(VekBitStream* out, std::int32_t v) { out->putDword(static_cast<std::uint32_t>(v)); }
void putGridInteger(VekBitStream* out, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  out->putTwoDwords(static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(u >> 32));
}

}  // namespace

// ---------------------------------------------------------------------------
// Analysis
// ---------------------------------------------------------------------------

// One pass over the records: the grid point of each present record, its
// nibble, and in 9.x its Z, M and ID.
template <typename Int>
template <typename Source>
void VekPointCompressor<Int>::gather(Source& source, Layout layout) {
  const std::uint32_t n = source.getCount();
  recordCount = n;
  Int* grid = reinterpret_cast<Int*>(gridPoints.reserve(2 * n * sizeof(Int)));
  const std::uint32_t flagBytes = n / 2 + 16;
  auto* nibbles = reinterpret_cast<std::uint32_t*>(pointFlags.reserve(flagBytes));
  std::memset(nibbles, 0, flagBytes);
  const bool kinds = layout == Layout::v9x;
  if (kinds) {
    // Sections for n records each, 8-byte ones first.
    std::uint8_t* area = valueArea.reserve(n * 21 + 8);
    zValues = reinterpret_cast<std::int64_t*>(area);
    mValues = reinterpret_cast<double*>(area + 8 * std::size_t(n));
    idValues = reinterpret_cast<std::int32_t*>(area + 16 * std::size_t(n));
    zNullFlags = area + 20 * std::size_t(n);
  }
  zCount = zNullCount = mCount = idCount = 0;
  nullCount = 0;
  const double scale = 1 / gridSize;
  const double scaleZ = 1 / gridSizeZ;
  const char* kind = kindName<Int>();
  auto snapped = [&](std::int64_t cell, std::uint32_t row, char axis, double v) -> Int {
    if constexpr (sizeof(Int) == 4) {
      if (cell != static_cast<std::int32_t>(cell)) throwOutside32(row, axis, v, cell);
    }
    return static_cast<Int>(cell);
  };
  auto onGrid = [](double v, double origin, double s) {
    const double estimate = (v - origin) * s;
    return estimate >= -kWideLimit && estimate < kWideLimit;
  };
  Int* at = grid;
  source.reset();
  for (std::uint32_t i = 0; i < n; ++i) {
    PointRecord r;
    if (!source.fetch(i, r)) {
      ++nullCount;
      setNibble(1, static_cast<int>(i), nibbles);
      continue;
    }
    if (!onGrid(r.x, shiftX, scale)) throwNoCell(kind, i, 'x', r.x, shiftX, gridSize);
    if (!onGrid(r.y, shiftY, scale)) throwNoCell(kind, i, 'y', r.y, shiftY, gridSize);
    at[0] = snapped(snapToGrid64(r.x, scale), i, 'x', r.x);
    at[1] = snapped(snapYToGrid64(r.y, scale), i, 'y', r.y);
    at += 2;
    if (!kinds) continue;
    std::uint32_t nibble = 0;
    if (r.z != nullptr) {
      if (!(gridSizeZ > 0)) throwNoGridSizeZ();
      nibble |= 2;
      const double z = decore::getDouble(r.z);
      const bool isNull = std::isnan(z);
      zNullFlags[zCount] = isNull;
      zValues[zCount] = 0;
      if (isNull) {
        ++zNullCount;
      } else {
        if (!onGrid(z, shiftZ, scaleZ)) throwNoCell(kind, i, 'z', z, shiftZ, gridSizeZ);
        zValues[zCount] = snapZToGrid64(z, scaleZ);
      }
      ++zCount;
    }
    if (r.m != nullptr) {
      nibble |= 4;
      mValues[mCount++] = decore::getDouble(r.m);
    }
    if (r.id != nullptr) {
      nibble |= 8;
      idValues[idCount++] = static_cast<std::int32_t>(decore::getWord(r.id));
    }
    if (nibble != 0) setNibble(nibble, static_cast<int>(i), nibbles);
  }
}

// The classes of both modes and their costs. x and y count into histograms
// of their own, added at the end, so that equal classes do not wait on each
// other's counts.
template <typename Int>
void VekPointCompressor<Int>::analyseGrid(Layout layout) {
  const std::uint32_t present = recordCount - nullCount;
  allNull = present == 0;
  if (allNull) return;
  const Int* grid = reinterpret_cast<const Int*>(gridPoints.data);
  auto* words = reinterpret_cast<std::uint32_t*>(classWords.reserve(8 * present));

  std::uint32_t counts[2][kSymbols] = {};
  firstX = grid[0];
  firstY = grid[1];
  Int previousX = firstX, previousY = firstY;
  // POINT sums its values sign-extended, POINT64 wraps in 64 bits.
  std::uint64_t sumX = 0, sumY = 0;
  for (std::uint32_t k = 0; k < present; ++k) {
    const Int x = grid[2 * k], y = grid[2 * k + 1];
    sumX += static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
    sumY += static_cast<std::uint64_t>(static_cast<std::int64_t>(y));
    const std::uint32_t cx = lengthClass(wrappingSub(x, previousX));
    const std::uint32_t cy = lengthClass(wrappingSub(y, previousY));
    previousX = x;
    previousY = y;
    words[2 * k] = cx << 16;
    words[2 * k + 1] = cy << 16;
    ++counts[0][cx];
    ++counts[1][cy];
  }
  for (std::uint32_t c = 0; c < kSymbols; ++c) counts[0][c] += counts[1][c];
  deltaCost = deltaTree.build(counts[0], kSymbols) + furtherBits<kSymbols>(counts[0]);

  meanX = static_cast<Int>(static_cast<std::int64_t>(sumX) / static_cast<std::int64_t>(present));
  meanY = static_cast<Int>(static_cast<std::int64_t>(sumY) / static_cast<std::int64_t>(present));
  std::memset(counts, 0, sizeof counts);
  for (std::uint32_t k = 0; k < present; ++k) {
    const std::uint32_t cx = lengthClass(wrappingSub(grid[2 * k], meanX));
    const std::uint32_t cy = lengthClass(wrappingSub(grid[2 * k + 1], meanY));
    words[2 * k] |= cx;
    words[2 * k + 1] |= cy;
    ++counts[0][cx];
    ++counts[1][cy];
  }
  for (std::uint32_t c = 0; c < kSymbols; ++c) counts[0][c] += counts[1][c];
  offsetCost = offsetTree.build(counts[0], kSymbols) + furtherBits<kSymbols>(counts[0]);
  if (layout == Layout::v2 && nullCount > 0) {
    deltaCost += recordCount;
    offsetCost += recordCount;
  }
}

// 9.x: the flag kinds, the embedded coders' analyses and the flag array.
template <typename Int>
void VekPointCompressor<Int>::gatherKinds() {
  flagWidth = (nullCount > 0) + (zCount > 0) + (mCount > 0) + (idCount > 0);
  if (zCount > 0) {
    if (zNullCount == 0)
      zCoder.analyseValues(zValues, zCount);
    else
      zCoder.analyseFlagged(zValues, zNullFlags, zCount);
  }
  if (mCount > 0) mCoder.analyse(mValues, mCount);
  if (idCount > 0) idCoder.analyse(idValues, idCount);
  if (flagWidth != 0 && flagWidth != 4) packFlags(recordCount);
}

// The nibbles packed in place, the bits of the present kinds only. Record
// i's bits land below bit (i + 1) x flagWidth <= 4i + 3, so a byte is
// written only once the nibbles it covered have been read.
template <typename Int>
void VekPointCompressor<Int>::packFlags(std::uint32_t count) {
  std::uint8_t* flags = pointFlags.data;
  std::uint32_t kindBits[4];
  std::uint32_t width = 0;
  if (nullCount > 0) kindBits[width++] = 0;
  if (zCount > 0) kindBits[width++] = 1;
  if (mCount > 0) kindBits[width++] = 2;
  if (idCount > 0) kindBits[width++] = 3;
  std::uint32_t pending = 0, pendingBits = 0, written = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t nibble = flags[i / 2] >> (4 * (i & 1)) & 15;
    for (std::uint32_t k = 0; k < width; ++k) pending |= (nibble >> kindBits[k] & 1) << pendingBits++;
    if (pendingBits >= 8) {
      flags[written++] = static_cast<std::uint8_t>(pending);
      pending >>= 8;
      pendingBits -= 8;
    }
  }
  if (pendingBits != 0) flags[written] = static_cast<std::uint8_t>(pending);
}

// ---------------------------------------------------------------------------
// Block
// ---------------------------------------------------------------------------

template <typename Int>
template <typename Source>
void VekPointCompressor<Int>::compressShapes(Source source, Layout layout) {
  flagWidth = 0;
  gather(source, layout);
  analyseGrid(layout);
  if (allNull) {
    writeLineAllNull(stream, layout == Layout::v9x);
    return;
  }
  std::uint32_t flagBits = 0;
  if (layout == Layout::v9x) {
    gatherKinds();
    if (flagWidth > 0) flagBits = flagCoder.analyse(pointFlags.data, flagWidth * recordCount);
  }
  deltaCost += deltaTree.getTableCost(headerTableForm(layout), 0);
  offsetCost += offsetTree.getTableCost(headerTableForm(layout), 0);
  stream->allocate(allocationBytes(layout, flagBits));
  writeHeader(layout);
  const std::uint32_t headerSum = endHeaderSection(stream, layout);
  if (flagWidth > 0) flagCoder.writeData(stream);
  writeValues(layout);
  finishBlock(stream, layout, headerSum);
}

// What will be written: the chosen mode of x and y, the flag array, and the
// embedded coders in the modes their writers take (which may differ from
// the cheaper one with tables that their own estimates give).
template <typename Int>
std::uint32_t VekPointCompressor<Int>::allocationBytes(Layout layout, std::uint32_t flagBits) const {
  std::uint64_t bits = std::uint64_t(useDelta() ? deltaCost : offsetCost) + flagBits + kUncountedHeaderBits;
  if (layout == Layout::v9x) {
    if (zCount > 0) bits += zCoder.writtenBits(Layout::v9x);
    if (mCount > 0) bits += mCoder.writtenBits();
    if (idCount > 0) bits += idCoder.getCost(Layout::v9x);
  }
  return static_cast<std::uint32_t>(bits / 8 + 20);
}

template <typename Int>
void VekPointCompressor<Int>::writeHeader(Layout layout) {
  const bool v9x = layout == Layout::v9x;
  if (nullCount > 0)
    stream->putBits(1, 2);
  else
    stream->putBit(0);
  if (v9x) {
    if (zCount > 0)
      stream->putBits(1, 2);
    else
      stream->putBit(0);
    stream->putBit(mCount > 0);
    stream->putBit(idCount > 0);
  }
  const bool delta = useDelta();
  stream->putBit(!delta);
  putGridInteger(stream, delta ? firstX : meanX);
  putGridInteger(stream, delta ? firstY : meanY);
  if (flagWidth > 0) flagCoder.write(stream);
  stream->putBits(4, 3);
  stream->putVarUint5(0);
  stream->putBit(0);
  if (!v9x) stream->putBit(1);
  (delta ? deltaTree : offsetTree).writeTable(stream, headerTableForm(layout));
  if (zCount > 0) {
    zCoder.stream = stream;
    zCoder.writeHeader(Layout::v9x);
  }
  if (mCount > 0) {
    mCoder.stream = stream;
    mCoder.writeHeader();
  }
  if (idCount > 0) {
    idCoder.stream = stream;
    idCoder.writeHeader(Layout::v9x);
  }
}

template <typename Int>
void VekPointCompressor<Int>::writeValues(Layout layout) {
  using U = UnsignedOf<Int>;
  const bool delta = useDelta();
  codes = (delta ? deltaTree : offsetTree).getCodes();
  const LengthCodes<U> table(codes);
  const Int* grid = reinterpret_cast<const Int*>(gridPoints.data);
  const auto* words = reinterpret_cast<const std::uint32_t*>(classWords.data);
  const std::uint32_t shift = delta ? 16 : 0;
  U baseX = static_cast<U>(delta ? firstX : meanX);
  U baseY = static_cast<U>(delta ? firstY : meanY);
  BitBatch out(stream);
  auto writePoint = [&](std::uint32_t k) {
    const U x = static_cast<U>(grid[2 * k]), y = static_cast<U>(grid[2 * k + 1]);
    table.add(out, words[2 * k] >> shift & 0xFFFF, x - baseX);
    table.add(out, words[2 * k + 1] >> shift & 0xFFFF, y - baseY);
    if (delta) {
      baseX = x;
      baseY = y;
    }
  };
  if (layout == Layout::v2 && nullCount > 0) {
    const std::uint8_t* nibbles = pointFlags.data;
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < recordCount; ++i) {
      const bool isNull = nibbles[i / 2] >> (4 * (i & 1)) & 1;
      out.add(isNull, 1);
      if (!isNull) writePoint(k++);
    }
  } else {
    const std::uint32_t present = recordCount - nullCount;
    for (std::uint32_t k = 0; k < present; ++k) writePoint(k);
  }
  out.flush();
  if (zCount > 0) {
    if (zNullCount == 0)
      zCoder.writeValues(zValues, zCount);
    else
      zCoder.writeFlaggedValues(zValues, zNullFlags, zCount);
  }
  if (mCount > 0) mCoder.writeValues();
  if (idCount > 0) idCoder.writeValues(idValues, idCount);
}

template <typename Int>
int VekPointCompressor<Int>::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  if (sizeof(Int) == 8 && layout == Layout::v2)
    decore::src_location_t(kSource, kV2Line).raise(u"Point64Compressor in V2 does not supported");
  stream = out;
  auto* typed = dynamic_cast<CTypeAccessor<decore::shp_t>*>(column);
  const decore::shp_t* shapes = typed != nullptr ? typed->getData() : nullptr;
  if (shapes != nullptr)
    compressShapes(ShapeArraySource(shapes, column->getCount()), layout);
  else
    compressShapes(ShapeColumnSource(column), layout);
  return 0;
}

template class VekPointCompressor<intType>;
template class VekPointCompressor<int64Type>;

}  // namespace zefdb_utils
