#include "platform/win/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/win/codepage.h"
#include "platform/win/error_codes.h"

namespace {

std::atomic<DWORD> pendingWriteError{0};
std::atomic<DWORD> pendingRenameError{0};
std::atomic<unsigned> renamesBeforeFailure{0};
constexpr std::int64_t kNoLimit = -1;
std::atomic<std::int64_t> nextWriteLimit{kNoLimit};

// A file handle is its descriptor with a bit that no address has; the
// handles of waitable objects are their addresses (handles.h).
constexpr std::uintptr_t kFileTag = std::uintptr_t{1} << 62;

// Takes the armed error, if any.
DWORD takePending(std::atomic<DWORD>& pending) { return pending.exchange(0); }

// The armed rename error once its passing renames have gone through.
DWORD takePendingRename() {
  if (pendingRenameError == 0) return 0;
  if (renamesBeforeFailure > 0) {
    --renamesBeforeFailure;
    return 0;
  }
  return takePending(pendingRenameError);
}

}  // namespace

namespace win {

std::string nativePath(LPCWSTR path) {
  if (!path || !*path) return {};
  std::string result = fromUtf16(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

int descriptorOfFile(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle) & ~kFileTag);
}

HANDLE fileOfDescriptor(int descriptor) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(descriptor) | kFileTag);
}

bool isFileHandle(HANDLE handle) {
  return handle != INVALID_HANDLE_VALUE && (reinterpret_cast<std::uintptr_t>(handle) & kFileTag) != 0;
}

void failNextWrite(DWORD error) { pendingWriteError = error; }
void failNextRename(DWORD error, unsigned passing) {
  renamesBeforeFailure = passing;
  pendingRenameError = error;
}
void shortenNextWrite(DWORD count) { nextWriteLimit = count; }

}  // namespace win

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile) {
  if (!path || security || templateFile ||
      (disposition != CREATE_ALWAYS && disposition != OPEN_EXISTING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (disposition == CREATE_ALWAYS) mode |= O_CREAT | O_TRUNC;
  int fd = ::open(win::nativePath(path).c_str(), mode | O_CLOEXEC, 0666);
  if (fd < 0) {
    win::failWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return win::fileOfDescriptor(fd);
}

BOOL win::closeFile(HANDLE handle) {
  return ::close(win::descriptorOfFile(handle)) == 0 ? TRUE : win::failWithErrno();
}

BOOL WriteFile(HANDLE handle, const void* data, DWORD count, DWORD* written, void* overlapped) {
  if (written) *written = 0;
  if (overlapped) return win::failWith(ERROR_INVALID_PARAMETER);
  if (DWORD error = takePending(pendingWriteError)) return win::failWith(error);
  if (std::int64_t limit = nextWriteLimit.exchange(kNoLimit); limit != kNoLimit && limit < count) {
    count = static_cast<DWORD>(limit);
  }
  const char* bytes = static_cast<const char*>(data);
  DWORD done = 0;
  while (done < count) {
    ssize_t n = ::write(win::descriptorOfFile(handle), bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written) *written = done;
      return win::failWithErrno();
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

BOOL ReadFile(HANDLE handle, void* data, DWORD count, DWORD* read, void* overlapped) {
  if (read) *read = 0;
  if (overlapped) return win::failWith(ERROR_INVALID_PARAMETER);
  char* bytes = static_cast<char*>(data);
  DWORD done = 0;
  while (done < count) {
    ssize_t n = ::read(win::descriptorOfFile(handle), bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read) *read = done;
      return win::failWithErrno();
    }
    if (n == 0) break;  // end of file: success with fewer bytes, as on Windows
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* newPosition,
                      DWORD method) {
  if (method > FILE_END) return win::failWith(ERROR_INVALID_PARAMETER);
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  off_t position = ::lseek(win::descriptorOfFile(handle), static_cast<off_t>(distance.QuadPart), whence);
  if (position < 0) return win::failWithErrno();
  if (newPosition) newPosition->QuadPart = position;
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  return ::unlink(win::nativePath(path).c_str()) == 0 ? TRUE : win::failWithErrno();
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) return win::failWith(ERROR_INVALID_PARAMETER);
  if (DWORD error = takePendingRename()) return win::failWith(error);
  return std::rename(win::nativePath(from).c_str(), win::nativePath(to).c_str()) == 0
             ? TRUE
             : win::failWithErrno();
}

BOOL CreateDirectoryW(LPCWSTR path, void* security) {
  if (security) return win::failWith(ERROR_INVALID_PARAMETER);
  return ::mkdir(win::nativePath(path).c_str(), 0777) == 0 ? TRUE : win::failWithErrno();
}

DWORD GetFileAttributesW(LPCWSTR path) {
  struct stat info;
  if (::stat(win::nativePath(path).c_str(), &info) != 0) {
    win::failWithErrno();
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
