// The double that a decimal mantissa * 10^exponent stands for, correctly
// rounded: what converting its decimal text gives. The DOUBLE and FIXED
// readers rebuild their values with it.
#pragma once

#include <cstdint>

namespace zefdb {

double decimalValue(std::int64_t mantissa, std::int64_t exponent);

}  // namespace zefdb
