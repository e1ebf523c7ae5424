// The ZIPS pair compressor (layout in zips.cpp): pairs of 32-bit codes held
// in byte buffers, flattened into one sequence of codes and written as
// RLENUMLEN writes a column, always in delta mode.
#pragma once

#include "Compressor/rlenumlen.h"

namespace zefdb_utils {

class VekZipCompressor : public VekRleNL32compressor {
 public:
  VekZipCompressor() {
    offsetAllowed = false;
    varSymbolsTable = true;
  }

  int compress(IVekDataAccessor* column, bool is9x, VekBitStream* out) override;
};

}  // namespace zefdb_utils
