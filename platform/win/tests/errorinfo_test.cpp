/*
 * Fills an error object through its creator interface and reads it back through IErrorInfo, which
 * is queried from the same object. A second kind of object also carries a list of texts, reached
 * by querying for IErrorList. Strings handed out are owned by the caller, so they go through one
 * helper that copies and frees them.
 */
#include "platform/win/errorinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/bstr.h"
#include "platform/win/com_ptr.h"
#include "platform/win/hresult.h"

namespace {
constexpr GUID kSomeGuid = {0x371DD95A, 0x3B31, 0x4BCB, {0x84, 0x29, 0x51, 0xC0, 0xB7, 0xD4, 0x04, 0xEE}};

// Consumes the string: the caller's pointer must not be used afterwards. Null gives an empty
// result, as SysStringLen of null is 0.
std::u16string take(BSTR text) {
  std::u16string result(text ? text : u"", SysStringLen(text));
  SysFreeString(text);
  return result;
}
}  // namespace

TEST(ErrorInfo, WhatIsSetThroughTheCreatorIsReadBackWithHelpFileAndContext) {
  win::ComPtr<ICreateErrorInfo> created;
  ASSERT_EQ(CreateErrorInfo(created.put()), S_OK);
  EXPECT_EQ(created->SetGUID(kSomeGuid), S_OK);
  EXPECT_EQ(created->SetSource(u"Vorn GeoProcessor"), S_OK);
  EXPECT_EQ(created->SetDescription(u"Invalid number of paramters. Should be 1 not 0"), S_OK);
  EXPECT_EQ(created->SetHelpFile(u"PellionMain.chm"), S_OK);
  EXPECT_EQ(created->SetHelpContext(3230001), S_OK);

  win::ComPtr<IErrorInfo> info = created.as<IErrorInfo>();
  ASSERT_TRUE(info);
  GUID guid = GUID_NULL;
  BSTR text = nullptr;
  DWORD context = 0;
  EXPECT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_TRUE(IsEqualGUID(guid, kSomeGuid));
  EXPECT_EQ(info->GetSource(&text), S_OK);
  EXPECT_EQ(take(text), u"Vorn GeoProcessor");
  EXPECT_EQ(info->GetDescription(&text), S_OK);
  EXPECT_EQ(take(text), u"Invalid number of paramters. Should be 1 not 0");
  EXPECT_EQ(info->GetHelpFile(&text), S_OK);
  EXPECT_EQ(take(text), u"PellionMain.chm");
  EXPECT_EQ(info->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 3230001u);
  EXPECT_FALSE(info.as<IErrorList>()) << "no list unless one was given";
}

TEST(ErrorInfo, AListInfoHandsOutItsTextsAndRefusesIndexesOutOfRange) {
  // adopt takes over the reference that the function returns, without adding another.
  win::ComPtr<IErrorInfo> info =
      win::ComPtr<IErrorInfo>::adopt(win::createErrorListInfo(GUID_NULL, u"Korvane", u"two faults", {u"a", u"b"}));
  win::ComPtr<IErrorList> list = info.as<IErrorList>();
  ASSERT_TRUE(list);
  LONG count = 0;
  EXPECT_EQ(list->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
  BSTR text = nullptr;
  EXPECT_EQ(list->get_Text(1, &text), S_OK);
  EXPECT_EQ(take(text), u"b");
  EXPECT_EQ(list->get_Text(2, &text), E_INVALIDARG);
  // The variable still held the string freed above, so null here shows that the failed call clears
  // its output.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(list->get_Text(-1, &text), E_INVALIDARG);
}
