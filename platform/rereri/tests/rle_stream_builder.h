// Hand-made number-length coder headers, coded values and RLE streams for
// the readers' tests, over caterpillar tables (stream_builder.h). A code
// names its leaf and gives its remaining bits, so each case spells out its
// bits; codeValues works them out for long columns.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/tests/stream_builder.h"

namespace zefdb::test {

// 0, null flag [9.x: null leaf; V2: null value], mode [mean], 0, then in V2
// the table-form bit, then the table of `classes` (one per leaf). Numbers go
// out as given: a 32-bit coder's mean is passed as its u32 pattern.
struct CoderHeader {
  bool offset = false;
  std::uint64_t mean = 0;
  std::optional<std::uint64_t> nulls;
  std::vector<std::uint32_t> classes;
  bool varSymbols = false;  // V2: writeTableVarSymbols instead of the index form
};

inline void coderHeader(BitPacker& out, const CoderHeader& h, Layout layout) {
  const bool v9x = layout == Layout::v9x;
  out.bit(0).bit(h.nulls.has_value());
  if (h.nulls) out.varUint5(*h.nulls);
  out.bit(h.offset);
  if (h.offset) out.varUint5(h.mean);
  out.bit(0);
  if (!v9x) out.bit(!h.varSymbols);
  const auto u = static_cast<std::uint32_t>(h.classes.size());
  if (h.varSymbols) {
    const unsigned w = u <= 2 ? 1 : std::bit_width(u - 1);
    out.varUint5(u).varUint5(w);
    caterpillarShape(out, u, false);
    for (std::uint32_t p = 0; p < u; ++p) out.bits(p, w);
    out.varUint5(u);
    for (std::uint32_t s : h.classes) out.varUint5(s);
    return;
  }
  const std::uint32_t largest = *std::max_element(h.classes.begin(), h.classes.end());
  caterpillarTable(out, h.classes, std::max(1u, unsigned(std::bit_width(largest))), v9x);
}

// Length class and remaining bits of a difference, as the coder defines
// them: p its low bit, s its sign, m = s ? ~d : d, x = m >> 1, L the
// significant bits of x; class 4L + 2s + p, then the low L-1 bits of x.
struct Coded {
  std::uint32_t cls;
  std::uint64_t remaining;
  unsigned remainingBits;
};
inline Coded lengthClass(std::uint64_t d, unsigned width) {
  const std::uint64_t mask = width == 64 ? ~std::uint64_t(0) : 0xFFFFFFFF;
  d &= mask;
  const unsigned p = d & 1, s = (d >> (width - 1)) & 1;
  const std::uint64_t x = ((s ? ~d : d) & mask) >> 1;
  const auto length = static_cast<unsigned>(std::bit_width(x));
  if (length < 2) return {4 * length + 2 * s + p, 0, 0};
  return {4 * length + 2 * s + p, x & ((std::uint64_t(1) << (length - 1)) - 1), length - 1};
}

struct Code {
  std::uint32_t leaf;
  std::uint64_t remaining = 0;
  unsigned remainingBits = 0;
};

inline void putCode(BitPacker& out, Code c, const CoderHeader& h) {
  caterpillarCode(out, c.leaf, static_cast<std::uint32_t>(h.classes.size()));
  out.bits(c.remaining, c.remainingBits);
}

// Run lengths in offset mode from mean 0: class 0 is the entry 0 (length
// 1), class 1 the entry 1 (length 2), class 4 the entry 2 (length 3).
inline const CoderHeader kLengths9x{true, 0, std::nullopt, {0, 1, 4}};
inline const CoderHeader kLengthsV2{true, 0, std::nullopt, {0, 1, 4}, true};
constexpr Code kLength1{0}, kLength2{1}, kLength3{2};

// A 9.x coder over `values` of `width` bits: the header (delta mode, or
// offset mode from `mean`) over a caterpillar table of the classes the
// differences take, the most used first, and each value's code. A null
// (nullopt) is the null leaf, listed last with the null class, and
// leaves the delta base as it is.
struct CodedValues {
  CoderHeader header;
  std::vector<Code> codes;
};
inline CodedValues codeValues(const std::vector<std::optional<std::int64_t>>& values, unsigned width,
                              bool offset = false, std::uint64_t mean = 0) {
  const std::uint32_t nullClass = width == 64 ? 255 : 127;
  std::vector<Coded> coded;
  std::map<std::uint32_t, std::size_t> uses;
  std::uint64_t previous = 0;
  bool nulls = false;
  for (const auto& v : values) {
    if (!v) {
      nulls = true;
      continue;
    }
    coded.push_back(lengthClass(std::uint64_t(*v) - (offset ? mean : previous), width));
    previous = std::uint64_t(*v);
    ++uses[coded.back().cls];
  }
  CodedValues c{{offset, offset ? mean & (width == 64 ? ~std::uint64_t(0) : 0xFFFFFFFF) : 0, std::nullopt, {}}, {}};
  for (const auto& [cls, n] : uses) c.header.classes.push_back(cls);
  std::stable_sort(c.header.classes.begin(), c.header.classes.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return uses[a] > uses[b]; });
  if (nulls) {
    c.header.nulls = c.header.classes.size();
    c.header.classes.push_back(nullClass);
  }
  if (c.header.classes.empty()) c.header.classes.push_back(0);  // no values: a table of one leaf
  std::size_t next = 0;
  for (const auto& v : values) {
    if (!v) {
      c.codes.push_back({static_cast<std::uint32_t>(*c.header.nulls)});
      continue;
    }
    const Coded& d = coded[next++];
    const auto leaf = std::find(c.header.classes.begin(), c.header.classes.end(), d.cls) - c.header.classes.begin();
    c.codes.push_back({static_cast<std::uint32_t>(leaf), d.remaining, d.remainingBits});
  }
  return c;
}

// Run-length coder header, value coder header, then per run its value code
// and its length code; the 9.x block with both byte sums.
struct RleStream {
  Layout layout;
  CoderHeader lengths;
  CoderHeader values;
  std::vector<std::pair<Code, Code>> runs;  // value, length
};

inline Bytes rleStream(const RleStream& s) {
  BitPacker header, body;
  coderHeader(header, s.lengths, s.layout);
  coderHeader(header, s.values, s.layout);
  for (const auto& [value, length] : s.runs) {
    putCode(body, value, s.values);
    putCode(body, length, s.lengths);
  }
  if (s.layout == Layout::v9x) return block9x(header.align().bytes(), body.align().bytes());
  return header.append(body).align().bytes();
}

}  // namespace zefdb::test
