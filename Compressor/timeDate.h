// The DATETIME compressor (layout in timeDate.cpp): date-times as whole
// seconds, coded as DOUBLE codes its mantissas (double.h), each followed by
// its millisecond part when hasMillisecs is set.
#pragma once

#include "Compressor/double.h"
#include "core/datetime.h"

namespace zefdb_utils {

class VekTimeCompressor : public SplitValueCoder {
 public:
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;

  // Every value of a plain array is present.
  void analyse(const decore::datetime_t* values, std::uint32_t count);
  void analyseFlagged(const decore::datetime_t* values, const std::uint8_t* nullFlags, std::uint32_t count);
  void writeHeader() override;

  VekNL32compressor millisecondCoder;

 private:
  template <typename Source>
  void splitSource(Source source);
};

}  // namespace zefdb_utils
