// Reads the streams of the line compressors (layout comment of
// Compressor/line): LINE, SEPLINE and BBLINE with 32-bit grid integers in
// both layouts, LINE64, SEPLINE64 and BBLINE64 with 64-bit ones in the 9.x
// layout only.
//
// A block is the all-null block (bits 1, 1), or a header (flags, base
// point, totals, the coder headers of the point differences, part counts,
// part sizes and, 9.x, of the record mask, Z, M, part types and IDs), then
// the records, then (9.x) the Z integers, M values and IDs of all records.
// A record is [null bit], [part count], [part types, tail size], the part
// sizes, [curve count, tail bytes, curve segments], then the differences of
// its coded points, x then y, from the previous coded point or, with
// firstPointBasedOnFlag, from the base point at each record. SEPLINE and
// BBLINE put a record table in front (count, then per record its byte
// offset and, BBLINE, its grid box) and start each record on a byte.
//
// Records come back as the container's physical shape column holds them,
// which the shape formatter turns into coordinates: each coded point as two
// grid integers (x at byte 0, y at byte 8 of the point, as i64), a point
// coded as nulls (9.x) as two integers with all bits set, the two ends of
// each curve segment as the doubles the stream carries, Z values as the
// doubles of their grid integers (NaN for a null), M values as they are.
// Boxes and ranges are left not computed (NaN). The stream gives no shape
// type: records take the caller's general type, and 9.x multipatch records
// that of a multipatch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "container/formatters/vek_column.h"
#include "core/shp.h"
#include "platform/rereri/bit_reader.h"

namespace zefdb {

enum class LineKind { line, sepLine, bbLine, line64, sepLine64, bbLine64 };

struct LineStreamOptions {
  LineKind kind;
  Layout layout;
  // The general type (decore::kShapePolyline, kShapePolygon,
  // kShapeMultipoint or kShapePoint) of the records that are not
  // multipatches; makeShapeType adds each record's Z, M, curves and IDs.
  std::uint32_t generalType = decore::kShapePolyline;
};

// Decodes a whole stream of `rows` records into `column`: type kVekShape,
// one shape per row, null bytes when a record is null (its shape empty).
// Throws CorruptStream on anything but an exact stream: sums, padding,
// the record table, the header's totals and the length are checked.
void decodeLineColumn(std::span<const std::uint8_t> stream, std::size_t rows, LineStreamOptions options,
                      zefdb_utils::VekColumn& column);

// The grid box of a record as the BBLINE table holds it; all 0 for a
// record without coded points.
struct LineBox {
  std::int64_t xmin, ymin, xmax, ymax;
};

// Direct access to the records of one SEPLINE, SEPLINE64, BBLINE or
// BBLINE64 stream: opening reads the table and the header and checks both
// byte sums; record(k) then decodes record k alone. The stream's bytes must
// outlive the reader.
class SeparatedLineReader {
 public:
  SeparatedLineReader(std::span<const std::uint8_t> stream, std::size_t rows, LineStreamOptions options);
  ~SeparatedLineReader();

  std::size_t count() const;
  // The byte offset of record k in the stream.
  std::uint32_t offset(std::size_t k) const;
  // BBLINE kinds only.
  LineBox box(std::size_t k) const;
  // Record k as decodeLineColumn gives it. With a part coder in delta
  // mode (9.x) the part counts and sizes of the records before k are read
  // too: each value is coded from the one before it. k out of range throws
  // std::out_of_range.
  decore::shp_t record(std::size_t k);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zefdb
