// Environment variables, read as 16-bit text. A variable set to the empty
// text reads as unset: the call returns 0, as on Windows.
#pragma once

#include "platform/win/types.h"

// Returns the length without terminator when the value fits in size units
// with its terminator; else the size needed, terminator included. 0 when
// the variable is unset (ERROR_ENVVAR_NOT_FOUND) or empty.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
