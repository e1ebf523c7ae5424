// The measurement of an integer column kind (NUMLEN32, RLENUMLEN, ...) over
// the blocks of a column: per block a fresh compressor from the factory and
// one reused stream, as the pipeline runs them, fed through the typed array
// (as the key-index writer feeds it) and through a variant column (as the
// pipeline's in-memory table does); the reader decoding block after block;
// and zstd over the same raw bytes per block: the typed array the compressor
// reads, the values and, when the column has nulls, a flag byte each.
// Every speed is in MB/s of those raw bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "Compressor/zeftypes.h"
#include "bench/columns/bench_support.h"
#include "platform/win/guid.h"

namespace bench {

// Decodes one block's stream into the caller's arrays: each value, and a
// null as 0 with its flag set; sized to the block.
using BlockDecoder = std::function<void(std::span<const std::uint8_t> stream, std::span<std::int64_t> values,
                                        std::span<std::uint8_t> nulls)>;

struct KindFigures {
  std::size_t rawBytes;
  std::size_t bytes;
  double mbps;  // 0 when the typed array cannot hold the column: a 64-bit one carries no null flags
  double variantMbps;
  double decodeMbps;
  std::size_t zstdBytes;
  double zstdMbps;
  double zstdDecodeMbps;
};

// Compresses the column with `kind` in `layout` (default parameters), checks
// that both forms write the same streams and that every block decodes to
// its values (V2: a value equal to the null value of a column with nulls
// reads as null), and times it all in turns with zstd. Int is the width of
// the kind's values.
template <typename Int>
KindFigures measureKind(const char* name, const GUID& kind, zefdb_utils::Layout layout, const BenchColumn& column,
                        const BlockDecoder& decode);

// The keys that every family's line carries: bytes, mbps, decode_mbps,
// zstd_bytes, zstd_mbps, zstd_decode_mbps, and variant_mbps.
void addFigures(JsonLine& line, const KindFigures& figures);

}  // namespace bench
