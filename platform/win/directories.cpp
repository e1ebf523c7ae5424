#include "platform/win/directories.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/error_codes.h"

namespace {
struct Listing {
  std::string directory;
  std::vector<std::string> names;
  std::size_t next = 0;
};

// Empty when the name has bytes that are not UTF-8 or does not fit.
std::u16string wideName(const std::string& name) {
  std::u16string wide = win::toUtf16(name);
  if (wide.empty() || wide.size() >= MAX_PATH) return {};
  return win::fromUtf16(wide) == name ? wide : std::u16string();
}

bool nameable(const std::string& name) { return name.find('\\') == std::string::npos && !wideName(name).empty(); }

DWORD attributesOf(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return FILE_ATTRIBUTE_NORMAL;  // gone since it was listed
  if (S_ISLNK(info.st_mode)) {
    struct stat target;
    bool toDirectory = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    return FILE_ATTRIBUTE_REPARSE_POINT | (toDirectory ? FILE_ATTRIBUTE_DIRECTORY : 0);
  }
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

void fill(const Listing& listing, const std::string& name, WIN32_FIND_DATAW* data) {
  data->dwFileAttributes = attributesOf(listing.directory + "/" + name);
  std::u16string wide = wideName(name);
  wide.copy(data->cFileName, wide.size());
  data->cFileName[wide.size()] = 0;
}
}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  std::string path = win::nativePath(pattern);
  std::size_t slash = path.rfind('/');
  std::string last = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (!data || (last != "*" && last != "*.*")) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto* listing = new Listing;
  listing->directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  DIR* directory = ::opendir(listing->directory.c_str());
  if (!directory) {
    win::failWithErrno();
    delete listing;
    return INVALID_HANDLE_VALUE;
  }
  while (dirent* entry = ::readdir(directory)) {
    if (nameable(entry->d_name)) listing->names.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  if (!FindNextFileW(listing, data)) {
    delete listing;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return listing;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  if (!find || find == INVALID_HANDLE_VALUE || !data) return win::failWith(ERROR_INVALID_HANDLE);
  auto* listing = static_cast<Listing*>(find);
  if (listing->next == listing->names.size()) return win::failWith(ERROR_NO_MORE_FILES);
  fill(*listing, listing->names[listing->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!find || find == INVALID_HANDLE_VALUE) return win::failWith(ERROR_INVALID_HANDLE);
  delete static_cast<Listing*>(find);
  return TRUE;
}

int _wmkdir(const WCHAR* path) { return ::mkdir(win::nativePath(path).c_str(), 0777) == 0 ? 0 : -1; }

BOOL RemoveDirectoryW(LPCWSTR path) {
  std::string native = win::nativePath(path);
  struct stat info;
  if (::lstat(native.c_str(), &info) != 0) return win::failWithErrno();
  if (S_ISLNK(info.st_mode)) {
    struct stat target;
    if (::stat(native.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return win::failWith(ERROR_DIRECTORY);
    return ::unlink(native.c_str()) == 0 ? TRUE : win::failWithErrno();
  }
  return ::rmdir(native.c_str()) == 0 ? TRUE : win::failWithErrno();
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  std::string native = win::nativePath(path);
  struct stat info;
  if (::lstat(native.c_str(), &info) != 0) return win::failWithErrno();
  if (S_ISLNK(info.st_mode)) return TRUE;
  mode_t mode = info.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  return ::chmod(native.c_str(), mode) == 0 ? TRUE : win::failWithErrno();
}
