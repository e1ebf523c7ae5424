// ATL's object bases, in the part the system's COM classes use:
//
//   class CThing : public CComObjectRootEx<CComSingleThreadModel>,
//                  public CComCoClass<CThing, &CLSID_Thing>,
//                  public IFirst, public ISecond {
//    public:
//     using ComMap = ComInterfaceMap<IFirst, ISecond>;
//     ...
//   };
//   CComObject<CThing>* thing;  CComObject<CThing>::CreateInstance(&thing);
//
// CComObject adds IUnknown: QueryInterface answers the map's interfaces in
// its order (the first also answers IUnknown, the object's identity) and no
// others, not even their bases; the count starts at 0, as ATL's does, so
// the creator's first QueryInterface gives the first reference, and the
// object deletes itself when Release brings it back to 0. While it lives it
// holds a lock on the module (module.h).
#pragma once

#include <new>

#include "platform/atl/module.h"
#include "platform/win/guid.h"
#include "platform/win/hresult.h"
#include "platform/win/unknown.h"

namespace ATL {

// A plain count: the object is used on one thread only.
class CComSingleThreadModel {
 public:
  static ULONG Increment(LONG* count) { return static_cast<ULONG>(++*count); }
  static ULONG Decrement(LONG* count) { return static_cast<ULONG>(--*count); }
};

template <class ThreadModel>
class CComObjectRootEx {
 public:
  ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
  ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }

 protected:
  LONG m_dwRef = 0;
};

template <class T, const CLSID* clsid>
class CComCoClass {
 public:
  static const CLSID& GetObjectCLSID() { return *clsid; }
};

// The interfaces of a class, each carrying its IID as I::iid.
template <class First, class... Rest>
struct ComInterfaceMap {
  // Stores the interface without adding a reference; E_NOINTERFACE for an
  // IID the map does not list.
  template <class T>
  static HRESULT find(T* object, REFIID iid, void** out) {
    if (IsEqualGUID(iid, IID_IUnknown)) {
      *out = static_cast<IUnknown*>(static_cast<First*>(object));
      return S_OK;
    }
    return (entry<First>(object, iid, out) || ... || entry<Rest>(object, iid, out)) ? S_OK : E_NOINTERFACE;
  }

 private:
  template <class I, class T>
  static bool entry(T* object, REFIID iid, void** out) {
    if (!IsEqualGUID(iid, I::iid)) return false;
    *out = static_cast<IUnknown*>(static_cast<I*>(object));
    return true;
  }
};

template <class Base>
class CComObject final : public Base {
 public:
  CComObject() {
    if (_pAtlModule) _pAtlModule->Lock();
  }
  ~CComObject() {
    if (_pAtlModule) _pAtlModule->Unlock();
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    HRESULT hr = Base::ComMap::find(static_cast<Base*>(this), iid, object);
    if (SUCCEEDED(hr)) AddRef();
    return hr;
  }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    ULONG left = this->InternalRelease();
    if (left == 0) delete this;
    return left;
  }

  // A new object with no reference yet; E_OUTOFMEMORY and null when it
  // cannot be allocated.
  static HRESULT CreateInstance(CComObject** object) {
    if (!object) return E_POINTER;
    *object = new (std::nothrow) CComObject();
    return *object ? S_OK : E_OUTOFMEMORY;
  }
};

}  // namespace ATL
