// The header that program and library files open with: a 32-byte magic
// text field and the 32-byte name of the compiler that wrote them.
#pragma once

#include <string_view>

#include "Bixx/formula/value_stream.h"

namespace fdl {

inline constexpr std::u16string_view kProgramMagic = u"Fendel ExeProg ";
inline constexpr std::u16string_view kLibraryMagic = u"Fendel LibProg ";

void putHeader(FdlWriter& out, std::u16string_view magic, std::u16string_view compilerName);
// Both texts, cut after at most 15 characters, equal to these (with case).
bool checkHeader(FdlReader& in, std::u16string_view magic, std::u16string_view compilerName);

}  // namespace fdl
