// wo_utils::clone_impl: IClone of the library's domains. A clone is a new
// object of the same class that the class's copyFrom has filled from the
// original; any two domains are equal, and identical only when they are
// one COM object. A COM error inside sets its error information for the
// thread and returns its HRESULT; any other failure gives E_FAIL.
#pragma once

#include "core/com_check.h"
#include "platform/atl/com_object.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/win/com_ptr.h"

namespace wo_utils {

class clone_impl_base : public host::IClone {};

template <class T>
class clone_impl : public clone_impl_base {
 public:
  HRESULT cloneObject(host::IClone** copy) override {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    return guarded([&] {
      win::ComPtr<host::IClone> made;
      HRESULT hr = createInstance(made.put());
      if (FAILED(hr)) return hr;
      made->assignFrom(this);
      *copy = made.detach();
      return S_OK;
    });
  }
  HRESULT assignFrom(host::IClone* source) override {
    if (!source) return E_POINTER;
    return guarded([&] {
      copyFrom(source);
      return S_OK;
    });
  }
  HRESULT isEqualTo(host::IClone* other, VARIANT_BOOL* equal) override {
    if (!equal) return E_POINTER;
    return guarded([&] {
      *equal = other && isEqualObject(other) ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT isIdenticalTo(host::IClone* other, VARIANT_BOOL* identical) override {
    if (!identical) return E_POINTER;
    win::ComPtr<IUnknown> self, them;
    QueryInterface(IID_IUnknown, self.putVoid());
    if (other) other->QueryInterface(IID_IUnknown, them.putVoid());
    *identical = them && self.get() == them.get() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // A new object of T with one reference, the caller's.
  virtual HRESULT createInstance(host::IClone** made) {
    ATL::CComObject<T>* object = nullptr;
    HRESULT hr = ATL::CComObject<T>::CreateInstance(&object);
    if (FAILED(hr)) return hr;
    return object->QueryInterface(host::IClone::iid, reinterpret_cast<void**>(made));
  }
  virtual bool isEqualObject(host::IClone*) { return true; }
  // Nothing to copy by default.
  virtual void copyFrom(host::IClone*) {}

 private:
  template <class Body>
  static HRESULT guarded(Body&& body) {
    try {
      return body();
    } catch (const _com_error& error) {
      return utils::restoreComError(error);
    } catch (...) {
      return E_FAIL;
    }
  }
};

}  // namespace wo_utils
