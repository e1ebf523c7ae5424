// Path tests and composition of the C runtime and the shell. Paths take
// "/" and "\" as separators (win::nativePath); "/" is the one this
// platform writes.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

constexpr std::size_t MAX_PATH = 260;

// 0 when the path can be accessed in the mode (0 exists, 2 write, 4 read,
// 6 both), else -1 with errno set. The empty path fails.
int _waccess(const WCHAR* path, int mode);
BOOL PathFileExistsW(LPCWSTR path);
BOOL PathIsDirectoryW(LPCWSTR path);

// Joins the parts into path: the drive letter and a colon, the directory and
// a separator unless it ends in one, the file name, a dot unless the
// extension starts with one, and the extension. Null or empty parts are left
// out. Returns 0, EINVAL for a null path or size 0, or ERANGE (path emptied)
// when the result and its terminator exceed size.
int _wmakepath_s(WCHAR* path, std::size_t size, const WCHAR* drive, const WCHAR* dir, const WCHAR* fname,
                 const WCHAR* ext);
