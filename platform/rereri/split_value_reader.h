// The value section that DOUBLE and DATETIME streams share: each value is
// split into a whole, coded by a 64-bit number-length coder whose null leaf
// codes the nulls, and a part, coded by a 32-bit coder right after each
// present whole (DOUBLE: mantissa and exponent; DATETIME: seconds and,
// when kept, milliseconds).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/stream_walk.h"

namespace zefdb {

// Decodes `count` values into the caller's arrays: compose(index, whole,
// part) gives value `firstIndex + i` (part 0 without parts), a null is
// Out{} with its flag set. `partName` names the part in the fault text of
// a part coded as a null.
//
// The values take the coders' walks over windows of the bytes, in a loop
// without calls, the stream's last bytes from a zero-padded copy; a value
// the walks leave (a code past a lookup) takes the checked reads. The null
// flags go out a chunk at a time from a local array: a store through the
// caller's uint8_t* may alias anything, and would have the compiler load
// the loop's state again after every value.
template <bool withParts, typename Out, typename Compose>
void decodeSplitValues(BitReader& in, NumlenDecoder& wholes, NumlenDecoder* parts, const char* partName,
                       std::uint64_t firstIndex, Out* values, std::uint8_t* nulls, std::size_t count, Compose compose) {
  constexpr std::size_t kChunk = 256;
  const std::uint8_t* const bytes = in.bytes().data();
  const StreamTail tail(in);
  NumlenDecoder::Walk<NumlenWidth::bits64> wholeWalk(wholes);
  std::optional<NumlenDecoder::Walk<NumlenWidth::bits32>> partWalk;
  if constexpr (withParts) partWalk.emplace(*parts);
  std::size_t position = in.bitPosition();

  auto fast = [&](auto& walk, bool& isNull, std::int64_t& value) __attribute__((always_inline)) {
    if (position < tail.fastEnd) [[likely]]
      return walk.take(bytes, position, windowAt(bytes, position), isNull, value);
    return tail.take(in, position, [&](const std::uint8_t* from, std::size_t& at) {
      return walk.take(from, at, windowAt(from, at), isNull, value);
    });
  };
  auto checked = [&](NumlenDecoder& coder, auto& walk, bool& isNull, std::int64_t& value) {
    takeChecked(in, coder, walk, position, isNull, value);
  };
  std::uint8_t flags[kChunk];
  for (std::size_t done = 0; done < count; done += kChunk) {
    const std::size_t n = std::min(kChunk, count - done);
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint64_t index = firstIndex + done + k;
      bool isNull;
      std::int64_t whole = 0, part = 0;
      if (!fast(wholeWalk, isNull, whole)) [[unlikely]]
        checked(wholes, wholeWalk, isNull, whole);
      if (isNull) {
        values[done + k] = Out{};
        flags[k] = 1;
        continue;
      }
      if constexpr (withParts) {
        bool partNull;
        if (!fast(*partWalk, partNull, part)) [[unlikely]]
          checked(*parts, *partWalk, partNull, part);
        if (partNull) stream_fault::partCodedNull(in.streamName(), partName, index);
      }
      values[done + k] = compose(index, whole, part);
      flags[k] = 0;
    }
    std::memcpy(nulls + done, flags, n);
  }
  wholeWalk.put(wholes);
  if constexpr (withParts) partWalk->put(*parts);
  in.setBitPosition(position);
}

}  // namespace zefdb
