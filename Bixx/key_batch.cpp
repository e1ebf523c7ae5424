/*
 * Marks in one pass which key bytes are worth sorting on, then gives that mask to the radix sort.
 */
#include "Bixx/key_batch.h"

#include "Compressor/radix.h"

namespace zef2x0ixx {

void sortKeyBatch(std::vector<IxxKeyRecord>& batch, std::vector<IxxKeyRecord>& spare) {
  if (batch.size() < 2) return;
  // Key byte k: k = 0 to 7 the high part, 8 to 15 the low part, most
  // significant first.
  std::uint64_t highDiffers = 0;
  std::uint64_t lowDiffers = 0;
  for (const IxxKeyRecord& entry : batch) {
    highDiffers |= entry.high ^ batch.front().high;
    lowDiffers |= entry.low ^ batch.front().low;
  }
  // Bits 0 to 7 stand for the high part and 8 to 15 for the low part, the same numbering as k in
  // the lambda below.
  const std::uint32_t varies =
      zefdb_utils::differingBytes(highDiffers) | zefdb_utils::differingBytes(lowDiffers) << 8;
  spare.resize(batch.size());
  zefdb_utils::radixSort<16>(batch.data(), batch.data() + batch.size(), spare.data(), varies,
                             [](const IxxKeyRecord& entry, std::size_t k) -> std::uint32_t {
                               const std::uint64_t part = k < 8 ? entry.high : entry.low;
                               // For k = 9 the shift is 56 - 8 = 48, the second-highest byte of
                               // the low part.
                               return static_cast<std::uint32_t>(part >> (56 - 8 * (k % 8)) & 0xFF);
                             });
}

}  // namespace zef2x0ixx
