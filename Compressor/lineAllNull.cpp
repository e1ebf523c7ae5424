// All-null geometry block: the two bits 1, 1, padded to a byte.
//   9.x: u16 byte sum 3 | u16 byte sum 0 | 03   -> 03 00 00 00 03
//   V2:  03
// A reader tells it from every other geometry block by its first two bits.
#include "Compressor/lineAllNull.h"

namespace zefdb_utils {

void writeLineAllNull(VekBitStream* stream, bool is9x) {
  stream->allocate(20);
  stream->alignToByte();
  stream->putBits(3, 2);
  if (is9x) {
    const std::uint32_t first = stream->alignAndSum();
    const std::uint32_t second = stream->alignAndSum();
    stream->setHeader(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second));
  }
  stream->finish();
}

}  // namespace zefdb_utils
