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
  // A field's windows start at most 11 bits after it (Walk::take).
  constexpr std::size_t kFieldWindowBits = 11;
  constexpr std::size_t kChunk = 256;
  const std::uint8_t* const bytes = in.bytes().data();
  const std::size_t size = in.bytes().size();
  // Fields whose windows lie within the stream are read from it; those
  // from fastEnd on from a copy of the stream's tail: the bytes from
  // fastEnd / 8 on (at most 10) and the zeros windows read after them.
  const std::size_t fastEnd = size >= 9 ? (size - 7) * 8 - kFieldWindowBits : 0;
  const std::size_t tailByte = fastEnd / 8;
  std::uint8_t tail[64] = {};
  std::memcpy(tail, bytes + tailByte, size - tailByte);

  NumlenDecoder::Walk<NumlenWidth::bits64> wholeWalk(wholes);
  std::optional<NumlenDecoder::Walk<NumlenWidth::bits32>> partWalk;
  if constexpr (withParts) partWalk.emplace(*parts);
  std::size_t position = in.bitPosition();

  // A field by the walk; one that ends past the stream is refused.
  auto fast = [&](auto& walk, bool& isNull, std::int64_t& value) __attribute__((always_inline)) {
    if (position < fastEnd) [[likely]]
      return walk.take(bytes, position, windowAt(bytes, position), isNull, value);
    std::size_t at = position - 8 * tailByte;
    if (!walk.take(tail, at, windowAt(tail, at), isNull, value)) return false;
    if (at + 8 * tailByte > 8 * size)
      stream_fault::truncated(in.streamName(), position, at + 8 * tailByte - position, 8 * size - position);
    position = at + 8 * tailByte;
    return true;
  };
  auto checked = [&](NumlenDecoder& coder, auto& walk, bool& isNull, std::int64_t& value) {
    walk.put(coder);
    in.setBitPosition(position);
    const std::optional<std::int64_t> v = coder.decodeNext(in);
    position = in.bitPosition();
    walk.get(coder);
    isNull = !v;
    value = v.value_or(0);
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
