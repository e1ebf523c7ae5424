/*
 * Decodes point blocks into caller-supplied records, and turns one record into a shape. A block's
 * header gives the kinds present, the coordinate mode and base, and the coder headers; the data
 * then follows section by section: flags, coordinates, Z, M, IDs. The flags come first because the
 * later passes use them to pick the records that take a value. The sections are read from one bit
 * reader in stream order, so no pass can be moved or skipped.
 */
#include "platform/rereri/point_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rereri/numlen_classes.h"

namespace zefdb {
namespace {

using numlen_class::toSigned;

// Bounds the stack arrays: a coordinate chunk holds 1024 numbers (8 KB) for 512 points, whatever
// the size of the block.
constexpr std::size_t kChunk = 512;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The kinds in the order of the flag bits and of the header.
constexpr std::uint8_t kKindOrder[] = {PointRecord::kNull, PointRecord::kZ, PointRecord::kM, PointRecord::kID};

// By a record's group of flag bits, its flags: bit j of the group is the
// j-th kind present in the block.
std::array<std::uint8_t, 16> flagsByGroup(std::uint8_t kinds) {
  std::array<std::uint8_t, 16> flags{};
  for (unsigned group = 0; group < 16; ++group) {
    unsigned j = 0;
    for (std::uint8_t kind : kKindOrder) {
      if (!(kinds & kind)) continue;
      // With only kNull and kM present, bit 0 stands for null and bit 1 for M, so group 2 gives kM
      // alone. Bits above the kinds present are ignored.
      if (group >> j & 1) flags[group] |= kind;
      ++j;
    }
  }
  return flags;
}

// The flag vector's data: one group of `width` bits a record. Each record
// starts here, its values to come.
void readFlags(BitReader& in, BitVectorDecoder& coder, std::uint8_t kinds, std::span<PointRecord> records) {
  const unsigned width = static_cast<unsigned>(std::popcount(kinds));
  const std::vector<bool> bits = coder.decodeData(in, std::size_t(width) * records.size());
  const std::array<std::uint8_t, 16> flags = flagsByGroup(kinds);
  for (std::size_t i = 0, at = 0; i < records.size(); ++i) {
    unsigned group = 0;
    // The first bit read becomes bit 0 of the group, which is the order flagsByGroup expects.
    for (unsigned j = 0; j < width; ++j) group |= unsigned(bits[at++]) << j;
    const std::uint8_t f = flags[group];
    // A null record takes no coordinates, so it may not claim Z, M or an ID either; decodeExtras
    // would otherwise read values for it.
    if ((f & PointRecord::kNull) && f != PointRecord::kNull)
      stream_fault::nullRecordWithKinds(in.streamName(), i, f);
    // Replaces the whole record, so nothing from an earlier use of the caller's array survives;
    // the coordinate pass does not reset flagged records.
    records[i] = PointRecord{.flags = f};
  }
}

// The records whose flags masked by `mask` are `want`, kChunk at a time, in
// order: take(indexes, n) decodes n values for them.
template <typename Take>
void forEachChunk(std::span<PointRecord> records, std::uint8_t mask, std::uint8_t want, Take&& take) {
  std::size_t indexes[kChunk];
  // Kept across chunks: 1000 matching records go out as 512 and 488. A callback may add flags to
  // the records it is given, as the scan has already passed them.
  std::size_t next = 0;
  for (;;) {
    std::size_t n = 0;
    for (; next < records.size() && n < kChunk; ++next)
      if ((records[next].flags & mask) == want) indexes[n++] = next;
    // No match means no call, so a coder is not asked for zero values here.
    if (n == 0) return;
    take(indexes, n);
  }
}

// Offset mode adds each difference to the mean, delta mode to the last
// point, modulo 2^32 or 2^64 by U.
template <typename U>
struct PointBase {
  bool offsetMode;
  // The mean in offset mode, which stays fixed; in delta mode the last placed point, at first the
  // header's base.
  U x, y;

  // From base 10, the differences 3 and -1 give 13 and 9 in offset mode, 13 and 12 in delta mode.
  // The arithmetic is unsigned, so it wraps without undefined behaviour, and the sign is restored
  // only on storing.
  void place(PointRecord& record, std::int64_t dx, std::int64_t dy) {
    const U px = static_cast<U>(x + static_cast<U>(dx));
    const U py = static_cast<U>(y + static_cast<U>(dy));
    if (!offsetMode) {
      x = px;
      y = py;
    }
    record.x = toSigned(px);
    record.y = toSigned(py);
  }
};

}  // namespace

// The coder's header has no nulls, so every code is a difference. Records
// that the flag vector did not start start here.
template <typename U>
void PointColumnDecoder::decodeCoordinates(BitReader& in, bool offsetMode, U baseX, U baseY, bool flagged,
                                           std::span<PointRecord> records) {
  // Lives outside the chunks, so in delta mode the first point of a chunk continues from the last
  // point of the one before.
  PointBase<U> base{offsetMode, baseX, baseY};
  // The stream interleaves the axes, x at even places and y at odd ones. That is why the delta is
  // kept here per axis and not by the coder, which has a single running value.
  std::int64_t numbers[2 * kChunk];
  std::uint8_t nulls[2 * kChunk];
  auto decodeChunk = [&](std::size_t n, auto&& recordAt) {
    coordinates_->decodeInto(in, {numbers, 2 * n}, {nulls, 2 * n});
    for (std::size_t j = 0; j < n; ++j) base.place(recordAt(j), numbers[2 * j], numbers[2 * j + 1]);
  };
  if (flagged) {
    forEachChunk(records, PointRecord::kNull, 0, [&](const std::size_t* indexes, std::size_t n) {
      decodeChunk(n, [&](std::size_t j) -> PointRecord& { return records[indexes[j]]; });
    });
    return;
  }
  for (std::size_t done = 0; done < records.size(); done += kChunk) {
    decodeChunk(std::min(kChunk, records.size() - done), [&](std::size_t j) -> PointRecord& {
      PointRecord& record = records[done + j];
      record = PointRecord{};
      return record;
    });
  }
}

// The null bits sit between the codes, so values are taken one at a time and not in chunks. A null
// record leaves the base alone: the next delta counts from the last present point.
void PointColumnDecoder::decodeV2WithNulls(BitReader& in, bool offsetMode, std::uint32_t baseX, std::uint32_t baseY,
                                           std::span<PointRecord> records) {
  PointBase<std::uint32_t> base{offsetMode, baseX, baseY};
  for (PointRecord& record : records) {
    record = PointRecord{};
    if (in.getBit()) {
      record.flags = PointRecord::kNull;
      continue;
    }
    // Decoded into its own variable because C++ does not fix the order in which arguments are
    // evaluated, and x must be read before y.
    const std::int64_t dx = coordinates_->decodeNext(in).value_or(0);
    base.place(record, dx, coordinates_->decodeNext(in).value_or(0));
  }
}

void PointColumnDecoder::decodeExtras(BitReader& in, std::uint8_t kinds, std::span<PointRecord> records) {
  std::int64_t numbers[kChunk];
  std::uint8_t nulls[kChunk];
  if (kinds & PointRecord::kZ) {
    forEachChunk(records, PointRecord::kZ, PointRecord::kZ, [&](const std::size_t* indexes, std::size_t n) {
      zs_->decodeInto(in, {numbers, n}, {nulls, n});
      for (std::size_t j = 0; j < n; ++j) {
        PointRecord& record = records[indexes[j]];
        record.z = numbers[j];
        // z is an integer with no NaN to spare, so a null Z needs a flag; a null M is stored as
        // NaN directly.
        if (nulls[j]) record.flags |= PointRecord::kZNull;
      }
    });
  }
  if (kinds & PointRecord::kM) {
    double values[kChunk];
    forEachChunk(records, PointRecord::kM, PointRecord::kM, [&](const std::size_t* indexes, std::size_t n) {
      ms_->decodeInto(in, {values, n}, {nulls, n});
      for (std::size_t j = 0; j < n; ++j) records[indexes[j]].m = nulls[j] ? kNaN : values[j];
    });
  }
  if (kinds & PointRecord::kID) {
    // The header has no nulls.
    forEachChunk(records, PointRecord::kID, PointRecord::kID, [&](const std::size_t* indexes, std::size_t n) {
      ids_->decodeInto(in, {numbers, n}, {nulls, n});
      for (std::size_t j = 0; j < n; ++j) records[indexes[j]].id = static_cast<std::uint32_t>(numbers[j]);
    });
  }
}

void PointColumnDecoder::decode(std::span<const std::uint8_t> stream, std::span<PointRecord> records) {
  const bool wide = options_.width == NumlenWidth::bits64;
  const bool v9x = options_.layout == Layout::v9x;
  BitReader in(stream, wide ? "POINT64 column" : "POINT column");
  // With this combination refused, the V2 path with nulls needs 32-bit arithmetic only.
  if (!v9x && wide) stream_fault::layoutNotWritten(in.streamName());
  ColumnSections sections(in, options_.layout);

  std::uint8_t kinds = 0;
  if (in.getBit()) {
    // This second bit exists only when the first is set.
    if (in.getBit()) {  // the block of null records only
      sections.endHeaders();
      for (PointRecord& record : records) record = PointRecord{.flags = PointRecord::kNull};
      sections.end(records.size());
      return;
    }
    kinds |= PointRecord::kNull;
  }
  if (v9x) {
    if (in.getBit()) {
      expectBit(in, "Z flag's second bit", 0);
      kinds |= PointRecord::kZ;
    }
    if (in.getBit()) kinds |= PointRecord::kM;
    if (in.getBit()) kinds |= PointRecord::kID;
  }
  const bool offsetMode = in.getBit();
  const unsigned baseBits = wide ? 64 : 32;
  const std::uint64_t baseX = in.getBits64(baseBits);
  const std::uint64_t baseY = in.getBits64(baseBits);
  std::optional<BitVectorDecoder> flags;
  // Without any kind there is no flag vector, and the coordinate pass resets the records itself.
  if (v9x && kinds != 0) flags.emplace(in);
  const std::size_t coderAt = in.bitPosition();
  readNumlenHeader(in, coordinates_, {options_.width, options_.layout});
  // decodeCoordinates takes the numbers as plain differences and ignores the null flags, so
  // another mean, a delta mode or nulls in this coder would give wrong points.
  if (!coordinates_->offsetMode() || coordinates_->mean() != 0 || coordinates_->announcesNulls())
    stream_fault::coderHeaderNotFixed(in.streamName(), coderAt, "offset mode from 0 without nulls");
  if (kinds & PointRecord::kZ) readNumlenHeader(in, zs_, {NumlenWidth::bits64, Layout::v9x});
  if (kinds & PointRecord::kM) {
    if (ms_)
      ms_->readHeader(in);
    else
      ms_.emplace(in);
  }
  if (kinds & PointRecord::kID) {
    const std::size_t idsAt = in.bitPosition();
    readNumlenHeader(in, ids_, {NumlenWidth::bits32, Layout::v9x});
    // decodeExtras does not look at the null flags of IDs, so a null would pass as ID 0.
    if (ids_->announcesNulls()) stream_fault::coderHeaderNotFixed(in.streamName(), idsAt, "a form without nulls");
  }
  sections.endHeaders();

  if (flags) readFlags(in, *flags, kinds, records);
  if (!v9x && (kinds & PointRecord::kNull)) {
    // V2: each record's null bit before its codes.
    decodeV2WithNulls(in, offsetMode, static_cast<std::uint32_t>(baseX), static_cast<std::uint32_t>(baseY), records);
  } else if (wide) {
    decodeCoordinates<std::uint64_t>(in, offsetMode, baseX, baseY, flags.has_value(), records);
  } else {
    decodeCoordinates<std::uint32_t>(in, offsetMode, static_cast<std::uint32_t>(baseX),
                                     static_cast<std::uint32_t>(baseY), flags.has_value(), records);
  }
  decodeExtras(in, kinds, records);
  sections.end(records.size());
}

std::vector<PointRecord> decodePointColumn(std::span<const std::uint8_t> stream, std::size_t recordCount,
                                           PointStreamOptions options) {
  std::vector<PointRecord> records(recordCount);
  PointColumnDecoder(options).decode(stream, records);
  return records;
}

// A null record gives the default-constructed shape. The optional parts are written only when the
// shape type was set up with them.
decore::shp_t pointShape(const PointRecord& record) {
  decore::shp_t shape;
  if (record.flags & PointRecord::kNull) return shape;
  const bool hasZ = record.flags & PointRecord::kZ;
  const bool hasM = record.flags & PointRecord::kM;
  const bool hasIDs = record.flags & PointRecord::kID;
  shape.setup(decore::shp_t::makeShapeType(decore::kShapePoint, hasZ, hasM, false, hasIDs), 1, 1);
  auto* point = reinterpret_cast<BYTE*>(shape.points());
  std::memcpy(point, &record.x, 8);
  std::memcpy(point + 8, &record.y, 8);
  if (hasZ) {
    // Turns the flag set by decodeExtras into NaN; a null M already holds it.
    const double z = record.flags & PointRecord::kZNull ? kNaN : static_cast<double>(record.z);
    std::memcpy(shape.zs(), &z, 8);
  }
  if (hasM) std::memcpy(shape.ms(), &record.m, 8);
  if (hasIDs) std::memcpy(shape.ids(), &record.id, 4);
  shape.makeShareable();
  return shape;
}

}  // namespace zefdb
