/*
 * Turns the compressed stream of one column block into the physical column that formatters read,
 * picking the decoder by the compressor's GUID. A caller looks up a kind with findColumnKind, or
 * walks columnKinds, and calls its decode with the stream, the row count, the layout and a column
 * to fill. The decoders share one signature: the stream reader produces the values, then
 * fillColumn lays out fixed-size ones and fillEntries text and blobs, while points and lines
 * become shapes. Nothing is kept between calls; the table of kinds is constant, and results go
 * only into the caller's column.
 */
#include "platform/rereri/column_decoders.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/rereri/blob_reader.h"
#include "platform/rereri/double_reader.h"
#include "platform/rereri/fixed_reader.h"
#include "platform/rereri/line_reader.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/point_reader.h"
#include "platform/rereri/rangeCompressor_reader.h"
#include "platform/rereri/rlenumlen_reader.h"
#include "platform/rereri/stream_reader_errors.h"
#include "platform/rereri/symbol_reader.h"
#include "platform/rereri/timeDate_reader.h"
#include "platform/rereri/word_reader.h"
#include "platform/rereri/zef_field_errors.h"
#include "platform/rereri/zips_reader.h"

namespace zefdb {

namespace {

using zefdb_utils::VekColumn;

// A GUID's 16 bytes as a container stores them.
constexpr Guid guidOf(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::array<std::uint8_t, 8> d) {
  // The first three fields are stored low byte first and the last eight bytes as written:
  // 0xC682F4E4, 0x5B79, 0x421F becomes E4 F4 82 C6, 79 5B, 1F 42.
  return {std::uint8_t(a), std::uint8_t(a >> 8), std::uint8_t(a >> 16), std::uint8_t(a >> 24),
          std::uint8_t(b), std::uint8_t(b >> 8), std::uint8_t(c),       std::uint8_t(c >> 8),
          d[0],            d[1],                 d[2],                  d[3],
          d[4],            d[5],                 d[6],                  d[7]};
}

// Rows of `width` values of Value, then the null bytes when a value is null.
template <typename Value, std::size_t width, typename Values>
void fillColumn(VekColumn& column, std::uint32_t type, const Values& values) {
  // The input is flat, `width` values to a row, so its size must be a multiple of width: 6 ZIPS
  // codes at width 2 make 3 rows.
  const std::size_t count = values.size() / width;
  bool nulls = false;
  // This tests whether a value is present, not whether it is zero: a stored 0 is no null.
  for (const auto& value : values) nulls = nulls || !value;
  // Counts a null byte for each value even when there are none, so the limit does not depend on
  // nulls. The sum is made in 64 bits, and checked before the casts below narrow the sizes to 32.
  const std::uint64_t bytes = std::uint64_t{values.size()} * (sizeof(Value) + 1);
  if (bytes > zefdb_utils::kMaxColumnBytes) field_fault::columnTooLarge(count, bytes);
  column.type = type;
  column.count = static_cast<std::uint32_t>(count);
  // The size of a whole row, not of one value: 16 for the four INT32 of a RANGE row.
  column.valueSize = sizeof(Value) * width;
  column.flags = nulls ? zefdb_utils::kVekColumnNullBytes : 0;
  // Null bytes go per value, not per row: 2 RANGE rows with a null among them take 8 * 4 bytes of
  // values and 8 null bytes, 40 in all; without a null they take 32.
  column.data = decore::blob_t(static_cast<std::uint32_t>(values.size() * (sizeof(Value) + (nulls ? 1 : 0))));
  BYTE* out = column.data.data();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A null still fills its slot, with a zero value, so that value i stays at i * sizeof(Value).
    // The cast also brings RANGE's unsigned numbers into INT32: 0xFFFFFFFF is stored as -1.
    zefdb_utils::storeValue(out + i * sizeof(Value), values[i] ? static_cast<Value>(*values[i]) : Value{});
    if (nulls) out[values.size() * sizeof(Value) + i] = values[i] ? 0 : 1;
  }
  column.data.makeShareable();
}

// The kinds whose coder refuses the V2 layout have no V2 stream to read.
void require9x(Layout layout, const char* stream) {
  if (layout != Layout::v9x) stream_fault::layoutNotWritten(stream);
}

// NUMLEN and RLENUMLEN columns of either width.
template <auto decodeValues, NumlenWidth width>
void decodeIntegers(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  // The reader is itself a template argument, so each instantiation has the plain ColumnDecoder
  // signature that the table needs.
  const auto values = decodeValues(stream, rows, NumlenStreamOptions{width, layout});
  if constexpr (width == NumlenWidth::bits32) {
    fillColumn<std::int32_t, 1>(column, zefdb_utils::kVekInt32, values);
  } else {
    fillColumn<std::int64_t, 1>(column, zefdb_utils::kVekInt64, values);
  }
}

void decodeZips(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  // Each half of a pair is an optional of its own, so one half can be null while the other keeps
  // its value.
  std::vector<std::optional<std::int32_t>> codes;
  for (const ZipsPair& pair : decodeZipsColumn(stream, rows, layout)) {
    codes.push_back(pair.first);
    codes.push_back(pair.second);
  }
  fillColumn<std::int32_t, 2>(column, zefdb_utils::kVekInt32Pair, codes);
}

// One point shape a row (pointShape); a null row is the empty shape with
// its null byte set.
template <NumlenWidth width>
void decodePoints(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  const std::vector<PointRecord> records = decodePointColumn(stream, rows, {width, layout});
  std::size_t nulls = 0;
  // Counted before anything is laid out, because the column gets null bytes only when at least one
  // row is null.
  for (const PointRecord& record : records) nulls += record.flags & PointRecord::kNull;
  column.type = zefdb_utils::kVekShape;
  column.count = static_cast<std::uint32_t>(rows);
  // The rows live in column.shapes, so there is no fixed value size; data holds null bytes or
  // nothing.
  column.valueSize = 0;
  column.flags = nulls != 0 ? zefdb_utils::kVekColumnNullBytes : 0;
  // The caller's column may still hold shapes from an earlier use; without the clear the new rows
  // would be appended after them.
  column.shapes.clear();
  column.shapes.reserve(rows);
  for (const PointRecord& record : records) column.shapes.push_back(pointShape(record));
  column.data = decore::blob_t();
  if (nulls == 0) return;
  column.data = decore::blob_t(static_cast<std::uint32_t>(rows));
  BYTE* out = column.data.data();
  // Indexes the records by row, so the reader must have returned one record for each of the `rows`
  // rows, null ones included.
  for (std::size_t i = 0; i < rows; ++i) out[i] = records[i].flags & PointRecord::kNull;
  column.data.makeShareable();
}

void decodeFixed(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  fillColumn<double, 1>(column, zefdb_utils::kVekFloat64, decodeFixedColumn(stream, rows, layout));
}

void decodeDouble(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  // The reader below is not given the layout, so this check is the only place where a V2 stream is
  // told apart; it has to come before the decoding.
  require9x(layout, "DOUBLE column");
  fillColumn<double, 1>(column, zefdb_utils::kVekFloat64, decodeDoubleColumn(stream, rows));
}

// Milliseconds from 1900 as whole seconds and a millisecond part 0..999.
void decodeDateTime(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  require9x(layout, "DATETIME column");
  std::vector<std::optional<zefdb_utils::VekTimeRecord>> records;
  records.reserve(rows);
  for (const auto& ms : decodeDateTimeColumn(stream, rows)) {
    if (!ms) {
      // An empty optional keeps the row's place, so that later rows do not shift up.
      records.emplace_back();
      continue;
    }
    // Division truncates toward zero, so a time before 1900 leaves a negative remainder, and the
    // step below borrows a second to make it positive: -1500 ms gives -1 and -500, then -2 s and
    // 500 ms.
    std::int64_t seconds = *ms / 1000, part = *ms % 1000;
    if (part < 0) {
      --seconds;
      part += 1000;
    }
    records.push_back(zefdb_utils::VekTimeRecord{seconds, static_cast<std::int32_t>(part), 0});
  }
  fillColumn<zefdb_utils::VekTimeRecord, 1>(column, zefdb_utils::kVekDateTime, records);
}

void decodeRange(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  std::vector<std::optional<std::uint32_t>> numbers;
  // Four numbers a row: low and high of the first interval, then of the second.
  numbers.reserve(4 * rows);
  for (const RangeValue& value : decodeRangeColumn(stream, rows, layout)) {
    for (const auto& interval : {value.first, value.second}) {
      // An absent interval pushes two nulls, which keeps the row at four numbers. A row with 5..9
      // and no second interval becomes 5, 9, null, null: stored as 5, 9, 0, 0 with null bytes 0,
      // 0, 1, 1.
      numbers.push_back(interval ? std::optional(interval->low) : std::nullopt);
      numbers.push_back(interval ? std::optional(interval->high) : std::nullopt);
    }
  }
  fillColumn<std::int32_t, 4>(column, zefdb_utils::kVekInt32Quad, numbers);
}

// Entries, then each present value's bytes. Text entries (kVekString)
// count a terminator of two zero bytes after the bytes, and a null is an
// entry of length 0; blob entries (kVekBlob) hold the bytes alone, so an
// empty blob is length 0 too and a null is told by its null byte.
void fillEntries(VekColumn& column, std::uint32_t type, const StringColumn& values) {
  const std::size_t rows = values.size();
  // The terminator is what separates an empty text from a null without null bytes: the empty text
  // has length 2, the null length 0.
  const std::size_t terminator = type == zefdb_utils::kVekString ? 2 : 0;
  bool nullBytes = false;
  if (type == zefdb_utils::kVekBlob)
    nullBytes = std::find(values.nulls.begin(), values.nulls.end(), 1) != values.nulls.end();
  const std::uint64_t entryBytes = std::uint64_t{rows} * sizeof(zefdb_utils::VekTextEntry);
  // Reserves a terminator for every row, though the loop below writes none for a null, so for text
  // with nulls this is an upper bound and the end of the buffer is left over.
  const std::uint64_t bytes = entryBytes + (nullBytes ? rows : 0) + values.bytes.size() + terminator * rows;
  if (bytes > zefdb_utils::kMaxColumnBytes) field_fault::columnTooLarge(rows, bytes);
  column.type = type;
  column.count = static_cast<std::uint32_t>(rows);
  column.valueSize = sizeof(zefdb_utils::VekTextEntry);
  column.flags = nullBytes ? zefdb_utils::kVekColumnNullBytes : 0;
  column.data = decore::blob_t(static_cast<std::uint32_t>(bytes));
  BYTE* out = column.data.data();
  // The buffer holds the entries, then the null bytes if there are any, then the values. Without
  // null bytes this pointer equals `next` and must not be written through.
  BYTE* nulls = out + entryBytes;
  BYTE* next = nulls + (nullBytes ? rows : 0);
  for (std::size_t i = 0; i < rows; ++i) {
    // Length 0 and a null pointer is what a null row keeps.
    zefdb_utils::VekTextEntry entry{0, nullptr};
    if (!values.isNull(i)) {
      const auto value = values.value(i);
      // An empty value may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (!value.empty()) std::memcpy(next, value.data(), value.size());
      std::memset(next + value.size(), 0, terminator);
      // The entry holds the address of its bytes inside column.data's own buffer, so it is valid
      // only as long as that buffer stays in place.
      entry = {static_cast<std::int32_t>(value.size() + terminator), next};
      next += value.size() + terminator;
    }
    zefdb_utils::storeValue(out + i * sizeof entry, entry);
    if (nullBytes) nulls[i] = values.nulls[i];
  }
  column.data.makeShareable();
}

template <WordKind kind>
void decodeWords(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  fillEntries(column, zefdb_utils::kVekString, decodeWordColumn(stream, rows, {kind, layout}));
}

// Serves the frequent-word kinds as well as the symbol kinds: FREQWORD and RLEFREQWORD are entered
// in the table with this decoder, not with decodeWords.
template <SymbolKind kind>
void decodeSymbols(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  fillEntries(column, zefdb_utils::kVekString, decodeSymbolColumn(stream, rows, {kind, layout}));
}

void decodeBlobs(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  require9x(layout, "BLOB column");
  fillEntries(column, zefdb_utils::kVekBlob, decodeBlobColumn(stream, rows));
}

// Shapes in grid units, polylines but for 9.x multipatches: the field's
// shape type and grid are its formatter's.
template <LineKind kind>
void decodeLines(std::span<const std::uint8_t> stream, std::size_t rows, Layout layout, VekColumn& column) {
  // The line reader fills the column itself, so neither fillColumn nor fillEntries takes part
  // here.
  decodeLineColumn(stream, rows, LineStreamOptions{kind, layout}, column);
}

// A row is the name, the GUID, the physical type name and the decoder. The type name is that of
// the field, not of the column's layout: ZIPS and RANGE say INT32 though their rows hold two and
// four of them. The decoder is a reference, so a new kind cannot be entered without one.
constexpr ColumnKind kKinds[] = {
    {"NUMLEN32", guidOf(0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}), u"INT32", decodeIntegers<decodeNumlenColumn, NumlenWidth::bits32>},
    {"RLENUMLEN", guidOf(0x0EA100F5, 0x6463, 0x4C5C, {0xA2, 0xA7, 0x00, 0x6C, 0x6C, 0xF1, 0x87, 0xEA}), u"INT32", decodeIntegers<decodeRlenumlenColumn, NumlenWidth::bits32>},
    {"ZIPS", guidOf(0x32342E11, 0x866E, 0x4AF2, {0x83, 0xA9, 0xBF, 0xCF, 0x77, 0x2D, 0xCA, 0x71}), u"INT32", decodeZips},
    {"RANGE", guidOf(0x6983D415, 0x46F5, 0x4D4C, {0x81, 0x1A, 0x9F, 0x5F, 0xD6, 0x55, 0x8C, 0x14}), u"INT32", decodeRange},
    {"NUMLEN64", guidOf(0x9710052E, 0x4565, 0x493D, {0xBD, 0xCB, 0x52, 0x73, 0xC1, 0x5C, 0x0C, 0x4C}), u"INT64", decodeIntegers<decodeNumlenColumn, NumlenWidth::bits64>},
    {"RLENUMLEN64", guidOf(0xCF0843E2, 0x572B, 0x4934, {0x98, 0xEF, 0x36, 0x51, 0x50, 0x27, 0x28, 0x82}), u"INT64", decodeIntegers<decodeRlenumlenColumn, NumlenWidth::bits64>},
    {"FIXED", guidOf(0x0E64875A, 0x36DB, 0x41C6, {0xA3, 0xC3, 0x90, 0x32, 0x30, 0xC0, 0xB5, 0x89}), u"FLOAT64", decodeFixed},
    {"DOUBLE", guidOf(0xA5B23CCE, 0x37FD, 0x4338, {0xA8, 0xEB, 0x81, 0x9B, 0x30, 0x1E, 0xE4, 0xF1}), u"FLOAT64", decodeDouble},
    {"SYMBOL", guidOf(0x8DF92473, 0x4CD6, 0x4BB5, {0xBE, 0x23, 0x9B, 0x2B, 0x08, 0xED, 0x8D, 0xBF}), u"STRING", decodeSymbols<SymbolKind::symbol>},
    {"RLESYMBOL", guidOf(0xC05B437A, 0xF77B, 0x4CF9, {0x84, 0x1D, 0xB5, 0xA0, 0xFF, 0x26, 0x48, 0xD8}), u"STRING", decodeSymbols<SymbolKind::rleSymbol>},
    {"SEPSYMBOL", guidOf(0xC502389F, 0xF7EA, 0x4F9A, {0xBB, 0xED, 0x0D, 0xF8, 0x13, 0xB4, 0xA5, 0x16}), u"STRING", decodeSymbols<SymbolKind::sepSymbol>},
    {"WORD", guidOf(0xDA04F9E9, 0x58D7, 0x451C, {0x82, 0x27, 0x42, 0x78, 0x19, 0xEC, 0xE1, 0xDA}), u"STRING", decodeWords<WordKind::word>},
    {"RLEWORD", guidOf(0xAC7853B4, 0xC7DF, 0x471D, {0x92, 0x5A, 0x21, 0xC9, 0xD3, 0x5F, 0x96, 0xE5}), u"STRING", decodeWords<WordKind::rleWord>},
    {"FREQWORD", guidOf(0xD3B0716B, 0xA9EB, 0x4AC1, {0x84, 0xED, 0x2F, 0x13, 0xF4, 0x59, 0xCC, 0xE0}), u"STRING", decodeSymbols<SymbolKind::freqWord>},
    {"RLEFREQWORD", guidOf(0xF247BC09, 0x278F, 0x4D3B, {0xA4, 0x6E, 0x87, 0x78, 0x12, 0x19, 0x94, 0x8E}), u"STRING", decodeSymbols<SymbolKind::rleFreqWord>},
    {"POINT", guidOf(0xB987C269, 0xFDEF, 0x4B90, {0x85, 0xC8, 0x8E, 0xDC, 0x59, 0xF7, 0x11, 0xB9}), u"SHAPE", decodePoints<NumlenWidth::bits32>},
    {"LINE", guidOf(0x0F5BEE0B, 0x7929, 0x4836, {0xAE, 0x31, 0x68, 0x8F, 0xE1, 0x85, 0x84, 0x2C}), u"SHAPE", decodeLines<LineKind::line>},
    {"SEPLINE", guidOf(0xAF2D5381, 0xEEF3, 0x4632, {0xBD, 0x25, 0xF8, 0xBD, 0x21, 0xF9, 0x75, 0x5E}), u"SHAPE", decodeLines<LineKind::sepLine>},
    {"BBLINE", guidOf(0xF782AFFD, 0x58A7, 0x4F88, {0xB9, 0x20, 0x8C, 0x51, 0x29, 0x6B, 0x99, 0x16}), u"SHAPE", decodeLines<LineKind::bbLine>},
    {"POINT64", guidOf(0x13E66F4A, 0x9927, 0x43C1, {0xAC, 0xCE, 0xC7, 0x29, 0x23, 0x1A, 0x46, 0x98}), u"SHAPE64", decodePoints<NumlenWidth::bits64>},
    {"LINE64", guidOf(0x7E606015, 0xEC12, 0x4097, {0xBD, 0xD6, 0xAA, 0xCA, 0x7A, 0xB6, 0x55, 0x61}), u"SHAPE64", decodeLines<LineKind::line64>},
    {"SEPLINE64", guidOf(0x1C6E5DB8, 0x9382, 0x4E74, {0x8E, 0xFD, 0xD9, 0x30, 0x2C, 0x22, 0x76, 0x8D}), u"SHAPE64", decodeLines<LineKind::sepLine64>},
    {"BBLINE64", guidOf(0xFB77A6C5, 0x84EE, 0x4BF7, {0xBE, 0x41, 0x3F, 0x63, 0x4D, 0x20, 0xD3, 0x52}), u"SHAPE64", decodeLines<LineKind::bbLine64>},
    {"DATETIME", guidOf(0xF9D26385, 0x96E4, 0x46EA, {0x88, 0x47, 0xD2, 0x03, 0x2C, 0x7F, 0x93, 0x54}), u"DATETIME", decodeDateTime},
    {"BLOB", guidOf(0xEE15BFD1, 0xB078, 0x48C0, {0xB9, 0x90, 0x24, 0x0F, 0x3B, 0x80, 0xD6, 0x03}), u"BLOB", decodeBlobs},
};

}  // namespace

// A linear search by GUID alone, so each GUID may stand in the table once: a second row with it
// would not be found. The pointer leads into the constant table and stays valid for the life of
// the program.
const ColumnKind* findColumnKind(const Guid& compressorGuid) {
  for (const ColumnKind& kind : kKinds) {
    if (kind.guid == compressorGuid) return &kind;
  }
  return nullptr;
}

// A view of the table itself, not a copy, in the order of its rows.
std::span<const ColumnKind> columnKinds() { return kKinds; }

}  // namespace zefdb
