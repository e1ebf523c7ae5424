// host::ComObject: IUnknown for the host objects. QueryInterface answers
// IUnknown, every listed interface and the interfaces they derive from
// (an interface names its base as parent), unless the object's offers()
// says no or the call script took the interface away. Objects start with
// one reference, the creator's, and delete themselves at 0.
#pragma once

#include <atomic>
#include <string>

#include "platform/host/call_script.h"
#include "platform/win/com_ptr.h"
#include "platform/win/hresult.h"
#include "platform/win/unknown.h"

namespace host {

template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    script().enterWith("QueryInterface", [&] { return interfaceName(iid); });
    if (IsEqualGUID(iid, IID_IUnknown)) {
      *object = static_cast<IUnknown*>(static_cast<FirstInterface*>(this));
    } else if (!(find<Interfaces>(iid, object) || ...)) {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    ULONG left = --count_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

  // Whether anyone holds a reference beside its one holder.
  bool isShared() const { return count_.load() > 1; }

  // The object as one of its interfaces, with a new reference.
  template <class I>
  win::ComPtr<I> as() {
    return win::ComPtr<I>(static_cast<I*>(this));
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  // Whether the object offers an interface it derives from; all by default.
  bool offers(REFIID) const { return true; }

 private:
  template <class... List>
  struct First;
  template <class Head, class... Tail>
  struct First<Head, Tail...> {
    using type = Head;
  };
  using FirstInterface = typename First<Interfaces...>::type;

  // For the call log: the name of an interface the object knows, else the
  // IID's text.
  static std::string interfaceName(REFIID iid) {
    std::string name;
    ((name.empty() ? name = nameAmong<Interfaces>(iid) : name), ...);
    return name.empty() ? guidText(iid) : name;
  }
  template <class I>
  static std::string nameAmong(REFIID iid) {
    if (IsEqualGUID(iid, I::iid)) return I::name;
    if constexpr (requires { typename I::parent; }) {
      return nameAmong<typename I::parent>(iid);
    } else {
      return {};
    }
  }

  // Walks from the listed interface I through its parents.
  template <class I, class Cast = I>
  bool find(REFIID iid, void** object) {
    if (IsEqualGUID(iid, Cast::iid)) {
      if (!static_cast<const Derived*>(this)->offers(iid) || script().lacks(Cast::name)) return false;
      *object = static_cast<Cast*>(static_cast<I*>(this));
      return true;
    }
    if constexpr (requires { typename Cast::parent; }) {
      return find<I, typename Cast::parent>(iid, object);
    } else {
      return false;
    }
  }

  std::atomic<ULONG> count_{1};
};

// A new object of T with the caller's one reference in a ComPtr.
template <class T, class... Args>
win::ComPtr<T> make(Args&&... args) {
  return win::ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// The same as one of its interfaces, without a QueryInterface (which the
// call log would record as the system's).
template <class I, class T, class... Args>
win::ComPtr<I> makeAs(Args&&... args) {
  return win::ComPtr<I>::adopt(static_cast<I*>(new T(std::forward<Args>(args)...)));
}

// Copies a held pointer to an out parameter with a new reference.
template <class I, class T>
HRESULT handOut(const win::ComPtr<T>& object, I** out) {
  *out = object.get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

}  // namespace host
