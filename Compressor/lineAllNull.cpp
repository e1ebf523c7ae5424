/*
 * Writes the constant block of a column without shapes; in 9.x the second sum covers no bytes, so
 * it is 0.
 */
#include "Compressor/lineAllNull.h"

namespace zefdb_utils {

void writeLineAllNull(VekBitStream* stream, bool is9x) {
  stream->allocate(20);
  stream->alignToByte();
  stream->putBits(3, 2);
  if (is9x) {
    const std::uint32_t headerSum = stream->alignAndSum();
    const std::uint32_t valueSum = stream->alignAndSum();
    stream->setHeader(static_cast<std::uint16_t>(headerSum), static_cast<std::uint16_t>(valueSum));
  }
  stream->finish();
}

}  // namespace zefdb_utils
