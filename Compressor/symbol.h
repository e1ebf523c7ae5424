// The symbol coders SYMBOL, RLESYMBOL and SEPSYMBOL (layout in symbol.cpp):
// every value is its atoms' codes and a terminator, under one Huffman code
// over the atoms of the column. The class also holds what the frequent-word
// coders (freqWord.h) take over unchanged: the 9.x null mask, the stream
// frame, the values writer and the all-null stream.
#pragma once

#include <cstdint>
#include <cstring>

#include "Compressor/BitCompressor.h"
#include "Compressor/atomTable.h"
#include "Compressor/genString.h"
#include "Compressor/hufftree.h"

namespace zefdb_utils {

class VekGenSymbolCompressor : public VekGenStringCompressor {
 public:
  // manager: the page source of the dictionary; null for the coder's own.
  explicit VekGenSymbolCompressor(genMemManager* manager = nullptr)
      : VekGenSymbolCompressor(manager, "SYMBOL", false) {}

  // Set for the frequent-word classes, which reuse this class's frame.
  const bool frequentWords;

 protected:
  VekGenSymbolCompressor(genMemManager* manager, const char* kind, bool frequentWords)
      : VekGenStringCompressor(manager, kind), frequentWords(frequentWords) {}

  // Plain: repeat bits in V2 when repeatBit is set, never in 9.x.
  void setMode(Layout layout) override;
  // Refuses what the code cannot carry, then builds the code and writes
  // the stream; nothing is written before the refusals (the build steps
  // refuse values holding the atom 0).
  void encodeColumn(Layout layout) override;
  void writeAllNull(Layout layout) override;

  virtual void buildCode(Layout layout);
  virtual void writeHeader(Layout layout);
  virtual void writeValues();
  // Bits of the stream beside the code's own cost (costBits).
  virtual std::uint32_t estimateBits(Layout layout);

  // In 9.x with nulls: the mask over all values, and from here on runs,
  // runCount and valueCount count the present values only.
  void buildNullMask();
  // The fields before the code table, shared by both header forms.
  void writeHeaderStart(Layout layout);
  void writeStream(Layout layout);
  // Per value: encode(run, out) writes its codes into the batch, the same
  // bits for every value of the run; in separatorMode each value starts on
  // a byte, its offset in the table at the front.
  template <typename Encode>
  void writeValuesWith(Encode&& encode);

  // A code entry (HuffTree) into a batch or a run's code.
  template <typename Out>
  static void addCode(Out& out, std::uint32_t code) {
    out.add(code & 0xFFFFFF, code >> 24);
  }
  std::uint32_t atomMask() const { return atomSize == 4 ? 0xFFFFFFFF : (1u << (8 * atomSize)) - 1; }
  // The atom at p. REQUIRES: 4 bytes readable at p (key copies end in 4
  // spare bytes).
  std::uint32_t atomAt(const std::uint8_t* p) const {
    std::uint32_t atom;
    std::memcpy(&atom, p, 4);
    return atom & atomMask();
  }
  // f(atom) for each atom from `from` to `to`; UTF-16 units, the common
  // case, are read as such, with no mask.
  template <typename F>
  void forEachAtom(const std::uint8_t* from, const std::uint8_t* to, F&& f) const {
    if (atomSize == 2) {
      for (; from != to; from += 2) {
        std::uint16_t unit;
        std::memcpy(&unit, from, 2);
        f(std::uint32_t(unit));
      }
      return;
    }
    const std::uint32_t size = atomSize;
    for (; from != to; from += size) f(atomAt(from));
  }
  bool masked(Layout layout) const { return layout == Layout::v9x && nullCount != 0; }

  BitCompressor nullMask;
  ScratchBuffer maskBits;
  ScratchBuffer offsets;
  HuffTree byOccurrences;
  HuffTree byRuns;
  const HuffTree* currentCode = nullptr;
  // The atom alphabet of the call; the terminator is the atom 0.
  AtomTable atoms;
  std::uint32_t offsetTablePos = 0;
  std::uint32_t symbolCount = 0;
  std::uint32_t* symbols = nullptr;  // ascending, in codeBuffer
  std::uint32_t maskCost = 0;
  std::uint32_t costBits = 0;
  bool separatorMode = false;
  // A value holding the atom 0 would end where it holds it on reading, and
  // a V2 null text of the atom 0 would be the terminator. The refusal names
  // the first row of the key (before buildNullMask changes the runs).
  void refuseZeroAtoms();
  [[noreturn]] void refuseZeroAtomOf(const KeyNode* node);

 private:
  void refuseZeroNullSymbol(Layout layout);
};

class VekGenRleSymbolCompressor final : public VekGenSymbolCompressor {
 public:
  explicit VekGenRleSymbolCompressor(genMemManager* manager = nullptr)
      : VekGenSymbolCompressor(manager, "RLESYMBOL", false) {}

 protected:
  void setMode(Layout layout) override;
};

class VekGenSepSymbolCompressor final : public VekGenSymbolCompressor {
 public:
  explicit VekGenSepSymbolCompressor(genMemManager* manager = nullptr)
      : VekGenSymbolCompressor(manager, "SEPSYMBOL", false) {}

 protected:
  void setMode(Layout layout) override;
};

template <typename Encode>
void VekGenSymbolCompressor::writeValuesWith(Encode&& encode) {
  if (!separatorMode) {
    writeRuns(encode);
    return;
  }
  const std::uint32_t tableBytes = 4 * valueCount + 4;
  auto* table = reinterpret_cast<std::uint32_t*>(offsets.reserve(tableBytes));
  table[0] = valueCount;
  std::uint32_t j = 1;
  const StringRun* const all = runs();
  for (std::uint32_t k = 0; k < runCount; ++k) {
    for (std::uint32_t i = 0; i <= all[k].repeats; ++i) {
      stream->alignToByte();
      table[j++] = stream->getByteLength();
      BitBatch out(stream);
      encode(all[k], out);
      out.flush();
    }
  }
  stream->writeAt(offsetTablePos, offsets.data, tableBytes);
}

}  // namespace zefdb_utils
