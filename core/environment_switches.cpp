/*
 * Works out the user's language and two dependent switches during static initialisation, then
 * publishes them as constants. One call fills a single StartupValues, so the three globals agree
 * with each other.
 */
#include "core/environment_switches.h"

#include "platform/win/environment.h"
#include "platform/win/language.h"
#include "platform/win/strings.h"

bool readEnvironmentSwitch(const WCHAR* name, bool defaultValue, WORD userLanguage) {
  if (userLanguage != LANG_ARABIC && userLanguage != LANG_HEBREW) return false;
  WCHAR value[260];
  // The result is 0 for an unset or empty variable, and the size needed when the buffer is too
  // small.
  DWORD length = GetEnvironmentVariableW(name, value, 260);
  if (length == 0) return defaultValue;
  // A value too long for the buffer is not "false".
  if (length >= 260) return true;
  return _wcsicmp(value, u"false") != 0;
}

StartupValues readStartupValues() {
  StartupValues values;
  values.userLanguage = PRIMARYLANGID(GetUserDefaultLangID());
  values.rightToLeft = readEnvironmentSwitch(u"VORN_RTL", true, values.userLanguage);
  values.rightToLeftUI = values.rightToLeft && readEnvironmentSwitch(u"VORN_RTLUI", false, values.userLanguage);
  return values;
}

namespace {
// Must stay above the globals below: within one source file, dynamic initialisation follows the
// order of definition.
const StartupValues startup = readStartupValues();
}  // namespace

const WORD g_userLanguage = startup.userLanguage;
const bool g_rightToLeft = startup.rightToLeft;
const bool g_rightToLeftUI = startup.rightToLeftUI;
