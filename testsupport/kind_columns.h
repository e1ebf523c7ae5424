// Columns of every compressor kind, as the pipeline hands them (one variant
// a row), and the rows the kind's reader (platform/rereri/column_decoders)
// must give back for them in each layout, as texts (row_texts.h): the round
// trip over every kind, the fuzzers' corpus writer and the sample job share
// them. The line kinds' rows are in line_kind_columns.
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
#include "testsupport/row_texts.h"
#include "testsupport/streams.h"

namespace testsupport {

using Cells = std::vector<decore::gis_variant_t>;

// The rows of a kind's first column, the same for every kind: the sample
// job writes all first columns into one block.
constexpr std::size_t kTableRows = 1000;
// Real columns are cut into blocks of this many rows; the first is taken.
constexpr std::size_t kBlockRows = 1000;
// The random source of the shapes.
constexpr std::uint64_t kTrial = 1923;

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
  // Its columns: the first a table's column of kTableRows rows with nulls
  // (where the kind takes them), then the shapes of the kind; with data
  // sets, real columns after them.
  std::vector<KindColumn> (*columns)(bool withDataSets);
  // The rows a column reads back as, one text each ("null" for a null).
  std::vector<std::string> (*expected)(const KindColumn& column, Layout layout);
  // The rows of the decoded column, in the same texts.
  std::vector<std::string> (*decoded)(const zefdb_utils::VekColumn& decoded, const KindColumn& column);
};

// Every kind, in the factory's order.
std::span<const KindSamples> everyKind();
const KindSamples* kindNamed(const std::string& name);

// The grid of the shape kinds; degreeGrid: a millionth of a degree from
// (-180, -90), Z in centimetres from -1000.
zefdb_utils::VekParamSet gridParams(double shiftX, double shiftY, double cell, double shiftZ, double cellZ);
zefdb_utils::VekParamSet degreeGrid();

// The column compressed by the factory's compressor of the kind.
Bytes compressKindColumn(const KindSamples& kind, const KindColumn& column, Layout layout);

// The GUID's 16 bytes as a container stores them.
zefdb::Guid storedGuid(const GUID& guid);

}  // namespace testsupport
