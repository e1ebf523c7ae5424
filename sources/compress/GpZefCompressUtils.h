// Null values and fill characters of the compression parameters, given as
// texts ("zvalue", "before_char", "after_char"), read into the values the
// compressors and formatters take; and the machine's byte order, which
// names the code page of stored text.
//
// A text is hexadecimal with a "0x" prefix, giving the value's bytes (the
// last digits count: "0x123456789" read as 32 bits is 0x23456789), or
// decimal, or for a character a quoted one ("\"*\"" is '*').
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/str.h"

namespace gpzefcompress {

// "0x" (either case) and hex digits, nothing else, into size bytes: the
// last two digits make the first byte filled (index 0 with leastFirst, else
// size - 1), the two before them the next; digits beyond 2 x size are
// ignored, bytes without digits are 0. False (buffer unspecified) for any
// other text; "0x" alone is 0.
bool hexToBytes(const decore::str_t& text, void* buffer, std::size_t size, bool leastFirst);
// The low 32 or 64 bits of the hex number; 64 bits are a double's bits.
bool parseHex32(const decore::str_t& text, std::uint32_t& value);
bool parseHex64(const decore::str_t& text, std::uint64_t& value);

// Hex, or a decimal integer in the 32-bit range (blanks before, a sign,
// digits, nothing after); else decore::Exception
// "getIntNull failed :: null value [%s] is not a hex or int number".
std::int32_t getIntNull(const decore::str_t& text);
// A double's bits in hex, or a decimal number of the C syntax that does not
// overflow; else decore::Exception
// "getDoubleNull failed :: null value [%s] is not a hex or float number".
double getDoubleNull(const decore::str_t& text);
// After blanks: nothing gives 1; a quote, text and a last quote give the
// text's first code unit (0 when there is none), a missing last quote
// decore::Exception "getStrNull failed :: null value [%s] is not a valid
// string"; anything else the low 16 bits of getIntNull of the whole text.
WCHAR getStrNull(const decore::str_t& text);

bool isBigEndian();

}  // namespace gpzefcompress
