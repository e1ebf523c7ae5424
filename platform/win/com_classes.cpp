/*
 * Keeps a process-wide table of class factories and creates objects through it. Registration adds
 * a factory under a new cookie, lookup by CLSID hands it out, and revoking the cookie drops it.
 * One mutex guards the table; calls to Release and QueryInterface are made after it is let go.
 */
#include "platform/win/com_classes.h"

#include <mutex>
#include <vector>

#include "platform/win/hresult.h"
#include "platform/win/unknown_impl.h"

namespace {

struct Registration {
  DWORD cookie;
  CLSID clsid;
  // Owns one reference, taken on registration and released on revocation.
  IUnknown* factory;
};

struct ClassTable {
  std::mutex mutex;
  std::vector<Registration> entries;  // later registrations last
  DWORD nextCookie = 1;
};

ClassTable& table() {
  // Never deleted, so code that runs during static destruction can still use the table.
  static ClassTable* classes = new ClassTable;  // lives until the process ends
  return *classes;
}

class FunctionClassFactory final : public win::UnknownImpl<IClassFactory> {
 public:
  explicit FunctionClassFactory(std::function<HRESULT(REFIID, void**)> create) : create_(std::move(create)) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The outer object is refused here because create_ has no parameter for it.
    if (outer) return CLASS_E_NOAGGREGATION;
    return create_(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  // Private, so outside code cannot delete the factory directly and must use Release.
  ~FunctionClassFactory() override = default;

  std::function<HRESULT(REFIID, void**)> create_;
};

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
  if (!factory || !cookie) return E_INVALIDARG;
  ClassTable& classes = table();
  std::lock_guard lock(classes.mutex);
  factory->AddRef();
  *cookie = classes.nextCookie++;
  classes.entries.push_back({*cookie, clsid, factory});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* factory = nullptr;
  {
    ClassTable& classes = table();
    std::lock_guard lock(classes.mutex);
    for (auto it = classes.entries.begin(); it != classes.entries.end(); ++it) {
      if (it->cookie == cookie) {
        factory = it->factory;
        classes.entries.erase(it);
        // Leaves at once, since erase has invalidated the iterator.
        break;
      }
    }
  }
  if (!factory) return E_INVALIDARG;
  factory->Release();  // outside the lock: the factory may revoke others as it goes
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IUnknown* factory = nullptr;
  {
    ClassTable& classes = table();
    std::lock_guard lock(classes.mutex);
    // Searches backwards, so the latest registration of a CLSID wins and revoking it brings the
    // earlier one back.
    for (auto it = classes.entries.rbegin(); it != classes.entries.rend(); ++it) {
      if (IsEqualGUID(it->clsid, clsid)) {
        factory = it->factory;
        // Taken under the lock; otherwise a concurrent revoke could destroy the factory before
        // QueryInterface runs.
        factory->AddRef();
        break;
      }
    }
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  // Drops the lookup's reference whether or not creation succeeded.
  factory->Release();
  return hr;
}

// Does nothing to the object; only null fails.
HRESULT OleRun(IUnknown* object) { return object ? S_OK : E_INVALIDARG; }

namespace win {
IClassFactory* makeClassFactory(std::function<HRESULT(REFIID, void**)> create) {
  return new FunctionClassFactory(std::move(create));
}
}  // namespace win
