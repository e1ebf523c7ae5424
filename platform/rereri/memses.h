// zefdb_index::memses_t: the byte stream that storage sections are read
// into and written from (storage.h). Bytes are appended in chunks of 4096
// and read back in order from the start; the stream starts empty.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/win/types.h"

namespace zefdb_index {

class memses_t {
 public:
  static constexpr std::size_t kChunkSize = 4096;

  void write(const void* data, std::size_t size);
  // Copies up to size bytes from the read position on and moves it past
  // them; returns how many there were.
  std::size_t read(void* data, std::size_t size);
  std::size_t size() const { return size_; }
  // Empties the stream; reading starts at its beginning again.
  void clear();
  // Every byte written, in order, whatever was read.
  template <typename Visit>
  void forEachChunk(Visit&& visit) const {
    std::size_t left = size_;
    for (const auto& chunk : chunks_) {
      const std::size_t length = left < kChunkSize ? left : kChunkSize;
      visit(chunk->data(), length);
      left -= length;
    }
  }

 private:
  using Chunk = std::array<BYTE, kChunkSize>;

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
  std::size_t readPosition_ = 0;
};

}  // namespace zefdb_index
