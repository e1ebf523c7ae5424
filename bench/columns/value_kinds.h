// The measurement of a column kind whose values are not integers (DOUBLE,
// FIXED, DATETIME, RANGE, POINT) over the blocks of a column, as integer_kinds.h
// measures the integer kinds: per block a fresh compressor from the factory
// with the family's parameters and one reused stream, fed through the typed
// array and through a variant column; the reader decoding block after block
// into the family's arrays; and zstd level 3 over the same raw values per
// block (8-byte doubles and date-times, 16-byte ranges, the x and y
// doubles of points). Every speed is in
// MB/s of those raw bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Compressor/zeftypes.h"
#include "bench/columns/integer_kinds.h"
#include "platform/win/guid.h"
#include "testsupport/columns.h"

namespace bench {

template <typename Value>
struct ValueKind {
  const char* name;
  GUID guid;
  zefdb_utils::Layout layout;
  std::function<void(zefdb_utils::VekParamSet&)> setParameters;
};

// What the family's reader does with block i: decode its stream into the
// family's arrays, and check that they hold what the kind keeps of the
// block's values.
struct BlockReader {
  std::function<void(std::size_t block, std::span<const std::uint8_t> stream)> decode;
  std::function<bool(std::size_t block)> check;
};

// The reader of a decoder that fills a value array and a null array, as the
// column decoders do: a block reads back when no value is null and each
// matches the value that went in.
template <typename Out, typename Value>
BlockReader arrayReader(const std::vector<std::vector<Value>>& blocks,
                        std::function<void(std::span<const std::uint8_t>, std::span<Out>, std::span<std::uint8_t>)> decode,
                        std::function<bool(const Out& decoded, const Value& original)> matches) {
  auto values = std::make_shared<std::vector<Out>>(kBlockRows);
  auto nulls = std::make_shared<std::vector<std::uint8_t>>(kBlockRows);
  return {[=, &blocks](std::size_t i, std::span<const std::uint8_t> stream) {
            decode(stream, {values->data(), blocks[i].size()}, {nulls->data(), blocks[i].size()});
          },
          [=, &blocks](std::size_t i) {
            for (std::size_t k = 0; k < blocks[i].size(); ++k)
              if ((*nulls)[k] || !matches((*values)[k], blocks[i][k])) return false;
            return true;
          }};
}

// Compresses every block with `kind`, checks that both forms write the same
// streams and that every block reads back, and times it all in turns with
// zstd. raw gives the bytes of a block as zstd reads them.
template <typename Value>
KindFigures measureValueKind(const ValueKind<Value>& kind, const std::vector<std::vector<Value>>& blocks,
                             const std::function<std::vector<std::uint8_t>(const std::vector<Value>&)>& raw,
                             const BlockReader& reader);

// The blocks of a column, as the pipeline cuts them.
template <typename Value>
std::vector<std::vector<Value>> blocksOf(const std::vector<Value>& values) {
  std::vector<std::vector<Value>> blocks;
  for (std::size_t start = 0; start < values.size(); start += kBlockRows)
    blocks.emplace_back(values.begin() + start, values.begin() + std::min(values.size(), start + kBlockRows));
  return blocks;
}

// The bytes of a block of trivially copyable values, as they lie in memory.
template <typename Value>
std::vector<std::uint8_t> rawBytesOf(const std::vector<Value>& block) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
  return std::vector<std::uint8_t>(bytes, bytes + block.size() * sizeof(Value));
}

// Starts the line of a kind over a column: kind, column, values, blocks,
// raw_bytes and layout.
JsonLine valueLine(const char* kind, const char* column, std::size_t values, const KindFigures& figures,
                   zefdb_utils::Layout layout);

}  // namespace bench
