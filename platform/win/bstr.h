// BSTR: a length-prefixed, zero-terminated 16-bit text. The 32-bit byte
// length sits just before the characters the BSTR points at.
#pragma once

#include "platform/win/types.h"

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
UINT SysStringLen(BSTR text);
void SysFreeString(BSTR text);
