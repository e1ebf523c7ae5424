// The GUIDs of the container writer's physical fields and blocks, with the
// lookup the by-GUID mini-block operations use. Callers usually walk fields
// and blocks in table order, so a lookup first tries the entry found last
// time and the one after it, then binary-searches an index list kept sorted
// by the 16 GUID bytes (memcmp order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/guid.h"

namespace zefdb_utils {

// A new GUID from the system, drawn again while it is all zero.
GUID makeRandomGuid();

bool isNullGuid(const GUID& guid);

class GuidTable {
 public:
  // n null GUIDs.
  void reset(std::size_t n);
  // Draws every entry and sorts.
  void drawAll();
  std::size_t size() const { return guids_.size(); }
  const GUID& operator[](std::size_t i) const { return guids_[i]; }
  // A different GUID marks the sorted list for re-sorting.
  void set(std::size_t i, const GUID& guid);
  void sort();
  // The table index of key, or -1. A pending re-sort is done first.
  int find(const GUID& key);

 private:
  std::vector<GUID> guids_;
  std::vector<std::uint32_t> sorted_;  // table indexes in GUID order
  bool resort_ = false;
  int lastFound_ = -1;
};

}  // namespace zefdb_utils
