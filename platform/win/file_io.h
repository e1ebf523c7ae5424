// The Windows file calls the container files are written and read with,
// over POSIX. Paths are UTF-16 and turn into UTF-8 with "\" read as "/".
// Only the forms the system uses exist: CreateFileW opens with
// CREATE_ALWAYS or OPEN_EXISTING, and the sharing mode is not enforced
// (POSIX has no share locks); MoveFileExW always replaces the target, in one
// rename(2), so a failed move leaves the old target whole. Failures set
// GetLastError; a full disk reports ERROR_HANDLE_DISK_FULL.
#pragma once

#include <string>

#include "platform/win/handles.h"
#include "platform/win/types.h"

struct LARGE_INTEGER {
  LONGLONG QuadPart;
};

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;  // accepted, not enforced
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;  // accepted, not looked at
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// security and templateFile must be null.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
// overlapped must be null.
BOOL WriteFile(HANDLE handle, const void* data, DWORD count, DWORD* written, void* overlapped);
BOOL ReadFile(HANDLE handle, void* data, DWORD count, DWORD* read, void* overlapped);
BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* newPosition,
                      DWORD method);
BOOL DeleteFileW(LPCWSTR path);
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
DWORD GetFileAttributesW(LPCWSTR path);

namespace win {
bool isFileHandle(HANDLE handle);
// A file handle is one POSIX descriptor; the 16-bit-era calls (lfile.h)
// hand the descriptor out as their HFILE.
int descriptorOfFile(HANDLE handle);
HANDLE fileOfDescriptor(int descriptor);
// CloseHandle of a file handle.
BOOL closeFile(HANDLE handle);

// The POSIX path of a UTF-16 path.
std::string nativePath(LPCWSTR path);

// Test hooks, process-wide. The next WriteFile fails with the given error
// and does nothing; the MoveFileExW after `passing` successful ones does
// the same. 0 disarms. The next WriteFile writes at most `count` bytes and
// succeeds, as a short write does.
void failNextWrite(DWORD error);
void failNextRename(DWORD error, unsigned passing = 0);
void shortenNextWrite(DWORD count);
}  // namespace win
