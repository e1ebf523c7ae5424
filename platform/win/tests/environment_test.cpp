/*
 * Sets environment variables for one scope at a time and checks what the Windows-style calls make
 * of them: UTF-8 values read as UTF-16, and a language identifier derived from the locale
 * variables. The language can also be pinned, which bypasses those variables until the pin is
 * cleared.
 */
#include "platform/win/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/language.h"
#include "platform/win/tests/scratch.h"

using win_test::ScopedVariable;

TEST(Environment, ReadsUtf16AndReportsTheSizeNeeded) {
  ScopedVariable set("GPZEF_TEST_VALUE", "caf\xc3\xa9");
  WCHAR buffer[8];
  EXPECT_EQ(GetEnvironmentVariableW(u"GPZEF_TEST_VALUE", buffer, 8), 4u);
  EXPECT_EQ(std::u16string(buffer), u"caf\u00e9");
  // Four places hold the text but not its terminator, so the result is the size to allocate, 5. A
  // result below the given size is a length instead, as with 5 places, which return 4.
  EXPECT_EQ(GetEnvironmentVariableW(u"GPZEF_TEST_VALUE", buffer, 4), 5u);  // with terminator
  EXPECT_EQ(GetEnvironmentVariableW(u"GPZEF_TEST_VALUE", buffer, 5), 4u);
}

TEST(Environment, UnsetAndEmptyReadAsZero) {
  WCHAR buffer[8];
  {
    ScopedVariable unset("GPZEF_TEST_VALUE", nullptr);
    EXPECT_EQ(GetEnvironmentVariableW(u"GPZEF_TEST_VALUE", buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  }
  ScopedVariable empty("GPZEF_TEST_VALUE", "");
  EXPECT_EQ(GetEnvironmentVariableW(u"GPZEF_TEST_VALUE", buffer, 8), 0u);
}

TEST(Language, ComesFromTheLocaleVariablesInPosixOrder) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    LANGID expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, 0x0409},
      {nullptr, nullptr, "C.UTF-8", 0x0409},
      {nullptr, nullptr, "POSIX", 0x0409},
      {nullptr, nullptr, "en_GB.UTF-8", 0x0409},
      {nullptr, nullptr, "ar_EG.UTF-8", 0x0401},
      {nullptr, nullptr, "he_IL", 0x040D},
      {nullptr, nullptr, "iw_IL.UTF-8", 0x040D},
      {nullptr, nullptr, "de_DE.UTF-8", 0x0400},  // any other language
      {"", "", "ar_SA", 0x0401},                  // empty ones are skipped
      {nullptr, "he_IL.UTF-8", "en_US.UTF-8", 0x040D},
      {"ar_SA.UTF-8", "he_IL.UTF-8", "en_US.UTF-8", 0x0401},
      {"C", "he_IL.UTF-8", nullptr, 0x0409},
  };
  for (const Case& c : cases) {
    // The three are set or unset together, so the locale of the machine running the test cannot
    // leak into a case.
    ScopedVariable all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(GetUserDefaultLangID(), c.expected) << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-")
                                                  << " " << (c.lang ? c.lang : "-");
  }
}

TEST(Language, PinnedForTests) {
  ScopedVariable all("LC_ALL", "en_US.UTF-8");
  // The sublanguage sits above the ten bits of the primary language: 2 << 10 | 0x0D is 0x080D. The
  // pin wins over LC_ALL and must be cleared for later tests.
  win::setUserDefaultLangID(MAKELANGID(LANG_HEBREW, 2));
  EXPECT_EQ(GetUserDefaultLangID(), 0x080D);
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_HEBREW);
  win::setUserDefaultLangID(std::nullopt);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
}
