#include "platform/win/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win/file_io.h"

int _waccess(const WCHAR* path, int mode) {
  if (mode & ~6) {
    errno = EINVAL;
    return -1;
  }
  int wanted = F_OK | ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0);
  return ::access(win::nativePath(path).c_str(), wanted) == 0 ? 0 : -1;
}

BOOL PathFileExistsW(LPCWSTR path) { return _waccess(path, 0) == 0 ? TRUE : FALSE; }

BOOL PathIsDirectoryW(LPCWSTR path) {
  struct stat info;
  return ::stat(win::nativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? TRUE : FALSE;
}

int _wmakepath_s(WCHAR* path, std::size_t size, const WCHAR* drive, const WCHAR* dir, const WCHAR* fname,
                 const WCHAR* ext) {
  if (!path || size == 0) return EINVAL;
  std::u16string joined;
  if (drive && *drive) {
    joined += drive[0];
    joined += u':';
  }
  if (dir && *dir) {
    joined += dir;
    if (joined.back() != u'/' && joined.back() != u'\\') joined += u'/';
  }
  if (fname) joined += fname;
  if (ext && *ext) {
    if (*ext != u'.') joined += u'.';
    joined += ext;
  }
  if (joined.size() >= size) {
    path[0] = 0;
    return ERANGE;
  }
  joined.copy(path, joined.size());
  path[joined.size()] = 0;
  return 0;
}
