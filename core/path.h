// decore::path_t: a file-system path held as a string. It splits at the last
// directory separator ("\" or "/": both separate on this platform), else at
// the last ":" (the end of a drive prefix), and takes the extension from the
// file name only, so a dot in a directory name never counts.
//   C:\a\b.txt   directory C:\a\  file name b.txt  base name b  extension .txt
//   /tmp/x.y/z   directory /tmp/x.y/  file name z  no extension
//   C:x          directory C:  file name x
#pragma once

#include "core/str.h"

namespace decore {

class path_t : public str_t {
 public:
  path_t() = default;
  path_t(const str_t& text) : str_t(text) {}
  path_t(const WCHAR* text) : str_t(text) {}
  path_t(const unsigned short* text) : str_t(text) {}
  path_t(const char* text) : str_t(text) {}
  // The parts joined by _wmakepath's rules: a colon after the drive letter,
  // a separator after a directory lacking one, a dot before an extension
  // lacking one.
  path_t(const str_t& drive, const str_t& directory, const str_t& fileName, const str_t& extension);

  // Case-insensitive.
  bool operator==(const path_t& other) const { return equals(other, false); }
  bool operator<(const path_t& other) const { return compare(other, false) < 0; }

  // Up to the last separator (kept only withSeparator); without one, up to
  // and including the last ":"; else empty.
  str_t getDirectory(bool withSeparator) const;
  void getDirectory(str_t& directory, bool withSeparator) const { directory = getDirectory(withSeparator); }
  str_t getFileName() const;
  // The file name up to its last dot; all of it without a dot.
  str_t getBaseName() const;
  // The file name from its last dot, dot included; empty without a dot.
  str_t getExtension() const;
  void setBaseName(const str_t& baseName);
  // extension comes with its dot; an empty one removes the old extension.
  void setExtension(const str_t& extension);

  bool isDirectory() const;
  bool exists() const;
  // Creates each missing directory of getDirectory(true), outermost first.
  // Failures are not reported: the file operation that follows fails.
  void createDirectories() const;

 private:
  // Index of the character after the directory part (0 when there is none).
  int fileNameStart() const;
};

}  // namespace decore
