// Language identifiers: the primary language in the low 10 bits, the
// sublanguage above them. The user's default language comes from the POSIX
// locale variables (LC_ALL, then LC_MESSAGES, then LANG: the first one set
// and not empty); unset, "C" and "POSIX" give English.
#pragma once

#include <optional>

#include "platform/win/types.h"

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ARABIC = 0x01;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_HEBREW = 0x0D;
constexpr WORD SUBLANG_DEFAULT = 0x01;

constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>(sub << 10 | primary); }
constexpr WORD PRIMARYLANGID(LANGID language) { return language & 0x3FF; }

// Arabic, English and Hebrew have their identifiers; any other language
// gives LANG_NEUTRAL. The sublanguage is always SUBLANG_DEFAULT.
LANGID GetUserDefaultLangID();

namespace win {
// Test hook: pins what GetUserDefaultLangID answers; nullopt goes back to
// the environment.
void setUserDefaultLangID(std::optional<LANGID> language);
}  // namespace win
