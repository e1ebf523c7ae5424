// SYMBOL, RLESYMBOL and SEPSYMBOL. Values, runs, nulls, the run coding, the
// run-length prefix and the frame are those of genString.cpp. The code
// alphabet is the atoms of the values in ascending unsigned order (symbol
// index = position), the terminator atom 0 among them; an atom weighs the
// value occurrences (or runs) holding it, once per place it holds it, the
// terminator one per value (or run). A value is the codes of its atoms,
// then the terminator's code.
//
// 9.x layout:
//   u16        byte sum of the header part (SEPSYMBOL: taken while its
//              offset table is still zero, and kept so)
//   u16        byte sum of the values part
//   header part
//     offsets    SEPSYMBOL only: the offset table (below)
//     prefix     RLESYMBOL only: the run-length prefix
//     1 bit      1 when there are nulls
//     varUint5   atomSize
//     varUint5   atoms of all present values, repeats included
//     mask head  with nulls: BitCompressor::write of the null mask
//     table      HuffTree::writeAtomTable: flag-form shape, each leaf's atom
//                in atomSize x 8 bits
//     zero bits to a byte
//   values part
//     mask       with nulls: BitCompressor::writeData, the mask over all
//                values (bit set = null)
//     values     the present values: SYMBOL per value, RLESYMBOL per run
//                and run length (genString.cpp), SEPSYMBOL per value each
//                from a byte boundary
//     zero bits to a byte
// V2 layout (no block header):
//   offsets    SEPSYMBOL only
//   prefix     RLESYMBOL only
//   1 bit      SYMBOL: 1 when the values carry repeat bits; else 0
//   varUint5   atomSize
//   varUint5   atoms of the longest value
//   1 bit      1 when there are nulls; then varUint5 nullSymbol (nulls are
//              the null text, genString.cpp)
//   table      HuffTree::writeTable, index form, leaves are symbol indexes
//   atoms      varUint5 symbols, varUint5 atomSize, varUint5 symbols; then
//              the first atom as 7 bits 2 (0 and varUint5 1) and its
//              atomSize x 8 bits, every further one as 7 bits 0 and its
//              atomSize x 8 bits: the word dictionary form with every entry
//              one atom long
//   values     as in 9.x, SYMBOL with repeat bits per run: bit 0, the value,
//              run length - 1 one-bits
//   zero bits to a byte
// The offset table: u32 value count, then per value its byte offset from
// the start of the stream (block header included), little-endian.
//
// Every value null:
//   9.x  [RLESYMBOL: 0, 0, 0, 0, varUint5 0]; 1, varUint5 atomSize,
//        varUint5 0, BitCompressor::write of a mask of ones, varUint5 0 (a
//        code table of no symbol); zero bits to a byte; the mask's data.
//        SEPSYMBOL refuses.
//   V2   [SEPSYMBOL: the offset table]; [RLESYMBOL: the run-length coder
//        header 0, 0, 1 (offset), varUint5 values - 1, 0, 1, varUint5 1,
//        varUint5 1, 0 (one run of all values); then 0]; SYMBOL 1,
//        SEPSYMBOL 0; varUint5 atomSize, varUint5 1, 1, varUint5
//        nullSymbol; [frequent-word coders: 0]; the table of the symbols 0
//        and 1 (varUint5 2, varUint5 1, 2 bits 1, 2 bits 2, bits 0 and 1);
//        varUint5 2, varUint5 atomSize, varUint5 2, the atom 0 (frequent-
//        word coders: 2 bits 1, its bits, bit 0; the others: 7 bits 2, its
//        bits, 7 bits 0), nullSymbol in atomSize x 8 bits; values: the null
//        atom's code 1 and the terminator's 0 each, SYMBOL as one run with
//        repeat bits and one more 0 bit, RLESYMBOL once, SEPSYMBOL at each
//        value's offset.
//
// Example: SYMBOL, 9.x, atomSize 2, the texts "ab", "a". Weights: 0 (the
// terminator) 2, 'a' 2, 'b' 1; codes 'a' 1, 0 00, 'b' 01; leaf list 'a', 0,
// 'b'.
//   F9 01 | 25 00 | 84 61 80 3C 0C 00 00 40 0C 00 | 25
//   header: 0, varUint5 2, varUint5 3; atom table varUint5 3, varUint5 16,
//   shape 0 1 1 1, atoms 61 00, 00 00, 62 00 (so 0x0061 goes out as the
//   bytes 61 00); values "ab": 1 01 00, "a": 1 00.
// SEPSYMBOL puts 02 00 00 00 1A 00 00 00 1B 00 00 00 in front of the same
// header (the byte sum stays F9 01) and starts each value on a byte: 05 01.
#include "Compressor/symbol.h"

#include <cstring>

#include "core/exception.h"

namespace zefdb_utils {

namespace {

const WCHAR* const kLocation = u"Compressor\\genString";

[[noreturn]] void throwSeparatedNulls(int line) {
  decore::src_location_t(kLocation, line).raise(u"Null values in \"VEK Separated Symbol\" compressor does not supported");
}

[[noreturn]] void throwZeroAtom(const char* kind, std::uint32_t row) {
  decore::str_t message;
  message.format("%s value of row %u holds the atom 0, which the coder writes as the end of a value: "
                 "such values need a coder that stores their bytes",
                 kind, row);
  decore::src_location_t(kLocation, __LINE__).raise(message);
}

[[noreturn]] void throwZeroNullSymbol(const char* kind, std::uint32_t atomSize) {
  decore::str_t message;
  message.format("%s nullSymbol: its low %u bytes, the null text, are the atom 0, which the coder writes as the end "
                 "of a value",
                 kind, atomSize);
  decore::src_location_t(kLocation, __LINE__).raise(message);
}

// The key holds an atom 0: whole words tested lane by lane.
bool holdsZeroAtom(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t atomSize) {
  if (atomSize == 3) {
    for (std::uint32_t at = 0; at < length; at += 3)
      if ((bytes[at] | bytes[at + 1] | bytes[at + 2]) == 0) return true;
    return false;
  }
  const std::uint64_t low = atomSize == 1 ? 0x0101010101010101ull
                            : atomSize == 2 ? 0x0001000100010001ull
                                            : 0x0000000100000001ull;
  const std::uint64_t high = low << (8 * atomSize - 1);
  const auto zeroLane = [&](std::uint64_t x) { return ((x - low) & ~x & high) != 0; };
  std::uint32_t at = 0;
  for (; at + 8 <= length; at += 8) {
    std::uint64_t x;
    std::memcpy(&x, bytes + at, 8);
    if (zeroLane(x)) return true;
  }
  if (at == length) return false;
  // The lanes past the key are made non-zero.
  return zeroLane(loadShortBytes(bytes + at, length - at) | ~std::uint64_t(0) << (8 * (length - at)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Modes and refusals
// ---------------------------------------------------------------------------

void VekGenSymbolCompressor::setMode(Layout layout) { repeatMode = layout == Layout::v2 && repeatBit != 0; }

void VekGenRleSymbolCompressor::setMode(Layout) {
  runLengthMode = true;
  repeatMode = true;
}

void VekGenSepSymbolCompressor::setMode(Layout) {
  separatorMode = true;
  repeatMode = false;
}

void VekGenSymbolCompressor::refuseZeroNullSymbol(Layout layout) {
  if (layout == Layout::v2 && nullCount != 0 && nullSymbol == 0) throwZeroNullSymbol(kind, atomSize);
}

void VekGenSymbolCompressor::refuseZeroAtomOf(const KeyNode* node) {
  std::uint32_t row = 0;
  for (const StringRun* run = runs(); run->key != node; ++run) row += run->repeats + 1;
  throwZeroAtom(kind, row);
}

void VekGenSymbolCompressor::refuseZeroAtoms() {
  for (const KeyNode* node : dictionary.inArrivalOrder())
    if (holdsZeroAtom(node->bytes, node->length, atomSize)) refuseZeroAtomOf(node);
}

void VekGenSymbolCompressor::encodeColumn(Layout layout) {
  if (layout == Layout::v9x && separatorMode && nullCount != 0) throwSeparatedNulls(569);
  refuseZeroNullSymbol(layout);
  struct Release {
    AtomTable& table;
    ~Release() { table.release(); }
  } release{atoms};
  buildCode(layout);
  writeStream(layout);
}

// ---------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------

void VekGenSymbolCompressor::buildNullMask() {
  const std::uint32_t maskBytes = (valueCount + 40) / 8;
  std::uint8_t* mask = maskBits.reserve(maskBytes);
  std::memset(mask, 0, maskBytes);
  auto* words = reinterpret_cast<std::uint32_t*>(mask);
  StringRun* const all = runs();
  std::uint32_t position = 0;
  std::uint32_t kept = 0;
  for (std::uint32_t k = 0; k < runCount; ++k) {
    const StringRun run = all[k];
    if (run.key == nullptr) {
      for (std::uint32_t i = 0; i <= run.repeats; ++i) setBit(words, static_cast<int>(position + i));
    } else {
      all[kept++] = run;
    }
    position += run.repeats + 1;
  }
  maskCost = nullMask.analyse(mask, valueCount);
  runCount -= nullRuns;
  valueCount -= nullCount;
}

// codeBuffer: symbols, occurrence weights, run weights.
void VekGenSymbolCompressor::buildCode(Layout layout) {
  atoms.begin(atomSize);
  // The walk over every atom refuses the atom 0 on its way. The key's
  // weights are held in locals: the table's 32-bit stores would otherwise
  // reload them after every atom.
  for (const KeyNode* node : dictionary.inArrivalOrder()) {
    const std::uint32_t count = node->count, runs = node->runs;
    forEachAtom(node->bytes, node->bytes + node->length, [&](std::uint32_t atom) {
      if (atom == 0) [[unlikely]]
        refuseZeroAtomOf(node);
      atoms.add(atom, count, runs);
    });
  }
  if (masked(layout)) buildNullMask();
  atoms.add(0, valueCount, runCount);

  symbolCount = atoms.size();
  auto* buffer = reinterpret_cast<std::uint32_t*>(codeBuffer.reserve(12 * symbolCount));
  symbols = buffer;
  std::uint32_t* const weights = buffer + symbolCount;
  std::uint32_t* const runWeights = weights + symbolCount;
  atoms.sort(symbols, weights, runWeights);

  const TableForm form = headerTableForm(layout);
  const std::uint32_t symbolBits = layout == Layout::v9x ? 8 * atomSize : 0;
  const int n = static_cast<int>(symbolCount);
  costBits = byOccurrences.build(weights, n) + byOccurrences.getTableCost(form, symbolBits);
  currentCode = &byOccurrences;
  if (repeatMode) {
    const std::uint32_t runCoded = byRuns.build(runWeights, n) + byRuns.getTableCost(form, symbolBits) + runCost(layout);
    if (runCoded < costBits) {
      costBits = runCoded;
      currentCode = &byRuns;
    } else {
      repeatMode = false;
    }
  }
  atoms.setCodes(currentCode->getCodes());
}

std::uint32_t VekGenSymbolCompressor::estimateBits(Layout layout) {
  const std::uint32_t table = layout == Layout::v2 ? (8 * atomSize + 7) * symbolCount + 160 : 0;
  return table + (separatorMode ? 40 * valueCount + 32 : 0);
}

// ---------------------------------------------------------------------------
// Stream
// ---------------------------------------------------------------------------

void VekGenSymbolCompressor::writeStream(Layout layout) {
  const std::uint64_t bits = std::uint64_t(costBits) + (masked(layout) ? maskCost : 0) + estimateBits(layout);
  writeFrame(
      layout, static_cast<std::uint32_t>(bits / 8 + 20),
      [&] {
        if (separatorMode) {
          stream->alignToByte();
          offsetTablePos = stream->getByteLength();
          stream->putZeroBytes(4 * valueCount + 4);
        }
        writeHeader(layout);
      },
      [&] {
        if (masked(layout)) nullMask.writeData(stream);
        writeValues();
      });
}

void VekGenSymbolCompressor::writeHeaderStart(Layout layout) {
  if (runLengthMode) writeRunLengthHeader(layout);
  const bool nulls = nullCount != 0;
  if (layout == Layout::v9x) {
    stream->putBit(nulls);
    stream->putVarUint5(atomSize);
    stream->putVarUint5(totalAtoms);
    if (nulls) nullMask.write(stream);
    return;
  }
  stream->putBit(repeatMode && !runLengthMode);
  stream->putVarUint5(atomSize);
  stream->putVarUint5(maxAtoms);
  stream->putBit(nulls);
  if (nulls) stream->putVarUint5(nullSymbol);
}

void VekGenSymbolCompressor::writeHeader(Layout layout) {
  writeHeaderStart(layout);
  const std::uint32_t atomBits = 8 * atomSize;
  if (layout == Layout::v9x) {
    currentCode->writeAtomTable(stream, symbols, atomBits);
    return;
  }
  currentCode->writeTable(stream, TableForm::index);
  stream->putVarUint5(symbolCount);
  stream->putVarUint5(atomSize);
  stream->putVarUint5(symbolCount);
  BitBatch table(stream);
  for (std::uint32_t i = 0; i < symbolCount; ++i) {
    table.add(i == 0 ? 2 : 0, 7);
    // A 32-bit atom goes as two halves: a batch takes 32 bits at most.
    if (atomBits == 32) {
      table.add(symbols[i] & 0xFFFF, 16);
      table.add(symbols[i] >> 16, 16);
    } else {
      table.add(symbols[i], atomBits);
    }
  }
  table.flush();
}

void VekGenSymbolCompressor::writeValues() {
  const std::uint32_t terminator = atoms.codeOf(0);
  if (atomSize == 2) {
    const std::uint32_t* const units = atoms.directCodes();
    writeValuesWith([&](const StringRun& run, auto& out) {
      const std::uint8_t* p = run.key->bytes;
      for (const std::uint8_t* end = p + run.key->length; p != end; p += 2) {
        std::uint16_t atom;
        std::memcpy(&atom, p, 2);
        addCode(out, units[atom]);
      }
      addCode(out, terminator);
    });
    return;
  }
  writeValuesWith([&](const StringRun& run, auto& out) {
    for (std::uint32_t at = 0; at < run.key->length; at += atomSize) addCode(out, atoms.codeOf(atomAt(run.key->bytes + at)));
    addCode(out, terminator);
  });
}

// ---------------------------------------------------------------------------
// Every value null
// ---------------------------------------------------------------------------

void VekGenSymbolCompressor::writeAllNull(Layout layout) {
  const std::uint32_t atomBits = 8 * atomSize;
  if (layout == Layout::v9x) {
    if (separatorMode) throwSeparatedNulls(1214);
    const std::uint32_t maskBytes = (valueCount + 7) / 8;
    std::uint8_t* mask = maskBits.reserve(maskBytes);
    std::memset(mask, 0xFF, maskBytes);
    maskCost = nullMask.analyse(mask, valueCount);
    writeFrame(
        layout, maskCost / 8 + 40,
        [&] {
          if (runLengthMode) {
            for (int i = 0; i < 4; ++i) stream->putBit(0);
            stream->putVarUint5(0);
          }
          stream->putBit(1);
          stream->putVarUint5(atomSize);
          stream->putVarUint5(0);
          nullMask.write(stream);
          stream->putVarUint5(0);
        },
        [&] { nullMask.writeData(stream); });
    return;
  }

  if (nullSymbol == 0) throwZeroNullSymbol(kind, atomSize);
  if (separatorMode) {
    stream->allocate(5 * valueCount + 44);
    repeatMode = false;
    stream->alignToByte();
    offsetTablePos = stream->getByteLength();
    stream->putZeroBytes(4 * valueCount + 4);
  } else {
    stream->allocate((valueCount + 1) / 8 + 40);
    repeatMode = true;
  }
  if (runLengthMode) {
    putSingleClassHeader(layout, true, valueCount - 1);
    stream->putBit(0);
  } else {
    stream->putBit(repeatMode);
  }
  stream->putVarUint5(atomSize);
  stream->putVarUint5(1);
  stream->putBit(1);
  stream->putVarUint5(nullSymbol);
  if (frequentWords) stream->putBit(0);
  // The code: symbol 0 (the terminator) 0, symbol 1 (the null atom) 1.
  stream->putVarUint5(2);
  stream->putVarUint5(1);
  stream->putBits(1, 2);
  stream->putBits(2, 2);
  stream->putBit(0);
  stream->putBit(1);
  stream->putVarUint5(2);
  stream->putVarUint5(atomSize);
  stream->putVarUint5(2);
  if (frequentWords) {
    stream->putBits(1, 2);
    stream->putBits(0, atomBits);
    stream->putBit(0);
  } else {
    stream->putBits(2, 7);
    stream->putBits(0, atomBits);
    stream->putBits(0, 7);
  }
  stream->putBits(nullSymbol, atomBits);

  if (separatorMode) {
    const std::uint32_t tableBytes = 4 * valueCount + 4;
    auto* table = reinterpret_cast<std::uint32_t*>(offsets.reserve(tableBytes));
    table[0] = valueCount;
    for (std::uint32_t j = 1; j <= valueCount; ++j) {
      stream->alignToByte();
      table[j] = stream->getByteLength();
      stream->putBits(1, 2);
    }
    stream->writeAt(offsetTablePos, offsets.data, tableBytes);
  } else {
    if (!runLengthMode) stream->putBit(0);
    stream->putBits(1, 2);
    if (!runLengthMode) {
      std::uint32_t ones = valueCount - 1;
      for (; ones >= 32; ones -= 32) stream->putDword(0xFFFFFFFF);
      stream->putBits((1u << ones) - 1, ones + 1);
    }
  }
  stream->finish();
}

}  // namespace zefdb_utils
