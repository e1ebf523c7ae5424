#include "Compressor/hufftree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/rereri/hufftree_reader.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::HuffTree;
using zefdb_utils::TableForm;

namespace {

Bytes writtenBy(const std::function<void(zefdb_utils::VekBitStream*)>& write) {
  StreamPtr stream = newStream(false);
  stream->allocate(256);
  write(stream.get());
  stream->finish();
  return finishedBytes(*stream);
}

std::vector<std::uint32_t> fibonacci(int n) {
  std::vector<std::uint32_t> f{1, 1};
  while (static_cast<int>(f.size()) < n) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
  f.resize(n);
  return f;
}

// A complete prefix code: no code is a prefix of another and the Kraft sum
// is exactly one.
void expectCompletePrefixCode(const HuffTree& tree, const std::vector<std::uint32_t>& freq) {
  const std::uint32_t* codes = tree.getCodes();
  double kraft = 0;
  for (std::size_t a = 0; a < freq.size(); ++a) {
    if (freq[a] == 0) continue;
    std::uint32_t la = codes[a] >> 24;
    ASSERT_GE(la, 1u);
    ASSERT_LE(la, HuffTree::kMaxCodeLength);
    kraft += 1.0 / double(1u << la);
    for (std::size_t b = 0; b < freq.size(); ++b) {
      if (b == a || freq[b] == 0) continue;
      std::uint32_t lb = codes[b] >> 24;
      if (la <= lb) {
        std::uint32_t mask = (1u << la) - 1;
        EXPECT_NE(codes[b] & mask, codes[a] & 0xFFFFFF & mask) << "code of " << a << " prefixes " << b;
      }
    }
  }
  EXPECT_DOUBLE_EQ(kraft, 1.0);
}

}  // namespace

TEST(HuffTree, WorkedExampleCodesAndTables) {
  HuffTree tree;
  const std::uint32_t freq[] = {1, 2, 4, 8};
  EXPECT_EQ(tree.build(freq, 4), 25u);
  // In writing order: symbol 3 is 0, symbol 2 is 1 0, symbol 1 is 1 1 0,
  // symbol 0 is 1 1 1.
  const std::uint32_t expected[] = {0x03000007, 0x03000003, 0x02000001, 0x01000000};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.getCodes()[i], expected[i]) << i;
  EXPECT_EQ(tree.getMaxCodeLength(), 3u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.getLeafPosition(i), 3 - i);

  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeShape(out, TableForm::flags); })), "35");  // 10 10 11
  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeShape(out, TableForm::index); })), "0B 55 03");  // 3 1 4 2 5 6
  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeTable(out, TableForm::flags); })), "84 50 6F 00");
  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeTable(out, TableForm::index); })), "84 B0 50 F5 06");
  EXPECT_EQ(tree.getTableCost(TableForm::flags, 0), 26u);
  EXPECT_EQ(tree.getTableCost(TableForm::index, 0), 38u);
  EXPECT_EQ(tree.getTableCost(TableForm::flags, 7), 26u - 8 + 28);

  // u, w = 2, the index shape, the positions 0..3, u again, the symbols.
  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeTableVarSymbols(out); })), "84 B0 50 35 39 31 08 01 00");
  EXPECT_EQ(tree.getVarSymbolsCost(), 30u);

  const std::uint32_t values[] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeAtomTable(out, values, 32); })),
            "04 18 D4 44 44 44 44 33 33 33 33 22 22 22 22 11 11 11 11");
}

TEST(HuffTree, OneLeafAndNoLeaf) {
  HuffTree tree;
  const std::uint32_t one[] = {0, 5, 0};
  EXPECT_EQ(tree.build(one, 3), 0u);
  EXPECT_EQ(tree.getCodes()[1], 0u);
  EXPECT_EQ(tree.getLeafPosition(1), 0);
  EXPECT_EQ(tree.getLeafPosition(0), -1);
  // u = 1, w = 1, no shape, the symbol 1 in one bit.
  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeTable(out, TableForm::flags); })), "41 10");
  EXPECT_EQ(tree.getTableCost(TableForm::flags, 0), 13u);
  EXPECT_EQ(tree.getTableCost(TableForm::index, 0), 13u);

  const std::uint32_t none[] = {0, 0, 0, 0};
  EXPECT_EQ(tree.build(none, 4), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.getCodes()[i], 0u);
  EXPECT_EQ(tree.getLeafPosition(1), -1);
}

// Equal counts are ordered by ascending symbol, so the codes, and with them
// every stream, are the same on every run and platform.
TEST(HuffTree, EqualCountsGiveFixedCodes) {
  HuffTree tree;
  const std::uint32_t freq[] = {3, 3, 3, 3};
  EXPECT_EQ(tree.build(freq, 4), 24u);
  const std::uint32_t expected[] = {0x02000003, 0x02000001, 0x02000002, 0x02000000};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.getCodes()[i], expected[i]) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.getLeafPosition(i), 3 - i);

  const std::uint32_t mixed[] = {5, 2, 0, 2, 5, 1, 2};
  HuffTree again;
  tree.build(mixed, 7);
  again.build(mixed, 7);
  EXPECT_EQ(writtenBy([&](auto* out) { tree.writeTable(out, TableForm::flags); }),
            writtenBy([&](auto* out) { again.writeTable(out, TableForm::flags); }));
  // Symbols 1, 3 and 6 tie at 2: the leaf list, largest count first and
  // equal counts from the highest symbol down, is 4 0 6 3 1 5.
  const int positions[] = {1, 4, -1, 3, 0, 5, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tree.getLeafPosition(i), positions[i]) << i;
}

TEST(HuffTree, ReuseAcrossAlphabetSizes) {
  HuffTree tree;
  std::vector<std::uint32_t> large(300, 1);
  tree.build(large.data(), 300);
  const std::uint32_t freq[] = {1, 2, 4, 8};
  EXPECT_EQ(tree.build(freq, 4), 25u);
  EXPECT_EQ(toHex(writtenBy([&](auto* out) { tree.writeTable(out, TableForm::flags); })), "84 50 6F 00");
  expectCompletePrefixCode(tree, {1, 2, 4, 8});
}

// 25 Fibonacci counts give codes of 1 to 24 bits: they fit the entry and
// are kept exactly as the plain construction makes them.
TEST(HuffTree, CodesThatFitAreUnchanged) {
  HuffTree tree;
  std::vector<std::uint32_t> freq = fibonacci(25);
  tree.build(freq.data(), 25);
  EXPECT_EQ(tree.getMaxCodeLength(), 24u);
  EXPECT_EQ(tree.getCodes()[0] >> 24, 24u);
  EXPECT_EQ(tree.getCodes()[1] >> 24, 24u);
  for (int i = 2; i < 25; ++i) EXPECT_EQ(tree.getCodes()[i] >> 24, 25u - i) << i;
  // Each merge takes the leaf first and the deeper node second, so the
  // chain runs down the branch-0 side.
  EXPECT_EQ(tree.getCodes()[24], 0x01000001u);
  EXPECT_EQ(tree.getCodes()[23], 0x02000002u);
  expectCompletePrefixCode(tree, freq);
}

// Fault: a code longer than 24 bits does not fit the entry (length x 2^24 +
// bits) and used to corrupt the table silently. Skewed counts now get codes
// of at most 24 bits that still form a complete prefix code, and the more
// frequent symbol never gets the longer code.
TEST(HuffTree, SkewedCountsAreLimitedTo24Bits) {
  for (int symbols : {26, 30, 40}) {
    HuffTree tree;
    std::vector<std::uint32_t> freq = fibonacci(symbols);
    std::uint32_t total = tree.build(freq.data(), symbols);
    EXPECT_EQ(tree.getMaxCodeLength(), 24u) << symbols;
    expectCompletePrefixCode(tree, freq);
    std::uint32_t sum = 0;
    for (int i = 0; i < symbols; ++i) {
      sum += freq[i] * (tree.getCodes()[i] >> 24);
      if (i > 0) {
        EXPECT_LE(tree.getCodes()[i] >> 24, tree.getCodes()[i - 1] >> 24) << symbols << " " << i;
      }
    }
    EXPECT_EQ(total, sum) << symbols;
  }
}

TEST(HuffTree, AtomTableWiderThanFourBytesIsRefused) {
  HuffTree tree;
  const std::uint32_t freq[] = {1, 2};
  tree.build(freq, 2);
  StreamPtr stream = newStream(false);
  stream->allocate(16);
  const std::uint32_t values[] = {0, 0};
  try {
    tree.writeAtomTable(stream.get(), values, 33);
    FAIL() << "no exception";
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(), u"atomSize > 4");
    EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\hufftree");
    EXPECT_EQ(e.getLocation().getLine(), 280);
  }
  EXPECT_EQ(stream->getByteLength(), 0u);
}

// ---------------------------------------------------------------------------
// Round trips through the reader (platform/rereri), in every table form
// ---------------------------------------------------------------------------

namespace {

constexpr TableForm kTableForms[] = {TableForm::index, TableForm::flags, TableForm::varSymbols};
const char* tableFormName(TableForm form) {
  return form == TableForm::index ? "index form" : form == TableForm::flags ? "flag form" : "var-symbols form";
}

// The code of every leaf as the table describes it: bit d is the branch
// taken at depth d.
std::vector<std::uint32_t> codesOf(const zefdb::HuffmanTable& table, std::uint32_t symbols) {
  std::vector<std::uint32_t> codes(symbols, 0);
  std::function<void(std::uint32_t, std::uint32_t, std::uint32_t)> walk = [&](std::uint32_t child, std::uint32_t bits,
                                                                              std::uint32_t depth) {
    if (child & zefdb::HuffmanTable::kLeaf) {
      codes.at(table.symbols.at(child & ~zefdb::HuffmanTable::kLeaf)) = depth << 24 | bits;
      return;
    }
    walk(table.inner.at(child)[0], bits, depth + 1);
    walk(table.inner.at(child)[1], bits | 1u << depth, depth + 1);
  };
  if (table.inner.empty()) {
    if (!table.symbols.empty()) codes.at(table.symbols[0]) = 0;
  } else {
    walk(0, 0, 0);
  }
  return codes;
}

struct TableRead {
  std::vector<std::uint32_t> codes;
  std::size_t bits;
};

TableRead writeAndRead(const HuffTree& tree, std::uint32_t symbols, TableForm form) {
  StreamPtr stream = newStream(false);
  stream->allocate(64 * 1024 + 16 * symbols);
  tree.writeTable(stream.get(), form);
  stream->finish();
  zefdb::BitReader in(std::span(stream->getData(), stream->getFinalLength()), "Huffman table");
  zefdb::HuffmanTable table = form == TableForm::varSymbols ? zefdb::readHuffmanTableVarSymbols(in)
                              : form == TableForm::flags    ? zefdb::readHuffmanTable(in, zefdb::ShapeForm::flags)
                                                            : zefdb::readHuffmanTable(in, zefdb::ShapeForm::index);
  return {codesOf(table, symbols), in.bitPosition()};
}

// The reader finds the writer's codes in every form, and the cost is the
// bits written.
void expectTableRoundTrip(const std::vector<std::uint32_t>& freq, const std::string& what) {
  HuffTree tree;
  tree.build(freq.data(), static_cast<int>(freq.size()));
  const std::vector<std::uint32_t> codes(tree.getCodes(), tree.getCodes() + freq.size());
  for (TableForm form : kTableForms) {
    try {
      TableRead read = writeAndRead(tree, static_cast<std::uint32_t>(freq.size()), form);
      EXPECT_EQ(read.codes, codes) << what << ", " << tableFormName(form);
      EXPECT_EQ(read.bits, tree.getTableCost(form, 0)) << what << ", " << tableFormName(form);
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ", " << tableFormName(form) << ": " << e.what();
    }
  }
}

}  // namespace

TEST(HuffTree, RoundTripsWithTies) {
  expectTableRoundTrip({1, 2, 4, 8}, "worked example");
  expectTableRoundTrip({0, 5, 0}, "one leaf");
  expectTableRoundTrip({3, 3, 3, 3, 3, 3, 3}, "all equal");
  for (std::uint32_t trial = 1; trial <= 200; ++trial) {
    std::mt19937 random(trial);
    std::vector<std::uint32_t> freq(2 + random() % 300);
    // Few distinct counts, so that most leaves tie with others.
    for (auto& f : freq) f = random() % 3 == 0 ? 0 : 1 + random() % (trial % 2 ? 4 : 1000);
    expectTableRoundTrip(freq, "trial " + std::to_string(trial));
  }
}

// The length-limited trees of skewed counts are tables like any other.
TEST(HuffTree, RoundTripsOfSkewedCounts) {
  for (int symbols : {25, 26, 31, 40}) {
    std::vector<std::uint32_t> freq = fibonacci(symbols);
    std::mt19937 random(symbols);
    std::shuffle(freq.begin(), freq.end(), random);
    freq.insert(freq.begin() + 3, 0);
    expectTableRoundTrip(freq, "fibonacci " + std::to_string(symbols));
  }
}

// Past 32768 leaves the node indexes of the tree no longer fit 16 bits (a
// dictionary of that many distinct texts); the shape must still name them.
TEST(HuffTree, RoundTripsOfLargeAlphabets) {
  for (std::uint32_t symbols : {32768u, 32769u, 50000u}) {
    std::vector<std::uint32_t> freq(symbols, 1);
    std::mt19937 random(symbols);
    for (auto& f : freq) f += random() % 4;
    expectTableRoundTrip(freq, std::to_string(symbols) + " leaves");
  }
}
