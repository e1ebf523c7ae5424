/*
 * Reads numbers from narrow and wide text through the C library's strtod and strtoll, and wraps a
 * POSIX locale_t as the locale object that the wide reader accepts.
 */
#include "platform/win/text_to_number.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace win {
struct Locale {
  locale_t handle;
};
}  // namespace win

_locale_t _create_locale(int category, const char* name) {
  // Only LC_ALL and LC_NUMERIC are supported. Other categories give mask 0 and so a null locale.
  int mask = category == LC_ALL ? LC_ALL_MASK : category == LC_NUMERIC ? LC_NUMERIC_MASK : 0;
  if (!mask || !name) return nullptr;
  locale_t handle = ::newlocale(mask, name, static_cast<locale_t>(0));
  // The caller owns the object and must pass it to _free_locale, which releases the handle and
  // then the wrapper.
  return handle ? new win::Locale{handle} : nullptr;
}

void _free_locale(_locale_t locale) {
  if (!locale) return;
  ::freelocale(locale->handle);
  delete locale;
}

double _wtof_l(const WCHAR* text, _locale_t locale) {
  // A number is made of ASCII characters only: the first other one ends it.
  std::string narrow;
  for (const WCHAR* c = text; *c && *c < 0x80; ++c) narrow += static_cast<char>(*c);
  // The locale decides the decimal point. With null, the current C locale applies.
  return locale ? ::strtod_l(narrow.c_str(), nullptr, locale->handle) : std::strtod(narrow.c_str(), nullptr);
}

namespace win {
LONG atol(const char* text) {
  // strtoll saturates at 64 bits and the clamp brings the value to 32, so "3000000000" gives
  // 2147483647.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}
}  // namespace win

// Text without a leading number gives 0.
std::int64_t _atoi64(const char* text) { return std::strtoll(text, nullptr, 10); }
