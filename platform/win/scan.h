// swscanf under the Windows runtime's rules, for the conversions the system
// reads with: "%[width][h|l]x" (h stores an unsigned short, otherwise an
// unsigned 32-bit int) and "%n". A blank in the format skips any blanks of
// the input; any other character must match. Any other conversion throws
// std::invalid_argument, as format.h does.
//
// A hexadecimal field skips leading blanks (not counted in the width), then
// reads at most width characters of an optional sign, an optional "0x" or
// "0X", and digits; a "-" negates the value.
#pragma once

#include "platform/win/types.h"

// The number of fields stored; -1 (EOF) when the input ends before the
// first conversion.
int swscanf(const WCHAR* input, const WCHAR* format, ...);
