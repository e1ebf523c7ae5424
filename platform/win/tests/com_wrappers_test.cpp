/*
 * Tests the helpers that turn failed COM calls into _com_error exceptions, and what each does with
 * the thread's error information. Most tests fill the slot, call one helper and then look at the
 * exception or at what is left in the slot. That slot is shared by the tests running on this
 * thread, so each has to leave it empty.
 */
#include "platform/win/com_wrappers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/bstr.h"
#include "platform/win/errorinfo.h"

namespace {

void setErrorInfo(const char16_t* description) {
  IErrorInfo* info = win::createErrorInfo(GUID_NULL, u"Korvane", description);
  SetErrorInfo(0, info);
  // SetErrorInfo took its own reference, so after this the slot alone keeps the object alive.
  info->Release();
}

// Looking also empties the slot, because GetErrorInfo takes the object out; a second look finds
// nothing.
bool slotIsEmpty() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK) return true;
  info->Release();
  return false;
}

// Answers IUnknown, and QueryInterface for anything else with the code given.
struct Refusing : IUnknown {
  static constexpr IID iid = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
  explicit Refusing(HRESULT answer) : answer_(answer) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return answer_;
  }
  // The count is constant because the tests keep these objects on the stack, where no Release may
  // destroy them.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT answer_;
};

}  // namespace

TEST(ComWrappers, AFailedCallRaisesWithTheFailingObjectsErrorInformation) {
  EXPECT_NO_THROW(win::checkCall(S_FALSE));
  setErrorInfo(u"no such field");
  try {
    win::checkCall(E_INVALIDARG);
    // Reached only when nothing was thrown; without it the test would pass although the failure
    // had been ignored.
    ADD_FAILURE() << "no exception";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_INVALIDARG);
    EXPECT_EQ(std::u16string(error.Description()), u"no such field");
    EXPECT_EQ(std::u16string(error.Source()), u"Korvane");
  }
  EXPECT_TRUE(slotIsEmpty()) << "taken over";
}

TEST(ComWrappers, AMissingObjectRaisesAnInvalidPointerOfItsOwn) {
  setErrorInfo(u"an earlier failure");
  try {
    win::require(static_cast<IUnknown*>(nullptr));
    ADD_FAILURE() << "no exception";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_POINTER);
    // The slot held an unrelated failure, whose description must not be attached to this error.
    EXPECT_EQ(error.Description(), nullptr);
  }
  SetErrorInfo(0, nullptr);
}

TEST(ComWrappers, AMissingInterfaceIsNullAndAnyOtherRefusalRaises) {
  Refusing missing(E_NOINTERFACE), failing(E_FAIL);
  // Only E_NOINTERFACE counts as a plain no and gives an empty result; E_FAIL and a null source
  // both raise.
  EXPECT_FALSE(win::queryInterface<Refusing>(&missing));
  EXPECT_THROW(win::queryInterface<Refusing>(&failing), _com_error);
  EXPECT_THROW(win::queryInterface<Refusing>(static_cast<IUnknown*>(nullptr)), _com_error);
}

TEST(ComWrappers, AFailureHandledQuietlyDropsItsErrorInformation) {
  setErrorInfo(u"handled");
  EXPECT_FALSE(win::failedQuietly(S_OK));
  EXPECT_FALSE(slotIsEmpty());
  // Filled again because the check above took the first object out of the slot.
  setErrorInfo(u"handled");
  EXPECT_TRUE(win::failedQuietly(E_FAIL));
  EXPECT_TRUE(slotIsEmpty());
}

TEST(ComWrappers, ATextPropertyIsOwnedByItsResult) {
  _bstr_t text = win::getText([](BSTR* out) {
    *out = SysAllocString(u"SHAPE");
    return S_OK;
  });
  EXPECT_EQ(std::u16string(text), u"SHAPE");
  // A text is set before the failure to show that the returned code decides, not whether a text
  // arrived.
  EXPECT_THROW(win::getText([](BSTR* out) {
                 *out = SysAllocString(u"half");
                 return E_FAIL;
               }),
               _com_error);
}
