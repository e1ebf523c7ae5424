// The in-process class table behind CoCreateInstance: class factories are
// registered by CLSID (CoRegisterClassObject), looked up by
// CoGetClassObject and asked for a new object. Every context asks the same
// table; there are no other processes or servers. OleRun has nothing to
// start and succeeds for any object.
#pragma once

#include <functional>

#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IClassFactory : IUnknown {
  static constexpr const IID& iid = IID_IClassFactory;

  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_ALL = 0x17;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// The table keeps a reference to factory until the class is revoked; a
// CLSID registered twice serves the later factory until that is revoked.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// REGDB_E_CLASSNOTREG for a CLSID the table does not hold.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
HRESULT OleRun(IUnknown* object);

namespace win {
// A class factory (one reference, the caller's) whose CreateInstance calls
// create; it refuses an outer object with CLASS_E_NOAGGREGATION.
IClassFactory* makeClassFactory(std::function<HRESULT(REFIID iid, void** object)> create);
}  // namespace win
