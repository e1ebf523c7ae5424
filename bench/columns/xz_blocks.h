// xz (liblzma) at preset 6 as a peer of the column compressors.
#pragma once

#include "bench/columns/peer_blocks.h"

namespace bench {

class XzBlocks : public PeerBlocks {
 public:
  explicit XzBlocks(std::vector<std::span<const std::uint8_t>> raw);

 private:
  std::size_t compressBlock(std::size_t i) override;
  std::size_t decompressBlock(std::size_t i) override;
};

}  // namespace bench
