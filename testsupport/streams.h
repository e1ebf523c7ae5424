// Streams in tests and benchmarks: hex vectors, the bytes of a finished
// stream, the layouts under their writer and reader names, and one compress
// call as the pipeline makes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Compressor/zeftypes.h"
#include "platform/rereri/bit_reader.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// "0A FF 3" -> 0A FF 03: pairs of hex digits apart by white space.
Bytes hex(const char* text);
// The bytes as upper-case pairs apart by single spaces.
std::string toHex(const Bytes& bytes);

inline Bytes finishedBytes(const zefdb_utils::VekBufStream& stream) {
  return Bytes(stream.getData(), stream.getData() + stream.getFinalLength());
}

// Owners of the reference a create call hands out.
struct Releaser {
  template <typename T>
  void operator()(T* object) const {
    object->release();
  }
};
using StreamPtr = std::unique_ptr<zefdb_utils::VekBufStream, Releaser>;
using CompressorPtr = std::unique_ptr<zefdb_utils::IVekCompressor, Releaser>;
inline StreamPtr newStream(bool withHeader) { return StreamPtr(zefdb_utils::createBufStream(withHeader)); }
inline StreamPtr newStream(zefdb_utils::Layout layout) { return StreamPtr(zefdb_utils::createBufStream(layout)); }

using zefdb_utils::Layout;
constexpr Layout kLayouts[] = {Layout::v9x, Layout::v2};
inline const char* layoutName(Layout layout) { return layout == Layout::v9x ? "9.x" : "V2"; }
// The same layout as the reader names it.
inline zefdb::Layout readerLayout(Layout layout) {
  return layout == Layout::v9x ? zefdb::Layout::v9x : zefdb::Layout::v2;
}

// One compress call into a fresh stream.
template <typename Coder>
Bytes compressed(Coder& coder, zefdb_utils::IVekDataAccessor* column, Layout layout) {
  StreamPtr stream = newStream(layout);
  stream->rewind();
  coder.compress(column, layout, stream.get());
  return finishedBytes(*stream);
}

}  // namespace testsupport
