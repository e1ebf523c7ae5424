#include "Compressor/genKeyTree.h"

#include <cassert>
#include <cstring>
#include <new>

namespace zefdb_utils {

// ---------------------------------------------------------------------------
// OrderedIndex
// ---------------------------------------------------------------------------

void OrderedIndex::clear() {
  head_ = OrderedNode{&head_, &head_, nullptr, nullptr, 0};
  root_ = nullptr;
  count_ = 0;
}

// The new node becomes its parent's neighbour in the list: its predecessor
// as a left child, its successor as a right one. Then the balances are
// corrected upwards until a subtree keeps its height; one rotation restores
// it after an insertion.
void OrderedIndex::linkAndRebalance(OrderedNode* made, const Path& path) {
  made->left = made->right = nullptr;
  made->balance = 0;
  ++count_;
  const int depth = path.depth;
  if (depth == 0) {
    made->prev = made->next = &head_;
    head_.prev = head_.next = made;
    root_ = made;
    return;
  }
  OrderedNode* parent = path.nodes[depth - 1];
  if (path.right[depth - 1]) {
    parent->right = made;
    made->prev = parent;
    made->next = parent->next;
  } else {
    parent->left = made;
    made->prev = parent->prev;
    made->next = parent;
  }
  made->prev->next = made;
  made->next->prev = made;

  for (int i = depth - 1; i >= 0; --i) {
    OrderedNode* node = path.nodes[i];
    node->balance += path.right[i] ? 1 : -1;
    if (node->balance == 0) return;
    if (node->balance == 1 || node->balance == -1) continue;
    OrderedNode* top = rotate(node);
    if (i == 0)
      root_ = top;
    else if (path.right[i - 1])
      path.nodes[i - 1]->right = top;
    else
      path.nodes[i - 1]->left = top;
    return;
  }
}

// top leans by 2 after an insertion below its heavier child, which leans
// the same way (one rotation) or the other way (two).
OrderedNode* OrderedIndex::rotate(OrderedNode* top) {
  const bool rightHeavy = top->balance > 0;
  OrderedNode* child = rightHeavy ? top->right : top->left;
  assert(child->balance != 0);
  if ((child->balance > 0) == rightHeavy) {
    if (rightHeavy) {
      top->right = child->left;
      child->left = top;
    } else {
      top->left = child->right;
      child->right = top;
    }
    top->balance = child->balance = 0;
    return child;
  }
  OrderedNode* grand = rightHeavy ? child->left : child->right;
  if (rightHeavy) {
    child->left = grand->right;
    top->right = grand->left;
    grand->left = top;
    grand->right = child;
  } else {
    child->right = grand->left;
    top->left = grand->right;
    grand->right = top;
    grand->left = child;
  }
  const int lean = rightHeavy ? 1 : -1;
  top->balance = grand->balance == lean ? -lean : 0;
  child->balance = grand->balance == -lean ? lean : 0;
  grand->balance = 0;
  return grand;
}

// ---------------------------------------------------------------------------
// genKeyTree
// ---------------------------------------------------------------------------

// Nodes hold pointers, and the pool hands out bytes at any address: each
// node takes room to be aligned, its key copy follows it.
KeyNode* genKeyTree::makeNode(std::uint32_t length, const std::uint8_t* bytes, bool copy) {
  constexpr std::uint32_t kAlign = alignof(KeyNode);
  const std::uint32_t keyRoom = copy ? length + 4 : 0;
  auto* raw = static_cast<std::uint8_t*>(pool_->alloc(sizeof(KeyNode) + kAlign - 1 + keyRoom));
  auto* at = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(raw) + kAlign - 1) &
                                             ~std::uintptr_t(kAlign - 1));
  auto* node = ::new (at) KeyNode{};
  node->length = length;
  node->bytes = bytes;
  if (copy) {
    auto* key = at + sizeof(KeyNode);
    if (length != 0) std::memcpy(key, bytes, length);
    std::memset(key + length, 0, 4);
    node->bytes = key;
  }
  return node;
}

KeyNode* genKeyTree::insert(std::uint32_t length, const std::uint8_t* bytes, std::uint32_t count,
                            std::uint32_t runs, bool copy) {
  bool inserted = false;
  auto* node = static_cast<KeyNode*>(index_.findOrInsert(
      [&](const OrderedNode& other) {
        const auto& key = static_cast<const KeyNode&>(other);
        if (length != key.length) return length < key.length ? -1 : 1;
        return length == 0 ? 0 : std::memcmp(bytes, key.bytes, length);
      },
      [&] { return makeNode(length, bytes, copy); }, inserted));
  node->count += count;
  node->runs += runs;
  return node;
}

}  // namespace zefdb_utils
