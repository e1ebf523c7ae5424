/*
 * Swaps new container files in for old ones with a rollback. OldPair remembers which old files it
 * really moved, and commitZefFiles calls its putBack on every failing path and its remove only
 * once the new files are in place.
 */
#include "container/zef_commit.h"

namespace zefdb_utils {

namespace {

bool isFile(const decore::str_t& path) {
  // A directory of that name counts as no file, so it is not moved aside.
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool move(const decore::str_t& from, const decore::str_t& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The old files that were moved aside, put back or, after success, deleted.
class OldPair {
 public:
  explicit OldPair(const ZefFileNames& names) : names_(names) {}

  bool moveAside() {
    mainAside_ = isFile(names_.mainTarget);
    if (mainAside_ && !move(names_.mainTarget, names_.mainAside)) {
      // The flag is cleared because the file is still at its target, and putBack must not move an
      // aside file that this run did not create.
      mainAside_ = false;
      return false;
    }
    indexAside_ = isFile(names_.indexTarget);
    if (indexAside_ && !move(names_.indexTarget, names_.indexAside)) {
      indexAside_ = false;
      return false;
    }
    return true;
  }
  void putBack() {
    if (indexAside_) move(names_.indexAside, names_.indexTarget);
    if (mainAside_) move(names_.mainAside, names_.mainTarget);
  }
  void remove() {
    if (indexAside_) DeleteFileW(names_.indexAside.c_str());
    if (mainAside_) DeleteFileW(names_.mainAside.c_str());
  }

 private:
  // Held by reference, so the names must outlive this object.
  const ZefFileNames& names_;
  bool mainAside_ = false;
  bool indexAside_ = false;
};

}  // namespace

bool commitZefFiles(CBufferedFileWriter& main, CBufferedFileWriter* index, const ZefFileNames& names) {
  OldPair old(names);
  if (!old.moveAside()) {
    old.putBack();
    return false;
  }
  if (!main.commit()) {
    old.putBack();
    return false;
  }
  if (index && !index->commit()) {
    // putBack overwrites the target only if there was an old main file; without this deletion a
    // first-time commit would leave a lone new main file.
    DeleteFileW(names.mainTarget.c_str());
    old.putBack();
    return false;
  }
  old.remove();
  return true;
}

}  // namespace zefdb_utils
