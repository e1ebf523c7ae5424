// The block of a shape column without a non-null record (an empty block
// included), shared by the line and point compressors:
//   9.x: u16 byte sum 3 | u16 byte sum 0 | bits 1, 1, zero bits to a byte:
//        03 00 00 00 03
//   V2:  bits 1, 1, zero bits to a byte: 03
#pragma once

#include "Compressor/zeftypes.h"

namespace zefdb_utils {

void writeLineAllNull(VekBitStream* stream, bool is9x);

}  // namespace zefdb_utils
