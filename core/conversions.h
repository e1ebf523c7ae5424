// Text forms of numbers that must come back exactly, and BSTR copies.
//   int64ToHexText(bits of 1.0) = "0x3FF0000000000000"   (high word first)
//   toDouble("0x3FF0000000000000") = 1.0, bit for bit (NaNs, infinities)
//   toDouble("1.5") = 1.5 in any locale; toDouble("junk") = 0
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/win/bstr_t.h"
#include "platform/win/types.h"

namespace utils {

// "0x%08X%08X" of the high then the low 32 bits.
decore::str_t int64ToHexText(std::int64_t value);

// A null BSTR, or a wrapper without text, gives the empty string.
decore::str_t bstrToString(BSTR text);
decore::str_t bstrtToString(const _bstr_t& text);

}  // namespace utils

namespace string_utils {

// A text starting with "0x" is read with "0x%8x%8x" as the high and low
// words of the double's bits; unless both words are read it throws
// decore::Exception "Incorrect double value (%s)". Any other text is read as
// a decimal number with "." as the decimal point, whatever the process's
// locale; junk gives 0.
double toDouble(const decore::str_t& text);

}  // namespace string_utils
