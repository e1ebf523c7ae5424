/*
 * Both functions copy the text into an ICU string, map it there and copy the result back, so its
 * length may differ from the input's.
 */
#include "Bixx/formula/text_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace fdl {

namespace {
std::u16string toStdString(const icu::UnicodeString& text) {
  // Takes the length from ICU, because getBuffer promises no terminating NUL.
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}
icu::UnicodeString toUnicodeString(std::u16string_view text) {
  return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}
}  // namespace

std::u16string upperCase(std::u16string_view text) {
  return toStdString(toUnicodeString(text).toUpper(icu::Locale::getRoot()));
}

std::u16string lowerCase(std::u16string_view text) {
  return toStdString(toUnicodeString(text).toLower(icu::Locale::getRoot()));
}

}  // namespace fdl
