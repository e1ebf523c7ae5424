// Win32 error codes that the directory, path and message calls leave in
// GetLastError, beyond those of types.h and file_io.h; and the code that
// stands for an errno value.
#pragma once

#include "platform/win/file_io.h"
#include "platform/win/types.h"

constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

namespace win {
DWORD errorFromErrno(int error);

// Set the last error and report failure, as every failing Win32 call does.
BOOL failWith(DWORD error);
BOOL failWithErrno();  // from errno
}  // namespace win
