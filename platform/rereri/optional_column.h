// The decoders give a column into the caller's arrays: each value, and a
// null as T{} with its flag set. optionalColumn gives it as one vector of
// optional values instead, for callers that take a column whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zefdb {

// decode(values, nulls) fills the arrays of `count` values.
template <typename T, typename Decode>
std::vector<std::optional<T>> optionalColumn(std::size_t count, Decode&& decode) {
  std::vector<T> values(count);
  std::vector<std::uint8_t> nulls(count);
  decode(std::span<T>(values), std::span<std::uint8_t>(nulls));
  std::vector<std::optional<T>> column(count);
  for (std::size_t i = 0; i < count; ++i)
    if (!nulls[i]) column[i] = values[i];
  return column;
}

}  // namespace zefdb
