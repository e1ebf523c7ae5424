/*
 * Decodes line streams in two ways: decodeLineColumn walks a block from front to end into a shape
 * column, while SeparatedLineReader keeps the parsed front and jumps to single records through the
 * table's offsets. Both start with checkedFormat and readFront, then hand the format and header to
 * a LineRecordDecoder. Part coders in delta mode depend on the records before, so the column loop
 * goes in row order and direct access replays what it skipped.
 */
#include "platform/rereri/line_reader.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rereri/line_header.h"
#include "platform/rereri/line_records.h"

namespace zefdb {
namespace {

// The front of a block: [table], header, the header section's end. The
// separated kinds' writer adds the finished table to the header sum as
// u16 words, after summing its bytes as zeros.
struct LineFront {
  LineFormat format;
  LineRecordTable table;
  LineHeader header;
};

void readFront(BitReader& in, ColumnSections& sections, std::size_t rows, LineFront& front) {
  if (front.format.separated && rows > 0) front.table = readLineRecordTable(in, front.format, rows);
  const std::size_t headerAt = in.bitPosition();
  readLineHeader(in, front.format, front.header);
  // Only a block without rows may be all null for these kinds, so a separated reader that has
  // records also has its coders.
  if (front.header.allNull && front.format.separated && rows > 0)
    stream_fault::headerBit(in.streamName(), "null state", headerAt, 0);
  // In 9.x the table starts behind 4 leading bytes, in V2 at the stream's first byte.
  const std::size_t tableStart = front.format.layout == Layout::v9x ? 4 : 0;
  const unsigned tableBytes = byteSum(in.bytes().subspan(tableStart, front.table.bytes));
  // The correction swaps the table's byte sum for its word sum, modulo 2^16: words 5 and bytes 9
  // give 0xFFFC, that is -4.
  sections.endHeaders((front.table.wordSum + 0x10000 - tableBytes) & 0xFFFF);
}

LineFormat checkedFormat(const LineStreamOptions& options) {
  const LineFormat format = lineFormatOf(options);
  // Refused before a bit of the stream is read.
  if (format.wide && format.layout == Layout::v2) stream_fault::layoutNotWritten(format.name);
  return format;
}

// A record's kinds from its bits of the mask: bit j is the j-th kind that
// some record has, in the order null, Z, M, IDs, curves, multipatch.
std::vector<std::uint8_t> recordKinds(BitReader& in, LineHeader& header, std::size_t rows) {
  // A kind of 0 is a plain record. V2 blocks have no mask and leave here with zeros; their nulls
  // are found record by record in decodeLineColumn.
  std::vector<std::uint8_t> kinds(rows, 0);
  if (header.maskWidth == 0) return kinds;
  const std::vector<bool> bits = header.mask->decodeData(in, header.maskWidth * rows);
  unsigned present[6];
  unsigned width = 0;
  for (unsigned kind = 1; kind <= line_kind::kMultipatch; kind <<= 1)
    if (header.presentKinds & kind) present[width++] = kind;
  // With presentKinds 19, present is {1, 2, 16}; record 1 owns bits 3 to 5, and 0, 1, 1 there give
  // 2 | 16 = 18.
  for (std::size_t r = 0; r < rows; ++r)
    for (unsigned j = 0; j < width; ++j)
      if (bits[r * width + j]) kinds[r] |= present[j];
  return kinds;
}

bool sameBox(const LineBox& a, const LineBox& b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

}  // namespace

void decodeLineColumn(std::span<const std::uint8_t> stream, std::size_t rows, LineStreamOptions options,
                      zefdb_utils::VekColumn& column) {
  LineFront front{checkedFormat(options), {}, {}};
  const LineFormat& format = front.format;
  BitReader in(stream, format.name);
  ColumnSections sections(in, format.layout);
  readFront(in, sections, rows, front);
  LineHeader& header = front.header;

  std::vector<decore::shp_t> shapes(rows);
  std::vector<std::uint8_t> kinds;
  if (header.allNull) {
    kinds.assign(rows, line_kind::kNull);
  } else {
    kinds = recordKinds(in, header, rows);
    LineRecordDecoder records(format, header, options.generalType);
    LineBox box;
    for (std::size_t r = 0; r < rows; ++r) {
      if (format.separated) {
        in.alignToByte();
        // The offset must match exactly, so records can neither overlap nor leave more than the
        // alignment bits between them.
        if (in.bytePosition() != front.table.offsets[r])
          stream_fault::tableOffset(format.name, r, front.table.offsets[r], in.bytePosition());
      }
      // The order of the conditions matters: the null bit is in the stream only for V2 blocks with
      // some nulls, and getBit consumes it.
      if (header.someNulls && format.layout == Layout::v2 && in.getBit()) kinds[r] = line_kind::kNull;
      if (kinds[r] & line_kind::kNull) continue;
      records.decode(in, r, kinds[r], shapes[r], box);
      if (format.withBox && !sameBox(box, front.table.boxes[r])) stream_fault::tableBox(format.name, r);
    }
    records.checkTotals(in);
    // The 9.x value sections follow the last record, so they can be read only once all kinds and
    // shapes are known.
    if (format.layout == Layout::v9x) records.readValueSections(in, kinds, shapes);
  }
  sections.end(rows);

  bool nulls = false;
  for (std::uint8_t k : kinds) nulls = nulls || (k & line_kind::kNull);
  column.type = zefdb_utils::kVekShape;
  column.count = static_cast<std::uint32_t>(rows);
  column.valueSize = 0;
  column.flags = nulls ? zefdb_utils::kVekColumnNullBytes : 0;
  column.shapes = std::move(shapes);
  column.data = decore::blob_t();
  // One byte per row, 1 for null, only when some row is null; otherwise data stays empty and the
  // flag clear.
  if (nulls) {
    column.data = decore::blob_t(static_cast<std::uint32_t>(rows));
    BYTE* out = column.data.data();
    for (std::size_t r = 0; r < rows; ++r) out[r] = (kinds[r] & line_kind::kNull) ? 1 : 0;
    column.data.makeShareable();
  }
}

// The span does not own its bytes, so the stream must outlive the reader. `records` stays empty
// for an all-null block, which has no rows here.
struct SeparatedLineReader::State {
  std::span<const std::uint8_t> stream;
  LineFront front;
  std::optional<LineRecordDecoder> records;
};

// The value section's sum is checked here once, over all the records.
SeparatedLineReader::SeparatedLineReader(std::span<const std::uint8_t> stream, std::size_t rows,
                                         LineStreamOptions options)
    : state_(new State{stream, {checkedFormat(options), {}, {}}, std::nullopt}) {
  LineFront& front = state_->front;
  const LineFormat& format = front.format;
  if (!format.separated) throw std::invalid_argument("direct access needs a SEPLINE or BBLINE kind");
  BitReader in(stream, format.name);
  ColumnSections sections(in, format.layout);
  readFront(in, sections, rows, front);
  if (front.header.allNull) {
    sections.end(rows);
    return;
  }
  // Rounds up to a whole byte: bit 100 gives byte 13.
  const std::size_t headerEnd = (in.bitPosition() + 7) / 8;
  if (format.layout == Layout::v9x) {
    const unsigned stored = stream[2] | stream[3] << 8;
    const unsigned sum = byteSum(stream.subspan(headerEnd));
    if (sum != stored) stream_fault::sectionSum(format.name, "value section", sum, stored);
  }
  // Offsets must not decrease and must lie between the header's end and the stream's end, so
  // record() can jump to them without checking again. Equal neighbours pass.
  std::uint32_t previous = static_cast<std::uint32_t>(headerEnd);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint32_t offset = front.table.offsets[r];
    if (offset < previous || offset > stream.size()) stream_fault::tableOffset(format.name, r, offset, previous);
    previous = offset;
  }
  state_->records.emplace(format, front.header, options.generalType);
}

SeparatedLineReader::~SeparatedLineReader() = default;

std::size_t SeparatedLineReader::count() const { return state_->front.table.offsets.size(); }

std::uint32_t SeparatedLineReader::offset(std::size_t k) const { return state_->front.table.offsets.at(k); }

LineBox SeparatedLineReader::box(std::size_t k) const {
  if (!state_->front.format.withBox) throw std::logic_error("SEPLINE tables hold no boxes");
  return state_->front.table.boxes.at(k);
}

// Moves the shared coders, so calls on one reader must not run at the same time. With a part coder
// in delta mode the cost grows with k.
decore::shp_t SeparatedLineReader::record(std::size_t k) {
  // Also keeps an all-null reader, whose count is 0, from reaching the empty `records` below.
  if (k >= count()) throw std::out_of_range("record " + std::to_string(k) + " of " + std::to_string(count()));
  LineHeader& header = state_->front.header;
  LineRecordDecoder& records = *state_->records;
  BitReader in(state_->stream, state_->front.format.name);
  records.restart();
  if (header.partCounts) header.partCounts->restart();
  header.partSizes->restart();
  // Can be true only in 9.x, as readLineHeader holds V2 part coders to offset mode. In offset mode
  // the loop is skipped and record k is read directly.
  const bool delta = (header.partCounts && !header.partCounts->offsetMode()) || !header.partSizes->offsetMode();
  for (std::size_t j = 0; delta && j < k; ++j) {
    // Widened before the multiplication, since 8 times a 32-bit offset can pass 2^32.
    in.setBitPosition(8 * std::size_t{offset(j)});
    records.skipToPoints(in, j);
  }
  // The part coders are not restarted here: they must keep the state that the records before k
  // left.
  records.restart();
  in.setBitPosition(8 * std::size_t{offset(k)});
  decore::shp_t shape;
  LineBox box;
  // Kind 0 fits every record, because the header of a separated kind admits neither nulls nor Z,
  // M, IDs, curves or multipatches.
  records.decode(in, k, 0, shape, box);
  if (state_->front.format.withBox && !sameBox(box, state_->front.table.boxes[k]))
    stream_fault::tableBox(state_->front.format.name, k);
  return shape;
}

}  // namespace zefdb
