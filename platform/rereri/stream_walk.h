// What the loops share that take coders' values from windows of a stream's
// bytes by bit position (NumlenDecoder::Walk): the stream's last bytes in a
// zero-padded copy, since a window loads 8 bytes, and the checked read of a
// field that a walk leaves (a code past its lookup).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/rereri/bit_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

// A field's windows start at most 11 bits after it (Walk::take).
constexpr std::size_t kFieldWindowBits = 11;

// Fields whose windows lie within the stream are read from it; those from
// `fastEnd` on from `tail`: the bytes from tailByte on (at most 10) and the
// zeros windows read after them.
struct StreamTail {
  explicit StreamTail(const BitReader& in) {
    const std::size_t size = in.bytes().size();
    fastEnd = size >= 9 ? (size - 7) * 8 - kFieldWindowBits : 0;
    tailByte = fastEnd / 8;
    std::memcpy(bytes, in.bytes().data() + tailByte, size - tailByte);
  }

  // A field at `position` (at or past fastEnd) by take(bytes, at), `at` its
  // position in the copy; one that ends past the stream is refused.
  template <typename Take>
  [[gnu::always_inline]] bool take(const BitReader& in, std::size_t& position, Take&& take) const {
    std::size_t at = position - 8 * tailByte;
    if (!take(bytes, at)) return false;
    const std::size_t size = in.bytes().size();
    if (at + 8 * tailByte > 8 * size)
      stream_fault::truncated(in.streamName(), position, at + 8 * tailByte - position, 8 * size - position);
    position = at + 8 * tailByte;
    return true;
  }

  std::size_t fastEnd;
  std::size_t tailByte;
  std::uint8_t bytes[64] = {};
};

// The field at `position` by the coder's checked read, its walk's state put
// back first and got again after.
template <typename Walk>
[[gnu::always_inline]] inline void takeChecked(BitReader& in, NumlenDecoder& coder, Walk& walk, std::size_t& position,
                                               bool& isNull, std::int64_t& value) {
  walk.put(coder);
  in.setBitPosition(position);
  const std::optional<std::int64_t> v = coder.decodeNext(in);
  position = in.bitPosition();
  walk.get(coder);
  isNull = !v;
  value = v.value_or(0);
}

}  // namespace zefdb
