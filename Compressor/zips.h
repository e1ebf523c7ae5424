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
    v2TableForm = TableForm::varSymbols;
  }

  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;
};

}  // namespace zefdb_utils
