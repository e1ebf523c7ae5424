// Directory calls: listing, creating, removing, and the read-only attribute.
// Paths take "/" and "\" as separators (win::nativePath).
//
// A listing reports each entry as lstat(2) sees it, so a symbolic link is
// FILE_ATTRIBUTE_REPARSE_POINT (with FILE_ATTRIBUTE_DIRECTORY when it leads
// to a directory), as Windows reports its links, and is never read-only.
// An entry is read-only when its owner may not write it. Entries that a
// 16-bit path cannot name (a "\" in the name, which this layer reads as a
// separator, or bytes that are not UTF-8) are left out of the listing.
#pragma once

#include "platform/win/file_io.h"
#include "platform/win/paths.h"
#include "platform/win/types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  WCHAR cFileName[MAX_PATH];
};

// Only the patterns "<directory>\*" and "<directory>\*.*" (every entry,
// "." and ".." included) are served.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

int _wmkdir(const WCHAR* path);
// Removes an empty directory, or a link to a directory (not its target).
BOOL RemoveDirectoryW(LPCWSTR path);
// FILE_ATTRIBUTE_READONLY takes the write permissions away; without it the
// owner gets write permission. Other attributes are not kept. A link is
// left as it is.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
