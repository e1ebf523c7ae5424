// genKeyTree: the dictionary of the string coders, the distinct values of
// a column each with its counts, handed out in key order: shorter first,
// equal lengths by unsigned bytes (lessByteString).
//
// Values are found by hash while they arrive, and the keys are sorted once
// when the coder first walks them (by length, then a bucket sort over the
// key bytes that differ), so the cost grows with the values and not with
// their square: O(1) per value and one sort of the distinct keys, with no
// depth that a column could outgrow. Nodes and key copies come from a
// genMemPool and live until the pool is released; the memory of the
// table, the node list and the sort is kept by the thread from one
// dictionary to the next.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Compressor/genMemPool.h"
#include "Compressor/zeftypes.h"

namespace zefdb_utils {

struct KeyNode {
  std::uint32_t length;  // in bytes
  const std::uint8_t* bytes;
  std::uint32_t count;  // values of the key
  std::uint32_t runs;   // runs of the key, when the coder counts them
  std::uint32_t index;  // free for the coder: WORD keeps the entry index
  // Free for the coder as well: FREQWORD keeps where a rare key's pieces
  // are listed (+ 1; 0: none).
  std::uint32_t pieces;
};

class genKeyTree {
 public:
  explicit genKeyTree(genMemPool* pool) : pool_(pool) {}
  genKeyTree(const genKeyTree&) = delete;
  genKeyTree& operator=(const genKeyTree&) = delete;
  ~genKeyTree();

  // Forgets every key; the pool keeps their memory until it is released.
  // The table starts with room for the keys of a column of `values` values
  // that repeat each about 16 times, or as large as the thread's last
  // table grew (within the room of a column of distinct values), and grows
  // from there.
  void clear(std::uint32_t values = 0);
  std::uint32_t size() const { return static_cast<std::uint32_t>(nodes_.size()); }

  // An equal key adds count and runs to its node; a new key gets a node
  // with them, its bytes copied into the pool when copy is set (followed by
  // four zero bytes, so that a 32-bit read at its last atom stays inside the
  // copy), referenced otherwise.
  KeyNode* insert(std::uint32_t length, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t runs, bool copy);

  // Room for `keys` keys in all without growing on the way.
  void reserve(std::size_t keys);
  // The node of an equal key, or null; adds nothing.
  KeyNode* find(std::uint32_t length, const std::uint8_t* bytes) const;

  // The nodes in key order, valid until the next insert or clear.
  std::span<KeyNode* const> inOrder();
  // The nodes as they arrived, for walks that need no order (no sort).
  std::span<KeyNode* const> inArrivalOrder() const { return nodes_; }

 private:
  // A node and the 16 bytes of its key after the prefix that all keys of
  // its length share, as two big-endian words, zero-padded: they order most
  // keys without reading their bytes.
  struct SortEntry {
    std::uint64_t first;
    std::uint64_t second;
    KeyNode* node;
    std::uint32_t length;
  };

  KeyNode* makeNode(std::uint32_t length, const std::uint8_t* bytes, bool copy);
  // The slot of an equal key, or the empty slot where it would go.
  std::size_t slotOf(std::uint32_t tag, std::uint32_t length, const std::uint8_t* bytes) const;
  void sortGroup(SortEntry* group, SortEntry* end);
  void resize(std::size_t slots);

  genMemPool* pool_;
  // A slot names a node by its index in nodes_ + 1 (0: empty) beside the
  // high half of the key's hash, which also places it, so that neither a
  // probe nor a growth of the table reads a node.
  struct Slot {
    std::uint32_t tag;
    std::uint32_t node;
  };

  // Open addressing, linear probing; a power of two, at most half full.
  std::vector<Slot> slots_;
  // The table and node list of the thread's last dictionary, taken by the
  // next one, and the thread's sort entries: a coder per block would
  // otherwise get fresh pages from the system for them every block.
  struct Spare {
    std::vector<Slot> slots;
    std::vector<KeyNode*> nodes;
    ScratchBuffer sortEntries;
    // Marks the thread's spare gone, for dictionaries that outlive it.
    ~Spare();
  };
  // Null once the thread's spare is gone.
  static Spare* spare();
  std::size_t mask_ = 0;
  std::vector<KeyNode*> nodes_;  // in arrival order
  std::vector<KeyNode*> ordered_;  // in key order, when sorted_
  bool sorted_ = true;
  // The spare entries after those of the running sort.
  SortEntry* spare_ = nullptr;
};

}  // namespace zefdb_utils
