// The memory side of the formatters' serialized parameters: Vluint7 numbers
// (container/vluint.h) and raw little-endian bytes, written into a buffer
// sized beforehand and read back through a cursor that checks every read
// against the bytes it was given.
//
// A read past the end throws the text "readParams: end of parameters"; a
// Vluint7 with more bits than fit in 64 throws "readVluint7: corrupted
// value" (both plain narrow texts, as the container's file reader throws).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/guid.h"
#include "platform/win/types.h"

namespace zefdb_utils {

std::uint32_t vluint7Size(std::uint64_t value);
// REQUIRES: out has room for vluint7Size(value) bytes. Return the byte after.
BYTE* putVluint7(BYTE* out, std::uint64_t value);
BYTE* putRaw(BYTE* out, const void* bytes, std::size_t n);

class ParamReader {
 public:
  ParamReader(const BYTE* bytes, std::size_t size) : start_(bytes), cursor_(bytes), end_(bytes + size) {}

  std::uint64_t vluint7();
  void raw(void* destination, std::size_t n);
  // The next count items of itemSize bytes, advancing past them.
  const BYTE* take(std::uint64_t count, std::size_t itemSize = 1);
  void skip(std::size_t n) { take(n); }

  std::size_t consumed() const { return static_cast<std::size_t>(cursor_ - start_); }
  std::size_t left() const { return static_cast<std::size_t>(end_ - cursor_); }

 private:
  const BYTE* start_;
  const BYTE* cursor_;
  const BYTE* end_;
};

}  // namespace zefdb_utils
