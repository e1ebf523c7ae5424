// Hand-made POINT and POINT64 streams for the readers' tests, written by the
// layout from the records they hold: the kinds any record has, the base
// point of the mode (offset mode: the mean, truncated toward zero), the flag
// vector in its raw form, caterpillar tables (rle_stream_builder.h), the M
// values at precision 15 (double_stream_builder.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rereri/point_reader.h"
#include "platform/rereri/tests/double_stream_builder.h"
#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb::test {

// One column to build. In delta mode (`offset` false) the base is the first point that is not null
// and each point is coded from the one before it; in offset mode every point is coded from the
// mean.
struct PointStream {
  PointStreamOptions options;
  bool offset;
  std::vector<PointRecord> records;
};

// The order is part of the format: it is the order of the kinds' bits in the header and of the
// bits in each record's flag group.
constexpr std::uint8_t kPointKinds[] = {PointRecord::kNull, PointRecord::kZ, PointRecord::kM, PointRecord::kID};

inline PointRecord nullPoint() { return {.flags = PointRecord::kNull}; }

inline Bytes pointStream(const PointStream& s) {
  const bool v9x = s.options.layout == Layout::v9x;
  const unsigned width = s.options.width == NumlenWidth::bits64 ? 64 : 32;
  const std::uint64_t mask = width == 64 ? ~std::uint64_t(0) : 0xFFFFFFFF;
  std::uint8_t kinds = 0;
  std::vector<const PointRecord*> present;
  for (const PointRecord& r : s.records) {
    // The mask keeps the four kind bits, so a flag above them, such as a NaN mark on Z, adds no
    // kind to the header.
    kinds |= r.flags & 15;
    if (!(r.flags & PointRecord::kNull)) present.push_back(&r);
  }
  // No points, whether there are no records or just nulls: the first two bits are 1 1, where a
  // column with both nulls and points begins 1 0. Returning here also keeps `present[0]` and the
  // division by the count below valid.
  if (present.empty()) return v9x ? block9x({0x03}, {}) : Bytes{0x03};

  std::uint64_t baseX = std::uint64_t(present[0]->x), baseY = std::uint64_t(present[0]->y);
  if (s.offset) {
    // Signed sums make the division truncate toward zero, so -3 / 2 gives -1. The coordinates'
    // sums must fit in 64 bits.
    std::int64_t sumX = 0, sumY = 0;
    for (const PointRecord* r : present) {
      sumX += r->x;
      sumY += r->y;
    }
    baseX = std::uint64_t(sumX / std::int64_t(present.size()));
    baseY = std::uint64_t(sumY / std::int64_t(present.size()));
  }
  std::vector<std::optional<std::int64_t>> differences;
  std::uint64_t previousX = baseX, previousY = baseY;
  for (const PointRecord* r : present) {
    // Unsigned subtraction wraps instead of overflowing, and the mask cuts the result to the
    // coordinate width: a step from 5 to 3 is 0xFFFFFFFE at 32 bits and -2 at 64.
    differences.push_back(std::int64_t((std::uint64_t(r->x) - previousX) & mask));
    differences.push_back(std::int64_t((std::uint64_t(r->y) - previousY) & mask));
    if (!s.offset) {
      previousX = std::uint64_t(r->x);
      previousY = std::uint64_t(r->y);
    }
  }
  // The coder itself is in offset mode from 0 in both point modes, because the differences were
  // already taken above. x and y alternate in one list, two codes to a point.
  const CodedValues xy = codeValues(differences, width, true, 0);

  BitPacker header, values;
  if (kinds & PointRecord::kNull)
    header.bit(1).bit(0);
  else
    header.bit(0);
  if (v9x) {
    if (kinds & PointRecord::kZ)
      header.bit(1).bit(0);
    else
      header.bit(0);
    header.bit((kinds & PointRecord::kM) != 0).bit((kinds & PointRecord::kID) != 0);
  }
  // In 9.x with nulls and no other kind, the kinds take 2 + 1 + 1 + 1 bits and the mode one more,
  // so x starts at bit 6 of the header.
  header.bit(s.offset).bits(baseX & mask, width).bits(baseY & mask, width);
  if (v9x && kinds != 0) header.bit(0);  // the raw form
  coderHeader(header, xy.header, s.options.layout);

  // Each list has entries just for the records flagged with that kind, so an index here is not a
  // record index.
  std::vector<std::optional<std::int64_t>> zs, ids;
  std::vector<std::optional<double>> ms;
  for (const PointRecord& r : s.records) {
    if (r.flags & PointRecord::kZ) zs.push_back(r.flags & PointRecord::kZNull ? std::nullopt : std::optional(r.z));
    if (r.flags & PointRecord::kM) ms.push_back(std::isnan(r.m) ? std::nullopt : std::optional(r.m));
    if (r.flags & PointRecord::kID) ids.push_back(std::int32_t(r.id));
  }
  auto allNull = [](const auto& column) {
    for (const auto& v : column)
      if (v) return false;
    return true;
  };
  CodedValues z, id;
  if (kinds & PointRecord::kZ) {
    // Z values all NaN take the coder's all-null header: the null leaf 0
    // holding class 0, delta mode.
    z = allNull(zs) ? CodedValues{{false, 0, 0, {0}}, std::vector<Code>(zs.size(), Code{0})} : codeValues(zs, 64);
    coderHeader(header, z.header, Layout::v9x);
  }
  // The M coder writes its header and values in one call, but the values belong after the Z codes,
  // so they wait here. They stay empty when every M is NaN, which the header says in one bit.
  BitPacker mValues;
  if (kinds & PointRecord::kM) {
    if (allNull(ms))
      header.bit(1);
    else
      putCoder(header, mValues, {15, rawColumn(ms)});
  }
  if (kinds & PointRecord::kID) {
    id = codeValues(ids, 32);
    coderHeader(header, id.header, Layout::v9x);
  }

  std::size_t next = 0;
  // 9.x puts the flag groups of all records ahead of the first point. With nulls and M in the
  // column, a plain point writes 0 0 and a point with M writes 0 1.
  for (const PointRecord& r : s.records) {
    if (v9x) {
      for (std::uint8_t kind : kPointKinds)
        if (kinds & kind) values.bit((r.flags & kind) != 0);
    }
  }
  for (const PointRecord& r : s.records) {
    // V2 has no flag vector: each record's null bit stands directly before its own point.
    if (!v9x && (kinds & PointRecord::kNull)) values.bit((r.flags & PointRecord::kNull) != 0);
    if (r.flags & PointRecord::kNull) continue;
    putCode(values, xy.codes[next++], xy.header);
    putCode(values, xy.codes[next++], xy.header);
  }
  // Z, M, then ID, the order of their headers.
  for (const Code& c : z.codes) putCode(values, c, z.header);
  values.append(mValues);
  for (const Code& c : id.codes) putCode(values, c, id.header);
  if (v9x) return block9x(header.align().bytes(), values.align().bytes());
  // In V2 the values go on from the header's last bit and just the end is padded, while 9.x pads
  // both sections to a byte.
  return header.append(values).align().bytes();
}

// A record as text, for comparisons that show what differs: a NaN M equals
// itself here.
inline std::string describe(const PointRecord& r) {
  // A null that carries other kinds gets its own text, so it can't compare equal to a plain null.
  if (r.flags & PointRecord::kNull) return r.flags == PointRecord::kNull ? "null" : "null with kinds";
  std::string text = "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
  if (r.flags & PointRecord::kZ) text += r.flags & PointRecord::kZNull ? " z NaN" : " z " + std::to_string(r.z);
  if (r.flags & PointRecord::kM) {
    // 17 significant digits tell any two different doubles apart.
    std::ostringstream m;
    m << std::setprecision(17) << r.m;
    text += " m " + m.str();
  }
  if (r.flags & PointRecord::kID) text += " id " + std::to_string(r.id);
  return text;
}

inline std::vector<std::string> describe(const std::vector<PointRecord>& records) {
  std::vector<std::string> texts;
  for (const PointRecord& r : records) texts.push_back(describe(r));
  return texts;
}

}  // namespace zefdb::test
