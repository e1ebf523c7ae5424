#include "platform/win/environment.h"

#include <cstdlib>
#include <string>

#include "platform/win/codepage.h"

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* value = std::getenv(win::fromUtf16(name).c_str());
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  int units = MultiByteToWideChar(CP_UTF8, 0, value, -1, nullptr, 0);  // with terminator
  if (units <= 1) {
    SetLastError(ERROR_SUCCESS);
    return 0;
  }
  if (!buffer || static_cast<DWORD>(units) > size) return static_cast<DWORD>(units);
  MultiByteToWideChar(CP_UTF8, 0, value, -1, buffer, units);
  return static_cast<DWORD>(units - 1);
}
