/*
 * Shows message boxes first through the default, which prints caption and text to standard error
 * and answers OK, then through installed handlers.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/message_box.h"

TEST(MessageBox, DefaultWritesToStandardErrorAndAnswersOk) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxW(nullptr, u"h\u00e9llo", u"Message", MB_OK), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Message: h\xc3\xa9llo\n");
  EXPECT_TRUE(MessageBeep(MB_OK));
}

TEST(MessageBox, HandlersReplaceTheDefaults) {
  std::u16string seen;
  // Any value other than MB_OK, so the check below proves that the handler ran.
  UINT beeped = 99;
  win::setMessageBoxHandler([&](const std::u16string& text, const std::u16string& caption, UINT) {
    seen = caption + u"|" + text;
    return 7;
  });
  win::setBeepHandler([&](UINT type) { beeped = type; });
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"Message", MB_OK), 7);
  EXPECT_EQ(seen, u"Message|x");
  MessageBeep(MB_OK);
  EXPECT_EQ(beeped, MB_OK);
  // Null restores the defaults; the handlers refer to locals and must not outlive this test.
  win::setMessageBoxHandler(nullptr);
  win::setBeepHandler(nullptr);
  testing::internal::CaptureStderr();
  // A missing caption is printed as "Error".
  EXPECT_EQ(MessageBoxW(nullptr, u"y", nullptr, MB_OK), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: y\n");
}
