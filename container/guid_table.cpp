/*
 * Holds GUIDs in table order and finds them through sorted_, a list of table indexes ordered by
 * GUID bytes. Changing an entry only marks that list stale, and the next find sorts it before
 * searching.
 */
#include "container/guid_table.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace zefdb_utils {

namespace {

int compareGuids(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)); }

}  // namespace

GUID makeRandomGuid() {
  GUID guid;
  do {
    CoCreateGuid(&guid);
  } while (isNullGuid(guid));
  return guid;
}

bool isNullGuid(const GUID& guid) { return IsEqualGUID(guid, GUID_NULL); }

void GuidTable::reset(std::size_t n) {
  guids_.assign(n, GUID_NULL);
  sorted_.resize(n);
  // Equal null GUIDs are in order under any permutation, so no sort is pending.
  std::iota(sorted_.begin(), sorted_.end(), 0u);
  resort_ = false;
  lastFound_ = -1;
}

void GuidTable::drawAll() {
  for (GUID& guid : guids_) guid = makeRandomGuid();
  sort();
}

void GuidTable::set(std::size_t i, const GUID& guid) {
  if (compareGuids(guids_[i], guid) == 0) return;
  guids_[i] = guid;
  resort_ = true;
}

void GuidTable::sort() {
  std::sort(sorted_.begin(), sorted_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return compareGuids(guids_[a], guids_[b]) < 0; });
  resort_ = false;
}

int GuidTable::find(const GUID& key) {
  if (resort_) {
    sort();
    lastFound_ = -1;
  }
  const int count = static_cast<int>(guids_.size());
  if (lastFound_ >= 0) {
    // After a hit at 4, entries 4 and 5 are tried.
    for (int i = lastFound_; i < lastFound_ + 2 && i < count; ++i) {
      if (compareGuids(guids_[i], key) == 0) return lastFound_ = i;
    }
  }
  if (count == 0) return -1;
  int low = 0;
  int high = count;
  // Entries from high on are greater than key, so low ends on the last one not greater. After
  // reset(3), a null key moves low 0, 1, 2 and returns 2.
  while (high - low > 1) {
    int mid = (low + high) / 2;
    if (compareGuids(key, guids_[sorted_[mid]]) < 0) {
      high = mid;
    } else {
      low = mid;
    }
  }
  if (compareGuids(guids_[sorted_[low]], key) != 0) return -1;
  return lastFound_ = static_cast<int>(sorted_[low]);
}

}  // namespace zefdb_utils
