// The input of the column fuzzer, as the corpus writer makes it and the
// fuzzer reads it: byte 0 the kind (an index into the kinds of
// platform/rereri/column_decoders, in their order), byte 1 the
// layout (bit 0 set: 9.x), bytes 2 and 3 the row count (little-endian),
// then the column stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rereri/column_decoders.h"

namespace zefdb::fuzz {

constexpr std::size_t kHeaderBytes = 4;

struct FuzzInput {
  std::size_t kind;  // index into columnKinds()
  Layout layout;
  std::size_t rows;
  std::span<const std::uint8_t> stream;
};

inline std::optional<FuzzInput> parseInput(std::span<const std::uint8_t> bytes, std::size_t kindCount) {
  if (bytes.size() < kHeaderBytes || kindCount == 0) return std::nullopt;
  return FuzzInput{bytes[0] % kindCount, (bytes[1] & 1) ? Layout::v9x : Layout::v2,
                   std::size_t(bytes[2]) | std::size_t(bytes[3]) << 8, bytes.subspan(kHeaderBytes)};
}

inline std::vector<std::uint8_t> makeInput(std::size_t kind, Layout layout, std::size_t rows,
                                           std::span<const std::uint8_t> stream) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(layout == Layout::v9x),
                                  static_cast<std::uint8_t>(rows), static_cast<std::uint8_t>(rows >> 8)};
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  return bytes;
}

}  // namespace zefdb::fuzz
