// The in-process class table behind CoCreateInstance.
#include <gtest/gtest.h>

#include "platform/win/com_classes.h"
#include "platform/win/bstr.h"
#include "platform/win/errorinfo.h"
#include "platform/win/hresult.h"

namespace {

constexpr CLSID kClass = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

// A class whose objects are error-information objects, which the platform
// layer already has.
DWORD registerErrorInfoClass(const char16_t* description) {
  // The new object starts with one reference, held here. QueryInterface adds the caller's on
  // success, so the Release leaves the caller as sole owner, or destroys the object when the
  // interface was refused.
  IClassFactory* factory = win::makeClassFactory([description](REFIID iid, void** object) {
    IErrorInfo* info = win::createErrorInfo(GUID_NULL, u"test", description);
    HRESULT hr = info->QueryInterface(iid, object);
    info->Release();
    return hr;
  });
  DWORD cookie = 0;
  EXPECT_EQ(CoRegisterClassObject(kClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  // The registration holds its own reference, so the factory lives on until its cookie is revoked.
  factory->Release();
  return cookie;
}

std::u16string descriptionOf(IUnknown* object) {
  IErrorInfo* info = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  BSTR text = nullptr;
  info->GetDescription(&text);
  // A null BSTR stands for an empty text, and a std::u16string cannot be built from a null
  // pointer.
  std::u16string result(text ? text : u"");
  SysFreeString(text);
  info->Release();
  return result;
}

TEST(ComClasses, CreatesRegisteredClassesAndForgetsRevokedOnes) {
  // Starting from a non-null value shows that the failed call itself clears the pointer.
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);

  // Both registrations use the same class id; only their cookies tell them apart, and the
  // descriptions show which one answered.
  DWORD first = registerErrorInfoClass(u"first");
  DWORD second = registerErrorInfoClass(u"second");
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(OleRun(object), S_OK);
  EXPECT_EQ(descriptionOf(object), u"second");  // the later registration serves
  object->Release();

  // Revoking the later registration uncovers the earlier one, which was hidden but not replaced.
  EXPECT_EQ(CoRevokeClassObject(second), S_OK);
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(descriptionOf(object), u"first");
  object->Release();

  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // The factory serves merely as a non-null outer object, which is enough to ask for aggregation.
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown,
                                    reinterpret_cast<void**>(&object)),
            CLASS_E_NOAGGREGATION);
  factory->Release();

  EXPECT_EQ(CoRevokeClassObject(first), S_OK);
  // A cookie is spent once revoked, so using it again is an invalid argument.
  EXPECT_EQ(CoRevokeClassObject(first), E_INVALIDARG);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
}

TEST(ComClasses, AMissingInterfaceIsNoInterface) {
  DWORD cookie = registerErrorInfoClass(u"x");
  void* object = reinterpret_cast<void*>(1);
  // The class is found and its object made, but that object is no class factory; the refusal from
  // its QueryInterface comes through unchanged.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // The table outlives a test, and the other test expects this class to be unregistered when it
  // begins.
  CoRevokeClassObject(cookie);
}

}  // namespace
