// Line streams for the reader tests, laid out field by field as the line
// layouts give them: the record table, the header with its coder headers,
// the records and the Z, M and ID sections. Coders use a heap-shaped table
// over the classes they code (found in a first pass over the block) and the
// mode each test picks; the mask goes in its raw form.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "platform/rereri/line_reader.h"
#include "platform/rereri/tests/stream_builder.h"

namespace zefdb::test {

// A number-length coder: its header and values in either layout.
struct TestNumlen {
  unsigned width = 32;
  bool offset = true;
  std::int64_t mean = 0;

  std::set<std::uint32_t> classes{};
  bool nulls = false;
  std::vector<std::uint32_t> symbols{};
  bool frozen = false;
  // The base of delta mode. A null leaves it alone, so 5, null, 7 is coded as the differences 5
  // and 2.
  std::uint64_t previous = 0;

  std::uint32_t nullClass() const { return width == 32 ? 127 : 255; }
  // Turns the classes of the first pass into leaves: ascending classes, then the null class. In 32
  // bits, classes 4 and 9 with nulls give leaves 0, 1 and 2, the last holding 127. Resetting
  // previous starts the second pass's delta chain at 0 again.
  void freeze() {
    symbols.assign(classes.begin(), classes.end());
    if (nulls) symbols.push_back(nullClass());
    frozen = true;
    previous = 0;
  }
  std::uint32_t leafOf(std::uint32_t cls) const {
    for (std::uint32_t i = 0; i < symbols.size(); ++i)
      if (symbols[i] == cls) return i;
    ADD_FAILURE() << "class " << cls << " has no leaf";
    return 0;
  }
  // Lists the symbols and the null leaf ahead of any value, so they must be known from an earlier
  // pass; before freeze it describes an empty table.
  void header(BitPacker& out, Layout layout) const {
    out.bit(0);
    if (layout == Layout::v9x) {
      out.bit(nulls);
      if (nulls) out.varUint5(frozen ? leafOf(nullClass()) : 0);
    } else {
      out.bit(0);
    }
    out.bit(offset);
    // A 32-bit mean goes out as its unsigned 32-bit pattern, so -1 is written as 4294967295.
    if (offset) out.varUint5(width == 32 ? std::uint64_t(std::uint32_t(mean)) : std::uint64_t(mean));
    out.bit(0);
    if (layout == Layout::v2) out.bit(1);
    // The OR of the symbols is as wide as the largest of them, and one bit is the least: symbols
    // 4, 9 and 127 take 7 bits each, a lone 0 takes 1.
    std::uint32_t any = 0;
    for (std::uint32_t s : symbols) any |= s;
    const auto u = static_cast<std::uint32_t>(symbols.size());
    out.varUint5(u).varUint5(any <= 1 ? 1 : std::bit_width(any));
    heapShape(out, u, layout == Layout::v9x);
    for (std::uint32_t s : symbols) out.bits(s, any <= 1 ? 1 : std::bit_width(any));
  }
  // The class of a difference and its remaining bits.
  std::uint32_t classOf(std::uint64_t d, std::uint64_t& remaining) const {
    if (width == 32) d = std::uint32_t(d);
    const bool s = width == 32 ? std::int32_t(d) < 0 : std::int64_t(d) < 0;
    std::uint64_t m = s ? ~d : d;
    if (width == 32) m = std::uint32_t(m);
    const std::uint64_t x = m >> 1;
    const unsigned length = static_cast<unsigned>(std::bit_width(x));
    // The leading one bit of x is implied by the length and left out. For 11, x is 5, the length 3
    // and the remaining two bits are 01.
    remaining = length >= 2 ? x & ((std::uint64_t(1) << (length - 1)) - 1) : 0;
    // The low bit comes from d itself, not from the folded m: -3 folds to 2 with x 1 and length 1,
    // giving 4 + 2 + 1 = 7.
    return 4 * length + 2 * s + (d & 1);
  }
  // Writes nothing until the leaves are fixed, so the first pass yields classes but no usable
  // stream.
  void code(BitPacker& out, std::uint32_t cls) const {
    if (frozen) heapCode(out, leafOf(cls), static_cast<std::uint32_t>(symbols.size()));
  }
  // A difference as it is.
  void putDifference(BitPacker& out, std::uint64_t d) {
    std::uint64_t remaining;
    const std::uint32_t cls = classOf(d, remaining);
    classes.insert(cls);
    code(out, cls);
    if (cls / 4 >= 2) out.bits(remaining, cls / 4 - 1);
  }
  void put(BitPacker& out, std::optional<std::int64_t> value) {
    if (!value) {
      nulls = true;
      code(out, nullClass());
      return;
    }
    // Unsigned arithmetic lets the subtraction wrap instead of overflowing.
    const std::uint64_t base = offset ? std::uint64_t(mean) : previous;
    if (!offset) previous = std::uint64_t(*value);
    putDifference(out, std::uint64_t(*value) - base);
  }
};

struct TestCurve {
  std::uint32_t start;
  std::uint32_t type;
  double ends[4];                        // start x, y, end x, y
  std::vector<std::uint8_t> parameters;  // as the stream carries them
};

// A record as the writer saw it. Points are grid integers; a null point
// (9.x) has both coordinates null. Curve ends take their points' places.
struct TestRecord {
  bool null = false;
  std::vector<std::uint32_t> sizes;  // no sizes: no points (V2: one part of 0)
  std::vector<std::optional<std::pair<std::int64_t, std::int64_t>>> points;
  std::vector<std::optional<std::int64_t>> zs;  // grid integers
  std::vector<double> ms;
  std::vector<std::uint32_t> ids;
  bool multipatch = false;
  std::vector<std::uint32_t> partTypes;
  std::vector<std::uint8_t> tail;
  std::optional<std::uint32_t> tailSizeField;  // written in place of the tail's size
  std::optional<std::uint32_t> sizeField;      // 9.x: written in place of its one part size
  std::optional<std::uint32_t> partCountField;  // 9.x: written in place of its part count
  std::vector<TestCurve> curves;  // sorted by start

  std::uint32_t pointCount() const {
    std::uint32_t n = 0;
    for (std::uint32_t s : sizes) n += s;
    return n;
  }
  // The record's bits in the presence mask: 1 null, 2 Z, 4 M, 8 IDs, 16 curves, 32 multipatch. A
  // null record has no other bit, and one without points has none, even if Z or M values are set.
  unsigned kinds() const {
    if (null) return 1;
    if (pointCount() == 0) return 0;
    return (zs.empty() ? 0 : 2) | (ms.empty() ? 0 : 4) | (ids.empty() ? 0 : 8) | (curves.empty() ? 0 : 16) |
           (multipatch ? 32 : 0);
  }
};

struct TestLineBlock {
  LineKind kind = LineKind::line;
  Layout layout = Layout::v9x;
  bool firstPointBased = true;
  std::int64_t baseX = 0, baseY = 0;
  std::vector<TestRecord> records;
  // Modes of the part coders (V2 takes offset only).
  TestNumlen partCounts, partSizes{32, false};
  TestNumlen points{32, true, 0}, zs{64, true, 0}, partTypes, ids;
  TestNumlen mantissas{64, true, 0}, exponents{32, true, 0};
  std::optional<std::uint64_t> totalPointsField;  // written in place of the block's points
  std::optional<std::uint64_t> totalPartsField;   // written in place of the block's parts
  // Filled by build: where each record starts.
  std::vector<std::size_t> offsets;

  bool wide() const { return kind == LineKind::line64 || kind == LineKind::sepLine64 || kind == LineKind::bbLine64; }
  bool separated() const { return kind != LineKind::line && kind != LineKind::line64; }
  bool withBox() const { return kind == LineKind::bbLine || kind == LineKind::bbLine64; }

  // Writes the block twice from the same fields. The first pass collects classes, freeze fixes the
  // leaves, and the second pass can then list them in the headers that precede the values.
  // Clearing keeps the classes of an earlier build out of the tables.
  Bytes build() {
    points.width = wide() ? 64 : 32;
    if (layout == Layout::v2) partCounts.offset = partSizes.offset = true;
    for (TestNumlen* c : {&partCounts, &partSizes, &points, &zs, &partTypes, &ids, &mantissas, &exponents}) {
      c->classes.clear();
      c->symbols.clear();
      c->nulls = c->frozen = false;
    }
    write();  // the first pass finds each coder's classes
    for (TestNumlen* c : {&partCounts, &partSizes, &points, &zs, &partTypes, &ids, &mantissas, &exponents}) c->freeze();
    return write();
  }

 private:
  static void putRaw(BitPacker& out, const void* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out.bits(static_cast<const std::uint8_t*>(bytes)[i], 8);
  }

  Bytes write() {
    const bool v9x = layout == Layout::v9x;
    const std::size_t rows = records.size();
    bool someNulls = false, singlePart = true;
    unsigned present = 0;
    std::uint64_t totalPoints = 0, totalParts = 0, maxPoints = 0, maxParts = 0;
    for (const TestRecord& r : records) {
      present |= r.kinds();
      if (r.null) {
        someNulls = true;
        continue;
      }
      const std::uint64_t n = r.pointCount();
      // A 9.x record without points has no parts; in V2 it still has one, of size 0. A single
      // record with two parts clears singlePart, and part counts are then written for the block.
      const std::uint64_t p = v9x ? (n > 0 ? r.sizes.size() : 0) : std::max<std::size_t>(r.sizes.size(), 1);
      if (p > 1) singlePart = false;
      totalPoints += n;
      totalParts += p;
      maxPoints = std::max(maxPoints, n);
      maxParts = std::max(maxParts, p);
    }
    bool allNull = true;
    for (const TestRecord& r : records) allNull = allNull && r.null;
    BitPacker out;
    // Room for two 16-bit section sums, filled in at the end.
    if (v9x) out.bits(0, 32);
    if (allNull) {
      // Two set bits, nulls present and all null, end the stream; a block without records comes
      // here too. In 9.x the one header byte is its own section sum, so it is copied into the sum
      // field.
      out.bit(1).bit(1).align();
      Bytes bytes = out.bytes();
      if (v9x) bytes[0] = bytes[4];
      return bytes;
    }
    const std::size_t coordinate = wide() ? 8 : 4;
    const std::size_t entry = 4 + (withBox() ? 4 * coordinate : 0);
    // Byte 4 in 9.x, after the sums, and 0 in V2. The table goes out as zeros because the offsets
    // are known only once the records are written.
    const std::size_t tableAt = out.bitCount() / 8;
    if (separated())
      for (std::size_t i = 0; i < 4 + entry * rows; ++i) out.bits(0, 8);
    if (someNulls)
      out.bit(1).bit(0);
    else
      out.bit(0);
    unsigned maskWidth = 0;
    if (v9x) {
      // One mask bit for each kind some record has: nulls and Z give present 3 and a width of 2.
      maskWidth = static_cast<unsigned>(std::popcount(present));
      if (present & 2)
        out.bit(1).bit(0);
      else
        out.bit(0);
      out.bit((present & 4) != 0).bit((present & 8) != 0);
      if (present & 16)
        out.bit(1).varUint5(3);
      else
        out.bit(0);
      out.bit((present & 32) != 0);
    }
    out.bit(0).bit(firstPointBased).bit(singlePart);
    out.bits(std::uint64_t(baseX), wide() ? 64 : 32).bits(std::uint64_t(baseY), wide() ? 64 : 32);
    out.varUint5(totalPointsField.value_or(totalPoints));
    if (!v9x) out.varUint5(maxPoints);
    if (!singlePart) {
      out.varUint5(totalPartsField.value_or(totalParts));
      if (!v9x) out.varUint5(maxParts);
    }
    if (maskWidth > 0) out.bit(0);
    points.header(out, layout);
    if (!singlePart) partCounts.header(out, layout);
    partSizes.header(out, layout);
    // NaN stands for a null M. When there is nothing but NaN, a flag replaces both M coders and
    // the M section is skipped.
    bool allMNull = true;
    for (const TestRecord& r : records)
      for (double m : r.ms) allMNull = allMNull && std::isnan(m);
    if (v9x) {
      if (present & 2) zs.header(out, layout);
      if (present & 4) {
        out.bit(allMNull);
        if (!allMNull) {
          out.bits(15, 4);
          mantissas.header(out, layout);
          exponents.header(out, layout);
        }
      }
      if (present & 32) partTypes.header(out, layout);
      if (present & 8) ids.header(out, layout);
      out.align();
    }
    const std::size_t headerEnd = out.bitCount() / 8;
    // Kinds go in ascending bit value, one bit a record for each kind present; with present 3, a
    // record that has Z writes 0, 1.
    if (maskWidth > 0) {
      unsigned order[6], w = 0;
      for (unsigned k = 1; k <= 32; k <<= 1)
        if (present & k) order[w++] = k;
      for (const TestRecord& r : records)
        for (unsigned j = 0; j < w; ++j) out.bit((r.kinds() & order[j]) != 0);
    }
    // Delta chains start at 0 and run on across records: part sizes 3 and 5 in two records are
    // coded as 3 and 2.
    partCounts.previous = partSizes.previous = partTypes.previous = 0;
    std::uint64_t prevX = std::uint64_t(baseX), prevY = std::uint64_t(baseY);
    offsets.clear();
    std::vector<LineBox> boxes;
    for (const TestRecord& r : records) {
      // The table counts offsets in bytes, so a separated record must begin on one. Otherwise the
      // offset is the byte that holds the record's first bit.
      if (separated()) out.align();
      offsets.push_back(out.bitCount() / 8);
      // Pushed before the early exits so that boxes keeps one entry a record; null and empty
      // records keep the zero box.
      boxes.push_back({0, 0, 0, 0});
      if (!v9x && someNulls) out.bit(r.null);
      if (r.null) continue;
      const std::uint32_t n = r.pointCount();
      if (!v9x) {
        const std::vector<std::uint32_t> sizes = r.sizes.empty() ? std::vector<std::uint32_t>{0} : r.sizes;
        if (!singlePart) partCounts.put(out, std::int64_t(sizes.size()));
        for (std::uint32_t s : sizes) partSizes.put(out, s);
      } else {
        const std::uint32_t p = n > 0 ? static_cast<std::uint32_t>(r.sizes.size()) : 0;
        if (!singlePart) partCounts.put(out, r.partCountField.value_or(p));
        // With part counts written, a count of 0 already marks the record as empty; without them a
        // part size of 0 has to.
        if (n == 0) {
          if (singlePart) partSizes.put(out, 0);
          continue;
        }
        if (r.multipatch) {
          for (std::uint32_t t : r.partTypes) partTypes.put(out, t);
          out.bits(r.tailSizeField.value_or(static_cast<std::uint32_t>(r.tail.size())), 32);
        }
        for (std::uint32_t s : r.sizes) partSizes.put(out, r.sizeField.value_or(s));
        if (!r.curves.empty()) out.varUint5(r.curves.size());
        putRaw(out, r.tail.data(), r.tail.size());
        if (!r.curves.empty()) {
          for (const TestCurve& c : r.curves) out.bits(c.type, 3);
          // The largest start is n - 2, which sets the field's width: 2 points take 1 bit, 10
          // points take 4.
          const std::uint32_t b = n - 2 <= 1 ? 1 : std::bit_width(n - 2);
          for (std::size_t k = 0; k < r.curves.size(); ++k) {
            const TestCurve& c = r.curves[k];
            out.bits(c.start, b);
            // A curve that starts where the one before it ends shares that point, so 16 bytes of
            // end x and y follow instead of 32. This relies on the curves being sorted by start.
            if (k > 0 && c.start == r.curves[k - 1].start + 1)
              putRaw(out, c.ends + 2, 16);
            else
              putRaw(out, c.ends, 32);
            putRaw(out, c.parameters.data(), c.parameters.size());
          }
        }
      }
      if (n == 0) continue;
      // Each record then starts again from the base point; otherwise the differences run on from
      // the last coded point before it.
      if (firstPointBased) prevX = std::uint64_t(baseX), prevY = std::uint64_t(baseY);
      bool any = false;
      LineBox& box = boxes.back();
      for (std::uint32_t i = 0; i < n; ++i) {
        bool coded = true;
        // Curve ends are skipped and do not move prevX and prevY. With a curve at 1 among 4
        // points, points 0 and 3 are coded, the latter as a difference from the former.
        for (const TestCurve& c : r.curves) coded = coded && i != c.start && i != c.start + 1;
        if (!coded) continue;
        const auto& pt = r.points[i];
        if (!pt) {
          points.put(out, std::nullopt);
          points.put(out, std::nullopt);
          continue;
        }
        // Not put, because the base is the previous point, held here for each axis, rather than
        // the coder's mean or previous. The header agrees as long as it says offset mode with mean
        // 0.
        points.putDifference(out, std::uint64_t(pt->first) - prevX);
        points.putDifference(out, std::uint64_t(pt->second) - prevY);
        prevX = std::uint64_t(pt->first);
        prevY = std::uint64_t(pt->second);
        // The first coded point replaces the zero box, which would otherwise pull a bound to 0.
        // Curve ends do not widen the box.
        if (!any) box = {pt->first, pt->second, pt->first, pt->second};
        box = {std::min(box.xmin, pt->first), std::min(box.ymin, pt->second), std::max(box.xmax, pt->first),
               std::max(box.ymax, pt->second)};
        any = true;
      }
    }
    if (v9x) {
      for (const TestRecord& r : records)
        if (r.kinds() & 2)
          for (const auto& z : r.zs) zs.put(out, z);
      if (!allMNull)
        for (const TestRecord& r : records)
          if (r.kinds() & 4)
            for (double m : r.ms) {
              if (std::isnan(m)) {
                mantissas.put(out, std::nullopt);
                continue;
              }
              const auto bits = std::bit_cast<std::uint64_t>(m);
              // The double is split at bit 52, and the upper part keeps the sign with the
              // exponent: 1.0 gives 0 and 1023, -2.0 gives 0 and 3072. A null M has no exponent at
              // all.
              mantissas.put(out, std::int64_t(bits & ((std::uint64_t(1) << 52) - 1)));
              exponents.put(out, std::int64_t(bits >> 52));
            }
      for (const TestRecord& r : records)
        if (r.kinds() & 8)
          for (std::uint32_t id : r.ids) ids.put(out, id);
    }
    out.align();
    Bytes bytes = out.bytes();
    unsigned tableWords = 0;
    if (separated()) {
      auto put = [&](std::size_t at, std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) bytes[at + i] = std::uint8_t(v >> 8 * i);
      };
      put(tableAt, rows, 4);
      for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t at = tableAt + 4 + r * entry;
        put(at, offsets[r], 4);
        if (withBox()) {
          const std::int64_t v[4] = {boxes[r].xmin, boxes[r].ymin, boxes[r].xmax, boxes[r].ymax};
          for (int k = 0; k < 4; ++k) put(at + 4 + k * coordinate, std::uint64_t(v[k]), coordinate);
        }
      }
      // The table is summed as 16-bit little-endian words. An entry has 4, 20 or 36 bytes, so the
      // length is even and the pairs do not run past the end.
      for (std::size_t i = tableAt; i < tableAt + 4 + entry * rows; i += 2) tableWords += bytes[i] | bytes[i + 1] << 8;
    }
    if (v9x) {
      // The header sum joins the table's words with the other header bytes, leaving out the sum
      // fields; the second sum covers the rest. The table has to be filled in before this, and
      // both sums keep their low 16 bits.
      unsigned s1 = tableWords, s2 = 0;
      for (std::size_t i = 4; i < headerEnd; ++i)
        if (!separated() || i >= tableAt + 4 + entry * rows) s1 += bytes[i];
      for (std::size_t i = headerEnd; i < bytes.size(); ++i) s2 += bytes[i];
      bytes[0] = std::uint8_t(s1);
      bytes[1] = std::uint8_t(s1 >> 8);
      bytes[2] = std::uint8_t(s2);
      bytes[3] = std::uint8_t(s2 >> 8);
    }
    return bytes;
  }
};

}  // namespace zefdb::test
