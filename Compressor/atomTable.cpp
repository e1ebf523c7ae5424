/*
 * Maps each distinct atom of an alphabet first to its sorted index and then to its code. Atoms of
 * at most 2 bytes use a direct array of 65536 slots shared by the thread, wider ones a map owned
 * by the object. The order is begin, collecting the atoms, sort, setCodes, and release to empty
 * the table again.
 */
#include "Compressor/atomTable.h"

#include <algorithm>
#include <memory>

namespace zefdb_utils {

namespace {

constexpr std::uint32_t kDirectSlots = 1u << 16;

// Left all zero between alphabets.
std::uint32_t* threadDirectTable() {
  // One array per thread, so two tables with small atoms must not be in use at once on the same
  // thread.
  thread_local std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[kDirectSlots]());
  return table.get();
}

}  // namespace

void AtomTable::begin(std::uint32_t atomSize) {
  release();
  if (atomSize <= 2) direct_ = threadDirectTable();
}

void AtomTable::release() {
  // Clears just the slots of the collected atoms instead of all 65536, so it has to run before
  // atoms_ is emptied.
  if (direct_ != nullptr)
    for (std::uint32_t atom : atoms_) direct_[atom] = 0;
  direct_ = nullptr;
  wide_.clear();
  atoms_.clear();
  weights_.clear();
}

void AtomTable::sort(std::uint32_t* symbols, std::uint32_t* counts, std::uint32_t* runs) {
  const std::uint32_t n = size();
  order_.resize(n);
  for (std::uint32_t s = 0; s < n; ++s) order_[s] = s;
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) { return atoms_[a] < atoms_[b]; });
  std::vector<std::uint32_t> indexes(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t s = order_[i];
    symbols[i] = atoms_[s];
    counts[i] = weights_[s].count;
    if (runs != nullptr) runs[i] = weights_[s].runs;
    // order_ leads from sorted position to slot; this is the inverse. Atoms 9, 4, 7 in slots 0, 1,
    // 2 get the indexes 2, 0, 1.
    indexes[s] = i;
  }
  setAll(indexes);
}

// codes is in sorted order, and lookup must still give the indexes stored by sort. The codes then
// replace those indexes, so a second call needs a new sort.
void AtomTable::setCodes(const std::uint32_t* codes) {
  std::vector<std::uint32_t> bySlot(size());
  for (std::uint32_t s = 0; s < size(); ++s) bySlot[s] = codes[lookup(atoms_[s])];
  setAll(bySlot);
}

void AtomTable::setAll(const std::vector<std::uint32_t>& values) {
  for (std::uint32_t s = 0; s < size(); ++s) {
    if (direct_ != nullptr)
      direct_[atoms_[s]] = values[s];
    else
      wide_[atoms_[s]] = values[s];
  }
}

}  // namespace zefdb_utils
