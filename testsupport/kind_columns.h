// Columns of every compressor kind that has a reader, as the pipeline hands
// them (one variant a row), and the rows the kind's reader
// (platform/rereri/column_decoders) must give back for them in each layout,
// as texts: the round trip over every kind, the fuzzers' corpus writer and
// the sample job share them. A kind that lands adds one row to the table
// in kind_columns.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Compressor/zeftypes.h"
#include "container/formatters/vek_column.h"
#include "core/variant.h"
#include "platform/rereri/zef_container_reader.h"
#include "platform/win/guid.h"
#include "testsupport/streams.h"

namespace testsupport {

using Cells = std::vector<decore::gis_variant_t>;

struct KindColumn {
  std::string shape;
  Cells cells;
  zefdb_utils::VekParamSet params;  // the defaults, but for what the shape sets
};

struct KindSamples {
  const char* name;  // as the factory and column_decoders name it
  GUID guid;
  std::int32_t valueSize;  // of a physical row, as a container records it
  // The coder's text when it refuses the V2 layout; null when it writes it.
  const char* v2Refusal;
  // Its columns: the first a table's column of a thousand rows with nulls,
  // then the shapes of the kind; with data sets, real columns after them.
  std::vector<KindColumn> (*columns)(bool withDataSets);
  // The rows a column reads back as, one text each ("null" for a null).
  std::vector<std::string> (*expected)(const KindColumn& column, Layout layout);
  // The rows of the decoded column, in the same texts.
  std::vector<std::string> (*decoded)(const zefdb_utils::VekColumn& decoded, const KindColumn& column);
};

// Every kind with a reader, in the factory's order.
std::span<const KindSamples> everyKind();
const KindSamples* kindNamed(const std::string& name);

// The column compressed by the factory's compressor of the kind.
Bytes compressKindColumn(const KindSamples& kind, const KindColumn& column, Layout layout);

// The GUID's 16 bytes as a container stores them.
zefdb::Guid storedGuid(const GUID& guid);

// The rows of a decoded column as texts, by its type: numbers in decimal,
// FLOAT64 exactly (%a), pairs and quads apart by spaces, text entries as
// the hexadecimal bytes before their terminator, date-times in
// milliseconds, shapes as their type, parts and every point's grid
// integers, Z, M and ID (and the bytes of their curves).
std::vector<std::string> rowTexts(const zefdb_utils::VekColumn& column);

}  // namespace testsupport
