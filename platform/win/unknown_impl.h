// IUnknown for an object of one COM interface, which also answers for the
// interfaces it derives from that are listed in Also. Every interface named
// carries its IID as the static member iid. Objects start with one
// reference and delete themselves at 0, from any thread.
#pragma once

#include <atomic>

#include "platform/win/hresult.h"
#include "platform/win/unknown.h"

namespace win {

template <class Interface, class... Also>
class UnknownImpl : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, Interface::iid) && !(IsEqualGUID(iid, Also::iid) || ...)) {
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~UnknownImpl() = default;

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace win
