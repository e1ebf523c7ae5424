// Moves the new files of a container onto their targets as one pair, so
// that a failure at any step leaves the old pair (or, when there was none,
// nothing) in place, never a new main file beside an old index file:
//   1. the old main file and the old index file, where they exist, move
//      aside (zef_main_file.h names them); an old index goes also when the
//      new container has none, as it belongs to the old main file;
//   2. the new main file, then the new index file, take their targets;
//   3. the old files are deleted.
// When a step fails, the new files already moved are deleted and the old
// ones are put back. Should putting one back fail too, it stays under its
// aside name rather than being lost.
#pragma once

#include "container/file_output.h"
#include "container/zef_main_file.h"

namespace zefdb_utils {

// REQUIRES: both writers closed and pending; index null when the container
// has no index file. False when the pair could not be committed.
bool commitZefFiles(CBufferedFileWriter& main, CBufferedFileWriter* index, const ZefFileNames& names);

}  // namespace zefdb_utils
