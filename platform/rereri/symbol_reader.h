// Reads SYMBOL, RLESYMBOL, SEPSYMBOL, FREQWORD and RLEFREQWORD column
// streams (the layout comment of the symbol and frequent-word coders) in the
// string frame (genstring_reader.h), their tables and values as
// symbol_alphabet.h reads them.
//
// 9.x: [run-length prefix] null flag; atomSize; atoms of all values; [nulls:
// the null mask's mode part, bit_vector_reader.h]; the tables; zero bits to
// a byte | [nulls: the mask's data, bit set = null]; the present values;
// zero bits to a byte. The all-null stream: the null flag, atoms 0, the
// mask, a code table of no leaves (varUint5 0), then the mask's data; its
// run-length prefix is 0, 0, 0, 0, varUint5 0.
// V2: [run-length prefix] repeat flag; atomSize; longest value's atoms; null
// flag [null symbol]; [frequent-word classes: a 0 bit]; the tables; values.
// The all-null stream is of this form, every value the null text; with the
// repeat flag a 0 bit follows the last repeat.
// SEPSYMBOL: the offset table first (after the block header in 9.x): u32
// value count, then per value the u32 byte offset of its first code from
// the stream's first byte; little-endian. The flag bit is 0, and 9.x takes
// no nulls. Every value starts on a byte boundary. The 9.x header sum was
// taken while the offset table was still zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/genstring_reader.h"
#include "platform/rereri/symbol_alphabet.h"

namespace zefdb {

enum class SymbolKind { symbol, rleSymbol, sepSymbol, freqWord, rleFreqWord };

struct SymbolStreamOptions {
  SymbolKind kind;
  Layout layout;
};

// Decodes a whole column stream of `valueCount` values (the count is not in
// the stream, but in SEPSYMBOL's offset table, which must agree). Texts come
// back as their UTF-16 units, byte strings as stored; V2 values equal to
// the null text read as null. Throws CorruptStream on anything but an exact
// stream: sums, padding, offsets, counts, atoms and length are checked.
StringColumn decodeSymbolColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                                SymbolStreamOptions options);

// Decodes streams of one kind one after another (the blocks of a column),
// keeping the tables' storage from one stream to the next.
class SymbolColumnDecoder {
 public:
  explicit SymbolColumnDecoder(SymbolStreamOptions options);

  // Decodes `stream` into `out` in place of what it held, checked as
  // decodeSymbolColumn checks it.
  void decode(std::span<const std::uint8_t> stream, std::size_t valueCount, StringColumn& out);

 private:
  void readPresent(BitReader& in, const StringHeader& header, std::size_t present, ValueBytes& values);
  void writeColumn(const StringHeader& header, std::size_t valueCount, ValueBytes& values, StringColumn& out);

  SymbolStreamOptions options_;
  StringFrameReader frame_;
  SymbolAlphabet alphabet_;
  std::vector<std::uint32_t> offsets_;  // SEPSYMBOL
  std::vector<bool> nulls_;             // 9.x with nulls, per value
  std::vector<std::size_t> ends_;       // per present value
  std::size_t longest_ = 0;             // bytes
};

// A SEPSYMBOL stream read one value at a time through its offset table:
// the tables are read once, each value from its own offset, and only the
// header section's sum is checked. The stream's bytes must outlive this.
class SepSymbolValues {
 public:
  SepSymbolValues(std::span<const std::uint8_t> stream, Layout layout);

  // The values the offset table counts.
  std::size_t size() const { return offsets_.size() - 1; }
  // Value `index` into `bytes`; false for a null (V2: the null text).
  // Throws std::out_of_range for an index past size(), CorruptStream for a
  // value that does not decode.
  bool read(std::size_t index, std::vector<std::uint8_t>& bytes);

 private:
  std::span<const std::uint8_t> stream_;
  Layout layout_;
  StringFrameReader frame_;
  StringHeader header_;
  SymbolAlphabet alphabet_;
  std::vector<std::uint32_t> offsets_;
  std::size_t valuesBegin_ = 0;  // byte
};

}  // namespace zefdb
