// xz (liblzma) at preset 6 over the same raw bytes per block as the
// compressor reads, and back, as ZstdBlocks does for zstd; the constructor
// checks that every block comes back equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bench {

class XzBlocks {
 public:
  explicit XzBlocks(std::vector<std::span<const std::uint8_t>> raw);

  std::size_t bytes() const { return bytes_; }
  void compressAll();
  void decompressAll();

 private:
  std::size_t compressBlock(std::size_t i);
  void decompressBlock(std::size_t i);

  std::vector<std::span<const std::uint8_t>> raw_;
  std::vector<std::vector<std::uint8_t>> compressed_;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> decompressed_;
  std::size_t bytes_ = 0;
};

}  // namespace bench
