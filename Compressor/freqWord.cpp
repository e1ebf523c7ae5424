// FREQWORD and RLEFREQWORD. Values, runs, nulls, the run coding, the
// run-length prefix and the frame are those of genString.cpp; the null
// mask, the values part and the all-null stream those of symbol.cpp.
//
// The alphabet: symbols 0 to s - 1 are the atoms in ascending order (the
// terminator atom 0 among them), symbols s and up the frequent words in key
// order. The separator is the atom separatorValue (32, a space, unless set).
// Building it:
//   1. The keys are walked from the longest to the shortest. A key of
//      one atom becomes that atom's weight. A key of one value (or one run)
//      that holds a separator is cut at its separators: every piece of two
//      atoms or more becomes a key of its own (or adds to the equal key),
//      a piece of one atom adds to that atom, every separator to the
//      separator atom, and the key loses that value (run). Pieces are
//      shorter than their key, so the walk reaches them after all they
//      get.
//   2. Each key still weighing something is spelled once (in the table or
//      in the values): its atoms gain 1.
//   3. The words are the keys of more than one value (run); each pass of the
//      pruning builds the code and drops a word of weight f, code length w
//      and spelled length s (its atoms' codes) when s x f < w x f + s; its
//      atoms then gain f - 1. The passes end when none is dropped.
//   The run code is taken when not dearer than the occurrence code.
// A value: its word's code when it is a word; else its pieces between
// separators, each a word's code (two atoms or more) or its atoms' codes,
// with the separator's code between them; then the terminator's code.
//
// 9.x layout:
//   u16        byte sum of the header part
//   u16        byte sum of the values part
//   header part
//     prefix     RLEFREQWORD only: the run-length prefix
//     1 bit      1 when there are nulls
//     varUint5   atomSize
//     varUint5   atoms of all present values, repeats included
//     mask head  with nulls: BitCompressor::write of the null mask
//     table      HuffTree::writeTable, flag form, leaves are alphabet indexes
//     varUint5   alphabet size (atoms and words)
//     varUint5   atomSize
//     varUint5   atoms of the table: one per atom entry, the lengths of the
//                words
//     entries    each: its length change from the entry before (from 1 for
//                the first) in unary, that many 1 bits and a 0; then an
//                atom entry's atom in atomSize x 8 bits (so 1 0 and the
//                atom for the first, 0 and the atom for the others), a
//                word's atoms by their codes
//     zero bits to a byte
//   values part: [the mask's data], the values as in symbol.cpp, zero bits
//   to a byte
// V2 layout (no block header):
//   prefix     RLEFREQWORD only
//   1 bit      FREQWORD: 1 when the values carry repeat bits; else 0
//   varUint5   atomSize
//   varUint5   atoms of the longest value
//   1 bit      1 when there are nulls; then varUint5 nullSymbol
//   1 bit      0
//   table      HuffTree::writeTable, index form
//   then as in 9.x from the alphabet size; the values as in symbol.cpp
//   zero bits to a byte
// Every value null: as symbol.cpp, with the frequent-word forms there.
//
// Example: FREQWORD, 9.x, atomSize 1, the byte strings "ab", "ab", "ab",
// "c". "ab" (3 values) is a word, "c" moves to its atom. Weights: atoms 0
// (the terminator) 4, 'a' 1, 'b' 1, 'c' 1, the word 3. Pruning keeps the
// word: spelled it costs s = 5 bits a value, coded w = 2: 15 >= 6 + 5.
// The header lists the atoms 0, a, b, c (1 0 and 00, then 0 and each
// atom), then the word: length change 1 (1 0), then the codes of a and b.
#include "Compressor/freqWord.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr std::uint32_t kNoWord = 0xFFFFFFFF;

[[noreturn]] void throwSeparatorNoAtom(const char* kind, std::uint32_t separator, std::uint32_t atomSize) {
  decore::str_t message;
  message.format("%s separatorValue %u is no atom of %u bytes: the separator must be below %llu", kind, separator,
                 atomSize, static_cast<unsigned long long>(1) << (8 * atomSize));
  decore::src_location_t(u"Compressor\\genString", __LINE__).raise(message);
}

bool keyLess(const KeyNode* a, const KeyNode* b) {
  return lessByteString({a->length, a->bytes}, {b->length, b->bytes});
}

}  // namespace

void VekGenRleFreqWordCompressor::setMode(Layout) {
  runLengthMode = true;
  repeatMode = true;
}

void VekGenFreqWordCompressor::encodeColumn(Layout layout) {
  if (atomSize < 4 && separatorValue > atomMask()) throwSeparatorNoAtom(kind, separatorValue, atomSize);
  VekGenSymbolCompressor::encodeColumn(layout);
}

// ---------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------

const std::uint8_t* VekGenFreqWordCompressor::nextSeparator(const std::uint8_t* from, const std::uint8_t* to) const {
  if (atomSize == 2) {
    for (; from != to; from += 2) {
      std::uint16_t unit;
      std::memcpy(&unit, from, 2);
      if (unit == separatorValue) break;
    }
    return from;
  }
  const std::uint32_t size = atomSize;
  while (from != to && atomAt(from) != separatorValue) from += size;
  return from;
}

void VekGenFreqWordCompressor::cutAtSeparators(KeyNode* node) {
  const std::uint8_t* const end = node->bytes + node->length;
  const std::uint8_t* stop = nextSeparator(node->bytes, end);
  node->pieces = static_cast<std::uint32_t>(pieces_.size()) + 1;
  if (stop == end) {
    pieces_.push_back({nullptr, node->length, true});
    return;
  }
  const std::uint32_t c1 = node->count == 1 ? 1 : 0;
  const std::uint32_t r1 = node->runs == 1 ? 1 : 0;
  for (const std::uint8_t* piece = node->bytes;;) {
    const auto length = static_cast<std::uint32_t>(stop - piece);
    const KeyNode* key = nullptr;
    if (length > atomSize) {
      const std::uint32_t before = dictionary.size();
      KeyNode* held = dictionary.insert(length, piece, c1, r1, false);
      if (dictionary.size() != before) addToLength(length / atomSize, held);
      key = held;
    } else if (length == atomSize) {
      atoms.add(atomAt(piece), c1, r1);
    }
    pieces_.push_back({key, length, stop == end});
    if (stop == end) break;
    atoms.add(separatorValue, c1, r1);
    piece = stop + atomSize;
    stop = nextSeparator(piece, end);
  }
  node->count -= c1;
  node->runs -= r1;
}

void VekGenFreqWordCompressor::addToLength(std::uint32_t atomsLong, KeyNode* node) {
  lengthLinks_.push_back({node, 0});
  const auto at = static_cast<std::uint32_t>(lengthLinks_.size());
  if (lengthTails_[atomsLong] != 0)
    lengthLinks_[lengthTails_[atomsLong] - 1].next = at;
  else
    lengthHeads_[atomsLong] = at;
  lengthTails_[atomsLong] = at;
}

void VekGenFreqWordCompressor::splitRareKeys() {
  const std::span<KeyNode* const> keys = dictionary.inArrivalOrder();
  lengthHeads_.assign(maxAtoms + 1, 0);
  lengthTails_.assign(maxAtoms + 1, 0);
  lengthLinks_.clear();
  lengthLinks_.reserve(3 * std::size_t(keys.size()));
  for (KeyNode* node : keys) addToLength(node->length / atomSize, node);
  // Pieces add keys: about as many again as the values have.
  dictionary.reserve(2 * std::size_t(keys.size()) + 16);
  pieces_.clear();
  pieces_.reserve(2 * std::size_t(keys.size()));
  for (std::uint32_t atomsLong = maxAtoms + 1; atomsLong-- > 0;) {
    // Pieces go only to shorter groups, so that this one stays as it is.
    for (std::uint32_t link = lengthHeads_[atomsLong]; link != 0; link = lengthLinks_[link - 1].next) {
      KeyNode* const node = lengthLinks_[link - 1].node;
      if (atomsLong == 1) {
        atoms.add(atomAt(node->bytes), node->count, node->runs);
        node->count = node->runs = 0;
        continue;
      }
      if (node->count == 1 || node->runs == 1) cutAtSeparators(node);
      // Its weights are final now (only longer keys add to it): spelled
      // once while its bytes are at hand.
      if (node->count == 0 && node->runs == 0) continue;
      const std::uint32_t c = node->count != 0, r = node->runs != 0;
      forEachAtom(node->bytes, node->bytes + node->length, [&](std::uint32_t atom) { atoms.add(atom, c, r); });
    }
  }
}

std::uint32_t VekGenFreqWordCompressor::spelledBitsOf(const KeyNode* word, const std::uint32_t* codes) const {
  std::uint32_t bits = 0;
  forEachAtom(word->bytes, word->bytes + word->length,
              [&](std::uint32_t atom) { bits += codes[atoms.symbolOf(atom)] >> 24; });
  return bits;
}

std::uint32_t VekGenFreqWordCompressor::pruneWords(HuffTree& tree, WordCode& list) {
  list.spelledBits.resize(list.words.size());
  for (;;) {
    const auto n = static_cast<std::uint32_t>(list.words.size());
    const std::uint32_t cost = tree.build(list.weights.data(), static_cast<int>(symbolCount + n));
    const std::uint32_t* codes = tree.getCodes();
    std::uint32_t kept = 0;
    for (std::uint32_t j = 0; j < n; ++j) {
      KeyNode* word = list.words[j];
      const std::int64_t f = list.weights[symbolCount + j];
      const std::int64_t w = codes[symbolCount + j] >> 24;
      const std::uint32_t s = spelledBitsOf(word, codes);
      if (s * f < w * f + s) {
        forEachAtom(word->bytes, word->bytes + word->length, [&](std::uint32_t atom) {
          list.weights[atoms.symbolOf(atom)] += static_cast<std::uint32_t>(f - 1);
        });
        continue;
      }
      list.weights[symbolCount + kept] = static_cast<std::uint32_t>(f);
      list.words[kept] = word;
      list.spelledBits[kept] = s;
      ++kept;
    }
    if (kept == n) return cost;
    list.words.resize(kept);
    list.weights.resize(symbolCount + kept);
    list.spelledBits.resize(kept);
  }
}

void VekGenFreqWordCompressor::buildCode(Layout layout) {
  atoms.begin(atomSize);
  splitRareKeys();
  // Every atom of every key reached the alphabet above (the cut ones by
  // their pieces and separators): an atom 0 among them is refused there,
  // naming the first key that holds one, before the mask changes the runs.
  if (atoms.holds(0)) refuseZeroAtoms();
  if (masked(layout)) buildNullMask();
  atoms.add(0, valueCount, runCount);

  symbolCount = atoms.size();
  symbols = reinterpret_cast<std::uint32_t*>(codeBuffer.reserve(4 * symbolCount));
  byOccurrences_.weights.assign(symbolCount, 0);
  byRuns_.weights.assign(symbolCount, 0);
  atoms.sort(symbols, byOccurrences_.weights.data(), byRuns_.weights.data());
  // With no run of two values or more every key has as many runs as
  // values, and the cut keeps them so: the run code would be the occurrence
  // code, dearer by the run lengths, so it is not built.
  const std::uint32_t runBits = repeatMode ? runCost(layout) : 0;
  if (repeatMode && runCount == valueCount && runBits != 0) repeatMode = false;
  // The words of both codes in key order, sorted once together; they are
  // few beside the keys.
  std::vector<KeyNode*>& words = byOccurrences_.words;
  words.clear();
  byRuns_.words.clear();
  for (const LengthLink& link : lengthLinks_) {
    KeyNode* const node = link.node;
    node->index = kNoWord;
    if (node->count > 1 || (repeatMode && node->runs > 1)) words.push_back(node);
  }
  std::sort(words.begin(), words.end(), keyLess);
  std::size_t occurring = 0;
  for (KeyNode* word : words) {
    if (repeatMode && word->runs > 1) {
      byRuns_.words.push_back(word);
      byRuns_.weights.push_back(word->runs);
    }
    if (word->count > 1) {
      words[occurring++] = word;
      byOccurrences_.weights.push_back(word->count);
    }
  }
  words.resize(occurring);

  const TableForm form = headerTableForm(layout);
  costBits = pruneWords(byOccurrences, byOccurrences_) + byOccurrences.getTableCost(form, 0);
  currentCode = &byOccurrences;
  chosen_ = &byOccurrences_;
  if (repeatMode) {
    const std::uint32_t runCoded = pruneWords(byRuns, byRuns_) + byRuns.getTableCost(form, 0) + runBits;
    if (costBits < runCoded) {
      repeatMode = false;
    } else {
      costBits = runCoded;
      currentCode = &byRuns;
      chosen_ = &byRuns_;
    }
  }

  std::fill(std::begin(wordFilter_), std::end(wordFilter_), 0);
  dictionaryAtoms_ = symbolCount;
  for (std::uint32_t j = 0; j < chosen_->words.size(); ++j) {
    KeyNode* word = chosen_->words[j];
    word->index = symbolCount + j;
    const std::uint32_t bit = filterBit(word->length, word->bytes);
    wordFilter_[bit >> 6] |= std::uint64_t(1) << (bit & 63);
    dictionaryAtoms_ += word->length / atomSize;
  }
  atoms.setCodes(currentCode->getCodes());
}

// The atom entries, the words spelled by their atoms' codes and the unary
// length changes.
std::uint32_t VekGenFreqWordCompressor::estimateBits(Layout) {
  std::uint32_t bits = (8 * atomSize + 1) * symbolCount + 1 + 96;
  std::uint32_t previous = 1;
  for (std::uint32_t j = 0; j < chosen_->words.size(); ++j) {
    const std::uint32_t length = chosen_->words[j]->length / atomSize;
    bits += chosen_->spelledBits[j] + length - previous + 1;
    previous = length;
  }
  return bits;
}

// ---------------------------------------------------------------------------
// Stream
// ---------------------------------------------------------------------------

void VekGenFreqWordCompressor::writeHeader(Layout layout) {
  writeHeaderStart(layout);
  if (layout == Layout::v2) stream->putBit(0);
  currentCode->writeTable(stream, headerTableForm(layout));
  stream->putVarUint5(static_cast<std::uint32_t>(chosen_->words.size()) + symbolCount);
  stream->putVarUint5(atomSize);
  stream->putVarUint5(dictionaryAtoms_);
  const std::uint32_t atomBits = 8 * atomSize;
  BitBatch table(stream);
  for (std::uint32_t i = 0; i < symbolCount; ++i) {
    if (i == 0)
      table.add(1, 2);
    else
      table.add(0, 1);
    // A 32-bit atom goes as two halves: a batch takes 32 bits at most.
    if (atomBits == 32) {
      table.add(symbols[i] & 0xFFFF, 16);
      table.add(symbols[i] >> 16, 16);
    } else {
      table.add(symbols[i], atomBits);
    }
  }
  std::uint32_t previous = 1;
  for (const KeyNode* word : chosen_->words) {
    const std::uint32_t length = word->length / atomSize;
    std::uint32_t change = length - previous;
    for (; change >= 32; change -= 32) table.add(0xFFFFFFFF, 32);
    table.add((1u << change) - 1, change + 1);
    forEachAtom(word->bytes, word->bytes + word->length,
                [&](std::uint32_t atom) { addCode(table, atoms.codeOf(atom)); });
    previous = length;
  }
  table.flush();
}

template <typename Out>
void VekGenFreqWordCompressor::spellValue(const KeyNode* node, Out& out, const ValueCodes& c) const {
  // Inlined: a call per piece would cost as much as its atoms.
  const auto spell = [&](const std::uint8_t* from, const std::uint8_t* to) __attribute__((always_inline)) {
    if (c.direct != nullptr)
      forEachAtom(from, to, [&](std::uint32_t atom) { addCode(out, c.direct[atom]); });
    else
      forEachAtom(from, to, [&](std::uint32_t atom) { addCode(out, atoms.codeOf(atom)); });
  };
  if (node->pieces != 0) {
    const std::uint8_t* at = node->bytes;
    for (const Piece* piece = &pieces_[node->pieces - 1];; ++piece) {
      if (piece->key != nullptr && piece->key->index != kNoWord)
        addCode(out, c.codes[piece->key->index]);
      else
        spell(at, at + piece->length);
      if (piece->last) {
        addCode(out, c.terminator);
        return;
      }
      addCode(out, c.separator);
      at += piece->length + atomSize;
    }
  }
  // A frequent key that is no word: its pieces are found here.
  const std::uint8_t* const end = node->bytes + node->length;
  for (const std::uint8_t* piece = node->bytes;;) {
    const std::uint8_t* const stop = nextSeparator(piece, end);
    const auto length = static_cast<std::uint32_t>(stop - piece);
    // The whole value is no word; a piece is one when the dictionary
    // holds it as a word.
    const bool wholeValue = piece == node->bytes && stop == end;
    const KeyNode* word = nullptr;
    if (c.anyWord && !wholeValue && length > atomSize) {
      const std::uint32_t bit = filterBit(length, piece);
      if ((wordFilter_[bit >> 6] >> (bit & 63) & 1) != 0) word = dictionary.find(length, piece);
    }
    if (word != nullptr && word->index != kNoWord) {
      addCode(out, c.codes[word->index]);
    } else {
      spell(piece, stop);
    }
    if (stop == end) {
      addCode(out, c.terminator);
      return;
    }
    addCode(out, c.separator);
    piece = stop + atomSize;
  }
}

void VekGenFreqWordCompressor::writeValues() {
  ValueCodes c;
  c.codes = currentCode->getCodes();
  // Atoms of up to 2 bytes (UTF-16 texts, the common case): their codes
  // straight from the direct table.
  c.direct = atoms.directCodes();
  c.terminator = atoms.codeOf(0);
  const int separatorSymbol = findSorted(separatorValue, symbols, static_cast<int>(symbolCount));
  c.separator = separatorSymbol >= 0 ? c.codes[separatorSymbol] : 0;
  c.anyWord = !chosen_->words.empty();
  // A word's value inline, so that the loop stays small for columns of
  // codes, which are mostly words.
  writeValuesWith([&](const StringRun& run, auto& out) {
    const KeyNode* node = run.key;
    if (node->index != kNoWord) {
      addCode(out, c.codes[node->index]);
      addCode(out, c.terminator);
      return;
    }
    spellValue(node, out, c);
  });
}

}  // namespace zefdb_utils
