/*
 * Tests the bit-vector decoder on its raw, number-length and Huffman forms. A vector is read in
 * two steps: constructing the decoder takes the mode part from the reader, and decodeData takes
 * the data, which may lie further on in the owner's stream. In the coded forms the first bit is
 * given once, the runs then alternate, and a run value v stands for v + 1 equal bits. Streams are
 * built by hand with a BitPacker, and both the bits and the position reached are checked, since an
 * owner's next field begins right there.
 */
#include "platform/rereri/bit_vector_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rereri/tests/golden_streams.h"
#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb::test {
namespace {

using Bits = std::vector<bool>;

// The mode part and the data part side by side, as most owners write them.
Bits decodeVector(const Bytes& bytes, std::size_t nBits, std::size_t* bitsRead = nullptr) {
  // The decoder must be constructed before the data is read, as both steps advance the same
  // reader. On a fault `bitsRead` keeps its old value.
  BitReader in(bytes, "test stream");
  BitVectorDecoder decoder(in);
  Bits bits = decoder.decodeData(in, nBits);
  if (bitsRead) *bitsRead = in.bitPosition();
  return bits;
}

std::string failureText(const Bytes& bytes, std::size_t nBits) {
  return faultText([&] { decodeVector(bytes, nBits); });
}

// Builds the expected bits from run lengths, flipping the bit after each: false with 3, 6, 6 gives
// three zeros, six ones, six zeros.
Bits runsOf(bool first, std::initializer_list<std::size_t> lengths) {
  Bits bits;
  for (std::size_t length : lengths) {
    bits.insert(bits.end(), length, first);
    first = !first;
  }
  return bits;
}

// Mode bits of the coded forms: 1, 1, the first bit.
BitPacker coded(unsigned firstBit) { return std::move(BitPacker().bit(1).bit(1).bit(firstBit)); }

// Goes behind the three bits of coded(); the caller appends the run codes itself.
BitPacker& numlenForm(BitPacker& out, const CoderHeader& header) {
  coderHeader(out, header, Layout::v9x);
  return out;
}

// The 10-bit mark 5, then an atom table of caterpillar shape.
BitPacker& huffmanForm(BitPacker& out, const std::vector<std::uint32_t>& runValues, unsigned atomBits) {
  out.bits(5, 10);
  caterpillarTable(out, runValues, atomBits, true);
  return out;
}

TEST(BitVectorGolden, WorkedExamplesDecode) {
  for (const BitVectorGolden& g : bitVectorGoldens()) {
    SCOPED_TRACE(g.name);
    std::size_t bitsRead = 0;
    EXPECT_EQ(decodeVector(g.bytes, g.bits.size(), &bitsRead), g.bits);
    // The right bits alone would not show a decoder that reads too far.
    EXPECT_EQ(bitsRead, g.bitsRead);
  }
}

TEST(BitVectorTruncation, EveryPrefixOfAGoldenVectorFails) {
  expectEveryPrefixFails(bitVectorGoldens(), [](const Bytes& prefix, const BitVectorGolden& g) {
    decodeVector(prefix, g.bits.size());
  });
}

TEST(BitVectorForms, EachFormDecodesItsRuns) {
  struct Case {
    const char* name;
    BitPacker stream;
    Bits bits;
  };
  // Delta mode: the run values 2, 5, 5 are the differences 2, 3, 0, the
  // classes 4, 5, 0 with the codes 0, 10, 11.
  BitPacker delta = coded(0);
  // The codes are 0, then 1 0, then 1 1. The run values 2, 5, 5 stand for runs of 3, 6 and 6 bits,
  // 15 in all, which is where decoding stops; the stream holds no end mark.
  numlenForm(delta, {false, 0, std::nullopt, {4, 5, 0}}).bit(0).bit(1).bit(0).bit(1).bit(1);
  // The atom table's leaves are the run values 3, 0, 9 (codes 0, 10, 11).
  BitPacker huffman = coded(1);
  // BitPacker puts the low bit first, so the code 10 is written as 0b01. The codes name the values
  // 3, 0, 9, 0, 3, thus runs of 4, 1, 10, 1 and 4 bits; the value 0 is a run of one bit, not an
  // empty one.
  huffmanForm(huffman, {3, 0, 9}, 4).bit(0).bits(0b01, 2).bits(0b11, 2).bits(0b01, 2).bit(0);
  // 13 bits, the last byte partly used, and another field behind them.
  BitPacker raw;
  // Read from its low end the literal is 111 000 111 00 11.
  raw.bit(0).bits(0b1100111000111, 13);
  const Case cases[] = {
      {"number-length form, delta mode", delta, runsOf(false, {3, 6, 6})},
      {"Huffman form", huffman, runsOf(true, {4, 1, 10, 1, 4})},
      {"raw, 13 bits", raw, runsOf(true, {3, 3, 3, 2, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitPacker stream = c.stream;
    // The field keeps the stream from ending with the vector, so reading even one bit too many
    // changes the count checked below.
    stream.bits(0b101, 3);  // the owner's next field
    std::size_t bitsRead = 0;
    EXPECT_EQ(decodeVector(stream.bytes(), c.bits.size(), &bitsRead), c.bits);
    EXPECT_EQ(bitsRead + 3, stream.bitCount());
  }
}

TEST(BitVectorForms, ModeAndDataApartInTheOwnerStream) {
  BitPacker stream = coded(0);
  numlenForm(stream, {true, 4, std::nullopt, {0}});  // every run value 4
  stream.bits(0x2A, 7).bit(1).bit(0);                 // owner fields between the parts
  const Bytes bytes = stream.bytes();
  BitReader in(bytes, "test stream");
  BitVectorDecoder decoder(in);
  EXPECT_EQ(in.getBits(7), 0x2Au);
  // With a single run value there is nothing to code, so the data part takes no bits: three runs
  // of 5 fill the 15 wanted, and the owner's last two bits follow at once.
  EXPECT_EQ(decoder.decodeData(in, 15), runsOf(false, {5, 5, 5}));
  EXPECT_EQ(in.getBits(2), 1u);
}

// A run value is up to 32 bits; one of 2^32 - 1 is a run of 2^32 bits,
// longer than any vector, and must be refused rather than wrap to 0.
TEST(BitVectorRuns, LongestRunsOfBothCodedForms) {
  const std::uint32_t longest = (1u << 24) - 1;
  BitPacker numlen = coded(1);
  numlenForm(numlen, {true, longest, std::nullopt, {0}});
  BitPacker huffman = coded(1);
  huffmanForm(huffman, {longest}, 24);
  for (const BitPacker& stream : {numlen, huffman}) {
    // One run covers the whole vector, and the value 2^24 - 1 needs exactly the 24 atom bits given
    // above.
    const Bits bits = decodeVector(stream.bytes(), longest + 1);
    EXPECT_EQ(bits.size(), longest + 1);
    EXPECT_EQ(std::size_t(std::count(bits.begin(), bits.end(), true)), longest + 1);
  }

  BitPacker numlenWrap = coded(1);
  numlenForm(numlenWrap, {true, kU32, std::nullopt, {0}});
  BitPacker huffmanWrap = coded(1);
  huffmanForm(huffmanWrap, {kU32}, 32);
  for (const BitPacker& stream : {numlenWrap, huffmanWrap})
    EXPECT_EQ(failureText(stream.bytes(), kU32),
              "Corrupt test stream: bit-vector run 0 of 4294967296 bits exceeds the 4294967295 bits left");
}

TEST(BitVectorFaults, TextsNameTheFaultAndTheNumbers) {
  struct Case {
    const char* name;
    BitPacker stream;
    std::size_t nBits;
    std::string text;
  };
  // The first code is a valid run that leaves some of the 8 bits unfilled, so a second is read and
  // meets the null. Runs are counted from 0 in the messages.
  BitPacker nullRun = coded(0);
  numlenForm(nullRun, {false, 0, 1, {0, 127}}).bit(0).bit(1);
  // Runs of 5 in a vector of 7 bits: the first leaves 2, and the second is refused rather than cut
  // to fit.
  BitPacker tooLong = coded(0);
  numlenForm(tooLong, {true, 4, std::nullopt, {0}});
  BitPacker badMark = coded(0);
  badMark.bits(7, 10);
  // The table itself is accepted; the fault comes only when a run code is wanted, so one bit is
  // asked for.
  BitPacker noLeaves = coded(0);
  huffmanForm(noLeaves, {}, 4);
  // The largest value, 9, needs 4 bits; a table that spends 5 is refused though each value would
  // read correctly.
  BitPacker wideAtoms = coded(0);
  huffmanForm(wideAtoms, {3, 0, 9}, 5);
  // Four bits are right for 9, which leaves the repeated 3 as the only fault.
  BitPacker sameAtoms = coded(0);
  huffmanForm(sameAtoms, {3, 9, 3}, 4);
  // The raw case packs 6 bits into one byte, so 7 bits are left after the mode bit, padding
  // included.
  const Case cases[] = {
      {"coded form without its second 1", std::move(BitPacker().bit(1).bit(0).bits(0, 16)), 4,
       "Corrupt test stream: bit-vector coded-form bit at bit 1 is 0, not 1"},
      {"a Huffman mark other than 5", badMark, 4, "Corrupt test stream: bit-vector form mark at bit 3 is 7, not 5"},
      {"a null run value", nullRun, 8, "Corrupt test stream: bit-vector run 1 is coded as a null"},
      {"runs beyond the bit count", tooLong, 7, "Corrupt test stream: bit-vector run 1 of 5 bits exceeds the 2 bits left"},
      {"raw bits cut short", std::move(BitPacker().bit(0).bits(0x1F, 5)), 13,
       "Truncated test stream: 13 bits wanted at bit 1, 7 left"},
      {"Huffman form without leaves", noLeaves, 1,
       "Corrupt test stream: code wanted at bit 25 from a Huffman table without leaves"},
      {"run values in more bits than the longest needs", wideAtoms, 4,
       "Corrupt test stream: Huffman symbol width 5 is not the bit length of 9, the largest symbol"},
      {"a run value on two leaves", sameAtoms, 4, "Corrupt test stream: Huffman leaves 0 and 2 both hold 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureText(c.stream.bytes(), c.nBits), c.text);
  }
}

}  // namespace
}  // namespace zefdb::test
