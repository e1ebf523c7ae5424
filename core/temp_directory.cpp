/*
 * Ties a directory's life to an object through one string: path_ stays empty until the directory
 * has been made, so it tells create() whether work is left and the destructor whether there is
 * anything to delete. getTempFileName runs create() first, which makes the directory on first use
 * even when the constructor did not.
 */
#include "core/temp_directory.h"

#include <ctime>

#include "platform/win/directories.h"
#include "platform/win/file_io.h"
#include "platform/win/paths.h"
#include "platform/win/temp_files.h"

namespace utils {

TempDirectory::TempDirectory(const decore::str_t& prefix, bool createNow) : prefix_(prefix) {
  if (createNow) create();
}

TempDirectory::~TempDirectory() {
  if (!path_.isEmpty()) removeDirectoryRecursive(path_);
}

bool TempDirectory::create() {
  if (prefix_.isEmpty()) return false;
  if (!path_.isEmpty()) return true;
  WCHAR folder[MAX_PATH];
  DWORD length = GetTempPathW(MAX_PATH, folder);
  // On a buffer that is too small GetTempPathW returns the size it needs, so a result from
  // MAX_PATH up means that folder holds no usable path.
  if (length == 0 || length >= MAX_PATH) return false;
  decore::str_t candidate;
  candidate.format(u"%s%s_%d", folder, prefix_.c_str(), static_cast<int>(std::time(nullptr)));
  // This fails for a directory that already exists, so path_ names only one made here and the
  // destructor never deletes another's.
  if (!CreateDirectoryW(candidate.c_str(), nullptr)) return false;
  path_ = candidate;
  return true;
}

decore::str_t TempDirectory::getTempFileName(const decore::str_t& prefix, const decore::str_t& extension) {
  if (!create()) return decore::str_t();
  WCHAR name[MAX_PATH];
  if (GetTempFileNameW(path_.c_str(), prefix.c_str(), 0, name) == 0) return decore::str_t();
  decore::str_t result(name);
  if (!extension.isEmpty()) result += u"." + extension;
  return result;
}

bool removeDirectoryRecursive(const decore::str_t& directory) {
  WIN32_FIND_DATAW entry;
  decore::str_t pattern = directory + u"\\*.*";
  HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    decore::str_t name(entry.cFileName);
    // In a do-while loop continue still evaluates the condition, so the walk moves on to the next
    // entry.
    if (name == u"." || name == u"..") continue;
    decore::str_t path = directory + u"\\" + name;
    DWORD attributes = entry.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // Tested before the plain directory case, because a link to a directory carries both
    // attributes.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // Walking into a link would delete what it leads to, outside the tree.
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(path.c_str());
      } else {
        DeleteFileW(path.c_str());
      }
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      removeDirectoryRecursive(path);
    } else {
      DeleteFileW(path.c_str());
    }
  } while (FindNextFileW(find, &entry));
  // An open search handle keeps the directory in use, so it is closed before the removal.
  FindClose(find);
  return RemoveDirectoryW(directory.c_str()) != FALSE;
}

}  // namespace utils
