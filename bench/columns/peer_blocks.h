// A general-purpose compressor over the same raw bytes per block as the
// column compressor reads, and back: the peer a column's figures stand
// beside. A peer checks, once it is made, that every block comes back equal.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bench {

class PeerBlocks {
 public:
  virtual ~PeerBlocks() = default;
  PeerBlocks(const PeerBlocks&) = delete;
  PeerBlocks& operator=(const PeerBlocks&) = delete;

  std::size_t bytes() const { return bytes_; }
  void compressAll();
  void decompressAll();

 protected:
  explicit PeerBlocks(std::vector<std::span<const std::uint8_t>> raw);

  // Compresses every block into scratch of `bound(largest block)` bytes,
  // keeps the results and checks that each decompresses to its block. The
  // peer's constructor calls it once its own state is ready.
  template <typename Bound>
  void compressAndCheck(const char* peer, Bound bound) {
    std::size_t largest = 0;
    for (auto block : raw_) largest = std::max(largest, block.size());
    scratch_.resize(bound(largest));
    compressAndCheck(peer, largest);
  }

  // Compresses block i into scratch_, returning its size.
  virtual std::size_t compressBlock(std::size_t i) = 0;
  // Decompresses compressed_[i] into decompressed_, returning its size.
  virtual std::size_t decompressBlock(std::size_t i) = 0;

  std::vector<std::span<const std::uint8_t>> raw_;
  std::vector<std::vector<std::uint8_t>> compressed_;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> decompressed_;

 private:
  void compressAndCheck(const char* peer, std::size_t largest);

  std::size_t bytes_ = 0;
};

}  // namespace bench
