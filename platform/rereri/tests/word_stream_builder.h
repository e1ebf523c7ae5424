// WORD and RLEWORD streams made from a column by the layout's rules, for
// the word reader's tests: the dictionary in key order, one code per entry
// (a heap tree, stream_builder.h, whose leaves go by weight), the runs and
// the run-length coder in offset mode from mean 0. WordParts holds every
// field as it goes into the stream, so that a test can break one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb::test {

using Value = std::optional<Bytes>;  // nullopt for a null

// The UTF-16 code units of a text, low byte first, as the column stores them.
inline Bytes utf16(std::u16string_view text) {
  Bytes bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

struct WordStreamShape {
  Layout layout;
  bool runLengths = false;     // RLEWORD
  bool repeatBits = false;     // V2 WORD: a repeat bit before each value
  bool eachOnItsOwn = false;   // RLEWORD with its runs left uncoded
  std::uint32_t atomSize = 2;
  std::uint32_t nullSymbol = 1;
};

struct WordEntry {
  bool shorter = false;  // sign of the length change
  std::uint32_t change;  // atoms
  Bytes bytes;
};

struct WordRun {
  std::uint32_t leaf;
  std::uint64_t repeats;
};

struct WordParts {
  WordStreamShape shape;
  std::optional<CoderHeader> runLengthCoder;  // offset mode: the classes of the repeats
  bool nulls = false;
  std::uint32_t nullLeaf = 0;  // 9.x
  std::uint32_t atomSize = 2;
  std::uint32_t atoms = 0;     // 9.x: of all values; V2: of the longest
  std::vector<std::uint32_t> leaves;  // entry index per leaf position
  bool dictionary = true;             // 9.x all-null: no dictionary fields
  std::uint32_t entryCount = 0;
  std::uint32_t dictionaryAtomSize = 2;
  std::uint32_t dictionaryAtoms = 0;
  std::vector<WordEntry> entries;
  std::vector<WordRun> runs;  // each value its own run unless runs are coded
};

inline bool keyLess(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

inline std::uint32_t widthOf(std::uint32_t largest) { return largest <= 1 ? 1 : std::bit_width(largest); }

inline WordParts wordParts(const std::vector<Value>& values, const WordStreamShape& shape) {
  const bool v9x = shape.layout == Layout::v9x;
  const bool codedRuns = (shape.runLengths && !shape.eachOnItsOwn) || shape.repeatBits;
  WordParts parts;
  parts.shape = shape;
  parts.atomSize = parts.dictionaryAtomSize = shape.atomSize;

  std::vector<std::pair<Value, std::uint64_t>> runs;  // value, repeats
  for (const Value& v : values) {
    if (!runs.empty() && runs.back().first == v)
      ++runs.back().second;
    else
      runs.push_back({v, 0});
  }
  Bytes nullText;
  for (std::uint32_t k = 0; k < shape.atomSize; ++k) nullText.push_back(std::uint8_t(shape.nullSymbol >> (8 * k)));
  const bool allNull = std::all_of(values.begin(), values.end(), [](const Value& v) { return !v; });
  parts.nulls = std::any_of(values.begin(), values.end(), [](const Value& v) { return !v; });

  // Keys in order; the 9.x null entry is index 0, the key -1 here.
  std::vector<std::optional<Bytes>> keys;
  if (v9x && parts.nulls) keys.push_back(std::nullopt);
  std::vector<Bytes> texts;
  for (const auto& [v, repeats] : runs)
    if (v || !v9x) texts.push_back(v ? *v : nullText);
  std::sort(texts.begin(), texts.end(), keyLess);
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  for (const Bytes& t : texts) keys.push_back(t);
  std::map<Bytes, std::uint32_t> indexOf;
  for (std::uint32_t e = 0; e < keys.size(); ++e)
    if (keys[e]) indexOf[*keys[e]] = e;
  auto entryOf = [&](const Value& v) -> std::uint32_t {
    if (!v && v9x) return 0;
    return indexOf.at(v ? *v : nullText);
  };

  std::vector<std::uint64_t> weight(keys.size());
  std::uint64_t totalBytes = 0, longest = 0;
  for (const auto& [v, repeats] : runs) {
    weight[entryOf(v)] += codedRuns ? 1 : repeats + 1;
    const std::uint64_t bytes = v ? v->size() : v9x ? 0 : nullText.size();
    totalBytes += bytes * (repeats + 1);
    longest = std::max(longest, bytes);
  }
  parts.atoms = static_cast<std::uint32_t>((v9x ? totalBytes : longest) / shape.atomSize);
  for (std::uint32_t e = 0; e < keys.size(); ++e) parts.leaves.push_back(e);
  std::stable_sort(parts.leaves.begin(), parts.leaves.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return weight[a] > weight[b]; });
  std::vector<std::uint32_t> leafOf(keys.size());
  for (std::uint32_t p = 0; p < parts.leaves.size(); ++p) leafOf[parts.leaves[p]] = p;
  if (v9x && parts.nulls) parts.nullLeaf = leafOf[0];

  parts.dictionary = !(v9x && allNull);
  parts.entryCount = static_cast<std::uint32_t>(keys.size());
  std::uint32_t previous = 0;
  for (const auto& key : keys) {
    const auto atoms = static_cast<std::uint32_t>(key ? key->size() / shape.atomSize : 0);
    parts.entries.push_back({atoms < previous, atoms < previous ? previous - atoms : atoms - previous,
                             key ? *key : Bytes{}});
    parts.dictionaryAtoms += atoms;
    previous = atoms;
  }

  for (const auto& [v, repeats] : runs) {
    if (codedRuns) {
      parts.runs.push_back({leafOf[entryOf(v)], repeats});
    } else {
      for (std::uint64_t r = 0; r <= repeats; ++r) parts.runs.push_back({leafOf[entryOf(v)], 0});
    }
  }
  if (shape.runLengths) {
    CoderHeader coder{true, 0, std::nullopt, {}, !v9x};
    if (shape.eachOnItsOwn) {
      coder = {false, 0, std::nullopt, {0}, false};
    } else {
      std::map<std::uint32_t, std::size_t> uses;
      for (const WordRun& r : parts.runs) ++uses[lengthClass(r.repeats, 32).cls];
      for (const auto& [cls, n] : uses) coder.classes.push_back(cls);
      std::stable_sort(coder.classes.begin(), coder.classes.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return uses[a] > uses[b]; });
    }
    parts.runLengthCoder = coder;
  }
  return parts;
}

inline Bytes wordStream(const WordParts& p) {
  const bool v9x = p.shape.layout == Layout::v9x;
  BitPacker header, values;
  if (p.runLengthCoder) coderHeader(header, *p.runLengthCoder, p.shape.layout);
  if (v9x) {
    header.bit(p.nulls);
    if (p.nulls) header.varUint5(p.nullLeaf);
    header.varUint5(p.atomSize).varUint5(p.atoms);
  } else {
    header.bit(p.shape.repeatBits).varUint5(p.atomSize).varUint5(p.atoms).bit(p.nulls);
    if (p.nulls) header.varUint5(p.shape.nullSymbol);
  }
  const auto u = static_cast<std::uint32_t>(p.leaves.size());
  const std::uint32_t largest = u ? *std::max_element(p.leaves.begin(), p.leaves.end()) : 0;
  const std::uint32_t width = widthOf(largest);
  header.varUint5(u).varUint5(width);
  heapShape(header, u, v9x);
  for (std::uint32_t e : p.leaves) header.bits(e, width);
  if (p.dictionary) {
    header.varUint5(p.entryCount).varUint5(p.dictionaryAtomSize).varUint5(p.dictionaryAtoms);
    for (const WordEntry& e : p.entries) {
      header.bit(e.shorter).varUint5(e.change);
      for (std::uint8_t b : e.bytes) header.bits(b, 8);
    }
  }

  for (const WordRun& r : p.runs) {
    if (p.shape.repeatBits) values.bit(0);
    heapCode(values, r.leaf, u);
    if (p.shape.repeatBits) values.ones(r.repeats);
    if (p.runLengthCoder && !p.shape.eachOnItsOwn) {
      const Coded coded = lengthClass(r.repeats, 32);
      const CoderHeader& coder = *p.runLengthCoder;
      const auto leaf = std::find(coder.classes.begin(), coder.classes.end(), coded.cls) - coder.classes.begin();
      putCode(values, {static_cast<std::uint32_t>(leaf), coded.remaining, coded.remainingBits}, coder);
    }
  }
  if (v9x) return block9x(header.align().bytes(), values.align().bytes());
  return header.append(values).align().bytes();
}

inline Bytes wordStream(const std::vector<Value>& values, const WordStreamShape& shape) {
  return wordStream(wordParts(values, shape));
}

}  // namespace zefdb::test
