// ATL::CAtlModule: the module's lock count. Every COM object of the module
// holds one lock while it lives, so that the module can tell whether it may
// be unloaded. The module object that a library defines registers itself
// as _pAtlModule when it is constructed; without one nothing is counted.
#pragma once

#include "platform/win/types.h"

namespace ATL {

class CAtlModule {
 public:
  CAtlModule();
  virtual ~CAtlModule();
  CAtlModule(const CAtlModule&) = delete;
  CAtlModule& operator=(const CAtlModule&) = delete;

  // Both return the new count.
  LONG Lock();
  LONG Unlock();
  LONG GetLockCount() const { return lockCount_; }

 private:
  volatile LONG lockCount_ = 0;
};

// The process's module, or null while none exists.
extern CAtlModule* _pAtlModule;

}  // namespace ATL
