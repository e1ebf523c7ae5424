#include "bench/columns/xz_blocks.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/columns/bench_support.h"

namespace bench {

namespace {

constexpr std::uint32_t kXzPreset = 6;

[[noreturn]] void xzFault(const char* what, lzma_ret code) {
  fail(std::string("xz: ") + what + " failed with code " + std::to_string(int(code)));
}

}  // namespace

XzBlocks::XzBlocks(std::vector<std::span<const std::uint8_t>> raw) : raw_(std::move(raw)), compressed_(raw_.size()) {
  std::size_t largest = 0;
  for (auto block : raw_) largest = std::max(largest, block.size());
  scratch_.resize(lzma_stream_buffer_bound(largest));
  decompressed_.resize(largest);
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    const std::size_t n = compressBlock(i);
    compressed_[i].assign(scratch_.begin(), scratch_.begin() + n);
    bytes_ += n;
  }
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    decompressBlock(i);
    if (std::memcmp(decompressed_.data(), raw_[i].data(), raw_[i].size()) != 0)
      fail("xz: block " + std::to_string(i) + " decompresses wrongly");
  }
}

std::size_t XzBlocks::compressBlock(std::size_t i) {
  std::size_t written = 0;
  const lzma_ret code = lzma_easy_buffer_encode(kXzPreset, LZMA_CHECK_NONE, nullptr, raw_[i].data(), raw_[i].size(),
                                                scratch_.data(), &written, scratch_.size());
  if (code != LZMA_OK) xzFault("compress", code);
  return written;
}

void XzBlocks::decompressBlock(std::size_t i) {
  std::uint64_t memoryLimit = UINT64_MAX;
  std::size_t in = 0, out = 0;
  const lzma_ret code = lzma_stream_buffer_decode(&memoryLimit, 0, nullptr, compressed_[i].data(), &in,
                                                  compressed_[i].size(), decompressed_.data(), &out,
                                                  decompressed_.size());
  if (code != LZMA_OK) xzFault("decompress", code);
  if (out != raw_[i].size()) fail("xz: block " + std::to_string(i) + " decompresses to another size");
}

void XzBlocks::compressAll() {
  for (std::size_t i = 0; i < raw_.size(); ++i) compressBlock(i);
}

void XzBlocks::decompressAll() {
  for (std::size_t i = 0; i < raw_.size(); ++i) decompressBlock(i);
}

}  // namespace bench
