/*
 * Keeps the process-wide module pointer on the module constructed last and changes its lock count
 * atomically, so threads may share it.
 */
#include "platform/atl/module.h"

#include "platform/win/interlocked.h"

namespace ATL {

CAtlModule* _pAtlModule = nullptr;

CAtlModule::CAtlModule() { _pAtlModule = this; }

CAtlModule::~CAtlModule() {
  // An older module that dies after a newer one registered leaves the newer one in place.
  if (_pAtlModule == this) _pAtlModule = nullptr;
}

LONG CAtlModule::Lock() { return InterlockedIncrement(&lockCount_); }

LONG CAtlModule::Unlock() { return InterlockedDecrement(&lockCount_); }

}  // namespace ATL
