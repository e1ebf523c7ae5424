/*
 * Tests how an error code becomes text and how error information travels with it. The first tests
 * read the system texts directly, the next ones through _com_error, and the last ones exercise the
 * slot that each thread has for an error information object. Ownership is checked by reading
 * reference counts after each step, so the order of statements within those tests matters. A test
 * that fills the slot of the main thread must also empty it.
 */
#include "platform/win/com_error.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win/bstr.h"
#include "platform/win/error_codes.h"
#include "platform/win/errorinfo.h"
#include "platform/win/hresult.h"
#include "platform/win/system_messages.h"

namespace {
constexpr GUID kSomeGuid = {0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};

// The size told to FormatMessageW may be smaller than the real buffer, to provoke a short-buffer
// failure, but must not exceed 512. A failure returns length 0 and so gives an empty string
// without reading the unset buffer.
std::u16string systemText(DWORD id, DWORD size = 512) {
  WCHAR buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, id, 0, buffer,
                                size, nullptr);
  return std::u16string(buffer, length);
}

// The references left on an error information object.
ULONG countOf(IErrorInfo* info) {
  // Release returns the count that remains, so the added reference cancels out: an object with one
  // reference goes to 2, back to 1, and 1 is returned.
  info->AddRef();
  return info->Release();
}
}  // namespace

TEST(SystemMessages, TextsEndInCrLfAndWin32CodesServeTheirHresults) {
  EXPECT_EQ(systemText(static_cast<DWORD>(E_FAIL)), u"Unspecified error\r\n");
  EXPECT_EQ(systemText(static_cast<DWORD>(E_ACCESSDENIED)), u"Access is denied.\r\n");
  EXPECT_EQ(systemText(ERROR_ACCESS_DENIED), u"Access is denied.\r\n");
  EXPECT_EQ(systemText(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))),
            u"The system cannot find the file specified.\r\n");
  EXPECT_EQ(systemText(static_cast<DWORD>(DISP_E_TYPEMISMATCH)), u"Type mismatch.\r\n");
}

TEST(SystemMessages, MissingTextAndShortBufferFail) {
  // A failure code of facility 4 that the COM table does not list, so no text exists for it.
  EXPECT_EQ(systemText(0x80041234), u"");
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
  // "Unspecified error\r\n" is 19 units: 19 does not leave room for the terminator.
  EXPECT_EQ(systemText(static_cast<DWORD>(E_FAIL), 19), u"");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(systemText(static_cast<DWORD>(E_FAIL), 20), u"Unspecified error\r\n");
}

// In facility 4 the number shown is the low word less 0x200: 0x80040205 gives 5, 0x8004FFFF gives
// 65535 - 512 = 65023, and 0x80041234 gives 4660 - 512 = 4148. A result of 0 or another facility
// falls back to the hexadecimal form.
TEST(ComError, MessageIsSystemTextWithoutLineBreakElseFallback) {
  struct Case {
    HRESULT hr;
    std::u16string text;
  } cases[] = {
      {E_FAIL, u"Unspecified error"},
      {E_INVALIDARG, u"The parameter is incorrect."},
      {static_cast<HRESULT>(0x80040205), u"IDispatch error #5"},
      {static_cast<HRESULT>(0x8004FFFF), u"IDispatch error #65023"},
      {static_cast<HRESULT>(0x80040200), u"Unknown error 0x80040200"},  // number 0
      {static_cast<HRESULT>(0x80041234), u"IDispatch error #4148"},
      {static_cast<HRESULT>(0x80051234), u"Unknown error 0x80051234"},
      {S_FALSE, u"Unknown error 0x1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(_com_error(c.hr).ErrorMessage()), c.text) << std::hex << c.hr;
  }
}

TEST(ComError, ReadsItsErrorInfoAndCountsReferences) {
  IErrorInfo* info = win::createErrorInfo(kSomeGuid, u"Host.Table", u"Field not found");
  {
    // With true as last argument the error adds its own reference, so the test still owns the one
    // it started with.
    _com_error error(E_FAIL, info, true);
    EXPECT_EQ(countOf(info), 2u);
    _com_error copy = error;
    EXPECT_EQ(countOf(info), 3u);
    EXPECT_EQ(std::u16string(copy.Description()), u"Field not found");
    EXPECT_EQ(std::u16string(copy.Source()), u"Host.Table");
    EXPECT_TRUE(IsEqualGUID(copy.GUID(), kSomeGuid));
    // The assigned error carries no information object, so the copy must let go of its reference:
    // the count falls from 3 to 2.
    copy = _com_error(E_ABORT);
    EXPECT_EQ(countOf(info), 2u);
    EXPECT_EQ(copy.Error(), E_ABORT);
  }
  // Leaving the block destroyed both errors, so just the test's own reference remains.
  EXPECT_EQ(countOf(info), 1u);
  info->Release();

  _com_error bare(E_FAIL);
  // Without an information object the getters answer with null texts and GUID_NULL instead of
  // failing.
  EXPECT_EQ(static_cast<const WCHAR*>(bare.Description()), nullptr);
  EXPECT_EQ(static_cast<const WCHAR*>(bare.Source()), nullptr);
  EXPECT_TRUE(IsEqualGUID(bare.GUID(), GUID_NULL));
  EXPECT_EQ(bare.ErrorInfo(), nullptr);
}

TEST(ErrorInfo, IsPerThreadAndTakenByGet) {
  IErrorInfo* info = win::createErrorInfo(kSomeGuid, nullptr, u"text");
  ASSERT_EQ(SetErrorInfo(0, info), S_OK);
  EXPECT_EQ(countOf(info), 2u);

  // Set to a non-null value first, so that the null seen afterwards must come from the call on the
  // other thread.
  IErrorInfo* seenElsewhere = info;
  std::thread([&] { EXPECT_EQ(GetErrorInfo(0, &seenElsewhere), S_FALSE); }).join();
  EXPECT_EQ(seenElsewhere, nullptr);

  IErrorInfo* taken = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
  EXPECT_EQ(taken, info);
  EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);  // the slot was cleared
  EXPECT_EQ(taken, nullptr);
  // GetErrorInfo hands over the reference of the slot instead of adding one, which is why the
  // count is still 2.
  EXPECT_EQ(countOf(info), 2u);  // ours and the one handed over
  info->Release();

  // Replacing and clearing release what the slot held.
  SetErrorInfo(0, info);
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(countOf(info), 1u);
  info->Release();
}

TEST(ErrorInfo, ThreadEndReleasesItsSlot) {
  IErrorInfo* info = win::createErrorInfo(GUID_NULL, nullptr, nullptr);
  // The thread ends with its slot filled. Joining it before the count is read ensures that the
  // release at thread end has already happened.
  std::thread([info] { SetErrorInfo(0, info); }).join();
  EXPECT_EQ(countOf(info), 1u);
  info->Release();
}

TEST(ErrorInfo, AnswersOnlyItsInterfaces) {
  IErrorInfo* info = win::createErrorInfo(GUID_NULL, nullptr, nullptr);
  void* object = nullptr;
  EXPECT_EQ(info->QueryInterface(IID_IUnknown, &object), S_OK);
  EXPECT_EQ(object, static_cast<void*>(info));
  static_cast<IUnknown*>(object)->Release();
  // The pointer still holds the earlier answer, so this also proves that a refusal clears it.
  EXPECT_EQ(info->QueryInterface(kSomeGuid, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  // An arbitrary non-null start value, so that the null below is known to be written by
  // GetDescription.
  BSTR text = reinterpret_cast<BSTR>(&object);
  EXPECT_EQ(info->GetDescription(&text), S_OK);
  EXPECT_EQ(text, nullptr);  // an empty text is a null BSTR
  info->Release();
}
