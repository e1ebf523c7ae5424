// WORD and RLEWORD. Values, runs, nulls, the run coding, the run-length
// prefix and the frame are those of genString.cpp. The code alphabet is the
// entry table: the dictionary's values in key order (shorter first, then
// unsigned bytes), in 9.x with nulls preceded by the null entry (entry 0,
// length 0, weighted by the null values). The Huffman leaves are entry
// indexes.
//
// 9.x layout:
//   u16        byte sum of the header part
//   u16        byte sum of the values part
//   header part
//     prefix     RLEWORD only: the run-length prefix
//     1 bit      1 when there are nulls; then varUint5: the leaf position
//                of entry 0 (the null entry) in the code table
//     varUint5   atomSize
//     varUint5   atoms of all values, repeats included
//     table      HuffTree::writeTable, flag form, of the entry indexes
//     varUint5   entry count
//     varUint5   atomSize
//     varUint5   atoms of all entries
//     entries    in order, each: 1 bit 0 (the sign), varUint5 its length in
//                atoms less the previous entry's (from 0), then its bytes
//     zero bits to a byte
//   values part, zero bits to a byte:
//     WORD       per value: its entry's code
//     RLEWORD    per run: its entry's code, then its length - 1 coded by
//                the run-length coder; or, when the runs do not pay (the
//                prefix then has the single class 0), per value its code
// V2 layout (no block header):
//   prefix     RLEWORD only: the run-length prefix
//   1 bit      WORD: 1 when the values carry repeat bits; RLEWORD: 0
//   varUint5   atomSize
//   varUint5   atoms of the longest value
//   1 bit      1 when there are nulls; then varUint5 nullSymbol
//   table      HuffTree::writeTable, index form
//   varUint5 entry count, varUint5 atomSize, varUint5 atoms of all entries,
//   entries    as in 9.x (the null text is an ordinary entry)
//   values     per value a code; WORD with repeat bits per run: bit 0, the
//              code, then run length - 1 one-bits; RLEWORD as in 9.x
//   zero bits to a byte
// A single entry has a code of no bits.
//
// Every value null:
//   9.x  [RLEWORD: the run-length coder header 0, 0, 1 (offset), varUint5
//        values - 1 (the mean), 0, one-leaf table]; 1, varUint5 0 (the null
//        entry is leaf 0), varUint5 atomSize, varUint5 0 (no atoms), the
//        one-leaf table varUint5 1, varUint5 1, bit 0. No entries, no
//        values: a reader knows the column is all null by the single leaf
//        being the null entry.
//   V2   [RLEWORD: as in 9.x with the V2 table-form bit 1 after the mean];
//        0, varUint5 atomSize, varUint5 1, 1, varUint5 nullSymbol, the
//        one-leaf table, varUint5 1 (one entry), varUint5 atomSize,
//        varUint5 1, bit 0, varUint5 1, the null text's atomSize bytes.
//
// Example: WORD, 9.x, atomSize 2, the texts "ab", null, "ab", "c". Entries:
// 0 the null entry (1 value), 1 "c" (1), 2 "ab" (2). The code: "ab" 1,
// "c" 00, the null entry 01; leaf list 2, 1, 0, so the null entry is at
// leaf position 2.
//   F5 02 | 0D 00 | 05 A1 18 04 37 06 61 00 08 C6 00 04 61 00 62 00 | 0D
//   header: 1, varUint5 2 (leaf position), varUint5 2 (atomSize), varUint5
//   5 (atoms of all values), table (varUint5 3 leaves, varUint5 width 2,
//   shape 0 1 1 1, leaves 2 1 0 in 2 bits), varUint5 3 entries, varUint5 2,
//   varUint5 3 atoms, entries 0 + varUint5 0 (null), 0 + varUint5 1 + 63 00,
//   0 + varUint5 1 + 61 00 62 00; values: 1, 01, 1, 00.
#include "Compressor/word.h"

namespace zefdb_utils {

void VekGenWordCompressor::setMode(Layout layout) { repeatMode = layout == Layout::v2 && repeatBit != 0; }

void VekGenRleWordCompressor::setMode(Layout) {
  runLengthMode = true;
  repeatMode = true;
}

void VekGenWordCompressor::encodeColumn(Layout layout) {
  buildCode(layout);
  const std::uint64_t estimate = 17 * std::uint64_t(entryCount) + 160 + 8 * std::uint64_t(dictionaryBytes) + costBits;
  writeFrame(layout, static_cast<std::uint32_t>((estimate >> 3) + 20), [&] { writeDictionary(layout); },
             [&] { writeValues(); });
}

// Weights of entry i at i (occurrences) and at entryCount + i (runs).
void VekGenWordCompressor::buildCode(Layout layout) {
  const bool nullEntry = hasNullEntry(layout);
  entryCount = dictionary.size() + nullEntry;
  auto* weights = reinterpret_cast<std::uint32_t*>(codeBuffer.reserve(8 * entryCount));
  std::uint32_t* runWeights = weights + entryCount;
  std::uint32_t i = 0;
  if (nullEntry) {
    weights[0] = nullCount;
    runWeights[0] = nullRuns;
    i = 1;
  }
  dictionaryBytes = 0;
  for (KeyNode* node : dictionary.inOrder()) {
    node->index = i++;
    weights[node->index] = node->count;
    runWeights[node->index] = node->runs;
    dictionaryBytes += node->length;
  }

  const TableForm form = headerTableForm(layout);
  const int symbols = static_cast<int>(entryCount);
  costBits = byOccurrences.build(weights, symbols) + byOccurrences.getTableCost(form, 0);
  currentCode = &byOccurrences;
  if (!repeatMode) return;
  const std::uint32_t runCoded = byRuns.build(runWeights, symbols) + byRuns.getTableCost(form, 0) + runCost(layout);
  if (runCoded < costBits) {
    costBits = runCoded;
    currentCode = &byRuns;
  } else {
    repeatMode = false;
  }
}

void VekGenWordCompressor::writeDictionary(Layout layout) {
  if (runLengthMode) writeRunLengthHeader(layout);
  const bool nulls = nullCount != 0;
  if (layout == Layout::v9x) {
    stream->putBit(nulls);
    if (nulls) stream->putVarUint5(static_cast<std::uint32_t>(currentCode->getLeafPosition(0)));
    stream->putVarUint5(atomSize);
    stream->putVarUint5(totalAtoms);
  } else {
    stream->putBit(repeatMode && !runLengthMode);
    stream->putVarUint5(atomSize);
    stream->putVarUint5(maxAtoms);
    stream->putBit(nulls);
    if (nulls) stream->putVarUint5(nullSymbol);
  }
  currentCode->writeTable(stream, headerTableForm(layout));
  stream->putVarUint5(entryCount);
  stream->putVarUint5(atomSize);
  stream->putVarUint5(dictionaryBytes / atomSize);
  // The null entry: no change of length from 0, no bytes.
  if (hasNullEntry(layout)) {
    stream->putBit(0);
    stream->putVarUint5(0);
  }
  // In key order lengths never fall, so the sign bit is always 0; with a
  // change of length below 32 the bit and the one-group varUint5 are the
  // seven bits change << 1.
  std::uint32_t previousAtoms = 0;
  for (const KeyNode* node : dictionary.inOrder()) {
    const std::uint32_t atoms = node->length / atomSize;
    const std::uint32_t change = atoms - previousAtoms;
    if (change < 32) {
      stream->putBits(change << 1, 7);
    } else {
      stream->putBit(0);
      stream->putVarUint5(change);
    }
    stream->putBytes(node->bytes, node->length);
    previousAtoms = atoms;
  }
}

// A 9.x null run has no node: it takes the null entry's code.
void VekGenWordCompressor::writeValues() {
  const std::uint32_t* codes = currentCode->getCodes();
  writeRuns([&](const StringRun& run, auto& out) {
    const std::uint32_t code = codes[run.key != nullptr ? run.key->index : 0];
    out.add(code & 0xFFFFFF, code >> 24);
  });
}

void VekGenWordCompressor::writeAllNull(Layout layout) {
  writeFrame(
      layout, 40,
      [&] {
        if (runLengthMode) putSingleClassHeader(layout, true, valueCount - 1);
        if (layout == Layout::v9x) {
          stream->putBit(1);
          stream->putVarUint5(0);
          stream->putVarUint5(atomSize);
          stream->putVarUint5(0);
          putOneLeafTable();
          return;
        }
        stream->putBit(0);
        stream->putVarUint5(atomSize);
        stream->putVarUint5(1);
        stream->putBit(1);
        stream->putVarUint5(nullSymbol);
        putOneLeafTable();
        stream->putVarUint5(1);
        stream->putVarUint5(atomSize);
        stream->putVarUint5(1);
        stream->putBit(0);
        stream->putVarUint5(1);
        stream->putBytes(nullText(), atomSize);
      },
      [] {});
}

}  // namespace zefdb_utils
