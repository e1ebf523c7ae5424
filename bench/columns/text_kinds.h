// What the text families of the column benchmark share (WORD, SYMBOL and
// FREQWORD lines): the real text columns cut into blocks of 1000 rows, each
// held both as the typed text array (as the key-index writer feeds it) and
// as a variant column (as the pipeline's in-memory table does), and the
// line of one kind over one column.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Compressor/zeftypes.h"
#include "core/str.h"
#include "platform/rereri/genstring_reader.h"
#include "platform/rereri/symbol_reader.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"

namespace bench {

constexpr zefdb_utils::Layout kTextLayout = zefdb_utils::Layout::v9x;

// Decodes one block's stream of `count` values into the column, in place of
// what it held; made once per line, so that it may keep its storage.
using TextDecoder = std::function<void(std::span<const std::uint8_t> stream, std::size_t count,
                                       zefdb::StringColumn& out)>;

struct TextKind {
  const char* name;
  GUID guid;
  std::function<TextDecoder()> makeDecoder;
};

// The reader of a symbol or frequent-word kind, in the benchmark's layout.
TextDecoder symbolDecoder(zefdb::SymbolKind kind);

// The text's code units and terminator. An empty text is read without
// c_str, which would give it a representation it does not have as built
// (and change what the coders read).
const WCHAR* unitsOf(const decore::str_t& text);

// One block in both forms the compressor reads, and its bytes as stored:
// the UTF-16 code units of its texts, each followed by its zero terminator.
struct TextBlock {
  explicit TextBlock(std::vector<decore::str_t> values);

  std::vector<decore::str_t> texts;
  zefdb_utils::CGenTypeAccessor<decore::str_t> array;
  testsupport::VariantColumn cells;
  std::vector<std::uint8_t> raw;
};

// Blocks of the present texts; a null fails the benchmark.
std::vector<std::unique_ptr<TextBlock>> textBlocksOf(const std::vector<std::optional<std::string>>& values,
                                                     const std::string& what);

// Stops the benchmark unless `decoded` holds the block's texts; `what`
// starts the fault text.
void checkDecoded(const TextBlock& block, const zefdb::StringColumn& decoded, const std::string& what);

// One block by a fresh compressor of the kind into the reused stream, its
// bytes appended to out when given.
void compressTextBlock(const GUID& kind, zefdb_utils::VekBufStream* stream, zefdb_utils::IVekDataAccessor* column,
                       std::vector<std::vector<std::uint8_t>>* out);

// The line of a kind over a column's blocks, each checked through the
// decoder and timed beside zstd level 3 on the same raw bytes:
//   kind, column, layout, values, blocks, raw_bytes
//   bytes, mbps, variant_mbps, decode_mbps
//   zstd_bytes, zstd_mbps, zstd_decode_mbps
void benchTextKind(const TextKind& kind, const testsupport::DataColumn& source,
                   const std::vector<std::unique_ptr<TextBlock>>& blocks, std::size_t valueCount);

// Every kind over every real text column.
void benchTextKinds(std::span<const TextKind> kinds);

}  // namespace bench
