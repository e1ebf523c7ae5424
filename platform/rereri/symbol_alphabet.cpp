#include "platform/rereri/symbol_alphabet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace zefdb {
namespace {

// Stands for the code count where the stream does not give it (V2).
constexpr std::uint64_t kManyCodes = ~std::uint64_t(0);

// A code table of no leaves is a varUint5 0: six zero bits, where any
// other count has a bit set.
bool noLeaves(BitReader& in) {
  if (in.peekBits(6) != 0) return false;
  in.skipBits(6);
  return true;
}

std::uint32_t atomOf(const std::uint8_t* bytes, std::uint32_t atomSize) {
  std::uint32_t atom = 0;
  for (std::uint32_t k = 0; k < atomSize; ++k) atom |= std::uint32_t(bytes[k]) << (8 * k);
  return atom;
}

void checkLeaves(BitReader& in, const HuffmanTable& table, std::size_t entries) {
  for (std::size_t leaf = 0; leaf < table.symbols.size(); ++leaf)
    if (table.symbols[leaf] >= entries)
      stream_fault::leafEntryOutside(in.streamName(), leaf, table.symbols[leaf], entries);
}

}  // namespace

SymbolAlphabet::SymbolAlphabet() : codes_(HuffmanTable{}) {}

void SymbolAlphabet::setEntries(std::uint32_t count) {
  bytes_.clear();
  begin_.clear();
  begin_.reserve(std::size_t(count) + 1);
  begin_.push_back(0);
  longestEntry_ = 0;
}

void SymbolAlphabet::addEntry(const std::uint8_t* bytes, std::size_t length) {
  bytes_.insert(bytes_.end(), bytes, bytes + length);
  begin_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  longestEntry_ = std::max(longestEntry_, length);
}

// The atoms ascend from index 0, the terminator; the V2 all-null stream of
// a null symbol 0 lists the atom 0 twice, once for the null text.
void SymbolAlphabet::checkAtoms(BitReader& in) const {
  if (atomCount_ == 0 || atomOf(bytes_.data(), atomSize_) != 0) stream_fault::terminatorMissing(in.streamName());
  for (std::uint32_t a = 2; a < atomCount_; ++a) {
    const std::uint32_t atom = atomOf(bytes_.data() + begin_[a], atomSize_);
    const std::uint32_t previous = atomOf(bytes_.data() + begin_[a - 1], atomSize_);
    if (atom <= previous) stream_fault::atomsNotAscending(in.streamName(), a, atom, previous);
  }
}

// The leaves hold the atoms themselves: the alphabet is the leaf list, and
// each leaf is given its own position as its symbol.
bool SymbolAlphabet::readSymbolTables9x(BitReader& in, const StringHeader& header) {
  if (noLeaves(in)) return false;
  atomSize_ = header.atomSize;
  HuffmanTable table = codes_.takeTable();
  readHuffmanAtomTable(in, 8 * header.atomSize, table);
  const auto u = static_cast<std::uint32_t>(table.symbols.size());
  setEntries(u);
  const auto terminator = std::find(table.symbols.begin(), table.symbols.end(), 0u);
  if (terminator == table.symbols.end()) stream_fault::terminatorMissing(in.streamName());
  terminator_ = static_cast<std::uint32_t>(terminator - table.symbols.begin());
  for (std::uint32_t p = 0; p < u; ++p) {
    std::uint8_t atom[4];
    for (std::uint32_t k = 0; k < header.atomSize; ++k) atom[k] = static_cast<std::uint8_t>(table.symbols[p] >> (8 * k));
    addEntry(atom, header.atomSize);
    table.symbols[p] = p;
  }
  atomCount_ = u;
  bytes_.resize(bytes_.size() + 8);
  codes_.assign(std::move(table));
  buildFused(header.atoms);
  return true;
}

bool SymbolAlphabet::readSymbolTablesV2(BitReader& in, const StringHeader& header) {
  atomSize_ = header.atomSize;
  HuffmanTable table = codes_.takeTable();
  readHuffmanTable(in, ShapeForm::index, table);
  std::uint32_t entry = 0;
  readDictionary(
      in, header, bytes_,
      [&](std::uint32_t count) {
        begin_.assign(1, 0);
        begin_.reserve(std::size_t(count) + 1);
      },
      [&](std::size_t begin, std::size_t length) {
        if (length != header.atomSize) stream_fault::atomEntryLength(in.streamName(), entry, length / header.atomSize);
        begin_.push_back(static_cast<std::uint32_t>(begin + length));
        ++entry;
      });
  longestEntry_ = header.atomSize;
  atomCount_ = entry;
  checkAtoms(in);
  terminator_ = 0;
  checkLeaves(in, table, atomCount_);
  bytes_.resize(bytes_.size() + 8);
  codes_.assign(std::move(table));
  buildFused(kManyCodes);
  return true;
}

bool SymbolAlphabet::readFrequentWordTables(BitReader& in, const StringHeader& header, Layout layout) {
  const bool v9x = layout == Layout::v9x;
  if (v9x && noLeaves(in)) return false;
  atomSize_ = header.atomSize;
  HuffmanTable table = codes_.takeTable();
  readHuffmanTable(in, v9x ? ShapeForm::flags : ShapeForm::index, table);
  const std::uint32_t alphabetSize = in.getVarUint5();
  const std::uint32_t atomSize = in.getVarUint5();
  if (atomSize != header.atomSize) stream_fault::atomSizeTwice(in.streamName(), atomSize, header.atomSize);
  const std::uint32_t tableAtoms = in.getVarUint5();
  checkLeaves(in, table, alphabetSize);
  const std::size_t leaves = table.symbols.size();
  codes_.assign(std::move(table));
  // Every entry takes a bit or more.
  if (alphabetSize > in.bitsLeft()) stream_fault::truncated(in.streamName(), in.bitPosition(), alphabetSize, in.bitsLeft());

  setEntries(alphabetSize);
  atomCount_ = 0;
  std::uint64_t length = 0, used = 0;  // atoms
  for (std::uint32_t e = 0; e < alphabetSize; ++e) {
    while (in.getBit()) {
      if (used + ++length > tableAtoms) stream_fault::dictionaryAtoms(in.streamName(), used + length, tableAtoms);
    }
    if (used + length > tableAtoms) stream_fault::dictionaryAtoms(in.streamName(), used + length, tableAtoms);
    if (length == 0) stream_fault::alphabetEntryEmpty(in.streamName(), e);
    if (length == 1 && atomCount_ == e) {
      std::uint8_t atom[4];
      const std::uint32_t value = in.getBits(8 * atomSize);
      for (std::uint32_t k = 0; k < atomSize; ++k) atom[k] = static_cast<std::uint8_t>(value >> (8 * k));
      addEntry(atom, atomSize);
      ++atomCount_;
    } else {
      // Spelled by codes of a bit or more, so bounded by the stream.
      if (leaves <= 1) stream_fault::wordsWithoutCodes(in.streamName(), leaves);
      readWord(in, e, length, atomSize);
    }
    used += length;
  }
  if (used != tableAtoms) stream_fault::dictionaryAtoms(in.streamName(), used, tableAtoms);
  checkAtoms(in);
  terminator_ = 0;
  bytes_.resize(bytes_.size() + 8);
  // A code per entry: as many codes as the values' atoms make entries of the
  // alphabet's mean length.
  buildFused(v9x ? std::uint64_t(header.atoms) * alphabetSize / std::max<std::uint64_t>(tableAtoms, 1)
                 : kManyCodes);
  return true;
}

void SymbolAlphabet::readWord(BitReader& in, std::uint32_t entry, std::uint64_t atoms, std::uint32_t atomSize) {
  scratch_.clear();
  for (std::uint64_t k = 0; k < atoms; ++k) {
    const std::uint32_t symbol = codes_.decode(in);
    if (symbol >= atomCount_) stream_fault::wordAtomNotAtom(in.streamName(), entry, symbol, atomCount_);
    const std::uint8_t* atom = bytes_.data() + begin_[symbol];
    scratch_.insert(scratch_.end(), atom, atom + atomSize);
  }
  addEntry(scratch_.data(), scratch_.size());
}

// Each index's first code comes from the lookup (singles_, by the lookup's
// index); its second is the code at the index shifted past the first, which
// holds if it is as short as the bits that are left. Short lookups are
// widened to 8 bits so that two short codes fit; wider costs more to build
// per block than it saves on blocks of 1000 short values.
void SymbolAlphabet::buildFused(std::uint64_t codes) {
  const HuffmanDecoder::Lookup lookup = codes_.lookup();
  const std::size_t lookupSize = lookup.mask + 1;
  const unsigned width = std::max(static_cast<unsigned>(std::countr_one(lookup.mask)), 8u);
  const std::size_t size = std::size_t(1) << width;
  // An entry costs about as much to build as a code to decode: a block of
  // few codes (empty texts, say) takes them one by one.
  if (codes < 2 * (lookupSize + size)) {
    fused_.assign(1, 0);
    fusedMask_ = 0;
    return;
  }
  singles_.resize(lookupSize);
  for (std::size_t j = 0; j < lookupSize; ++j) {
    const HuffmanDecoder::Entry& entry = lookup.entries[j];
    Fused single = 0;
    if (entry.leaf && entry.target == terminator_) {
      single = entry.length | Fused(1) << 16;
    } else if (entry.leaf) {
      const std::uint32_t begin = begin_[entry.target], length = begin_[entry.target + 1] - begin;
      if (length <= kFusedBytes) {
        std::uint64_t bytes;
        std::memcpy(&bytes, bytes_.data() + begin, 8);
        bytes &= (std::uint64_t(1) << 8 * length) - 1;
        single = entry.length | length << 8 | bytes << 24;
      }
    }
    singles_[j] = single;
  }
  fusedMask_ = size - 1;
  fused_.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    Fused f = singles_[i & lookup.mask];
    const unsigned bits = f & 0xFF, length = f >> 8 & 0xFF;
    const Fused second = singles_[(i >> bits) & lookup.mask];
    const unsigned secondBits = second & 0xFF, secondLength = second >> 8 & 0xFF;
    if (bits != 0 && !(f >> 16 & 1) && secondBits != 0 && bits + secondBits <= width &&
        length + secondLength <= kFusedBytes) {
      f = (bits + secondBits) | (length + secondLength) << 8 | (second & Fused(1) << 16) |
          (f >> 24 | second >> 24 << 8 * length) << 24;
      // Short values (two-letter codes) end in the same lookup when the
      // end's code fits too.
      const Fused third = singles_[(i >> (f & 0xFF)) & lookup.mask];
      const unsigned thirdBits = third & 0xFF;
      if (!(f >> 16 & 1) && (third >> 16 & 1) && thirdBits != 0 && (f & 0xFF) + thirdBits <= width)
        f = (f & ~Fused(0xFF)) | ((f & 0xFF) + thirdBits) | Fused(1) << 16;
    }
    fused_[i] = f;
  }
}

// A lookup takes one to three codes from the bits that one refill buffers
// (56 or more until the stream's last bytes); a code past the lookup or
// the stream's end takes the checked decode. With 56 bits buffered, as many
// lookups as the fused width fits 56 times go unchecked: a loop of a fixed
// count leaves the branch predictor nothing to miss. Every code takes a bit
// or more (a table of one leaf aside), so a refill's codes add at most 63
// entries' bytes. ends[v] follows every code, so that a value's end needs
// no branch of its own.
std::size_t SymbolAlphabet::decodeValues(BitReader& in, std::size_t count, ValueBytes& out, std::size_t* ends,
                                         std::uint64_t longestBytes, std::uint64_t totalBytes) const {
  if (count == 0) return 0;
  const HuffmanTable& table = codes_.table();
  if (table.symbols.size() == 1) {
    if (table.symbols[0] != terminator_) stream_fault::valueWithoutEnd(in.streamName(), table.symbols[0]);
    std::fill_n(ends, count, out.size);
    return 0;
  }
  const HuffmanDecoder::Lookup lookup = codes_.lookup();
  const Fused* const fused = fused_.data();
  const std::uint64_t fusedMask = fusedMask_;
  const std::uint8_t* const entries = bytes_.data();
  const std::uint32_t* const begins = begin_.data();
  const std::uint32_t terminator = terminator_;
  const std::size_t room = 63 * std::max<std::size_t>(longestEntry_, 8) + 8;
  std::size_t size = out.size, valueStart = size, longest = 0;
  std::size_t v = 0;
  // One code by its entry.
  auto put = [&](std::uint8_t* to, std::uint32_t symbol) {
    if (symbol == terminator) {
      longest = std::max(longest, size - valueStart);
      ends[v++] = valueStart = size;
      return;
    }
    const std::uint32_t begin = begins[symbol], length = begins[symbol + 1] - begin;
    if (length <= 8)
      std::memcpy(to + size, entries + begin, 8);
    else
      std::memcpy(to + size, entries + begin, length);
    size += length;
  };
  // One lookup at the window; false for a code past the lookup, and when
  // `checked`, for codes past the bits buffered.
  std::uint64_t window;
  unsigned used, buffered;
  auto take = [&](std::uint8_t* to, bool checked) __attribute__((always_inline)) {
    const Fused f = fused[window & fusedMask];
    const unsigned bits = f & 0xFF;
    if (bits != 0) {
      if (checked && used + bits > buffered) return false;
      const std::uint64_t bytes = f >> 24;
      std::memcpy(to + size, &bytes, 8);
      size += f >> 8 & 0xFF;
      window >>= bits;
      used += bits;
      longest = std::max(longest, size - valueStart);
      ends[v] = size;
      const unsigned valueEnds = f >> 16 & 1;
      valueStart = valueEnds ? size : valueStart;
      v += valueEnds;
      return true;
    }
    const HuffmanDecoder::Entry& entry = lookup.at(window);
    if (!entry.leaf || (checked && used + entry.length > buffered)) return false;
    window >>= entry.length;
    used += entry.length;
    put(to, entry.target);
    return true;
  };
  // No lookup takes more bits than the wider of the two.
  const unsigned unchecked = 56 / std::max({std::countr_one(fusedMask), std::countr_one(lookup.mask), 1});
  while (v < count) {
    if (out.bytes.size() < size + room) out.bytes.resize(std::max(size + room, 2 * out.bytes.size()));
    std::uint8_t* const to = out.bytes.data();
    in.refill();
    window = in.window();
    buffered = in.bitsBuffered();
    used = 0;
    if (buffered >= 56) {
      for (unsigned k = 0; k < unchecked && v < count; ++k)
        if (!take(to, false)) break;
    } else {
      while (v < count && take(to, true)) {
      }
    }
    in.skipBitsFast(used);
    if (used == 0) put(to, codes_.decode(in));
    if (size - valueStart > longestBytes)
      stream_fault::longestValueAtoms(in.streamName(), (size - valueStart) / atomSize_, longestBytes / atomSize_);
    if (size - out.size > totalBytes)
      stream_fault::valueAtoms(in.streamName(), (size - out.size) / atomSize_, totalBytes / atomSize_);
  }
  out.size = size;
  return longest;
}

}  // namespace zefdb
