/*
 * Turns the front of a line stream into a record table and a header whose coders are ready to
 * decode. lineFormatOf reduces a kind to the traits that steer the rest. For separated kinds
 * readLineRecordTable runs first and leaves the reader just behind the table, where readLineHeader
 * goes on. The fields have no tags, so each read must happen in stream order, and a field that
 * breaks a rule ends in a stream_fault call.
 */
#include "platform/rereri/line_header.h"

#include <cstring>

namespace zefdb {
namespace {

// The width of a curve segment's type, which the 9.x header writes.
constexpr std::uint32_t kSegmentTypeBits = 3;

// memcpy because a wide coordinate need not lie on an 8-byte boundary. A narrow one is
// sign-extended by the return type: four 0xFF bytes give -1.
std::int64_t loadSigned(const std::uint8_t* at, bool wide) {
  if (wide) {
    std::int64_t value;
    std::memcpy(&value, at, 8);
    return value;
  }
  std::int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// Reads a flag; for the separated kinds, which refuse what it announces,
// it must be 0.
bool flag(BitReader& in, const LineFormat& format, const char* field) {
  // Since a separated kind gets false here, the caller's branch for an announced kind is never
  // entered and presentKinds stays 0.
  if (format.separated) {
    expectBit(in, field, 0);
    return false;
  }
  return in.getBit();
}

// The point coder codes the differences as they are: offset mode from 0,
// and (V2) no nulls.
void checkPointCoder(const BitReader& in, std::size_t at, const NumlenDecoder& coder, Layout layout) {
  // `at` is where the coder's header began, taken before the coder was constructed, as the reader
  // has moved on by now.
  if (!coder.offsetMode() || coder.mean() != 0 || (layout == Layout::v2 && coder.announcesNulls()))
    stream_fault::coderHeaderNotFixed(in.streamName(), at, "offset mode from 0 without a null value");
}

}  // namespace

LineFormat lineFormatOf(const LineStreamOptions& options) {
  switch (options.kind) {
    case LineKind::line:
      return {false, false, false, options.layout, "LINE column"};
    case LineKind::sepLine:
      return {false, true, false, options.layout, "SEPLINE column"};
    case LineKind::bbLine:
      return {false, true, true, options.layout, "BBLINE column"};
    case LineKind::line64:
      return {true, false, false, options.layout, "LINE64 column"};
    case LineKind::sepLine64:
      return {true, true, false, options.layout, "SEPLINE64 column"};
    case LineKind::bbLine64:
      return {true, true, true, options.layout, "BBLINE64 column"};
  }
  // Reached only for a value outside the enumerators; the name is then null.
  return {};
}

LineRecordTable readLineRecordTable(BitReader& in, const LineFormat& format, std::size_t rows) {
  const std::size_t coordinate = format.wide ? 8 : 4;
  // 4 bytes without boxes, 20 with narrow boxes, 36 with wide ones.
  const std::size_t entry = 4 + (format.withBox ? 4 * coordinate : 0);
  const std::uint32_t count = in.getBits(32);
  if (count != rows) stream_fault::tableCount(in.streamName(), count, rows);
  LineRecordTable table;
  table.bytes = 4 + entry * rows;
  // Must come before the resizes and the raw reads below, which rely on the whole table being in
  // the stream. The count's 4 bytes are already read, hence the - 4.
  if (table.bytes - 4 > in.bitsLeft() / 8)
    stream_fault::truncated(in.streamName(), in.bitPosition(), 8 * (table.bytes - 4), in.bitsLeft());
  const std::size_t start = in.bytePosition() - 4;
  const std::uint8_t* bytes = in.bytes().data() + start;
  table.wordSum = 0;
  // Little-endian words. The size is a multiple of 4, so no odd byte is left over, and wrapping in
  // the unsigned sum does not disturb the 16 bits kept.
  for (std::size_t i = 0; i + 1 < table.bytes; i += 2) table.wordSum += bytes[i] | bytes[i + 1] << 8;
  table.wordSum &= 0xFFFF;
  table.offsets.resize(rows);
  if (format.withBox) table.boxes.resize(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint8_t* at = bytes + 4 + r * entry;
    std::memcpy(&table.offsets[r], at, 4);
    if (format.withBox) {
      table.boxes[r] = {loadSigned(at + 4, format.wide), loadSigned(at + 4 + coordinate, format.wide),
                        loadSigned(at + 4 + 2 * coordinate, format.wide),
                        loadSigned(at + 4 + 3 * coordinate, format.wide)};
    }
  }
  // The entries were read through the pointer, so the reader still stands behind the count.
  in.setBitPosition(8 * (start + table.bytes));
  return table;
}

void readLineHeader(BitReader& in, const LineFormat& format, LineHeader& header) {
  const bool v9x = format.layout == Layout::v9x;
  const char* const name = in.streamName();
  header = LineHeader{};
  // Null state: 0 for no nulls, 10 for some, 11 for all. Separated kinds may not have 10; 11 is
  // left to readFront, which knows the row count.
  if (in.getBit()) {
    if (in.getBit()) {
      header.allNull = true;
      return;
    }
    if (format.separated) stream_fault::headerBit(name, "null state", in.bitPosition() - 2, 0);
    header.someNulls = true;
    header.presentKinds |= line_kind::kNull;
  }
  if (v9x) {
    if (flag(in, format, "Z flag")) {
      expectBit(in, "second Z flag bit", 0);
      header.presentKinds |= line_kind::kZ;
    }
    if (flag(in, format, "M flag")) header.presentKinds |= line_kind::kM;
    if (flag(in, format, "point ID flag")) header.presentKinds |= line_kind::kIDs;
    if (flag(in, format, "curve flag")) {
      const std::size_t at = in.bitPosition();
      const std::uint32_t typeBits = in.getVarUint5();
      if (typeBits != kSegmentTypeBits)
        stream_fault::headerNumber(name, "curve segment type width", at, typeBits, kSegmentTypeBits);
      header.presentKinds |= line_kind::kCurves;
    }
    if (flag(in, format, "multipatch flag")) header.presentKinds |= line_kind::kMultipatch;
  }
  expectBit(in, "firstPrevFlag", 0);
  if (format.separated) expectBit(in, "firstPointBasedOnFlag", 1);
  // For separated kinds the bit was consumed by the check above, and the short circuit keeps a
  // second one from being read.
  header.firstPointBased = format.separated || in.getBit();
  header.singlePart = in.getBit();
  if (format.wide) {
    header.baseX = static_cast<std::int64_t>(in.getBits64(64));
    header.baseY = static_cast<std::int64_t>(in.getBits64(64));
  } else {
    // Through int32 first, so that 0xFFFFFFFF becomes -1 and not 4294967295.
    header.baseX = static_cast<std::int32_t>(in.getBits(32));
    header.baseY = static_cast<std::int32_t>(in.getBits(32));
  }
  header.totalPoints = in.getVarUint5();
  if (!v9x) header.maxPoints = in.getVarUint5();
  if (!header.singlePart) {
    header.totalParts = in.getVarUint5();
    if (!v9x) header.maxParts = in.getVarUint5();
  }
  // One mask bit per present kind, each round clearing the lowest set bit: null, Z and curves are
  // 1 + 2 + 16 = 19, which gives width 3. V2 keeps width 0 and so has no mask.
  if (v9x)
    for (unsigned kinds = header.presentKinds; kinds != 0; kinds &= kinds - 1) ++header.maskWidth;
  if (header.maskWidth > 0) header.mask.emplace(in);

  const NumlenStreamOptions narrow{NumlenWidth::bits32, format.layout};
  const std::size_t pointsAt = in.bitPosition();
  header.points.emplace(in,
                        NumlenStreamOptions{format.wide ? NumlenWidth::bits64 : NumlenWidth::bits32, format.layout});
  checkPointCoder(in, pointsAt, *header.points, format.layout);
  // V2 part coders may take the offset mode only.
  auto partCoder = [&](std::optional<NumlenDecoder>& coder) {
    const std::size_t at = in.bitPosition();
    coder.emplace(in, narrow);
    if (!v9x && !coder->offsetMode()) stream_fault::coderHeaderNotFixed(name, at, "offset mode");
  };
  if (!header.singlePart) partCoder(header.partCounts);
  partCoder(header.partSizes);
  if (!v9x) return;
  // Z takes 64-bit numbers even on a narrow grid. Part types come before IDs, unlike in the mask's
  // bit order, and curves have no coder here.
  if (header.presentKinds & line_kind::kZ) header.zs.emplace(in, NumlenStreamOptions{NumlenWidth::bits64, Layout::v9x});
  if (header.presentKinds & line_kind::kM) header.ms.emplace(in);
  if (header.presentKinds & line_kind::kMultipatch) header.partTypes.emplace(in, narrow);
  if (header.presentKinds & line_kind::kIDs) header.ids.emplace(in, narrow);
}

}  // namespace zefdb
