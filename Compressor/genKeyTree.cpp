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
constexpr std::size_t kMostStartSlots = std::size_t(1) << 16;

// Eight bytes at a time through multiply and shift mixing, and a last
// multiply that spreads every byte into the high half, which places the
// slot: without it keys that differ in one digit crowd into runs of slots.
// A key of eight bytes or more ends with its last eight, which may overlap
// the word before: one read, where the bytes left would take a branch per
// length.
std::uint64_t hashOf(const std::uint8_t* bytes, std::uint32_t length) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
  const auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  std::uint64_t word;
  if (length >= 8) {
    const std::uint8_t* const last = bytes + length - 8;
    for (; bytes < last; bytes += 8) {
      std::memcpy(&word, bytes, 8);
      mix(word);
    }
    std::memcpy(&word, last, 8);
    mix(word);
  } else if (length != 0) {
    h = (h ^ loadShortBytes(bytes, length)) * 0x94D049BB133111EBull;
  }
  h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

// Bytes `at` to at + 7 of a key, zero-padded past its end, as a big-endian
// number: whole words compare as the bytes do.
std::uint64_t wordAt(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t at) {
  std::uint64_t word;
  if (at + 8 <= length) {
    std::memcpy(&word, bytes + at, 8);
  } else {
    word = at < length ? loadShortBytes(bytes + at, length - at) : 0;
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

// Groups of at least kFewBytesLeast keys that differ in at most
// kFewBytesMost byte positions are sorted by counting passes.
constexpr std::ptrdiff_t kFewBytesLeast = 256;
constexpr int kFewBytesMost = 4;

// Up to it a bucket is finished by insertion.
constexpr std::size_t kInsertionMost = 16;

// Byte `at` (0 to 15, 0 the most significant) of an entry's two words.
template <typename Entry>
std::uint32_t byteOfWords(const Entry& e, std::uint32_t at) {
  return at < 8 ? (e.first >> (56 - 8 * at)) & 0xFF : (e.second >> (120 - 8 * at)) & 0xFF;
}

// Entries that share their key bytes before k, by bytes k to 15 of their
// two words, most significant first: a byte that differs splits them into
// buckets, and small buckets are finished by insertion. Byte positions
// clear in `varies` hold one value in every entry and are passed over (the
// high bytes of UTF-16 letters, say). Entries equal in all 16 bytes go by
// `tail`. The buckets follow the keys' own spread, so that few passes order
// names and codes alike. spare holds as many entries; count holds 256
// zeros and is left so, so that no pass clears more of it than it used.
template <typename Entry, typename Tail>
void sortByWords(Entry* begin, Entry* end, Entry* spare, std::uint32_t k, std::uint32_t varies,
                 std::uint32_t* count, const Tail& tail) {
  const auto byteAt = byteOfWords<Entry>;
  for (;;) {
    const auto n = static_cast<std::size_t>(end - begin);
    if (n <= kInsertionMost) {
      const auto less = [&](const Entry& a, const Entry& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second != b.second) return a.second < b.second;
        return tail(a, b);
      };
      for (Entry* e = begin + 1; e < end; ++e) {
        const Entry held = *e;
        Entry* at = e;
        for (; at != begin && less(held, at[-1]); --at) *at = at[-1];
        *at = held;
      }
      return;
    }
    while (k < 16 && (varies >> k & 1) == 0) ++k;
    if (k == 16) {
      std::sort(begin, end, tail);
      return;
    }
    std::uint32_t low = 255, high = 0;
    for (const Entry* e = begin; e != end; ++e) {
      const std::uint32_t b = byteAt(*e, k);
      ++count[b];
      low = std::min(low, b);
      high = std::max(high, b);
    }
    if (low == high) {
      count[low] = 0;
      ++k;
      continue;
    }
    // next[b]: where bucket b's next entry goes; after the scatter, its end.
    std::uint32_t next[256];
    for (std::uint32_t b = low, offset = 0; b <= high; ++b) {
      next[b] = offset;
      offset += count[b];
      count[b] = 0;
    }
    for (const Entry* e = begin; e != end; ++e) spare[next[byteAt(*e, k)]++] = *e;
    std::copy(spare, spare + n, begin);
    for (std::uint32_t b = low, from = 0; b <= high; from = next[b++])
      if (next[b] - from > 1) sortByWords(begin + from, begin + next[b], spare, k + 1, varies, count, tail);
    return;
  }
}

}  // namespace

namespace {

// The size the thread's last table grew to. The pipeline makes a coder per
// block, and the blocks of a column mostly need the same: starting there
// saves growing through the sizes again. Only the speed depends on it.
thread_local std::size_t lastSlots = 0;

// Sorts larger than the pipeline's blocks take entries of their own, so
// that a thread keeps little.
constexpr std::size_t kMostKeptSortBytes = std::size_t(1) << 20;

// Set when the thread's spare is destroyed: a dictionary destroyed after
// it (one of static storage, at exit) keeps to its own memory.
thread_local bool spareGone = false;

}  // namespace

genKeyTree::Spare::~Spare() { spareGone = true; }

genKeyTree::Spare* genKeyTree::spare() {
  thread_local Spare held;
  return spareGone ? nullptr : &held;
}

genKeyTree::~genKeyTree() {
  if (!slots_.empty()) lastSlots = slots_.size();
  Spare* const kept = spare();
  if (kept == nullptr) return;
  if (slots_.capacity() <= kMostStartSlots && slots_.capacity() > kept->slots.capacity()) kept->slots.swap(slots_);
  if (nodes_.capacity() <= kMostStartSlots / 2 && nodes_.capacity() > kept->nodes.capacity())
    kept->nodes.swap(nodes_);
}

void genKeyTree::clear(std::uint32_t values) {
  ordered_.clear();
  sorted_ = true;
  const std::size_t learnt = std::min(lastSlots, std::bit_ceil(2 * std::size_t(values) + 1));
  const std::size_t slots = std::clamp<std::size_t>(std::max<std::size_t>(std::bit_ceil(values / 8 + 1), learnt), kFewestSlots,
                                                    kMostStartSlots);
  if (Spare* const kept = spare()) {
    if (slots_.capacity() < slots && kept->slots.capacity() >= slots) slots_.swap(kept->slots);
    if (nodes_.capacity() < slots / 2 && kept->nodes.capacity() >= slots / 2) nodes_.swap(kept->nodes);
  }
  slots_.assign(slots, Slot{0, 0});
  mask_ = slots - 1;
  nodes_.clear();
  nodes_.reserve(slots / 2);
}

// A slot's place follows from its tag, so that growing reads no node. The
// node list takes room for as many keys as the table holds.
void genKeyTree::resize(std::size_t slots) {
  std::vector<Slot> old(slots, Slot{0, 0});
  old.swap(slots_);
  mask_ = slots - 1;
  nodes_.reserve(slots / 2);
  for (const Slot& slot : old) {
    if (slot.node == 0) continue;
    std::size_t at = slot.tag & mask_;
    while (slots_[at].node != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
}

// Nodes hold pointers, and the pool hands out bytes at any address: each
// node takes room to be aligned, its key copy follows it.
KeyNode* genKeyTree::makeNode(std::uint32_t length, const std::uint8_t* bytes, bool copy) {
  constexpr std::uint32_t kAlign = alignof(KeyNode);
  const std::uint32_t keyRoom = copy ? length + 4 : 0;
  auto* raw = static_cast<std::uint8_t*>(pool_->alloc(sizeof(KeyNode) + kAlign - 1 + keyRoom));
  auto* at = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(raw) + kAlign - 1) &
                                             ~std::uintptr_t(kAlign - 1));
  auto* node = ::new (at) KeyNode{length, bytes, 0, 0, 0, 0};
  if (copy) {
    auto* key = at + sizeof(KeyNode);
    if (length != 0) std::memcpy(key, bytes, length);
    std::memset(key + length, 0, 4);
    node->bytes = key;
  }
  return node;
}

void genKeyTree::reserve(std::size_t keys) {
  if (slots_.empty()) clear();
  if (2 * keys > slots_.size()) resize(std::bit_ceil(2 * keys + 1));
}

std::size_t genKeyTree::slotOf(std::uint32_t tag, std::uint32_t length, const std::uint8_t* bytes) const {
  std::size_t at = tag & mask_;
  for (; slots_[at].node != 0; at = (at + 1) & mask_) {
    if (slots_[at].tag != tag) continue;
    const KeyNode* held = nodes_[slots_[at].node - 1];
    if (equalByteString({held->length, held->bytes}, {length, bytes})) break;
  }
  return at;
}

KeyNode* genKeyTree::find(std::uint32_t length, const std::uint8_t* bytes) const {
  if (slots_.empty()) return nullptr;
  const std::size_t at = slotOf(static_cast<std::uint32_t>(hashOf(bytes, length) >> 32), length, bytes);
  return slots_[at].node != 0 ? nodes_[slots_[at].node - 1] : nullptr;
}

KeyNode* genKeyTree::insert(std::uint32_t length, const std::uint8_t* bytes, std::uint32_t count,
                            std::uint32_t runs, bool copy) {
  if (slots_.empty()) clear();
  const auto tag = static_cast<std::uint32_t>(hashOf(bytes, length) >> 32);
  const std::size_t at = slotOf(tag, length, bytes);
  KeyNode* node = slots_[at].node != 0 ? nodes_[slots_[at].node - 1] : nullptr;
  if (node == nullptr) {
    node = makeNode(length, bytes, copy);
    nodes_.push_back(node);
    slots_[at] = {tag, static_cast<std::uint32_t>(nodes_.size())};
    sorted_ = false;
    // Four times as large, so that a dictionary of distinct values is
    // rehashed only a few times on its way up.
    if (2 * nodes_.size() > slots_.size()) resize(4 * slots_.size());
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
  if (n > UINT32_MAX / (2 * sizeof(SortEntry))) throw std::bad_alloc();
  const auto bytes = static_cast<std::uint32_t>(2 * n * sizeof(SortEntry));
  ScratchBuffer own;
  Spare* const kept = spare();
  ScratchBuffer& scratch = kept != nullptr && bytes <= kMostKeptSortBytes ? kept->sortEntries : own;
  SortEntry* const entries = reinterpret_cast<SortEntry*>(scratch.reserve(bytes));
  spare_ = entries + n;
  for (std::size_t i = 0; i < n; ++i) entries[i] = {0, 0, nodes_[i], nodes_[i]->length};
  std::uint32_t lengths = 0;
  for (std::size_t i = 1; i < n; ++i) lengths |= entries[i].length ^ entries[0].length;
  // Lengths mostly differ in their lowest byte alone: one counting pass.
  radixSort<4>(entries, entries + n, spare_, differingBytes(lengths) >> 4,
               [](const SortEntry& e, std::size_t k) { return (e.length >> (24 - 8 * k)) & 0xFF; });
  for (SortEntry* group = entries; group != entries + n;) {
    SortEntry* end = group + 1;
    while (end != entries + n && end->length == group->length) ++end;
    if (end - group > 1) sortGroup(group, end);
    group = end;
  }
  ordered_.resize(n);
  for (std::size_t i = 0; i < n; ++i) ordered_[i] = entries[i].node;
  sorted_ = true;
  return ordered_;
}

// One length: the words after the shared prefix; a group that arrived in
// order (as sorted columns do) stays as it is.
void genKeyTree::sortGroup(SortEntry* group, SortEntry* end) {
  const std::uint32_t length = group->length;
  const std::uint8_t* const head = group->node->bytes;
  std::uint32_t shared = length;
  for (SortEntry* e = group + 1; e != end && shared != 0; ++e)
    shared = std::min(shared, sharedPrefix(head, e->node->bytes, shared));
  bool inOrder = true;
  for (SortEntry* e = group; e != end; ++e) {
    e->first = wordAt(e->node->bytes, length, shared);
    e->second = wordAt(e->node->bytes, length, shared + 8);
    if (e != group)
      inOrder = inOrder && (e[-1].first < e->first || (e[-1].first == e->first && e[-1].second < e->second));
  }
  if (inOrder) return;

  const auto tail = [length, from = shared + 16](const SortEntry& a, const SortEntry& b) {
    return lessOfLength(a.node->bytes, b.node->bytes, length, from);
  };
  std::uint64_t firsts = 0, seconds = 0;
  for (SortEntry* e = group + 1; e != end; ++e) {
    firsts |= e->first ^ group->first;
    seconds |= e->second ^ group->second;
  }
  const std::uint32_t varies = differingBytes(firsts) | differingBytes(seconds) << 8;
  // Many keys that differ in a few bytes (numbered codes): a counting pass
  // per byte, least significant first, costs less than the buckets, whose
  // last ones are many and small. Keys alike in both words then go by the
  // bytes after them.
  if (end - group >= kFewBytesLeast && std::popcount(varies) <= kFewBytesMost) {
    radixSort<16>(group, end, spare_, varies, byteOfWords<SortEntry>);
    for (SortEntry* e = group; e != end;) {
      SortEntry* alike = e + 1;
      while (alike != end && alike->first == e->first && alike->second == e->second) ++alike;
      if (alike - e > 1) std::sort(e, alike, tail);
      e = alike;
    }
    return;
  }
  std::uint32_t count[256] = {};
  sortByWords(group, end, spare_, 0, varies, count, tail);
}

}  // namespace zefdb_utils
