#include "core/environment_switches.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/language.h"
#include "platform/win/tests/scratch.h"

using win_test::ScopedVariable;

namespace {
const std::string kLong(300, 'x');
}

TEST(EnvironmentSwitches, OnlyArabicAndHebrewReadTheVariables) {
  struct Case {
    LANGID language;
    const char* rtl;
    const char* rtlui;
    bool rightToLeft;
    bool rightToLeftUI;
  } cases[] = {
      {MAKELANGID(LANG_ENGLISH, 1), nullptr, nullptr, false, false},
      {MAKELANGID(LANG_ENGLISH, 1), "true", "true", false, false},
      {MAKELANGID(LANG_NEUTRAL, 1), "true", "true", false, false},
      {MAKELANGID(LANG_ARABIC, 1), nullptr, nullptr, true, false},
      {MAKELANGID(LANG_ARABIC, 3), "", "", true, false},  // the sublanguage does not count
      {MAKELANGID(LANG_ARABIC, 1), "false", "1", false, false},
      {MAKELANGID(LANG_ARABIC, 1), "FaLsE", "1", false, false},
      {MAKELANGID(LANG_ARABIC, 1), "0", nullptr, true, false},
      {MAKELANGID(LANG_ARABIC, 1), "yes", "0", true, true},
      {MAKELANGID(LANG_HEBREW, 1), nullptr, "FALSE", true, false},
      {MAKELANGID(LANG_HEBREW, 1), nullptr, "off", true, true},
      {MAKELANGID(LANG_HEBREW, 2), "false ", "x", true, true},  // not exactly "false"
      {MAKELANGID(LANG_HEBREW, 1), kLong.c_str(), kLong.c_str(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.language << " " << (c.rtl ? c.rtl : "-") << " "
                                    << (c.rtlui ? c.rtlui : "-"));
    ScopedVariable rtl("VORN_RTL", c.rtl), rtlui("VORN_RTLUI", c.rtlui);
    win::setUserDefaultLangID(c.language);
    StartupValues values = readStartupValues();
    win::setUserDefaultLangID(std::nullopt);
    EXPECT_EQ(values.userLanguage, PRIMARYLANGID(c.language));
    EXPECT_EQ(values.rightToLeft, c.rightToLeft);
    EXPECT_EQ(values.rightToLeftUI, c.rightToLeftUI);
  }
}

TEST(EnvironmentSwitches, StartUpValuesAreThoseOfTheProcessEnvironment) {
  StartupValues now = readStartupValues();
  EXPECT_EQ(g_userLanguage, now.userLanguage);
  EXPECT_EQ(g_rightToLeft, now.rightToLeft);
  EXPECT_EQ(g_rightToLeftUI, now.rightToLeftUI);
}
