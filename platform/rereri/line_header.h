// The front of a line stream (line_reader.h): its record table, when it
// is a separated kind's, and its header with the coder headers. Used by
// the line readers only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/bit_vector_reader.h"
#include "platform/rereri/double_reader.h"
#include "platform/rereri/line_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

// Record kinds (9.x), as the mask gives them per record.
namespace line_kind {
constexpr unsigned kNull = 1, kZ = 2, kM = 4, kIDs = 8, kCurves = 16, kMultipatch = 32;
}

struct LineFormat {
  bool wide;       // 64-bit grid integers
  bool separated;  // a record table, records on bytes
  bool withBox;    // boxes in the table
  Layout layout;
  const char* name;  // "LINE column"
};
LineFormat lineFormatOf(const LineStreamOptions& options);

// SEPLINE and BBLINE kinds: u32 count, then per record u32 offset and
// (withBox) four grid integers, i32 or i64 by the width.
struct LineRecordTable {
  std::vector<std::uint32_t> offsets;
  std::vector<LineBox> boxes;  // withBox only
  unsigned wordSum = 0;        // of the table as u16 words, which the writer adds to the header sum
  std::size_t bytes = 0;
};
// Reads the table at the reader's position (byte-aligned); its count must
// be `rows`.
LineRecordTable readLineRecordTable(BitReader& in, const LineFormat& format, std::size_t rows);

struct LineHeader {
  bool allNull = false;
  bool someNulls = false;
  // Kinds that some record has (9.x): line_kind bits, null included.
  unsigned presentKinds = 0;
  bool firstPointBased = false;
  bool singlePart = false;
  std::int64_t baseX = 0, baseY = 0;
  std::uint64_t totalPoints = 0;
  std::uint64_t totalParts = 0;               // multi-part blocks only
  std::uint64_t maxPoints = 0, maxParts = 0;  // V2, maxParts multi-part only
  unsigned maskWidth = 0;

  std::optional<BitVectorDecoder> mask;
  std::optional<NumlenDecoder> points;
  std::optional<NumlenDecoder> partCounts;  // multi-part blocks only
  std::optional<NumlenDecoder> partSizes;
  std::optional<NumlenDecoder> zs;
  std::optional<DoubleDecoder> ms;
  std::optional<NumlenDecoder> partTypes;
  std::optional<NumlenDecoder> ids;
};

// Reads the header from the null state on, up to the last coder header
// (the header section's padding and sum are the caller's). An all-null
// block stops after its two bits.
void readLineHeader(BitReader& in, const LineFormat& format, LineHeader& header);

}  // namespace zefdb
