// Reads ZIPS column streams (layout comment of Compressor/zips): each row's
// pair of 32-bit codes, flattened (first and second code of row 0, then of
// row 1, ...), written as a 32-bit RLENUMLEN stream of 2 x rows codes
// (platform/rereri/rlenumlen_reader.h). Runs cross row boundaries; the
// value coder is in delta mode, and in V2 its table is in the var-symbols
// form, but for the all-null header of RLENUMLEN (offset mode, the index
// form) when every code is null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/bit_reader.h"

namespace zefdb {

struct ZipsPair {
  std::optional<std::int32_t> first;
  std::optional<std::int32_t> second;

  bool operator==(const ZipsPair&) const = default;
};

// Decodes a ZIPS column of `rowCount` rows (the count is not in the stream).
// A null code is the null class (9.x: the row held no byte buffer, or the
// code was the field's null code) or, in V2, a code equal to the header's
// null value when it announces nulls.
std::vector<ZipsPair> decodeZipsColumn(std::span<const std::uint8_t> stream, std::size_t rowCount, Layout layout);

}  // namespace zefdb
