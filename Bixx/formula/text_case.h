// Upper and lower case of whole texts by the Unicode case mapping, under
// ICU's root locale whatever the process's locale (no Turkish dotless i):
// "stra\u00dfe" upper-cases to "STRASSE".
#pragma once

#include <string>
#include <string_view>

namespace fdl {
std::u16string upperCase(std::u16string_view text);
std::u16string lowerCase(std::u16string_view text);
}  // namespace fdl
