/*
 * Splits, joins and edits paths, and asks the file system about them. The splitting methods rest
 * on fileNameStart, so directory and file name always meet at the same index. The setters rebuild
 * the whole string from those parts.
 */
#include "core/path.h"

#include <algorithm>
#include <vector>

#include "platform/win/directories.h"
#include "platform/win/paths.h"

namespace decore {

namespace {
bool isSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }
}  // namespace

path_t::path_t(const str_t& drive, const str_t& directory, const str_t& fileName, const str_t& extension) {
  // Sized from the parts, so a join longer than MAX_PATH is kept whole.
  std::vector<WCHAR> buffer(drive.length() + directory.length() + fileName.length() + extension.length() + 4);
  // The 4 spare places hold a colon, a separator, a dot and the terminator.
  _wmakepath_s(buffer.data(), buffer.size(), drive.c_str(), directory.c_str(), fileName.c_str(), extension.c_str());
  *this = path_t(buffer.data());
}

int path_t::fileNameStart() const {
  int separator = std::max(rfind(u'\\'), rfind(u'/'));
  if (separator >= 0) return separator + 1;
  // With no colon either, rfind's -1 becomes 0 and the whole text is the file name.
  return rfind(u':') + 1;
}

str_t path_t::getDirectory(bool withSeparator) const {
  int start = fileNameStart();
  // Only a real separator is dropped: "C:x" keeps its colon and gives "C:".
  if (!withSeparator && start > 0 && isSeparator((*this)[start - 1])) --start;
  return left(start);
}

str_t path_t::getFileName() const { return mid(fileNameStart()); }

str_t path_t::getBaseName() const {
  str_t name = getFileName();
  // A leading dot counts too: ".cfg" has an empty base name and the extension ".cfg".
  int dot = name.rfind(u'.');
  return dot >= 0 ? name.left(dot) : name;
}

str_t path_t::getExtension() const {
  str_t name = getFileName();
  int dot = name.rfind(u'.');
  return dot >= 0 ? name.mid(dot) : str_t();
}

void path_t::setBaseName(const str_t& baseName) { *this = path_t(left(fileNameStart()) + baseName + getExtension()); }

void path_t::setExtension(const str_t& extension) {
  *this = path_t(getDirectory(true) + getBaseName() + extension);
}

bool path_t::isDirectory() const { return PathIsDirectoryW(c_str()) != FALSE; }

bool path_t::exists() const { return _waccess(c_str(), 0) == 0; }

void path_t::createDirectories() const {
  str_t directory = getDirectory(true);
  if (PathFileExistsW(directory.c_str())) return;
  // The directory ends in its separator, so the innermost level is reached as well. For
  // C:\a\b\f.txt index 2 is skipped as the root, then 4 and 6 give C:\a and C:\a\b.
  for (unsigned i = 1; i < directory.length(); ++i) {
    // A separator right after a colon ends a drive root, which exists.
    if (!isSeparator(directory[i]) || directory[i - 1] == u':') continue;
    str_t prefix = directory.left(static_cast<int>(i));
    if (_waccess(prefix.c_str(), 0) != 0) _wmkdir(prefix.c_str());
  }
}

}  // namespace decore
