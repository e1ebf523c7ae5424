/*
 * Turns each block into a complete .xz stream of its own and back with liblzma's single-call
 * buffer functions, using the buffers inherited from PeerBlocks; any code but LZMA_OK ends in
 * xzFault.
 */
#include "bench/columns/xz_blocks.h"

#include <lzma.h>

#include <string>

#include "bench/columns/bench_support.h"

namespace bench {

namespace {

constexpr std::uint32_t kXzPreset = 6;

[[noreturn]] void xzFault(const char* what, lzma_ret code) {
  fail(std::string("xz: ") + what + " failed with code " + std::to_string(int(code)));
}

}  // namespace

XzBlocks::XzBlocks(std::vector<std::span<const std::uint8_t>> raw) : PeerBlocks(std::move(raw)) {
  // Virtual calls made from this body reach the overrides below, which they would not from the
  // base constructor.
  compressAndCheck("xz", [](std::size_t largest) { return lzma_stream_buffer_bound(largest); });
}

std::size_t XzBlocks::compressBlock(std::size_t i) {
  std::size_t written = 0;
  // LZMA_CHECK_NONE stores no checksum, so neither direction spends time on one.
  const lzma_ret code = lzma_easy_buffer_encode(kXzPreset, LZMA_CHECK_NONE, nullptr, raw_[i].data(), raw_[i].size(),
                                                scratch_.data(), &written, scratch_.size());
  if (code != LZMA_OK) xzFault("compress", code);
  return written;
}

std::size_t XzBlocks::decompressBlock(std::size_t i) {
  std::uint64_t memoryLimit = UINT64_MAX;
  // liblzma starts at these positions and advances them, so out ends as the decoded length.
  std::size_t in = 0, out = 0;
  const lzma_ret code = lzma_stream_buffer_decode(&memoryLimit, 0, nullptr, compressed_[i].data(), &in,
                                                  compressed_[i].size(), decompressed_.data(), &out,
                                                  decompressed_.size());
  if (code != LZMA_OK) xzFault("decompress", code);
  return out;
}

}  // namespace bench
