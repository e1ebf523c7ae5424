#include "platform/win/lfile.h"

#include "platform/win/codepage.h"
#include "platform/win/file_io.h"

namespace {

HFILE openAs(LPCSTR path, DWORD access, DWORD disposition) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  const std::u16string wide = win::toUtf16(path, CP_THREAD_ACP);
  HANDLE handle = CreateFileW(wide.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle == INVALID_HANDLE_VALUE ? HFILE_ERROR : win::descriptorOfFile(handle);
}

constexpr UINT kFailed = static_cast<UINT>(HFILE_ERROR);

}  // namespace

HFILE _lcreat(LPCSTR path, int attribute) {
  if (attribute != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  return openAs(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
}

HFILE _lopen(LPCSTR path, int mode) {
  const DWORD access = mode == OF_READ        ? GENERIC_READ
                       : mode == OF_WRITE     ? GENERIC_WRITE
                       : mode == OF_READWRITE ? GENERIC_READ | GENERIC_WRITE
                                              : 0;
  if (!access) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  return openAs(path, access, OPEN_EXISTING);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  DWORD read = 0;
  return ReadFile(win::fileOfDescriptor(file), buffer, count, &read, nullptr) ? read : kFailed;
}

UINT _lwrite(HFILE file, LPCCH buffer, UINT count) {
  DWORD written = 0;
  return WriteFile(win::fileOfDescriptor(file), buffer, count, &written, nullptr) ? written : kFailed;
}

HFILE _lclose(HFILE file) { return win::closeFile(win::fileOfDescriptor(file)) ? 0 : HFILE_ERROR; }
