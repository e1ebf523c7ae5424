/*
 * Runs a peer compressor over the raw blocks through the virtual compressBlock and
 * decompressBlock. decompressAll reads the results compressAndCheck stored in compressed_, so that
 * must have run first.
 */
#include "bench/columns/peer_blocks.h"

#include <cstring>
#include <string>

#include "bench/columns/bench_support.h"

namespace bench {

PeerBlocks::PeerBlocks(std::vector<std::span<const std::uint8_t>> raw)
    : raw_(std::move(raw)), compressed_(raw_.size()) {}

void PeerBlocks::compressAndCheck(const char* peer, std::size_t largest) {
  decompressed_.resize(largest);
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    const std::size_t n = compressBlock(i);
    // The next block overwrites scratch_, so the n bytes used are copied out here.
    compressed_[i].assign(scratch_.begin(), scratch_.begin() + n);
    bytes_ += n;
  }
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    const std::size_t n = decompressBlock(i);
    // Sizes are compared first, which keeps memcmp within the raw block.
    if (n != raw_[i].size() || std::memcmp(decompressed_.data(), raw_[i].data(), n) != 0)
      fail(std::string(peer) + ": block " + std::to_string(i) + " decompresses wrongly");
  }
}

void PeerBlocks::compressAll() {
  for (std::size_t i = 0; i < raw_.size(); ++i) compressBlock(i);
}

void PeerBlocks::decompressAll() {
  for (std::size_t i = 0; i < raw_.size(); ++i) decompressBlock(i);
}

}  // namespace bench
