// COM apartments. In-process objects here need no apartment and no message
// loop, so a thread's initialisation always succeeds and changes nothing.
#pragma once

#include "platform/win/hresult.h"
#include "platform/win/types.h"

inline HRESULT CoInitialize(void* reserved) { return S_OK; }
inline void CoUninitialize() {}
