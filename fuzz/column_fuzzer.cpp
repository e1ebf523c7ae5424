// libFuzzer target over every column reader (column_decoders): a stream
// either decodes or is refused with CorruptStream; anything else (a crash,
// a sanitizer report, another exception) is a fault. ZEF_FUZZ_KIND=WORD
// keeps the fuzzer on one kind, whatever byte 0 says.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rereri/stream_reader_errors.h"

namespace {

const zefdb::ColumnKind* onlyKind = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* name = std::getenv("ZEF_FUZZ_KIND")) {
    for (const zefdb::ColumnKind& kind : zefdb::columnKinds())
      if (std::strcmp(kind.name, name) == 0) onlyKind = &kind;
    if (onlyKind == nullptr) std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto kinds = zefdb::columnKinds();
  const auto input = zefdb::fuzz::parseInput({data, size}, kinds.size());
  if (!input) return 0;
  const zefdb::ColumnKind& kind = onlyKind ? *onlyKind : kinds[input->kind];
  zefdb_utils::VekColumn column;
  try {
    kind.decode(input->stream, input->rows, input->layout, column);
  } catch (const zefdb::CorruptStream&) {
  }
  return 0;
}
