#pragma once

#include "core/str.h"

namespace gpzef {
// Decimal text of a 32-bit integer, a minus sign for negative values.
decore::str_t intToString(const int& value);
}  // namespace gpzef
