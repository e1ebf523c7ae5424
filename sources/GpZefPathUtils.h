// Two tests of catalog paths against the file system and the host.
#pragma once

#include "core/path.h"

namespace gpzef {

// Removes, from the nearest parent upwards, the parents of the path's last
// part that are not folders on disk, so that P\FD\FC becomes P\FC when P
// is a folder and P\FD is none (FD is then a feature dataset). True when
// anything was removed. Stops where the directory part no longer shrinks
// (a drive prefix such as "Q:" that is no folder), where the path as
// written would be rewritten to itself for good.
bool stripNonFolderParents(decore::path_t& path);

// True when a folder above the path is a workspace to the host's workspace
// factory; false when the factory cannot be made, and at a drive root or
// the top of the path.
bool hasWorkspaceAncestor(const decore::path_t& path);

}  // namespace gpzef
