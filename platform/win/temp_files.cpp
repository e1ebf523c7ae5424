/*
 * Finds the temporary folder and makes file names in it, working in UTF-16 and going to the POSIX
 * calls with converted paths. With no number given, GetTempFileNameW probes numbers from a counter
 * shared by the whole process until an exclusive create succeeds. Its failures pass through one
 * helper that sets the last error and returns 0.
 */
#include "platform/win/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/win/codepage.h"
#include "platform/win/error_codes.h"
#include "platform/win/format.h"
#include "platform/win/paths.h"

namespace {
// Where the search for a free number goes on; starts differently in every
// process, so that processes rarely probe the same names.
unsigned takeNumber() {
  static std::atomic<unsigned> next{static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(::getpid())};
  return next++ & 0xFFFF;
}

std::u16string nameWith(const std::u16string& base, unsigned number) {
  return base + win::format(u"%X", number) + u".tmp";
}

UINT fail(DWORD error) {
  SetLastError(error);
  return 0;
}
}  // namespace

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder ? folder : "/tmp";
  if (path.back() != '/') path += '/';
  int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);  // with terminator
  // For "/tmp/" units is 6: a size of 5 returns 6, the room needed, while a size of 6 returns 5,
  // the length written.
  if (!buffer || static_cast<DWORD>(units) > size) return static_cast<DWORD>(units);
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, buffer, units);
  return static_cast<DWORD>(units - 1);
}

UINT GetTempFileNameW(LPCWSTR directory, LPCWSTR prefix, UINT unique, LPWSTR name) {
  if (!directory || !name) return fail(ERROR_INVALID_PARAMETER);
  std::u16string base = directory;
  if (!base.empty() && base.back() != u'/' && base.back() != u'\\') base += u'/';
  if (prefix) base += std::u16string(prefix).substr(0, 3);

  unsigned number = unique & 0xFFFF;
  std::u16string candidate;
  if (unique != 0) {
    candidate = nameWith(base, number);
  } else {
    for (unsigned attempt = 0;; ++attempt) {
      // There are 0xFFFF nonzero 16-bit numbers, so the search gives up after as many tries.
      if (attempt == 0xFFFF) return fail(ERROR_FILE_EXISTS);
      // 0 is skipped because as a return value it means failure.
      do number = takeNumber(); while (number == 0);
      candidate = nameWith(base, number);
      // Tested before the file is created, so that a name too long for the caller leaves no file
      // behind.
      if (candidate.size() >= MAX_PATH) return fail(ERROR_BUFFER_OVERFLOW);
      // O_EXCL makes the test for an existing file and the creation one step, so two processes
      // cannot both win the same name.
      int fd = ::open(win::nativePath(candidate.c_str()).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      if (errno != EEXIST) return fail(win::errorFromErrno(errno));
    }
  }
  if (candidate.size() >= MAX_PATH) return fail(ERROR_BUFFER_OVERFLOW);
  candidate.copy(name, candidate.size());
  name[candidate.size()] = 0;
  // A given number comes back whole although the name uses its low 16 bits: 0x12345 yields
  // "2345.tmp" after the prefix and returns 0x12345.
  return unique != 0 ? unique : number;
}
