// SYMBOL, RLESYMBOL, SEPSYMBOL, FREQWORD, RLEFREQWORD and BLOB streams made
// from a column by the layouts' rules, for the readers' tests: one code
// over the alphabet (a heap tree, stream_builder.h, leaves in alphabet
// order), the null mask raw, the runs and the run-length coder in offset
// mode from mean 0 (word_stream_builder.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/rereri/symbol_reader.h"
#include "platform/rereri/tests/word_stream_builder.h"

namespace zefdb::test {

// The choices a writer has for one stream. The tests fill it by position, so the order of the
// fields matters. repeatBits belongs with V2 alone, because the 9.x header carries no flag for it.
struct SymbolStreamShape {
  SymbolKind kind;
  Layout layout;
  bool repeatBits = false;    // V2 SYMBOL, FREQWORD: a repeat bit before each value
  bool eachOnItsOwn = false;  // RLE kinds with their runs left uncoded
  std::uint32_t atomSize = 2;
  // Written as atomSize bytes, low byte first, in V2 streams; 9.x marks nulls in the mask.
  std::uint32_t nullSymbol = 1;
  // A word of one atom or less is never coded by its index; see wordIndex.
  std::vector<Bytes> words{};  // FREQWORD: the frequent words
  std::uint32_t separator = 32;
};

inline bool isRle(SymbolKind k) { return k == SymbolKind::rleSymbol || k == SymbolKind::rleFreqWord; }
inline bool isFreq(SymbolKind k) { return k == SymbolKind::freqWord || k == SymbolKind::rleFreqWord; }

// Reads atom k with its low byte first, so 41 00 is 0x41. The caller keeps k below the number of
// whole atoms.
inline std::uint32_t atomAt(const Bytes& b, std::size_t k, std::uint32_t atomSize) {
  std::uint32_t atom = 0;
  for (std::uint32_t i = 0; i < atomSize; ++i) atom |= std::uint32_t(b[k * atomSize + i]) << (8 * i);
  return atom;
}

inline void runLengthPrefix(BitPacker& out, const SymbolStreamShape& s, const std::vector<std::uint64_t>& repeats) {
  CoderHeader coder{true, 0, std::nullopt, {}, s.layout == Layout::v2};
  if (s.eachOnItsOwn) {
    // A single leaf takes no bits, so the values carry no run-length codes and each run is one
    // value.
    coder = {false, 0, std::nullopt, {0}, false};
  } else {
    // The map drops duplicates and sorts the classes; their place in that order is their leaf.
    // Repeats of 1 and 0 give the classes 0 and 1.
    std::map<std::uint32_t, std::size_t> uses;
    for (std::uint64_t r : repeats) ++uses[lengthClass(r, 32).cls];
    for (const auto& [cls, n] : uses) coder.classes.push_back(cls);
  }
  coderHeader(out, coder, s.layout);
}

// Builds the same class list from the same repeats as runLengthPrefix, so that leaf numbers agree
// with the header. The two must change together, and r must be one of the repeats or no leaf
// matches.
inline void runLengthCode(BitPacker& out, const SymbolStreamShape& s, const std::vector<std::uint64_t>& repeats,
                          std::uint64_t r) {
  std::map<std::uint32_t, std::size_t> uses;
  for (std::uint64_t x : repeats) ++uses[lengthClass(x, 32).cls];
  CoderHeader coder{true, 0, std::nullopt, {}};
  for (const auto& [cls, n] : uses) coder.classes.push_back(cls);
  const Coded coded = lengthClass(r, 32);
  const auto leaf = std::find(coder.classes.begin(), coder.classes.end(), coded.cls) - coder.classes.begin();
  putCode(out, {static_cast<std::uint32_t>(leaf), coded.remaining, coded.remainingBits}, coder);
}

// The symbol and frequent-word streams. All-null columns take the
// all-null forms.
inline Bytes symbolStream(const std::vector<Value>& column, const SymbolStreamShape& s) {
  const bool v9x = s.layout == Layout::v9x, sep = s.kind == SymbolKind::sepSymbol, freq = isFreq(s.kind);
  const std::uint32_t a = s.atomSize;
  Bytes nullText;
  for (std::uint32_t k = 0; k < a; ++k) nullText.push_back(std::uint8_t(s.nullSymbol >> (8 * k)));
  const bool nulls = std::any_of(column.begin(), column.end(), [](const Value& v) { return !v; });
  // An empty column counts as all null but not as holding nulls; in 9.x it takes the all-null form
  // with an empty mask.
  const bool allNull = std::all_of(column.begin(), column.end(), [](const Value& v) { return !v; });
  // The values coded: 9.x the present ones, V2 nulls as the null text.
  std::vector<Bytes> coded;
  for (const Value& v : column)
    if (v || !v9x) coded.push_back(v ? *v : nullText);
  const bool runs = (isRle(s.kind) && !s.eachOnItsOwn) || s.repeatBits;
  std::vector<std::pair<Bytes, std::uint64_t>> valueRuns;
  for (const Bytes& v : coded) {
    // The second number counts repeats, not the run's length: A A B becomes (A, 1) and (B, 0).
    // Without runs each value stays apart, with 0.
    if (runs && !valueRuns.empty() && valueRuns.back().first == v)
      ++valueRuns.back().second;
    else
      valueRuns.push_back({v, 0});
  }
  std::vector<std::uint64_t> repeats;
  for (const auto& r : valueRuns) repeats.push_back(r.second);

  BitPacker header, values;
  if (v9x && allNull) {
    if (isRle(s.kind)) header.bits(0, 4).varUint5(0);
    header.bit(1).varUint5(a).varUint5(0).bit(0).varUint5(0);
    for (std::size_t i = 0; i < column.size(); ++i) values.bit(1);
    return block9x(header.align().bytes(), values.align().bytes());
  }

  // Atom 0 is always in the alphabet as the terminator, and being the smallest it gets index 0.
  std::set<std::uint32_t> atomSet{0};
  std::uint64_t totalBytes = 0, longest = 0;
  for (const Bytes& v : coded) {
    // A value's length must be a multiple of the atom size, since only whole atoms are coded.
    for (std::size_t k = 0; k < v.size() / a; ++k) atomSet.insert(atomAt(v, k, a));
    totalBytes += v.size();
    longest = std::max<std::uint64_t>(longest, v.size());
  }
  std::vector<Bytes> words = freq ? s.words : std::vector<Bytes>{};
  std::sort(words.begin(), words.end(), keyLess);
  // The words' atoms join the alphabet even if no value spells them, because the table itself
  // spells the words with atom codes.
  for (const Bytes& w : words)
    for (std::size_t k = 0; k < w.size() / a; ++k) atomSet.insert(atomAt(w, k, a));
  const std::vector<std::uint32_t> atoms(atomSet.begin(), atomSet.end());
  const auto u = static_cast<std::uint32_t>(atoms.size() + words.size());
  // Finds the atom by binary search and does not check the hit, so the atom must already be in the
  // set.
  auto atomIndex = [&](std::uint32_t atom) {
    return static_cast<std::uint32_t>(std::lower_bound(atoms.begin(), atoms.end(), atom) - atoms.begin());
  };
  auto code = [&](BitPacker& out, std::uint32_t symbol) { heapCode(out, symbol, u); };
  auto spell = [&](BitPacker& out, const Bytes& piece) {
    for (std::size_t k = 0; k < piece.size() / a; ++k) code(out, atomIndex(atomAt(piece, k, a)));
  };
  auto wordIndex = [&](const Bytes& piece) -> std::optional<std::uint32_t> {
    if (piece.size() <= a) return std::nullopt;
    const auto w = std::find(words.begin(), words.end(), piece);
    if (w == words.end()) return std::nullopt;
    return static_cast<std::uint32_t>(atoms.size() + (w - words.begin()));
  };
  auto encodeValue = [&](BitPacker& out, const Bytes& v) {
    if (freq) {
      // The whole value is tried first, as a word that contains the separator can match only here:
      // the pieces below never hold one.
      if (const auto w = wordIndex(v)) {
        code(out, *w);
      } else {
        Bytes piece;
        // Runs one step past the last atom to flush the last piece; the end test comes first so
        // that no atom is read there. "Aachen Bonn" with both words known gives word, separator,
        // word, and then the terminator.
        for (std::size_t k = 0; k <= v.size() / a; ++k) {
          const bool end = k == v.size() / a;
          if (end || atomAt(v, k, a) == s.separator) {
            if (const auto w = wordIndex(piece))
              code(out, *w);
            else
              spell(out, piece);
            if (!end) code(out, atomIndex(s.separator));
            piece.clear();
          } else {
            piece.insert(piece.end(), v.begin() + k * a, v.begin() + (k + 1) * a);
          }
        }
      }
    } else {
      spell(out, v);
    }
    code(out, 0);
  };

  if (isRle(s.kind)) runLengthPrefix(header, s, repeats);
  if (v9x) {
    // 9.x gives the atoms of all present values, repeats included, where V2 gives the length of
    // the longest value. A, A, B is 3 here and 1 there.
    header.bit(nulls).varUint5(a).varUint5(static_cast<std::uint32_t>(totalBytes / a));
    if (nulls) header.bit(0);  // the mask raw
  } else {
    header.bit(s.repeatBits).varUint5(a).varUint5(static_cast<std::uint32_t>(longest / a)).bit(nulls);
    if (nulls) header.varUint5(s.nullSymbol);
    if (freq) header.bit(0);
  }
  if (freq) {
    const std::uint32_t width = widthOf(u - 1);
    header.varUint5(u).varUint5(width);
    heapShape(header, u, v9x);
    for (std::uint32_t p = 0; p < u; ++p) header.bits(p, width);
    // The table counts the atoms of all its entries: four atoms and the word "AB" make 6.
    std::uint32_t tableAtoms = static_cast<std::uint32_t>(atoms.size());
    for (const Bytes& w : words) tableAtoms += static_cast<std::uint32_t>(w.size() / a);
    header.varUint5(u).varUint5(a).varUint5(tableAtoms);
    std::size_t previous = 0;
    for (std::uint32_t atom : atoms) {
      header.ones(1 - previous).bit(0).bits(atom, 8 * a);
      previous = 1;
    }
    for (const Bytes& w : words) {
      // The length is written as its growth in unary, so the sorted words must not get shorter;
      // the subtraction is unsigned and would wrap.
      header.ones(w.size() / a - previous).bit(0);
      spell(header, w);
      previous = w.size() / a;
    }
  } else if (v9x) {
    header.varUint5(u).varUint5(8 * a);
    heapShape(header, u, true);
    for (std::uint32_t atom : atoms) header.bits(atom, 8 * a);
  } else {
    const std::uint32_t width = widthOf(u - 1);
    header.varUint5(u).varUint5(width);
    heapShape(header, u, false);
    for (std::uint32_t p = 0; p < u; ++p) header.bits(p, width);
    header.varUint5(u).varUint5(a).varUint5(u);
    // Sign bit 0, then the growth, 1 for the first atom and 0 after it, then the atom.
    for (std::size_t p = 0; p < atoms.size(); ++p) header.bit(0).varUint5(p == 0 ? 1 : 0).bits(atoms[p], 8 * a);
  }

  // The mask has one bit for each row, null or not, and must come before the first value's code.
  if (v9x && nulls)
    for (const Value& v : column) values.bit(!v);
  std::vector<std::uint32_t> offsets;
  const std::size_t offsetTableBytes = sep ? 4 * (coded.size() + 1) : 0;
  for (const auto& [v, r] : valueRuns) {
    if (sep) {
      values.align();
      // Offsets count from the stream's first byte with the header rounded up to whole bytes. For
      // A, B in 9.x that is 4 + 12 + 10, so value 0 starts at 26.
      const std::size_t headerBytes = (v9x ? 4 : 0) + offsetTableBytes + (header.bitCount() + 7) / 8;
      offsets.push_back(static_cast<std::uint32_t>(headerBytes + values.bitCount() / 8));
    }
    if (s.repeatBits) values.bit(0);
    encodeValue(values, v);
    if (s.repeatBits) values.ones(r);
    if (isRle(s.kind) && !s.eachOnItsOwn) runLengthCode(values, s, repeats, r);
  }
  // The V2 all-null stream ends its repeats with a 0 bit.
  if (!v9x && allNull && s.repeatBits) values.bit(0);

  Bytes table;
  auto u32 = [](Bytes& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
  };
  if (sep) {
    u32(table, static_cast<std::uint32_t>(coded.size()));
    for (std::uint32_t o : offsets) u32(table, o);
  }
  if (v9x) {
    // The block is made with zeros in the table's place, and the table is copied in afterwards,
    // behind the first 4 bytes, without touching the sums.
    Bytes head(offsetTableBytes, 0);
    const Bytes& h = header.align().bytes();
    head.insert(head.end(), h.begin(), h.end());
    Bytes out = block9x(head, values.align().bytes());
    std::copy(table.begin(), table.end(), out.begin() + 4);
    return out;
  }
  // The offsets assume that the values start on a byte; the other kinds run on from the header's
  // last bit.
  if (sep) header.align();
  Bytes out = table;
  const Bytes& body = header.append(values).align().bytes();
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// BLOB streams: raw, or Huffman over a heap tree of the bytes that occur,
// in ascending order; the null mask raw.
inline Bytes blobStream(const std::vector<Value>& column, bool huffman) {
  BitPacker header, values;
  std::uint32_t present = 0, total = 0;
  std::set<std::uint8_t> byteSet;
  for (const Value& v : column) {
    if (!v) continue;
    ++present;
    total += static_cast<std::uint32_t>(v->size());
    byteSet.insert(v->begin(), v->end());
  }
  const bool nulls = present < column.size();
  Bytes table;
  auto u32 = [](Bytes& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
  };
  // Counts the present values, not the rows; with none present the block is this count alone,
  // without a mask.
  u32(table, present);
  if (present == 0) return block9x(table, {});
  const std::vector<std::uint8_t> bytes(byteSet.begin(), byteSet.end());
  const auto u = static_cast<std::uint32_t>(bytes.size());
  header.bit(nulls).bit(huffman).varUint5(total);
  if (nulls) header.bit(0);
  if (huffman) {
    // The bytes ascend, so the last one sets the width. The list is empty if each present value is
    // empty.
    const std::uint32_t width = widthOf(u ? bytes.back() : 0);
    header.varUint5(u).varUint5(width);
    heapShape(header, u, true);
    for (std::uint8_t b : bytes) header.bits(b, width);
  }
  const Bytes head = header.align().bytes();
  if (nulls)
    for (const Value& v : column) values.bit(!v);
  for (const Value& v : column) {
    if (!v) continue;
    values.align();
    u32(table, static_cast<std::uint32_t>(4 + 4 * (present + 1) + head.size() + values.bitCount() / 8));
    // The length goes in groups of 7 bits, lowest first, with the high bit set while more follow:
    // 300 is 172 and then 2.
    for (std::uint32_t n = static_cast<std::uint32_t>(v->size()); ; n >>= 7) {
      values.bits(n >= 128 ? (n & 127) | 128 : n, 8);
      if (n < 128) break;
    }
    for (std::uint8_t b : *v) {
      if (huffman)
        heapCode(values, static_cast<std::uint32_t>(std::lower_bound(bytes.begin(), bytes.end(), b) - bytes.begin()), u);
      else
        values.bits(b, 8);
    }
    // Raw values are filled up to a multiple of 4 bytes, so one of 5 bytes gets 3 zeros.
    if (!huffman)
      for (std::size_t k = v->size(); k % 4 != 0; ++k) values.bits(0, 8);
  }
  Bytes first(4 * (present + 1), 0);
  first.insert(first.end(), head.begin(), head.end());
  Bytes out = block9x(first, values.align().bytes());
  // The table's u16 words join the first sum.
  unsigned s1 = out[0] | out[1] << 8;
  // The block was summed with the table zeroed, so its 16-bit words are added here and the low 16
  // bits kept. The SEPSYMBOL table, by contrast, stays out of the sum.
  for (std::size_t k = 0; k < table.size(); k += 2) s1 += table[k] | table[k + 1] << 8;
  out[0] = std::uint8_t(s1), out[1] = std::uint8_t(s1 >> 8);
  std::copy(table.begin(), table.end(), out.begin() + 4);
  return out;
}

}  // namespace zefdb::test
