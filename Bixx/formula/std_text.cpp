// Group 4 of the standard library. Texts are UTF-16 code units: lengths,
// positions (from 1) and "char" count units, not characters.
//   "str"      booleans "TRUE"/"FALSE", anything else as a real by "%lg"
//              (1234567 gives 1.23457e+006)
//   "substr"   (s, start, count): empty for a start outside 1..length or a
//              count below 1, else at most count units from start
//   "islower" "isupper" "isalpha"  the first unit (the terminating NUL of an
//              empty text) by the runtime's classes, as 1 or 0
#include <cstdint>
#include <string>

#include "Bixx/formula/builtins.h"
#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/text_case.h"
#include "platform/win/wide_ctype.h"
#include "platform/win/wide_to_number.h"

namespace {

int fdlStr(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (a[0].isBoolean()) {
    result.setString(a[0].word() ? u"TRUE" : u"FALSE");
    return 0;
  }
  if (a[0].toDouble()) return kFdlTypeMismatch;
  result.setString(fdl::formatReal(a[0].realValue()));
  return 0;
}

int fdlStrstr(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 2)) return 0;
  if (!a[0].isText() || !a[1].isText()) return kFdlTypeMismatch;
  const std::size_t found = a[0].textValue().find(a[1].textValue());
  result = TResult::integer(found == std::u16string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1);
  return 0;
}

int fdlSubstr(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 3)) return 0;
  if (!a[0].isText() || !a[1].isInteger() || !a[2].isInteger()) return kFdlTypeMismatch;
  const std::u16string_view text = a[0].textValue();
  const std::int64_t start = a[1].integerValue(), count = a[2].integerValue();
  if (start < 1 || start > static_cast<std::int64_t>(text.size()) || count < 1) {
    result.setString(u"");
  } else {
    result.setString(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
  }
  return 0;
}

int fdlStrlen(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (!a[0].isText()) return kFdlTypeMismatch;
  result = TResult::integer(static_cast<std::int64_t>(a[0].textValue().size()));
  return 0;
}

int fdlVal(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (!a[0].isText()) return kFdlTypeMismatch;
  result = TResult::real(win::wcstod(a[0].textValue().c_str(), nullptr));
  return 0;
}

template <std::u16string (*Change)(std::u16string_view)>
int caseChange(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (!a[0].isText()) return kFdlTypeMismatch;
  result.setString(Change(a[0].textValue()));
  return 0;
}

template <int (*Test)(WCHAR)>
int firstUnitTest(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (!a[0].isText()) return kFdlTypeMismatch;
  const std::u16string_view text = a[0].textValue();
  result = TResult::boolean(Test(text.empty() ? WCHAR(0) : text[0]) != 0);
  return 0;
}

int fdlChar(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (!a[0].isInteger()) return kFdlTypeMismatch;
  const char16_t unit = static_cast<char16_t>(a[0].integerValue());
  result.setString(std::u16string_view(&unit, 1));
  return 0;
}

constexpr FdlBuiltin kGroup[] = {
    {u"str", u"v", fdlStr},
    {u"strstr", u"vv", fdlStrstr},
    {u"substr", u"vvv", fdlSubstr},
    {u"strlen", u"v", fdlStrlen},
    {u"val", u"v", fdlVal},
    {u"lower", u"v", caseChange<fdl::lowerCase>},
    {u"upper", u"v", caseChange<fdl::upperCase>},
    {u"islower", u"v", firstUnitTest<iswlower>},
    {u"isupper", u"v", firstUnitTest<iswupper>},
    {u"isalpha", u"v", firstUnitTest<iswalpha>},
    {u"char", u"v", fdlChar},
};

}  // namespace

namespace fdl {
std::span<const FdlBuiltin> textFunctions() { return kGroup; }
}  // namespace fdl
