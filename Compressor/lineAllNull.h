// The block of a geometry column without a present record, shared by the
// line and point kinds (layout in lineAllNull.cpp).
#pragma once

#include "Compressor/zeftypes.h"

namespace zefdb_utils {

// The whole block, allocation and finish included. is9x: the 9.x layout,
// with its block header.
void writeLineAllNull(VekBitStream* stream, bool is9x);

}  // namespace zefdb_utils
