// Every column compressor kind of a container, and how a mini-block of its
// kind decodes into the physical column that formatters convert
// (container/formatters/vek_column.h): INT32 rows (type 2) for NUMLEN32 and
// RLENUMLEN, INT64 rows (type 3) for NUMLEN64 and RLENUMLEN64, pairs of
// INT32 (type 12) for ZIPS, shapes in grid units (type 8) for the line
// kinds (line_reader.h). A kind whose reader is not built yet has no
// decoder; its row adds one when it lands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "container/formatters/vek_column.h"
#include "platform/rereri/bit_reader.h"
#include "platform/rereri/zef_container_reader.h"

namespace zefdb {

using ColumnDecoder = void (*)(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout,
                               zefdb_utils::VekColumn& column);

struct ColumnKind {
  const char* name;  // "NUMLEN32"; the blob kind has no name of its own: "BLOB"
  Guid guid;
  // The physical type name under which the writer glue asks the formatter
  // factory for the formatters of this kind's fields.
  const char16_t* physicalType;
  ColumnDecoder decode;  // null: no reader yet
};

// The kind of a compressor GUID; null when no kind has it.
const ColumnKind* findColumnKind(const Guid& compressorGuid);

// The stream layout of a format version.
inline Layout layoutOf(std::uint32_t version) { return version >= 2304 ? Layout::v9x : Layout::v2; }

}  // namespace zefdb
