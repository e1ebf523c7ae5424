// Reads WORD and RLEWORD column streams (layout comment of Compressor/word)
// in the string frame (genstring_reader.h): each value is the Huffman code
// of its entry in a dictionary of the column's distinct values.
//
// After the frame's opening fields: the code table (9.x flag form, V2 index
// form), its leaves carrying entry indexes; varUint5 entry count; varUint5
// atomSize again; varUint5 atoms of all entries; per entry a sign bit and
// the varUint5 change of its length in atoms from the previous entry's (the
// first entry's from 0), then its bytes, 8 bits each. Entries come in key
// order, shorter first, so no length falls.
// 9.x with nulls: entry 0 is the null entry, of no bytes, at the leaf
// position that the opening fields give; when it is the only leaf, the
// column is all null and the dictionary fields are left out.
// V2 with nulls: the null text is an entry like any other.
// Values: per value or per run (the frame's runs), the code of its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/genstring_reader.h"
#include "platform/rereri/hufftree_reader.h"

namespace zefdb {

enum class WordKind { word, rleWord };

struct WordStreamOptions {
  WordKind kind;
  Layout layout;
};

// Decodes a whole WORD or RLEWORD column stream of `valueCount` values (the
// count is not in the stream). Throws CorruptStream on anything but an exact
// stream: sums, padding, counts, atoms and length are checked.
StringColumn decodeWordColumn(std::span<const std::uint8_t> stream, std::size_t valueCount,
                              WordStreamOptions options);

// Decodes WORD or RLEWORD column streams one after another (the blocks of a
// column) into the caller's column, keeping the tables' storage from one
// stream to the next.
class WordColumnDecoder {
 public:
  explicit WordColumnDecoder(WordStreamOptions options);

  // Decodes `stream`, a column of `valueCount` values, into `out` in place
  // of what it held, checked as decodeWordColumn checks it.
  void decode(std::span<const std::uint8_t> stream, std::size_t valueCount, StringColumn& out);

 private:
  // A dictionary entry as the values take it: a null's bytes are not
  // copied.
  struct Entry {
    std::size_t begin;   // in dictionary_
    std::size_t length;  // bytes
    bool null;
  };
  // A run of values of one entry, when the values come in runs.
  struct Run {
    std::uint32_t entry;
    std::size_t count;
  };

  void readDictionary(BitReader& in, const StringHeader& header);
  void checkLeaves(BitReader& in, const HuffmanTable& table, const StringHeader& header);
  void readValues(BitReader& in, std::size_t valueCount);
  void writeColumn(BitReader& in, const StringHeader& header, StringColumn& out) const;
  template <typename EachRun>
  void fillColumn(std::uint64_t total, StringColumn& out, EachRun&& eachRun) const;

  WordStreamOptions options_;
  StringFrameReader frame_;
  HuffmanDecoder codes_;
  std::vector<std::uint8_t> dictionary_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> entryOfValue_;  // per value, when coded so
  std::vector<Run> runs_;                    // otherwise
  bool perValue_ = true;
  std::size_t valueCount_ = 0;
};

}  // namespace zefdb
