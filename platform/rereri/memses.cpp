/*
 * Appends bytes across fixed-size chunks and hands them back in order; size_ and readPosition_ are
 * plain byte positions, from which chunk and offset are worked out.
 */
#include "platform/rereri/memses.h"

#include <algorithm>
#include <cstring>

namespace zefdb_index {

void memses_t::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  while (size > 0) {
    const std::size_t offset = size_ % kChunkSize;
    // A chunk is added only when size_ stands at a boundary with none behind it: at 4096 bytes the
    // offset is 0 and index 1 equals the one chunk held.
    if (offset == 0 && size_ / kChunkSize == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    const std::size_t length = std::min(size, kChunkSize - offset);
    std::memcpy(chunks_[size_ / kChunkSize]->data() + offset, bytes, length);
    bytes += length;
    size -= length;
    size_ += length;
  }
}

std::size_t memses_t::read(void* data, std::size_t size) {
  auto* bytes = static_cast<BYTE*>(data);
  // readPosition_ never passes size_, so the difference can't wrap; at the end it is 0 and nothing
  // is copied.
  const std::size_t total = std::min(size, size_ - readPosition_);
  for (std::size_t done = 0; done < total;) {
    const std::size_t offset = readPosition_ % kChunkSize;
    const std::size_t length = std::min(total - done, kChunkSize - offset);
    std::memcpy(bytes + done, chunks_[readPosition_ / kChunkSize]->data() + offset, length);
    done += length;
    readPosition_ += length;
  }
  return total;
}

void memses_t::clear() {
  chunks_.clear();
  size_ = 0;
  readPosition_ = 0;
}

}  // namespace zefdb_index
