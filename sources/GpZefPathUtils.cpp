/*
 * Walks catalog paths upwards, either dropping parents that are not folders on disk or asking the
 * host's factory whether one is a workspace.
 */
#include "sources/GpZefPathUtils.h"

#include "platform/host/catalog_interfaces.h"
#include "sources/GpZefHostObjects.h"

namespace gpzef {

namespace {
constexpr const char* kSource = "sources\\GpZefPathUtils";
}  // namespace

bool stripNonFolderParents(decore::path_t& path) {
  bool changed = false;
  for (;;) {
    decore::path_t directory = path.getDirectory(false);
    if (directory.isEmpty() || directory.isDirectory()) return changed;
    // With P a folder and P\FD none, P\FD\FC becomes P\FC; the next round finds P on disk and
    // stops.
    decore::path_t shorter = directory.getDirectory(true) + path.getFileName();
    // Each round must shorten the path, or the loop would never end.
    if (shorter.length() >= path.length()) return changed;
    path = shorter;
    changed = true;
  }
}

bool hasWorkspaceAncestor(const decore::path_t& path) {
  win::ComPtr<host::IHostWorkspaceFactory> factory;
  try {
    factory = createHostObject<host::IHostWorkspaceFactory>(host::CLSID_HostWorkspaceFactory);
  } catch (const _com_error&) {
    return false;
  }
  if (!factory) return false;
  // Starts at the parent, so the path itself is not tested.
  for (decore::path_t directory = path.getDirectory(false);
       !directory.isEmpty() && !directory.getFileName().isEmpty(); directory = directory.getDirectory(false)) {
    VARIANT_BOOL isWorkspace = VARIANT_FALSE;
    utils::checkHResult(factory->IsWorkspace(directory.bstr(), &isWorkspace), kSource, __LINE__);
    if (isWorkspace != VARIANT_FALSE) return true;
  }
  return false;
}

}  // namespace gpzef
