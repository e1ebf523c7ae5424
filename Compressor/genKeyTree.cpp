#include "Compressor/genKeyTree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "Compressor/grid.h"
#include "Compressor/radix.h"

namespace zefdb_utils {

namespace {

constexpr std::size_t kFewestSlots = 64;

// Eight bytes at a time through multiply and shift mixing.
std::uint64_t hashOf(const std::uint8_t* bytes, std::uint32_t length) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
  std::uint32_t left = length;
  for (; left >= 8; left -= 8, bytes += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  if (left != 0) {
    std::uint64_t word = 0;
    for (std::uint32_t i = 0; i < left; ++i) word |= std::uint64_t(bytes[i]) << (8 * i);
    h = (h ^ word) * 0x94D049BB133111EBull;
  }
  return h ^ (h >> 29);
}

// Bytes `at` to at + 7 of a key, zero-padded past its end, as a big-endian
// number: whole words compare as the bytes do.
std::uint64_t wordAt(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t at) {
  std::uint64_t word = 0;
  if (at + 8 <= length) {
    std::memcpy(&word, bytes + at, 8);
  } else {
    for (std::uint32_t i = at; i < length; ++i) word |= std::uint64_t(bytes[i]) << (8 * (i - at));
  }
  return __builtin_bswap64(word);
}

// The order of two keys of one length, eight bytes at a time; the keys of
// a column are short, and most differ within their first words.
bool lessOfLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t length, std::uint32_t from) {
  for (std::uint32_t at = from; at < length; at += 8) {
    const std::uint64_t x = wordAt(a, length, at);
    const std::uint64_t y = wordAt(b, length, at);
    if (x != y) return x < y;
  }
  return false;
}

// The bytes a and b share from the start, at most `most`.
std::uint32_t sharedPrefix(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t most) {
  std::uint32_t at = 0;
  for (; at + 8 <= most; at += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + at, 8);
    std::memcpy(&y, b + at, 8);
    if (x != y) return at + static_cast<std::uint32_t>(std::countr_zero(x ^ y)) / 8;
  }
  while (at < most && a[at] == b[at]) ++at;
  return at;
}

// Below it a comparison sort is quicker than the counting passes.
constexpr std::size_t kRadixLeast = 2048;

}  // namespace

void genKeyTree::clear() {
  nodes_.clear();
  ordered_.clear();
  sorted_ = true;
  if (slots_.size() == kFewestSlots)
    std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
  else
    resize(kFewestSlots);
}

void genKeyTree::resize(std::size_t slots) {
  slots_.assign(slots, Slot{0, 0});
  mask_ = slots - 1;
  for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
    std::size_t at = nodes_[i]->hash & mask_;
    while (slots_[at].node != 0) at = (at + 1) & mask_;
    slots_[at] = {static_cast<std::uint32_t>(nodes_[i]->hash >> 32), i + 1};
  }
}

// Nodes hold pointers, and the pool hands out bytes at any address: each
// node takes room to be aligned, its key copy follows it.
KeyNode* genKeyTree::makeNode(std::uint32_t length, const std::uint8_t* bytes, bool copy, std::uint64_t hash) {
  constexpr std::uint32_t kAlign = alignof(KeyNode);
  const std::uint32_t keyRoom = copy ? length + 4 : 0;
  auto* raw = static_cast<std::uint8_t*>(pool_->alloc(sizeof(KeyNode) + kAlign - 1 + keyRoom));
  auto* at = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(raw) + kAlign - 1) &
                                             ~std::uintptr_t(kAlign - 1));
  auto* node = ::new (at) KeyNode{length, bytes, 0, 0, 0, hash};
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
  if (slots_.empty()) clear();
  const std::uint64_t hash = hashOf(bytes, length);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  std::size_t at = hash & mask_;
  KeyNode* node = nullptr;
  for (; slots_[at].node != 0; at = (at + 1) & mask_) {
    if (slots_[at].tag != tag) continue;
    KeyNode* held = nodes_[slots_[at].node - 1];
    if (equalByteString({held->length, held->bytes}, {length, bytes})) {
      node = held;
      break;
    }
  }
  if (node == nullptr) {
    node = makeNode(length, bytes, copy, hash);
    nodes_.push_back(node);
    slots_[at] = {tag, static_cast<std::uint32_t>(nodes_.size())};
    sorted_ = false;
    if (2 * nodes_.size() > slots_.size()) resize(2 * slots_.size());
  }
  node->count += count;
  node->runs += runs;
  return node;
}

// The keys by length first; then, within each length, by the two words
// after the prefix all keys of that length share, and only where those tie
// by the bytes after them. Keys that share a long prefix (numbered codes,
// names of one pattern) thus sort as fast as short keys.
std::span<KeyNode* const> genKeyTree::inOrder() {
  if (sorted_) return ordered_;
  const std::size_t n = nodes_.size();
  sortEntries_.resize(n);
  spareEntries_.resize(n);
  SortEntry* const entries = sortEntries_.data();
  for (std::size_t i = 0; i < n; ++i) entries[i] = {nodes_[i]->length, 0, 0, 0, nodes_[i]};
  std::uint32_t lengths = 0;
  for (std::size_t i = 1; i < n; ++i) lengths |= entries[i].length ^ entries[0].length;
  // Lengths mostly differ in their lowest byte alone: one counting pass.
  radixSort<4>(entries, entries + n, spareEntries_.data(), differingBytes(lengths) >> 4,
               [](const SortEntry& e, std::size_t k) { return (e.length >> (24 - 8 * k)) & 0xFF; });

  const auto tail = [](const SortEntry& a, const SortEntry& b) {
    return lessOfLength(a.node->bytes, b.node->bytes, a.length, a.shared + 16);
  };
  for (SortEntry* group = entries; group != entries + n;) {
    const std::uint32_t length = group->length;
    SortEntry* end = group;
    while (end != entries + n && end->length == length) ++end;
    const std::uint8_t* const head = group->node->bytes;
    std::uint32_t shared = length;
    for (SortEntry* e = group + 1; e != end && shared != 0; ++e)
      shared = std::min(shared, sharedPrefix(head, e->node->bytes, shared));
    for (SortEntry* e = group; e != end; ++e) {
      e->shared = shared;
      e->first = wordAt(e->node->bytes, length, shared);
      e->second = wordAt(e->node->bytes, length, shared + 8);
    }
    if (static_cast<std::size_t>(end - group) < kRadixLeast) {
      std::sort(group, end, [&](const SortEntry& a, const SortEntry& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second != b.second) return a.second < b.second;
        return tail(a, b);
      });
    } else {
      std::uint64_t firsts = 0, seconds = 0;
      for (SortEntry* e = group + 1; e != end; ++e) {
        firsts |= e->first ^ group->first;
        seconds |= e->second ^ group->second;
      }
      const std::uint32_t varies = differingBytes(firsts) | differingBytes(seconds) << 8;
      radixSort<16>(group, end, spareEntries_.data(), varies, [](const SortEntry& e, std::size_t k) {
        return k < 8 ? (e.first >> (56 - 8 * k)) & 0xFF : (e.second >> (120 - 8 * k)) & 0xFF;
      });
      if (length > shared + 16) {
        for (SortEntry* run = group; run != end;) {
          SortEntry* next = run + 1;
          while (next != end && next->first == run->first && next->second == run->second) ++next;
          if (next - run > 1) std::sort(run, next, tail);
          run = next;
        }
      }
    }
    group = end;
  }
  ordered_.resize(n);
  for (std::size_t i = 0; i < n; ++i) ordered_[i] = entries[i].node;
  sorted_ = true;
  return ordered_;
}

}  // namespace zefdb_utils
