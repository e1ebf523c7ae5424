// The user's language and the right-to-left switches, decided once when the
// module loads; the module's entry point picks its resource module by them.
// "VORN_RTL" and "VORN_RTLUI" are read only for Arabic (1) and Hebrew (13)
// users; "VORN_RTLUI" only when "VORN_RTL" is on. Unset or empty, VORN_RTL
// is on and VORN_RTLUI off; set, a switch is on unless it reads "false" in
// any case.
#pragma once

#include "platform/win/types.h"

// The primary language of the user's default language.
extern const WORD g_userLanguage;
extern const bool g_rightToLeft;
extern const bool g_rightToLeftUI;

struct StartupValues {
  WORD userLanguage;
  bool rightToLeft;
  bool rightToLeftUI;
};

// What the three values are for the current environment and user language;
// the values above are its result at start-up.
StartupValues readStartupValues();

// False for any user language other than Arabic and Hebrew; else the
// variable's switch, or defaultValue when it is unset or empty.
bool readEnvironmentSwitch(const WCHAR* name, bool defaultValue, WORD userLanguage);
