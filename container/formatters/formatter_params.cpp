#include "container/formatters/formatter_params.h"

#include <cstring>

#include "container/vluint.h"

namespace zefdb_utils {

namespace {

[[noreturn]] void throwEndOfParameters() { throw "readParams: end of parameters"; }

}  // namespace

std::uint32_t vluint7Size(std::uint64_t value) {
  std::uint32_t size = 1;
  for (; value >= 0x80; value >>= 7) ++size;
  return size;
}

BYTE* putVluint7(BYTE* out, std::uint64_t value) { return out + encodeVluint7(value, out); }

BYTE* putRaw(BYTE* out, const void* bytes, std::size_t n) {
  std::memcpy(out, bytes, n);
  return out + n;
}

std::uint64_t ParamReader::vluint7() {
  std::uint64_t value = 0;
  switch (decodeVluint7(cursor_, end_, value)) {
    case VluintStatus::Ok:
      return value;
    case VluintStatus::Truncated:
      throwEndOfParameters();
    case VluintStatus::Corrupted:
      break;
  }
  throw "readVluint7: corrupted value";
}

void ParamReader::raw(void* destination, std::size_t n) {
  if (n != 0) std::memcpy(destination, take(n), n);
}

const BYTE* ParamReader::take(std::uint64_t count, std::size_t itemSize) {
  if (count > left() / itemSize) throwEndOfParameters();
  const BYTE* bytes = cursor_;
  cursor_ += count * itemSize;
  return bytes;
}

}  // namespace zefdb_utils
