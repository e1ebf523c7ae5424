/*
 * Checks how Huffman tables are read from a bit stream and how the decoder built from them turns
 * codes back into symbols. A test packs bits with BitPacker or takes a golden stream, reads a
 * HuffmanTable through a BitReader, builds a HuffmanDecoder and compares both the symbols and the
 * bit position reached, since a reader that stops one bit off would spoil whatever follows. The
 * fault tests feed malformed tables to the same readers and compare the whole error text, so the
 * wording and numbers of the messages are part of what is tested.
 */
#include "platform/rereri/hufftree_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "platform/rereri/tests/golden_streams.h"

namespace zefdb::test {
namespace {

// Symbols of 16 bits for the tables of many leaves.
constexpr std::uint32_t kSymbol16 = 0x8000;

TEST(HuffmanTableGolden, TablesOfTheWorkedExamples) {
  for (const TableGolden& g : tableGoldens()) {
    SCOPED_TRACE(g.name);
    BitReader in(g.bytes, "test table");
    // Reads and drops the bits before the table, which puts the reader at g.begin even where that
    // is no byte boundary. One call does the skip, so begin has to fit what a single getBits64
    // takes.
    in.getBits64(static_cast<unsigned>(g.begin));
    const HuffmanTable table = g.read(in);
    EXPECT_EQ(in.bitPosition(), g.end);
    EXPECT_EQ(table.symbols, g.table.symbols);
    EXPECT_EQ(table.inner, g.table.inner);
  }
}

TEST(HuffmanDecoderGolden, CodesOfTheFourSymbolTree) {
  BitReader tableIn(kFourSymbolFlags, "test table");
  const HuffmanDecoder decoder(readHuffmanTable(tableIn, ShapeForm::flags));
  // Symbol 3 is "0", 2 is "1 0", 1 is "1 1 0", 0 is "1 1 1", first bit first.
  BitPacker codes;
  // Ten bits hold five codes: 1 1 1 gives 0, 0 gives 3, 1 0 gives 2, 1 1 0 gives 1 and the last 0
  // gives 3, so the reader must stand at bit 10 afterwards.
  codes.bit(1).bit(1).bit(1).bit(0).bit(1).bit(0).bit(1).bit(1).bit(0).bit(0);
  BitReader in(codes.bytes(), "test stream");
  std::vector<std::uint32_t> symbols;
  for (int i = 0; i < 5; ++i) symbols.push_back(decoder.decode(in));
  EXPECT_EQ(symbols, (std::vector<std::uint32_t>{0, 3, 2, 1, 3}));
  EXPECT_EQ(in.bitPosition(), 10u);
}

TEST(HuffmanTableGolden, OneLeafTableAndCodeOfNoBits) {
  // Frequencies {0, 5, 0}: u = 1, w = 1, the symbol 1, no shape.
  BitPacker packed;
  packed.varUint5(1).varUint5(1).bit(1);
  BitReader in(packed.bytes(), "test table");
  const HuffmanDecoder decoder(readHuffmanTable(in, ShapeForm::index));
  EXPECT_EQ(decoder.table().symbols, std::vector<std::uint32_t>{1});
  EXPECT_TRUE(decoder.table().inner.empty());
  // A tree of one leaf has no branch to choose, so its code is empty: decode must return the
  // symbol and leave the position as it was.
  const std::size_t at = in.bitPosition();
  EXPECT_EQ(decoder.decode(in), 1u);
  EXPECT_EQ(in.bitPosition(), at);
}

TEST(HuffmanTableGolden, AtomTableWithValuesOf32Bits) {
  BitPacker packed;
  // The bits 1 1 mark both children of the root as leaves, then the two symbols follow. Both have
  // their top bit set, so a shift or mask that falls short at width 32 would show.
  packed.varUint5(2).varUint5(32).bit(1).bit(1).bits(0xFFFFFFFF, 32).bits(0x80000001, 32);
  BitReader in(packed.bytes(), "test table");
  const HuffmanTable table = readHuffmanAtomTable(in);
  EXPECT_EQ(table.symbols, (std::vector<std::uint32_t>{0xFFFFFFFF, 0x80000001}));
  EXPECT_EQ(in.bitPosition(), packed.bitCount());
}

// Codes longer than the lookup width and longer than 32 bits finish bit by
// bit; shallow codes come from the lookup alone.
TEST(HuffmanDecoder, DecodesEveryLeafOfDeepAndWideTrees) {
  // One tree to try: shape writes the tree's shape for u leaves, and code writes the path to one
  // leaf. The two must describe the same tree, with the leaves numbered in the same order.
  struct Case {
    const char* name;
    std::uint32_t u;
    ShapeForm form;
    std::function<void(BitPacker&, std::uint32_t)> shape;
    std::function<void(BitPacker&, std::uint32_t)> code;
  };
  // Numbers the nodes level by level: the u - 1 inner nodes come first, the children of node n are
  // 2n + 1 and 2n + 2, and a flag of 1 marks a leaf. With u = 4, node 0 writes 0 0 and nodes 1 and
  // 2 write 1 1 each. The tree has equal depth throughout only when u is a power of two.
  auto balancedShape = [](BitPacker& out, std::uint32_t u) {
    for (std::uint32_t node = 0; node + 1 < u; ++node)
      out.bit(2 * node + 1 >= u - 1).bit(2 * node + 2 >= u - 1);
  };
  // In that numbering a leaf's path is its own number in binary, highest bit first: at depth 8,
  // leaf 5 is 0 0 0 0 0 1 0 1. The depth must be the base 2 logarithm of the case's u.
  auto balancedCode = [](std::uint32_t depth) {
    return [depth](BitPacker& out, std::uint32_t leaf) {
      for (std::uint32_t d = depth; d-- > 0;) out.bit((leaf >> d) & 1);
    };
  };
  const Case cases[] = {
      {"caterpillar of 40 flags", 40, ShapeForm::flags, [](BitPacker& o, std::uint32_t u) { caterpillarShape(o, u, true); },
       [](BitPacker& o, std::uint32_t leaf) { caterpillarCode(o, leaf, 40); }},
      {"caterpillar of 40 indices", 40, ShapeForm::index, [](BitPacker& o, std::uint32_t u) { caterpillarShape(o, u, false); },
       [](BitPacker& o, std::uint32_t leaf) { caterpillarCode(o, leaf, 40); }},
      {"balanced of 256", 256, ShapeForm::flags, balancedShape, balancedCode(8)},
      {"balanced of 4096", 4096, ShapeForm::flags, balancedShape, balancedCode(12)},
  };
  // The seed is fixed so that a failure can be repeated, and it is printed with the index of the
  // failing code.
  const unsigned start = 77;
  std::mt19937 random(start);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitPacker table;
    table.varUint5(c.u).varUint5(16);
    c.shape(table, c.u);
    // Starting at 0x8000 gives each symbol a bit length of exactly 16, up to 0x8FFF for 4096
    // leaves. The width of 16 written above then agrees with the largest symbol, as the reader
    // demands.
    for (std::uint32_t leaf = 0; leaf < c.u; ++leaf) table.bits(kSymbol16 + leaf, 16);
    BitReader tableIn(table.bytes(), "test table");
    const HuffmanDecoder decoder(readHuffmanTable(tableIn, c.form));
    // A table read to the wrong end would make the decoding results meaningless, so the case stops
    // here.
    ASSERT_EQ(tableIn.bitPosition(), table.bitCount());

    std::vector<std::uint32_t> leaves;
    for (std::uint32_t leaf = 0; leaf < c.u; ++leaf) leaves.push_back(leaf);
    // After each leaf has come once in order, 2000 random picks mix the code lengths of the
    // caterpillar trees, so that short and long codes meet at changing bit offsets.
    for (int i = 0; i < 2000; ++i) leaves.push_back(random() % c.u);
    BitPacker codes;
    for (std::uint32_t leaf : leaves) c.code(codes, leaf);
    BitReader in(codes.bytes(), "test stream");
    for (std::size_t i = 0; i < leaves.size(); ++i)
      ASSERT_EQ(decoder.decode(in), kSymbol16 + leaves[i]) << "random start " << start << ", code " << i;
    EXPECT_EQ(in.bitPosition(), codes.bitCount());

    // The same codes by the decoding loop, which takes runs of them
    // unchecked: long codes among them, and the stream's last bytes.
    std::vector<std::uint32_t> expected, decoded(leaves.size());
    for (std::uint32_t leaf : leaves) expected.push_back(kSymbol16 + leaf);
    // A second reader starts again at bit 0, because the first one has used up the stream.
    BitReader loopIn(codes.bytes(), "test stream");
    decodeSymbols(decoder, loopIn, decoded.data(), decoded.size());
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(loopIn.bitPosition(), codes.bitCount());
  }
}

// A decoder going from table to table keeps its storage: each table decodes
// its codes whatever the one before, a larger or a smaller lookup, left.
TEST(HuffmanDecoder, ReusedForTablesOfOtherSizes) {
  auto balanced = [](std::uint32_t u) {
    BitPacker table;
    table.varUint5(u).varUint5(16);
    for (std::uint32_t node = 0; node + 1 < u; ++node) table.bit(2 * node + 1 >= u - 1).bit(2 * node + 2 >= u - 1);
    for (std::uint32_t leaf = 0; leaf < u; ++leaf) table.bits(kSymbol16 + leaf, 16);
    return table;
  };
  // The depth is the length of each code and must match u: 4096 leaves take 12 bits, one leaf
  // takes none.
  struct Step {
    std::uint32_t u;
    unsigned depth;
  };
  // Starts from an empty table, so the first takeTable already has something to hand over.
  HuffmanDecoder decoder(HuffmanTable{});
  // The sizes go down and up again, ending on the largest once more, so entries left by an earlier
  // table would show as wrong symbols. The step of one leaf writes no code bits at all, and its
  // position must stay 0.
  for (Step step : {Step{4096, 12}, Step{4, 2}, Step{1, 0}, Step{256, 8}, Step{2, 1}, Step{4096, 12}}) {
    SCOPED_TRACE(step.u);
    const BitPacker table = balanced(step.u);
    BitReader tableIn(table.bytes(), "test table");
    // The storage makes a round trip: it is taken out of the decoder, which must then show no
    // symbols, filled by the reader and moved back in by assign. Decoding has to wait for that
    // assign.
    HuffmanTable storage = decoder.takeTable();
    EXPECT_TRUE(decoder.table().symbols.empty());
    readHuffmanTable(tableIn, ShapeForm::flags, storage);
    decoder.assign(std::move(storage));
    BitPacker codes;
    for (std::uint32_t leaf = 0; leaf < step.u; ++leaf)
      for (unsigned d = step.depth; d-- > 0;) codes.bit((leaf >> d) & 1);
    BitReader in(codes.bytes(), "test stream");
    for (std::uint32_t leaf = 0; leaf < step.u; ++leaf) ASSERT_EQ(decoder.decode(in), kSymbol16 + leaf);
    EXPECT_EQ(in.bitPosition(), codes.bitCount());
  }
}

// The lookup tells each code's length and, with the bits that follow it,
// its total: symbol s of the four-symbol tree is followed by s bits.
TEST(HuffmanDecoder, LookupEntriesCountTheExtraBits) {
  BitReader tableIn(kFourSymbolFlags, "test table");
  // Indexed by symbol, not by leaf or code: the entry for symbol 2 says that two more bits follow
  // its code.
  const std::uint8_t extra[] = {0, 1, 2, 3};
  const HuffmanDecoder decoder(readHuffmanTable(tableIn, ShapeForm::flags), extra);
  struct Code {
    std::uint32_t bits;  // first bit lowest
    std::uint32_t symbol;
    unsigned length;
  };
  // The first bit of a code is the lowest bit of the lookup index, so the code 1 0 of symbol 2 is
  // found at 0b01. Its entry has length 2 and, with two extra bits, total 4. Index bits above the
  // code are 0 here.
  for (Code code : {Code{0b0, 3, 1}, Code{0b01, 2, 2}, Code{0b011, 1, 3}, Code{0b111, 0, 3}}) {
    const HuffmanDecoder::Entry& entry = decoder.lookup().at(code.bits);
    EXPECT_TRUE(entry.leaf);
    EXPECT_EQ(entry.target, code.symbol);
    EXPECT_EQ(entry.length, code.length);
    EXPECT_EQ(entry.total, code.length + code.symbol);
  }
}

struct FaultCase {
  const char* name;
  BitPacker stream;
  std::function<void(BitReader&)> read;
  std::string text;
};

// Each case gets a reader of its own at bit 0. The comparison is with the complete message, so
// positions and counts in it must match too.
void expectFaults(const std::vector<FaultCase>& cases) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    BitReader in(c.stream.bytes(), "test table");
    EXPECT_EQ(faultText([&] { c.read(in); }), c.text);
  }
}

// These drop the table they read, as the fault cases look at the error alone.
auto readFlags = [](BitReader& in) { readHuffmanTable(in, ShapeForm::flags); };
auto readIndex = [](BitReader& in) { readHuffmanTable(in, ShapeForm::index); };
auto readVar = [](BitReader& in) { readHuffmanTableVarSymbols(in); };

// In the index form children 1 to u - 2 are inner nodes and u - 1 to 2u - 2 are leaves, and a
// child must come after its parent. With u = 3, child 2 is leaf 0 and the root may name 1 to 4.
// The zero bits at the end fill up the table, so that the shape is at fault and not the length:
// three leaves need 4 children of 3 bits and 3 symbols of 1 bit, 15 bits.
TEST(HuffmanTableFaults, ShapesThatAreNotTrees) {
  expectFaults({
      {"flags: both children of the root inner", BitPacker().varUint5(3).varUint5(1).bits(0, 2).bits(0, 3),
       readFlags, "Corrupt test table: Huffman shape of 3 leaves has more than 1 inner children"},
      {"flags: a node no child names", BitPacker().varUint5(3).varUint5(1).bits(3, 2).bits(0, 5), readFlags,
       "Corrupt test table: Huffman shape leaves inner node 1 without a parent"},
      {"index: the root as a child", BitPacker().varUint5(3).varUint5(1).bits(0, 3).bits(0, 12), readIndex,
       "Corrupt test table: Huffman shape child 0 of inner node 0 lies outside 1..4"},
      {"index: past the last leaf", BitPacker().varUint5(3).varUint5(1).bits(5, 3).bits(0, 12), readIndex,
       "Corrupt test table: Huffman shape child 5 of inner node 0 lies outside 1..4"},
      {"index: a child listed before its parent",
       BitPacker().varUint5(4).varUint5(1).bits(1, 3).bits(2, 3).bits(1, 3).bits(0, 13), readIndex,
       "Corrupt test table: Huffman shape child 1 of inner node 1 lies outside 2..6"},
      {"index: a leaf named twice", BitPacker().varUint5(3).varUint5(1).bits(2, 3).bits(2, 3).bits(0, 9),
       readIndex, "Corrupt test table: Huffman shape names leaf 0 twice"},
      {"index: an inner node named twice",
       BitPacker().varUint5(5).varUint5(1).bits(1, 4).bits(2, 4).bits(3, 4).bits(3, 4).bits(0, 21), readIndex,
       "Corrupt test table: Huffman shape names inner node 3 twice"},
  });
}

// The size is known once count and width are read: 1000 leaves of 8 bits with 2 flags for each of
// 999 inner nodes make 8000 + 1998 = 9998 bits. The stream has 18 + 40 bits, rounded up to 64,
// which leaves 46 at bit 18.
TEST(HuffmanTableFaults, CountsWidthsAndListsOutOfLine) {
  expectFaults({
      {"symbol width above 32", BitPacker().varUint5(1).varUint5(33).bits(0, 40), readFlags,
       "Corrupt test table: Huffman symbol width 33 exceeds 32 bits"},
      {"more leaves than bits", BitPacker().varUint5(1000).varUint5(8).bits(0, 40), readFlags,
       "Truncated test table: 9998 bits wanted at bit 18, 46 left"},
      {"var symbols: a position out of place",
       BitPacker().varUint5(2).varUint5(1).bits(1, 2).bits(2, 2).bit(1).bit(0).varUint5(2).varUint5(0).varUint5(1),
       readVar, "Corrupt test table: Huffman var-symbol table lists position 1 for leaf 0"},
      {"var symbols: the count not repeated",
       BitPacker().varUint5(2).varUint5(1).bits(1, 2).bits(2, 2).bit(0).bit(1).varUint5(3).varUint5(0).varUint5(1),
       readVar, "Corrupt test table: Huffman var-symbol table repeats the leaf count as 3, not 2"},
  });
}

// Tables that a writer never makes although they read as trees: a width
// wider than the largest value needs, a symbol on two leaves.
TEST(HuffmanTableFaults, WidthsAndSymbolsNoWriterMakes) {
  // The width is given apart from the symbols, which lets a case write 3, a value of two bits, in
  // three.
  auto table = [](ShapeForm form, const std::vector<std::uint32_t>& symbols, unsigned width) {
    BitPacker out;
    caterpillarTable(out, symbols, width, form == ShapeForm::flags);
    return out;
  };
  // u = 3 in the var-symbols form: 0, 1, 2 in `width` bits, then the symbols.
  auto varSymbols = [](unsigned width, const std::vector<std::uint32_t>& symbols) {
    BitPacker out;
    out.varUint5(3).varUint5(width);
    caterpillarShape(out, 3, false);
    // The positions must read 0, 1, 2 and the count 3 must be repeated; both are kept right here,
    // so that the fault met is the width or the doubled symbol.
    out.bits(0, width).bits(1, width).bits(2, width).varUint5(3);
    for (std::uint32_t s : symbols) out.varUint5(s);
    return out;
  };
  expectFaults({
      {"flags: symbols up to 3 in 3 bits", table(ShapeForm::flags, {3, 2, 1, 0}, 3), readFlags,
       "Corrupt test table: Huffman symbol width 3 is not the bit length of 3, the largest symbol"},
      {"index: one leaf of symbol 0 in 2 bits", table(ShapeForm::index, {0}, 2), readIndex,
       "Corrupt test table: Huffman symbol width 2 is not the bit length of 0, the largest symbol"},
      {"var symbols: positions up to 2 in 3 bits", varSymbols(3, {4, 5, 6}), readVar,
       "Corrupt test table: Huffman symbol width 3 is not the bit length of 2, the last leaf position"},
      {"flags: a length class on two leaves", table(ShapeForm::flags, {5, 2, 5}, 3), readFlags,
       "Corrupt test table: Huffman leaves 0 and 2 both hold 5"},
      {"index: 16-bit symbols, one on two leaves", table(ShapeForm::index, {1, 40000, 7, 40000}, 16), readIndex,
       "Corrupt test table: Huffman leaves 1 and 3 both hold 40000"},
      {"var symbols: a symbol on two leaves", varSymbols(2, {300, 9, 300}), readVar,
       "Corrupt test table: Huffman leaves 0 and 2 both hold 300"},
  });
}

TEST(HuffmanDecoderFaults, EmptyTableAndCodeCutShort) {
  BitPacker empty;
  // Count and width take 6 bits each, so the table ends at bit 12. Reading it succeeds; the fault
  // comes when a code is asked of it.
  empty.varUint5(0).varUint5(1).bits(0, 4);
  BitReader emptyIn(empty.bytes(), "test stream");
  const HuffmanDecoder none(readHuffmanTable(emptyIn, ShapeForm::flags));
  EXPECT_EQ(faultText([&] { none.decode(emptyIn); }),
            "Corrupt test stream: code wanted at bit 12 from a Huffman table without leaves");

  BitReader tableIn(kFourSymbolFlags, "test stream");
  const HuffmanDecoder four(readHuffmanTable(tableIn, ShapeForm::flags));
  const Bytes cut = BitPacker().bits(0xFF, 8).bytes();  // 1 1 1, 1 1 1, then 2 bits of 1 1 0
  BitReader in(cut, "test stream");
  // The first two codes are whole and must decode without a fault, which brings the reader to bit
  // 6 for the one cut short.
  four.decode(in);
  four.decode(in);
  EXPECT_EQ(faultText([&] { four.decode(in); }), "Truncated test stream: 3 bits wanted at bit 6, 2 left");
}

// Every cut before a table's last bit.
TEST(HuffmanTableTruncation, EveryPrefixOfAGoldenTableFails) {
  for (const TableGolden& g : tableGoldens()) {
    // Prefixes are whole bytes and stop short of the table's end: for an end at bit 17 they are 0,
    // 1 and 2 bytes long, the last with 16 bits.
    for (std::size_t n = 0; n * 8 < g.end; ++n) {
      SCOPED_TRACE(std::string(g.name) + ", prefix of " + std::to_string(n));
      const Bytes prefix(g.bytes.begin(), g.bytes.begin() + n);
      BitReader in(prefix, "test table");
      // The skip to g.begin is inside the check too, since a short prefix may end before the table
      // starts.
      EXPECT_THROW(
          {
            in.getBits64(static_cast<unsigned>(g.begin));
            g.read(in);
          },
          CorruptStream);
    }
  }
}

}  // namespace
}  // namespace zefdb::test
