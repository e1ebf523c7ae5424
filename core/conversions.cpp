#include "core/conversions.h"

#include <bit>
#include <clocale>

#include "core/exception.h"
#include "platform/win/scan.h"
#include "platform/win/text_to_number.h"

namespace utils {

decore::str_t int64ToHexText(std::int64_t value) {
  auto bits = static_cast<std::uint64_t>(value);
  decore::str_t text;
  text.format(u"0x%08X%08X", static_cast<std::uint32_t>(bits >> 32), static_cast<std::uint32_t>(bits));
  return text;
}

decore::str_t bstrToString(BSTR text) { return decore::str_t(text); }

decore::str_t bstrtToString(const _bstr_t& text) { return decore::str_t(static_cast<const WCHAR*>(text)); }

}  // namespace utils

namespace string_utils {

namespace {
// Read with a locale of its own rather than by switching the process's
// numeric locale, which other threads share.
_locale_t cNumericLocale() {
  static const _locale_t locale = _create_locale(LC_NUMERIC, "C");
  return locale;
}

[[noreturn]] void throwIncorrectDouble(const decore::str_t& text) {
  decore::str_t message;
  message.format(u"Incorrect double value (%s)", text.c_str());
  decore::src_location_t(u"sources\\string_utils", 56).raise(message);
}
}  // namespace

double toDouble(const decore::str_t& text) {
  if (text.left(2) != u"0x") return _wtof_l(text.c_str(), cNumericLocale());
  std::uint32_t high = 0, low = 0;
  if (swscanf(text.c_str(), u"0x%8x%8x", &high, &low) != 2) throwIncorrectDouble(text);
  return std::bit_cast<double>(static_cast<std::uint64_t>(high) << 32 | low);
}

}  // namespace string_utils
