#include "Compressor/genKeyTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Compressor/grid.h"

namespace {

using zefdb_utils::genKeyTree;
using zefdb_utils::KeyNode;

// The key order of the coders: shorter first, then unsigned bytes.
struct KeyLess {
  bool operator()(const std::string& a, const std::string& b) const {
    const zefdb_utils::ByteString x{static_cast<std::uint32_t>(a.size()), reinterpret_cast<const std::uint8_t*>(a.data())};
    const zefdb_utils::ByteString y{static_cast<std::uint32_t>(b.size()), reinterpret_cast<const std::uint8_t*>(b.data())};
    return zefdb_utils::lessByteString(x, y);
  }
};
using Expected = std::map<std::string, std::uint32_t, KeyLess>;

const std::uint8_t* bytesOf(const std::string& key) { return reinterpret_cast<const std::uint8_t*>(key.data()); }

void expectTreeHolds(genKeyTree& tree, const Expected& expected, const std::string& what) {
  ASSERT_EQ(tree.size(), expected.size()) << what;
  const auto nodes = tree.inOrder();
  ASSERT_EQ(nodes.size(), expected.size()) << what;
  std::size_t i = 0;
  for (const auto& [key, count] : expected) {
    const KeyNode* node = nodes[i++];
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(node->bytes), node->length), key) << what;
    ASSERT_EQ(node->count, count) << what << ": " << key;
  }
}

// Keys in rising, falling, random and sorted order, many more than the original
// dictionary's fixed insertion path could hold (28656), of every length
// from 0 to 40 and sharing long prefixes, each inserted more than once, and
// the tree reused for a second column: the walk gives the keys in the
// coders' order with their counts, as an ordered map does.
TEST(GenKeyTree, WalksItsKeysInOrderWhateverTheirArrival) {
  std::vector<std::string> keys;
  for (int i = 0; i < 70000; ++i) {
    std::string key = std::to_string(i * 2654435761u);
    key.resize(i % 41, static_cast<char>(0x80 + i % 3));
    keys.push_back((i % 5 == 0 ? std::string(12, 'p') : std::string()) + key);
  }
  std::mt19937_64 rng(5);
  genMemManager manager;
  genMemPool pool(&manager);
  genKeyTree tree(&pool);
  // Sorted keys take a path of their own: a group that arrived in order is
  // left as it is, so the last case breaks the order at its very end.
  const char* orders[] = {"rising", "falling", "random", "sorted", "sorted but the last two"};
  for (const char* order : orders) {
    std::vector<std::string> arrival = keys;
    if (order == orders[1]) std::reverse(arrival.begin(), arrival.end());
    if (order == orders[2]) std::shuffle(arrival.begin(), arrival.end(), rng);
    if (order == orders[3] || order == orders[4]) std::sort(arrival.begin(), arrival.end(), KeyLess());
    if (order == orders[4]) std::swap(arrival[arrival.size() - 1], arrival[arrival.size() - 2]);
    pool.freeAll();
    tree.clear();
    Expected expected;
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& key : arrival) {
        const std::uint32_t count = 1 + static_cast<std::uint32_t>(key.size());
        tree.insert(static_cast<std::uint32_t>(key.size()), bytesOf(key), count, 1, true);
        expected[key] += count;
      }
    }
    expectTreeHolds(tree, expected, order);
  }
}

// Many keys of one length that differ in a few bytes take counting passes
// instead of buckets: numbered UTF-16 codes in a scattered order, and keys
// alike in the 16 bytes after their shared prefix but for four, which then
// go by the bytes after those 16 (some alike there too but for the last).
TEST(GenKeyTree, OrdersManyKeysThatDifferInFewBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  };
  std::vector<Case> cases;
  Case codes{"numbered UTF-16 codes", {}};
  for (int i = 0; i < 5000; ++i) {
    const std::string digits = "t" + std::string(6 - std::to_string((i * 7919) % 5000).size(), '0') +
                               std::to_string((i * 7919) % 5000);
    std::string units;
    for (char c : digits) units += std::string{c, '\0'};
    codes.keys.push_back(units);
  }
  cases.push_back(codes);
  Case alike{"alike in both words", {}};
  for (int i = 0; i < 3000; ++i) {
    std::string key(40, 'k');
    key[3] = static_cast<char>(0x30 + i % 7);
    key[9] = static_cast<char>(0x80 + i / 7 % 5);
    key[14] = static_cast<char>(i / 35 % 2);
    key[18] = static_cast<char>(0xF0 + i * 13 % 11);
    key[39] = static_cast<char>(i * 7 % 256);
    alike.keys.push_back("shared-" + key);
  }
  cases.push_back(alike);
  std::mt19937_64 rng(9);
  for (Case& c : cases) {
    std::shuffle(c.keys.begin(), c.keys.end(), rng);
    genMemPool pool(nullptr);
    genKeyTree tree(&pool);
    Expected expected;
    for (const std::string& key : c.keys) {
      tree.insert(static_cast<std::uint32_t>(key.size()), bytesOf(key), 1, 1, true);
      ++expected[key];
    }
    expectTreeHolds(tree, expected, c.what);
  }
}

// Copies are the tree's own, zero-padded, and survive the caller's key;
// without copy the node points at the caller's bytes. Empty keys and keys
// that differ only in a byte above 0x7F order as unsigned bytes.
TEST(GenKeyTree, KeepsCopiesAndOrdersUnsignedBytes) {
  genMemPool pool(nullptr);
  genKeyTree tree(&pool);
  std::string key = "\xFF" "a";
  const KeyNode* copied = tree.insert(2, bytesOf(key), 1, 0, true);
  const std::string kept = "\x01" "b";
  const KeyNode* referenced = tree.insert(2, bytesOf(kept), 1, 0, false);
  tree.insert(0, nullptr, 3, 2, true);
  key[0] = 'x';
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copied->bytes), 4), std::string("\xFF" "a\0\0", 4));
  EXPECT_EQ(referenced->bytes, bytesOf(kept));
  const auto nodes = tree.inOrder();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0]->length, 0u);
  EXPECT_EQ(nodes[0]->runs, 2u);
  EXPECT_EQ(nodes[1], referenced);
  EXPECT_EQ(nodes[2], copied);
  tree.clear();
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_TRUE(tree.inOrder().empty());
}

}  // namespace
