// Reads the frame that the string coders share around their own tables and
// codes (layout comment of Compressor/genString): WORD and RLEWORD
// (word_reader.h), and the symbol, frequent-word and BLOB coders. A value
// is a byte string read as atoms of atomSize bytes (1 to 4; texts: 2, one
// UTF-16 code unit; GUIDs: the text of their 32 lowercase hexadecimal
// digits); lengths count atoms.
//
// 9.x: block header (two u16 byte sums) | [run-length classes: the
// run-length coder's header, number-length 9.x form] null flag [word
// coders: varUint5 leaf position of the null entry]; varUint5 atomSize;
// varUint5 atoms of all values (repeats counted, nulls none); the coder's
// tables; zero bits to a byte | values; zero bits to a byte.
// V2: [run-length classes: the run-length coder's header, V2 form] repeat
// flag; varUint5 atomSize; varUint5 atoms of the longest value; null flag
// [varUint5 null symbol]; the coder's tables; values; zero bits to a byte.
// A V2 null was written as the one-atom text of the null symbol and reads
// back as null, as does a present value equal to it.
//
// Values, as runs: in the run-length classes, per run its value, then its
// repeats (length - 1) from the run-length coder; in the V2 plain classes
// with the repeat flag, before each value a bit: 1 repeats the previous
// value, 0 says a new one follows; otherwise each value on its own. A
// run-length stream that codes each value on its own carries a run-length
// coder of one code of no bits for 0.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

// A decoded column of texts or byte strings: value i is bytes[ends[i-1] ..
// ends[i]) (from 0 for value 0), empty when it is null. Texts are their
// UTF-16 code units as stored, low byte first, unpaired surrogates included.
struct StringColumn {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> ends;
  std::vector<std::uint8_t> nulls;  // 1 for a null

  std::size_t size() const { return ends.size(); }
  bool isNull(std::size_t i) const { return nulls[i] != 0; }
  std::span<const std::uint8_t> value(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return {bytes.data() + begin, ends[i] - begin};
  }
};

// The fields the coders' headers open with, after the run-length coder.
struct StringHeader {
  bool nulls = false;            // the column held nulls
  std::uint32_t nullLeaf = 0;    // 9.x word coders with nulls: leaf position of the null entry
  bool repeatBits = false;       // V2: a repeat bit precedes each value
  std::uint32_t atomSize = 0;    // bytes, 1 to 4
  std::uint32_t atoms = 0;       // 9.x: of all values; V2: of the longest value
  std::uint32_t nullSymbol = 0;  // V2 with nulls: the atom of the null text

  // V2: whether `bytes` is the null text, the one atom of nullSymbol.
  bool isNullText(std::span<const std::uint8_t> bytes) const;
};

// How the values part places the values.
enum class RunCoding { perValue, repeatBits, runLengths };

// Reads the frame of one stream after another, keeping the run-length
// coder's storage. Per stream: begin at its first byte, readHeader, the
// coder's tables, endHeaders, the values (readRuns, or the coder's own loop
// when coding() is perValue), then end.
class StringFrameReader {
 public:
  // `runLengths`: the stream opens with the run-length coder (RLEWORD,
  // RLESYMBOL, RLEFREQWORD). `emptyRunLengths`: in 9.x that coder may be
  // one without leaves, 0, 0, 0, 0, varUint5 0 (the all-null stream of the
  // symbol and frequent-word classes).
  StringFrameReader(Layout layout, bool runLengths, bool emptyRunLengths = false)
      : layout_(layout), runLengths_(runLengths), emptyRunLengthsAllowed_(emptyRunLengths) {}

  Layout layout() const { return layout_; }
  RunCoding coding() const { return coding_; }
  // The stream's run-length coder is the one without leaves.
  bool runLengthsEmpty() const { return runLengthsEmpty_; }

  // The block header (9.x) and the run-length coder's header.
  void begin(BitReader& in);
  // The opening fields; `nullLeaf`: the word coders' 9.x null leaf position
  // follows the null flag.
  StringHeader readHeader(BitReader& in, bool nullLeaf);
  // `added`: ColumnSections::endHeaders.
  void endHeaders(std::uint16_t added = 0) { sections_->endHeaders(added); }
  // The end of the values; valueCount names them in the fault text.
  void end(std::size_t valueCount) { sections_->end(valueCount); }

  // Reads the values part of `valueCount` values run by run: readValue(in)
  // reads a run's value as the coder codes it and returns what names it,
  // emit(value, first, count) takes values first .. first + count - 1.
  template <typename ReadValue, typename Emit>
  void readRuns(BitReader& in, std::size_t valueCount, ReadValue&& readValue, Emit&& emit);

  // 9.x: checks the atoms of all values, their bytes summed as the writer
  // sums them (in 32 bits, then divided by the atom size).
  static void checkValueAtoms(const BitReader& in, const StringHeader& header, std::uint64_t valueBytes);
  // V2: checks the atoms of the longest value, a null counting as the null
  // text.
  static void checkLongestAtoms(const BitReader& in, const StringHeader& header, std::uint64_t longestBytes);

 private:
  RunCoding runLengthCoding() const;
  std::size_t repeatsAfter(BitReader& in, std::size_t most);

  Layout layout_;
  bool runLengths_;
  bool emptyRunLengthsAllowed_;
  bool runLengthsEmpty_ = false;
  RunCoding coding_ = RunCoding::perValue;
  std::optional<ColumnSections> sections_;
  std::optional<NumlenDecoder> lengths_;
};

// The dictionary form (WORD's entries; the V2 symbol coders' atom table,
// every entry one atom): varUint5 entry count; varUint5 atomSize again;
// varUint5 atoms of all entries; per entry a sign bit (0: lengths never
// fall), the varUint5 growth of its length in atoms over the previous
// entry's (the first's from 0), then its bytes. The bytes go into `bytes` one entry after another;
// onCount(count) comes first, then onEntry(begin, byteLength) per entry.
// Returns the longest entry's atoms. Room for the entries is checked before
// anything is allocated: each takes 7 bits or more, its bytes 8 bits each.
template <typename OnCount, typename OnEntry>
std::uint64_t readDictionary(BitReader& in, const StringHeader& header, std::vector<std::uint8_t>& bytes,
                             OnCount&& onCount, OnEntry&& onEntry) {
  const std::uint32_t entryCount = in.getVarUint5();
  const std::uint32_t atomSize = in.getVarUint5();
  if (atomSize != header.atomSize) stream_fault::atomSizeTwice(in.streamName(), atomSize, header.atomSize);
  const std::uint32_t atoms = in.getVarUint5();
  const std::uint64_t bitsNeeded = 7 * std::uint64_t(entryCount) + 8 * std::uint64_t(atoms) * atomSize;
  if (bitsNeeded > in.bitsLeft()) stream_fault::truncated(in.streamName(), in.bitPosition(), bitsNeeded, in.bitsLeft());

  bytes.resize(std::size_t(atoms) * atomSize);
  onCount(entryCount);
  std::uint64_t length = 0, used = 0, longest = 0;  // atoms
  for (std::uint32_t e = 0; e < entryCount; ++e) {
    if (in.getBit()) stream_fault::entrySignSet(in.streamName(), e);
    length += in.getVarUint5();
    if (used + length > atoms) stream_fault::dictionaryAtoms(in.streamName(), used + length, atoms);
    const std::size_t begin = used * atomSize, byteLength = length * atomSize;
    in.getBytes(bytes.data() + begin, byteLength);
    onEntry(begin, byteLength);
    used += length;
    longest = std::max(longest, length);
  }
  if (used != atoms) stream_fault::dictionaryAtoms(in.streamName(), used, atoms);
  return longest;
}

template <typename ReadValue, typename Emit>
void StringFrameReader::readRuns(BitReader& in, std::size_t valueCount, ReadValue&& readValue, Emit&& emit) {
  for (std::size_t first = 0, run = 0; first < valueCount; ++run) {
    std::size_t count = 1;
    if (coding_ == RunCoding::repeatBits) {
      const std::size_t at = in.bitPosition();
      if (in.getBit()) stream_fault::repeatWithoutValue(in.streamName(), at);
    }
    const auto value = readValue(in);
    if (coding_ == RunCoding::runLengths) {
      const std::optional<std::int64_t> repeats = lengths_->decodeNext(in);
      if (!repeats) stream_fault::runLengthNull(in.streamName(), run);
      const std::uint64_t length = std::uint64_t(static_cast<std::uint32_t>(*repeats)) + 1;
      if (length > valueCount - first) stream_fault::runTooLong(in.streamName(), run, length, valueCount - first);
      count = static_cast<std::size_t>(length);
    } else if (coding_ == RunCoding::repeatBits) {
      count += repeatsAfter(in, valueCount - first - 1);
    }
    emit(value, first, count);
    first += count;
  }
}

}  // namespace zefdb
