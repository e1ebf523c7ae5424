// Printing of 16-bit text in test failures.
#pragma once

#include <ostream>
#include <string>

#include "core/str.h"
#include "platform/win/codepage.h"

namespace decore {
inline std::string toUtf8(const WCHAR* text) { return win::fromUtf16(text); }
inline void PrintTo(const str_t& text, std::ostream* out) { *out << '"' << toUtf8(text.c_str()) << '"'; }
}  // namespace decore
