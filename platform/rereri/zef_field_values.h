// The values of a container's logical fields, block by block. The field's
// formatter, rebuilt by the formatter factory from its stored GUID and
// parameters (container/formatters), converts the column that the reader of
// the physical field's compressor decodes (column_decoders.h) into a column
// of the field's type, whose rows become variants:
//   INT16                                   short
//   INT32, OID, the INT32 date, INT32 raster int
//   INT64                                   64-bit integer
//   FLOAT32 / FLOAT64                       float / double
//   STRING, text raster                     str_t (the UTF-16 the text holds)
//   DATETIME                                datetime_t
//   GUID, GlobalID                          guid_t
//   BLOB                                    blob_t
//   SHAPE, SHAPE64                          shp_t
// and a null row the null variant.
//
// Before a field is read: its formatter GUID must be known, its parameters
// read whole, the pair of its physical type and formatter must be one of
// the factory's table at the container's version, and its offset must leave
// 4 bytes inside the rows of a column of numbers. A fault throws
// zefdb::CorruptStream naming the field (zef_field_errors.h); an index out
// of range std::out_of_range.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "container/formatters/vek_formatter.h"
#include "core/variant.h"
#include "platform/rereri/zef_container_reader.h"

namespace zefdb {

struct ReleaseFormatter {
  void operator()(zefdb_utils::VekFormatter* formatter) const { formatter->release(); }
};
using FormatterPtr = std::unique_ptr<zefdb_utils::VekFormatter, ReleaseFormatter>;

// The formatter of a logical field, as its stored parameters describe it.
FormatterPtr readFieldFormatter(const ZefMainFile& main, std::size_t logField);

// A block's mini-block of a physical field, decoded; a block without
// records and bytes gives a column without rows.
zefdb_utils::VekColumn decodePhysicalColumn(const ZefMainFile& main, std::size_t physField, std::size_t block);

// The values of a logical field in a block, one per record.
std::vector<decore::gis_variant_t> fieldValues(const ZefMainFile& main, std::size_t logField, std::size_t block);

}  // namespace zefdb
