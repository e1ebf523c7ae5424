// The atom alphabet of the symbol and frequent-word coders: the distinct
// atoms of a column's values with two weights each (value occurrences and
// runs), then, once sorted, each atom's symbol index and finally its code.
//
// Atoms of up to 2 bytes are found in a direct table of 65536 slots, one per
// thread and reused from block to block: the pipeline makes a coder per
// block, and a table of its own would cost more to clear than the block
// costs to code. Only the slots a block touched are cleared again. Wider
// atoms go through a hash map.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zefdb_utils {

class AtomTable {
 public:
  AtomTable() = default;
  AtomTable(const AtomTable&) = delete;
  AtomTable& operator=(const AtomTable&) = delete;
  ~AtomTable() { release(); }

  // Starts an empty alphabet of atoms of atomSize bytes (1 to 4).
  void begin(std::uint32_t atomSize);
  // Leaves the thread's direct table clear for the next alphabet.
  void release();

  [[gnu::always_inline]] void add(std::uint32_t atom, std::uint32_t count, std::uint32_t runs) {
    Weights& w = weights_[slot(atom)];
    w.count += count;
    w.runs += runs;
  }
  std::uint32_t size() const { return static_cast<std::uint32_t>(atoms_.size()); }
  // Before sort: whether the atom was added.
  bool holds(std::uint32_t atom) const { return direct_ != nullptr ? direct_[atom] != 0 : wide_.count(atom) != 0; }

  // Orders the atoms ascending into symbols, their weights beside them
  // (runs may be null); from here on symbolOf gives an atom's index.
  void sort(std::uint32_t* symbols, std::uint32_t* counts, std::uint32_t* runs);
  // REQUIRES: sort done and atom in the alphabet.
  std::uint32_t symbolOf(std::uint32_t atom) const { return lookup(atom); }

  // Replaces every atom's index by its entry in codes (indexed by symbol):
  // from here on codeOf gives an atom's code entry and symbolOf is gone.
  void setCodes(const std::uint32_t* codes);
  // REQUIRES: setCodes done and atom in the alphabet.
  std::uint32_t codeOf(std::uint32_t atom) const { return lookup(atom); }
  // The direct table of atoms of up to 2 bytes (null for wider atoms):
  // after setCodes, an atom's code entry at its index. Loops that write
  // codes hold it, so that no stream call in between reloads it.
  const std::uint32_t* directCodes() const { return direct_; }

 private:
  // The slot of an atom, a new one for an atom not seen yet.
  std::uint32_t slot(std::uint32_t atom) {
    std::uint32_t& held = direct_ != nullptr ? direct_[atom] : wide_[atom];
    if (held == 0) [[unlikely]]
      newSlot(atom, held);
    return held - 1;
  }
  [[gnu::noinline]] void newSlot(std::uint32_t atom, std::uint32_t& held) {
    atoms_.push_back(atom);
    weights_.push_back({0, 0});
    held = static_cast<std::uint32_t>(atoms_.size());
  }
  std::uint32_t lookup(std::uint32_t atom) const {
    return direct_ != nullptr ? direct_[atom] : wide_.find(atom)->second;
  }
  void setAll(const std::vector<std::uint32_t>& values);

  // Before sort: slot + 1 (0: not seen); after: symbol index, then code.
  std::uint32_t* direct_ = nullptr;
  std::unordered_map<std::uint32_t, std::uint32_t> wide_;
  struct Weights {
    std::uint32_t count;
    std::uint32_t runs;
  };
  std::vector<std::uint32_t> atoms_;  // by slot
  std::vector<Weights> weights_;
  std::vector<std::uint32_t> order_;  // slots by atom
};

}  // namespace zefdb_utils
