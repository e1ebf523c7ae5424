/*
 * Sends text through a replacement sink that collects it, then restores the previous sink and
 * captures standard error to see what the default does.
 */
#include "platform/win/debug_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/tests/scratch.h"

TEST(DebugOutput, GoesToTheSinkThenBackToTheDefault) {
  std::vector<std::u16string> lines;
  win::DebugOutputSink old = win::setDebugOutputSink([&](const std::u16string& text) { lines.push_back(text); });
  OutputDebugStringW(u"first\n");
  OutputDebugStringW(nullptr);
  OutputDebugStringW(u"d\u00e9j\u00e0\n");
  win::setDebugOutputSink(old);
  // The null string adds no entry, so three calls leave two lines.
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"first\n", u"d\u00e9j\u00e0\n"}));

  testing::internal::CaptureStderr();
  {
    // With the variable unset the default sink writes nothing.
    win_test::ScopedVariable quiet("GPZEF_DEBUG_OUTPUT", nullptr);
    OutputDebugStringW(u"dropped\n");
  }
  {
    win_test::ScopedVariable loud("GPZEF_DEBUG_OUTPUT", "1");
    OutputDebugStringW(u"d\u00e9j\u00e0 vu\n");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "d\xc3\xa9j\xc3\xa0 vu\n");
  EXPECT_EQ(lines.size(), 2u);
}
