#include "platform/win/language.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
// Holds the pinned language plus one; 0 when none is pinned.
std::atomic<unsigned> pinned{0};

struct Language {
  std::string_view code;
  WORD primary;
};

// The system tells only these apart; every other language picks the
// satellite resource module, as LANG_NEUTRAL does.
constexpr Language kLanguages[] = {{"ar", LANG_ARABIC}, {"en", LANG_ENGLISH}, {"he", LANG_HEBREW}, {"iw", LANG_HEBREW}};

const char* localeSetting() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return nullptr;
}

WORD primaryOf(const char* locale) {
  if (!locale) return LANG_ENGLISH;
  std::string_view code(locale, std::strcspn(locale, "_.@"));
  if (code == "C" || code == "POSIX") return LANG_ENGLISH;
  for (const Language& language : kLanguages) {
    if (language.code == code) return language.primary;
  }
  return LANG_NEUTRAL;
}
}  // namespace

LANGID GetUserDefaultLangID() {
  if (unsigned value = pinned.load()) return static_cast<LANGID>(value - 1);
  return MAKELANGID(primaryOf(localeSetting()), SUBLANG_DEFAULT);
}

namespace win {
void setUserDefaultLangID(std::optional<LANGID> language) { pinned = language ? *language + 1u : 0u; }
}  // namespace win
