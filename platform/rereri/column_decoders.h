// Every column compressor kind of a container, and how a mini-block of its
// kind decodes into the physical column that formatters convert
// (container/formatters/vek_column.h): INT32 rows (type 2) for NUMLEN32 and
// RLENUMLEN, INT64 rows (type 3) for NUMLEN64 and RLENUMLEN64, pairs of
// INT32 (type 12) for ZIPS, four INT32 (type 13: a, b, c, d, an absent
// interval's two null) for RANGE, FLOAT64 rows (type 6) for FIXED and
// DOUBLE, records of seconds and milliseconds (type 9) for DATETIME, text
// entries (type 7: the stored bytes and a terminator of two zero bytes) for
// WORD, RLEWORD and the symbol and frequent-word kinds, blob entries (type
// 11: the stored bytes alone, nulls by their null bytes) for BLOB, shapes
// (type 8) for POINT and POINT64 and, in grid units, for the line kinds
// (line_reader.h). The 9.x-only kinds refuse a V2 stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "container/formatters/vek_column.h"
#include "platform/rereri/bit_reader.h"
#include "platform/rereri/zef_container_reader.h"

namespace zefdb {

using ColumnDecoder = void(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout,
                           zefdb_utils::VekColumn& column);

struct ColumnKind {
  const char* name;  // "NUMLEN32"; the blob kind has no name of its own: "BLOB"
  Guid guid;
  // The physical type name under which the writer glue asks the formatter
  // factory for the formatters of this kind's fields.
  const char16_t* physicalType;
  ColumnDecoder& decode;
};

// The kind of a compressor GUID; null when no kind has it.
const ColumnKind* findColumnKind(const Guid& compressorGuid);

// Every kind.
std::span<const ColumnKind> columnKinds();

// The stream layout of a format version.
inline Layout layoutOf(std::uint32_t version) { return version >= 2304 ? Layout::v9x : Layout::v2; }

}  // namespace zefdb
