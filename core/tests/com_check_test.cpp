/*
 * Checks how failing HRESULTs become a debugger line, an exception and readable text. A scoped
 * sink captures the debugger output, so each case can compare the trace and the exception that one
 * call produces. The error-to-text tests need no sink and build their _com_error objects directly.
 */
#include "core/com_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/win/debug_output.h"
#include "platform/win/errorinfo.h"
#include "platform/win/hresult.h"

using decore::str_t;

namespace {
constexpr GUID kSomeGuid = {0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};

// Collects the debugger output of one scope.
class DebugLines {
 public:
  // The sink writes to lines, which is declared before old_ and therefore already constructed when
  // this initializer installs the sink.
  DebugLines() : old_(win::setDebugOutputSink([this](const std::u16string& text) { lines.push_back(text); })) {}
  // The sink captured this, so it must be replaced before the object goes.
  ~DebugLines() { win::setDebugOutputSink(old_); }
  std::vector<std::u16string> lines;

 private:
  win::DebugOutputSink old_;
};
}  // namespace

TEST(CheckHResult, SuccessCodesReturnQuietly) {
  DebugLines debug;
  // HRESULT is signed and failures are negative, so 0x7FFFFFFF is the largest success code.
  for (HRESULT hr : {S_OK, S_FALSE, static_cast<HRESULT>(0x7FFFFFFF)}) EXPECT_NO_THROW(utils::checkHResult(hr, "x", 1));
  EXPECT_TRUE(debug.lines.empty());
}

TEST(CheckHResult, FailureTracesOneLineAndThrowsTheCodeText) {
  struct Case {
    HRESULT hr;
    const char* file;
    int line;
    std::u16string trace;
    const WCHAR* message;
  } cases[] = {
      {E_FAIL, "GpZefWoMessages", 42,
       u"COM function failed: Unspecified error;  (code 80004005) in GpZefWoMessages, line 42\n",
       u"Unspecified error;  (code 80004005)\n"},
      {static_cast<HRESULT>(0x80040205), "sources\\GpZefWoCancelChecker.cpp", 7,
       u"COM function failed: IDispatch error #5;  (code 80040205) in sources\\GpZefWoCancelChecker.cpp, line 7\n",
       u"IDispatch error #5;  (code 80040205)\n"},
      {E_INVALIDARG, "f", 0, u"COM function failed: The parameter is incorrect.;  (code 80070057) in f, line 0\n",
       u"The parameter is incorrect.;  (code 80070057)\n"},
  };
  for (const Case& c : cases) {
    DebugLines debug;
    try {
      utils::checkHResult(c.hr, c.file, c.line);
      // Reached only when the call above returned; without it a missing exception would go
      // unnoticed.
      ADD_FAILURE() << "no exception for " << std::hex << c.hr;
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), c.message);
      EXPECT_EQ(e.getLocation().getFile(), c.file);
      EXPECT_EQ(e.getLocation().getLine(), c.line);
    }
    // Comparing whole vectors also fails on a second line or on none.
    EXPECT_EQ(debug.lines, std::vector<std::u16string>{c.trace});
  }
}

TEST(ComErrorToString, CodeOrTextThenTheErrorInfoParts) {
  // The expected numbers are offsets from 0x80040200: 0x80040205 gives 5 and 0x8004FFFF gives
  // 65535 - 512 = 65023, while 0x80040200 itself gets the unknown-error text. Null or empty
  // strings and a null GUID leave out their part, and the GUID ends the text without a line break.
  struct Case {
    HRESULT hr;
    bool withInfo;
    GUID guid;
    const WCHAR* source;
    const WCHAR* description;
    const WCHAR* text;
  } cases[] = {
      {static_cast<HRESULT>(0x80040205), false, GUID_NULL, nullptr, nullptr, u"Error Code: 5\n"},
      {E_FAIL, false, GUID_NULL, nullptr, nullptr, u"Unspecified error\n"},
      {static_cast<HRESULT>(0x80040200), false, GUID_NULL, nullptr, nullptr, u"Unknown error 0x80040200\n"},
      {E_FAIL, true, kSomeGuid, u"Host.Table", u"Field not found",
       u"Unspecified error\nDescription: Field not found\nSource: Host.Table\n"
       u"GUID: {6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4F5}"},
      {E_FAIL, true, GUID_NULL, nullptr, u"only this", u"Unspecified error\nDescription: only this\n"},
      {static_cast<HRESULT>(0x8004FFFF), true, kSomeGuid, u"", u"",
       u"Error Code: 65023\nGUID: {6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4F5}"},
  };
  for (const Case& c : cases) {
    // Without error information the pointer is null, and the text then consists of the first line
    // alone.
    IErrorInfo* info = c.withInfo ? win::createErrorInfo(c.guid, c.source, c.description) : nullptr;
    _com_error error(c.hr, info);  // takes the reference
    EXPECT_EQ(utils::comErrorToString(error), c.text);
  }
}
