/*
 * Checks the object bases through one class with two listed interfaces and one unlisted base
 * interface. Each object comes from newThing with a count of 0, so a test must take a reference
 * through QueryInterface or AddRef before Release can delete it. The destroyed counter and the
 * module pointer are shared by the whole process: one test resets the counter, and the last relies
 * on no module being registered.
 */
#include "platform/atl/com_object.h"

#include <gtest/gtest.h>

#include "platform/atl/module.h"
#include "platform/win/com_ptr.h"

namespace {

struct IBase : IUnknown {
  static constexpr IID iid = {0xA1, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}};
  virtual int base() = 0;
};
struct IFirst : IBase {
  static constexpr IID iid = {0xA2, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}};
  virtual int first() = 0;
};
struct ISecond : IUnknown {
  static constexpr IID iid = {0xA3, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}};
  virtual int second() = 0;
};
constexpr CLSID kThingClass = {0xA4, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}};

// Raised by each Thing destructor in any test, so a test that reads it must set it to 0 first.
int destroyed = 0;

class Thing : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
              public ATL::CComCoClass<Thing, &kThingClass>,
              public IFirst,
              public ISecond {
 public:
  using ComMap = ATL::ComInterfaceMap<IFirst, ISecond>;
  ~Thing() { ++destroyed; }
  int base() override { return 0; }
  int first() override { return 1; }
  int second() override { return 2; }
};

using ThingObject = ATL::CComObject<Thing>;

ThingObject* newThing() {
  ThingObject* thing = nullptr;
  EXPECT_EQ(ThingObject::CreateInstance(&thing), S_OK);
  return thing;
}

}  // namespace

TEST(AtlObject, AnswersItsMapInOrderWithTheFirstInterfaceAsIdentity) {
  ThingObject* thing = newThing();
  win::ComPtr<IUnknown> identity;
  ASSERT_EQ(thing->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(static_cast<IFirst*>(thing)));

  win::ComPtr<ISecond> second = identity.as<ISecond>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->second(), 2);
  win::ComPtr<IUnknown> again;
  ASSERT_EQ(second->QueryInterface(IID_IUnknown, again.putVoid()), S_OK);
  EXPECT_EQ(again.get(), identity.get()) << "one identity through every interface";
  EXPECT_FALSE(identity.as<IBase>()) << "a base of a listed interface is not listed";
  // Starts as a non-null pointer, so that the null check below proves QueryInterface cleared it on
  // failure.
  void* none = &none;
  EXPECT_EQ(thing->QueryInterface(IBase::iid, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(thing->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_TRUE(IsEqualGUID(Thing::GetObjectCLSID(), kThingClass));
}

TEST(AtlObject, StartsWithoutReferenceAndDiesWithItsLast) {
  destroyed = 0;
  ThingObject* thing = newThing();
  EXPECT_EQ(thing->AddRef(), 1u) << "the creator's first reference";
  EXPECT_EQ(thing->AddRef(), 2u);
  EXPECT_EQ(thing->Release(), 1u);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(thing->Release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

TEST(AtlObject, HoldsALockOnTheModuleWhileItLives) {
  ATL::CAtlModule module;
  ASSERT_EQ(ATL::_pAtlModule, &module);
  // Declared after the module, so they are destroyed before it, and objects still held after a
  // failed assertion unlock a live module.
  win::ComPtr<IFirst> first, other;
  ThingObject* thing = newThing();
  ASSERT_EQ(thing->QueryInterface(IFirst::iid, first.putVoid()), S_OK);
  EXPECT_EQ(module.GetLockCount(), 1);
  thing = newThing();
  ASSERT_EQ(thing->QueryInterface(IFirst::iid, other.putVoid()), S_OK);
  EXPECT_EQ(module.GetLockCount(), 2);
  // These were the sole references, so each assignment deletes its object and the count goes 2, 1,
  // 0.
  first = nullptr;
  other = nullptr;
  EXPECT_EQ(module.GetLockCount(), 0);
}

TEST(AtlObject, WithoutAModuleNothingIsCounted) {
  // Holds only while no module lives; the one in the test above cleared the pointer in its
  // destructor.
  ASSERT_EQ(ATL::_pAtlModule, nullptr);
  ThingObject* thing = newThing();
  thing->AddRef();
  EXPECT_EQ(thing->Release(), 0u);
}
