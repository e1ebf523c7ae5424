// utils::TempDirectory: a private directory for one tool run, named
// <temporary folder><prefix>_<seconds since 1970>, that hands out unique file
// names and is removed with everything in it when the object goes. Nothing
// here throws: failures are false or an empty name.
#pragma once

#include "core/str.h"

namespace utils {

class TempDirectory {
 public:
  // With createNow the directory is made at once (its result unreported).
  TempDirectory(const decore::str_t& prefix, bool createNow);
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // False for an empty prefix or when the directory cannot be made; there
  // is no second attempt, so a second object with the same prefix within
  // the same second fails. True at once when already made.
  bool create();
  // Makes the directory when needed, then the system's unique name in it:
  // an empty placeholder file <first 3 characters of prefix><hex>.tmp is
  // created there, and "." + extension is appended when extension is not
  // empty. Empty on failure.
  decore::str_t getTempFileName(const decore::str_t& prefix, const decore::str_t& extension);

 private:
  decore::str_t prefix_;
  decore::str_t path_;  // empty until the directory has been made
};

// Deletes the directory's content and then the directory, clearing the
// read-only attribute where set. A link is removed itself; what it leads to
// is never entered. One entry's failure does not stop the walk. Returns
// whether the directory itself was removed.
bool removeDirectoryRecursive(const decore::str_t& directory);

}  // namespace utils
