// The dictionaries of the string coders: the distinct values of a column in
// key order, each with its counts, kept while the values arrive so that the
// coders read them sorted without sorting.
//
// OrderedIndex is the ordered part: an AVL tree whose nodes also form a
// doubly linked list in key order, closed through a head node. Its insertion
// path has room for the height of any AVL tree of 2^32 nodes, so no column
// is too large for it. genKeyTree keys it by byte strings, shorter first and
// equal lengths by unsigned bytes (lessByteString); nodes and key copies come
// from a genMemPool and live until the pool is released.
#pragma once

#include <cstdint>

#include "Compressor/genMemPool.h"

namespace zefdb_utils {

struct OrderedNode {
  OrderedNode* prev;
  OrderedNode* next;
  OrderedNode* left;
  OrderedNode* right;
  // Height of the right subtree less that of the left: -1, 0 or 1.
  std::int32_t balance;
};

class OrderedIndex {
 public:
  OrderedIndex() { clear(); }
  OrderedIndex(const OrderedIndex&) = delete;
  OrderedIndex& operator=(const OrderedIndex&) = delete;

  // Forgets every node; their memory is the caller's.
  void clear();
  std::uint32_t size() const { return count_; }
  // Key order: from first() along next until end().
  OrderedNode* first() const { return head_.next; }
  const OrderedNode* end() const { return &head_; }

  // compare(node) is negative, zero or positive as the key sorts before,
  // with or after the node's. Returns the node of an equal key, or else the
  // node make() returns, linked in at the key's place; inserted tells which.
  template <typename Compare, typename Make>
  OrderedNode* findOrInsert(Compare compare, Make make, bool& inserted) {
    Path path;
    for (OrderedNode* node = root_; node != nullptr;) {
      const int order = compare(*node);
      if (order == 0) {
        inserted = false;
        return node;
      }
      path.nodes[path.depth] = node;
      path.right[path.depth++] = order > 0;
      node = order > 0 ? node->right : node->left;
    }
    OrderedNode* made = make();
    linkAndRebalance(made, path);
    inserted = true;
    return made;
  }

 private:
  // An AVL tree of height h holds at least F(h + 2) - 1 nodes (F the
  // Fibonacci numbers), so 2^32 nodes stay below height 46.
  static constexpr int kMaxHeight = 48;
  struct Path {
    OrderedNode* nodes[kMaxHeight];
    bool right[kMaxHeight];
    int depth = 0;
  };

  void linkAndRebalance(OrderedNode* made, const Path& path);
  static OrderedNode* rotate(OrderedNode* top);

  OrderedNode head_;
  OrderedNode* root_ = nullptr;
  std::uint32_t count_ = 0;
};

struct KeyNode : OrderedNode {
  std::uint32_t length;  // in bytes
  const std::uint8_t* bytes;
  std::uint32_t count;  // values of the key
  std::uint32_t runs;   // runs of the key, when the coder counts them
  std::uint32_t index;  // free for the coder: WORD keeps the entry index
};

class genKeyTree {
 public:
  explicit genKeyTree(genMemPool* pool) : pool_(pool) {}

  // Forgets every key; the pool keeps their memory until it is released.
  void clear() { index_.clear(); }
  std::uint32_t size() const { return index_.size(); }
  KeyNode* first() const { return next(index_.end()); }
  // The node after node in key order, null after the last.
  KeyNode* next(const OrderedNode* node) const {
    return node->next == index_.end() ? nullptr : static_cast<KeyNode*>(node->next);
  }

  // An equal key adds count and runs to its node; a new key gets a node
  // with them, its bytes copied into the pool when copy is set (followed by
  // four zero bytes, so that a 32-bit read at its last atom stays inside the
  // copy), referenced otherwise.
  KeyNode* insert(std::uint32_t length, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t runs, bool copy);

 private:
  KeyNode* makeNode(std::uint32_t length, const std::uint8_t* bytes, bool copy);

  genMemPool* pool_;
  OrderedIndex index_;
};

}  // namespace zefdb_utils
