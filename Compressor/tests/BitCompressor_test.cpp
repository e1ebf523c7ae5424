/*
 * Pins the bits that BitCompressor produces and reads them back with the decoder of
 * platform/rereri. The golden tests take bits as text, call analyse, which picks one of three
 * forms and returns its cost, and compare the mode and the body as hex. The round-trip tests build
 * vectors from run lengths or random draws, pack them with filler past the last bit, write mode
 * and body into one stream and decode that. A coder is analysed before it is written, since that
 * call settles the form.
 */
#include "Compressor/BitCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/rereri/bit_vector_reader.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::BitCompressor;

namespace {

// Bits in vector order, '1' and '0'; anything else is skipped.
std::vector<std::uint8_t> packBits(const std::string& text, std::uint32_t* nBits) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    // Bit n lands in byte n / 8 at position n % 8, lowest bit first, so "10101010" is the single
    // byte 0x55. The zero byte is pushed before the OR below, which needs bytes.back() to exist.
    if (n % 8 == 0) bytes.push_back(0);
    if (c == '1') bytes.back() |= 1u << (n % 8);
    ++n;
  }
  *nBits = n;
  return bytes;
}

std::string repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Runs of alternating bits from 0.
std::string runsOf(const std::vector<int>& lengths) {
  std::string text;
  char bit = '0';
  // The bit flips after every length, so a length of 0 would merge its two neighbours into one
  // run; {4, 4, 20} gives four zeros, four ones and twenty zeros.
  for (int length : lengths) {
    text += std::string(length, bit);
    bit = bit == '0' ? '1' : '0';
  }
  return text;
}

// Analyses the bits ("1" and "0" characters); the cost and form must match.
void expectAnalysis(BitCompressor& coder, const std::string& text, std::uint32_t cost, BitCompressor::Form form,
                    const char* name) {
  std::uint32_t nBits;
  const std::vector<std::uint8_t> bits = packBits(text, &nBits);
  // A raw vector costs its bits plus one: 8 bits give 9, 13 bits give 14.
  EXPECT_EQ(coder.analyse(bits.data(), nBits), cost) << name;
  EXPECT_EQ(coder.form, form) << name;
}

// The mode and the body, each from a byte boundary of a stream of its own.
struct Written {
  std::string mode;
  std::string data;
};

Written writeBoth(BitCompressor& coder) {
  // Each part gets its own stream so that the golden body does not begin inside the last byte of
  // the mode.
  StreamPtr mode = newStream(false);
  mode->allocate(1024);
  coder.write(mode.get());
  mode->finish();
  StreamPtr data = newStream(false);
  data->allocate(1024);
  coder.writeData(data.get());
  data->finish();
  return {toHex(finishedBytes(*mode)), toHex(finishedBytes(*data))};
}

}  // namespace

// The layout comment's examples, bit for bit.
TEST(BitCompressor, GoldenForms) {
  struct Case {
    const char* name;
    std::string bits;
    BitCompressor::Form form;
    std::uint32_t cost;
    const char* mode;
    const char* data;
  };
  // Runs count as their length less one, so in the third case the runs of 1 and 8 bits are the
  // values 0 and 7. Two values need one code bit each: the 41 runs alternate 0 and 1, which packs
  // to five bytes AA and a last 00. A single run needs no body, so the 1000 zeros stand in the
  // mode alone.
  const Case cases[] = {
      {"8 alternating bits", "10101010", BitCompressor::Form::raw, 9, "00", "55"},
      {"1000 zero bits", std::string(1000, '0'), BitCompressor::Form::numberLength, 16, "E3 F9 09 02", ""},
      {"41 runs of 0 and 7", repeat("100000000", 20) + "1", BitCompressor::Form::huffman, 74, "2F 40 18 C6 01",
       "AA AA AA AA AA 00"},
  };
  for (const auto& c : cases) {
    BitCompressor coder;
    expectAnalysis(coder, c.bits, c.cost, c.form, c.name);
    const Written written = writeBoth(coder);
    // The expected text is parsed and printed again, so the bytes are compared and not the
    // spelling of the hex.
    EXPECT_EQ(written.mode, toHex(hex(c.mode))) << c.name;
    EXPECT_EQ(written.data, toHex(hex(c.data))) << c.name;
  }
  BitCompressor coder;
  std::uint32_t nBits;
  const std::vector<std::uint8_t> zeros = packBits(std::string(1000, '0'), &nBits);
  coder.analyse(zeros.data(), nBits);
  // The cost of the form that lost can still be read: 35 bits against the 16 of the chosen
  // number-length form. The longest run is 999 because a run is held as its length less one.
  EXPECT_EQ(coder.huffmanCost, 35u) << "no payload, 22 table bits, 13 header bits";
  EXPECT_EQ(coder.longestRun, 999u);
}

// Ties go to raw first, then to the number-length form.
TEST(BitCompressor, TiesBetweenForms) {
  struct Case {
    const char* name;
    std::string bits;
    BitCompressor::Form form;
    std::uint32_t cost;
  };
  // In the first case the 16 raw bits equal the coded cost of 16 and raw wins the tie, although
  // analyse then returns 17. One bit more and raw loses to the same coded 16.
  const Case cases[] = {
      // Runs of value 0 only: number-length 16, Huffman 26.
      {"16 alternating bits: raw at the coded cost", repeat("01", 8), BitCompressor::Form::raw, 17},
      {"17 alternating bits", repeat("01", 8) + "0", BitCompressor::Form::numberLength, 16},
      // Run values 3 3 19 2 19 2 3 19 19: both coded forms cost 58.
      {"equal coded costs", runsOf({4, 4, 20, 3, 20, 3, 4, 20, 20}), BitCompressor::Form::numberLength, 58},
  };
  for (const auto& c : cases) {
    BitCompressor coder;
    expectAnalysis(coder, c.bits, c.cost, c.form, c.name);
    if (c.form == BitCompressor::Form::numberLength) {
      // At most, not equal: the 17-bit case wins outright with 16 against 26, and only the last
      // case is a tie at 58.
      EXPECT_LE(coder.numberLengthCost, coder.huffmanCost) << c.name;
    }
  }
}

// The bits of the last byte above nBits take no part, and a reused coder
// forgets the vector before.
TEST(BitCompressor, BitsPastTheEndAreIgnored) {
  const std::uint8_t clean[] = {0x0F, 0x00};
  // Thirteen bits use five bits of the second byte, so 0xE0 sets just bits 13 to 15, which lie
  // past the end.
  const std::uint8_t dirty[] = {0x0F, 0xE0};
  BitCompressor coder;
  // A longer vector of ones goes first, so that state left over from it would show in the results
  // of the 13-bit vector.
  coder.analyse(std::vector<std::uint8_t>(1000 / 8, 0xFF).data(), 1000);
  EXPECT_EQ(coder.analyse(dirty, 13), 14u);
  // Four ones and nine zeros; counting the bits past the end would make a third run.
  EXPECT_EQ(coder.runCount, 2u);
  const Written fromDirty = writeBoth(coder);
  BitCompressor fresh;
  fresh.analyse(clean, 13);
  const Written fromClean = writeBoth(fresh);
  EXPECT_EQ(fromDirty.mode, fromClean.mode);
  EXPECT_EQ(fromDirty.data, fromClean.data);
  EXPECT_EQ(fromDirty.data, "0F 00");
}

// ---------------------------------------------------------------------------
// Round trips through the reader (platform/rereri)
// ---------------------------------------------------------------------------

namespace {

// The random source of the shapes.
constexpr std::uint64_t kTrial = 1923;

// The generator is passed in so that the test sets the seed; shapes with fixed bits ignore it.
struct BitShape {
  const char* name;
  std::function<std::vector<bool>(std::mt19937_64&)> make;
};

std::vector<bool> runsOfBits(const std::vector<std::uint32_t>& lengths, bool first) {
  std::vector<bool> bits;
  for (std::uint32_t length : lengths) {
    bits.insert(bits.end(), length, first);
    first = !first;
  }
  return bits;
}

std::vector<bool> randomBits(std::mt19937_64& rng, std::size_t n, int onePercent) {
  std::vector<bool> bits;
  // One draw a bit: onePercent 1 sets about one bit in a hundred, 97 nearly all of them.
  for (std::size_t i = 0; i < n; ++i) bits.push_back(static_cast<int>(rng() % 100) < onePercent);
  return bits;
}

const BitShape kBitShapes[] = {
    {"one bit 0", [](auto&) { return std::vector<bool>{false}; }},
    {"one bit 1", [](auto&) { return std::vector<bool>{true}; }},
    {"all zeros", [](auto&) { return std::vector<bool>(1000, false); }},
    {"all ones, 13 bits", [](auto&) { return std::vector<bool>(13, true); }},
    {"alternating", [](auto&) { return runsOfBits(std::vector<std::uint32_t>(999, 1), true); }},
    {"runs about a word", [](auto&) { return runsOfBits({31, 32, 33, 63, 64, 65, 1, 96, 97}, false); }},
    {"runs of 0 and 7", [](auto&) { return runsOfBits({1, 8, 1, 8, 1, 8, 1, 8, 1, 8, 1, 8, 1, 8, 1}, true); }},
    {"sparse null mask", [](auto& rng) { return randomBits(rng, 5000, 1); }},
    {"dense null mask", [](auto& rng) { return randomBits(rng, 5000, 97); }},
    {"random bits", [](auto& rng) { return randomBits(rng, 777, 50); }},
    {"few run lengths, many runs",
     [](auto& rng) {
       // Just two distinct lengths over 400 runs, about a third of them 40 and the rest 3.
       std::vector<std::uint32_t> lengths;
       for (int i = 0; i < 400; ++i) lengths.push_back(rng() % 3 == 0 ? 40 : 3);
       return runsOfBits(lengths, false);
     }},
    {"run lengths at class boundaries",
     [](auto&) {
       std::vector<std::uint32_t> lengths;
       // As a run is held as its length less one, the lengths 2^k and 2^k + 1 become 2^k - 1 and
       // 2^k, the two sides of a power of two. For k = 4 the lengths 15, 16 and 17 are held as 14,
       // 15 and 16.
       for (std::uint32_t k = 1; k <= 16; ++k)
         for (std::uint32_t length : {(1u << k) - 1, 1u << k, (1u << k) + 1}) lengths.push_back(length);
       return runsOfBits(lengths, true);
     }},
    {"one run of 2^20 and one bit", [](auto&) { return runsOfBits({1u << 20, 1}, false); }},
};

std::vector<std::uint8_t> packed(const std::vector<bool>& bits, std::uint8_t fill) {
  std::vector<std::uint8_t> bytes((bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i) bytes[i / 8] |= std::uint8_t(bits[i]) << (i % 8);
  // Garbage above the last bit.
  if (bits.size() % 8) bytes.back() |= static_cast<std::uint8_t>(fill << (bits.size() % 8));
  return bytes;
}

// The mode and the body in one stream, as the owners of a bit vector write it.
Bytes writtenBitVector(BitCompressor& coder, std::uint32_t cost) {
  StreamPtr stream = newStream(false);
  // The 64 spare bytes cover the header bits that the cost leaves out.
  stream->allocate(cost / 8 + 64);
  // The mode comes before the body because the decoder is set up from the stream first and only
  // then asked for the bits.
  coder.write(stream.get());
  coder.writeData(stream.get());
  stream->finish();
  return finishedBytes(*stream);
}

}  // namespace

TEST(BitCompressor, RoundTripShapes) {
  std::vector<BitCompressor::Form> formsSeen;
  zefdb_utils::BitCompressor coder;  // reused, as its owners reuse it
  for (const auto& shape : kBitShapes) {
    // Seeded anew for each shape, so adding or moving a shape leaves the bits of the others as
    // they were.
    std::mt19937_64 rng(kTrial);
    const std::vector<bool> bits = shape.make(rng);
    const std::vector<std::uint8_t> bytes = packed(bits, 0xFF);
    const std::uint32_t cost = coder.analyse(bytes.data(), static_cast<std::uint32_t>(bits.size()));
    formsSeen.push_back(coder.form);
    // For the 1000 zeros the cost is 16 bits while the mode alone takes 4 bytes; the bound below
    // then allows 16 / 8 + 8 = 10 bytes.
    const Bytes written = writtenBitVector(coder, cost);
    // The cost is the body and the mode, less the number-length header's
    // flag bits and mean, which no cost counts.
    EXPECT_LE(written.size(), cost / 8 + 8) << shape.name;
    try {
      zefdb::BitReader in(written, "bit vector");
      zefdb::BitVectorDecoder decoder(in);
      EXPECT_EQ(decoder.decodeData(in, bits.size()), bits) << shape.name << ", form " << int(coder.form);
      in.alignToByte();
      // Correct bits are not enough: the reader must also have used up all that was written, or
      // whatever follows a bit vector in a stream would be read from the wrong place.
      EXPECT_EQ(in.bytesLeft(), 0u) << shape.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << shape.name << ": " << e.what() << "\nstream: " << toHex(written).substr(0, 300);
    }
  }
  // Without this check a change of the costs could leave a form untried while every round trip
  // still passes.
  for (auto form : {BitCompressor::Form::raw, BitCompressor::Form::huffman, BitCompressor::Form::numberLength})
    EXPECT_NE(std::find(formsSeen.begin(), formsSeen.end(), form), formsSeen.end()) << "form " << int(form);
}

TEST(BitCompressor, RoundTripRandomVectors) {
  zefdb_utils::BitCompressor coder;
  for (std::uint64_t trial = 1; trial <= 300; ++trial) {
    // The trial number is the seed, so one trial can be run again without those before it.
    std::mt19937_64 rng(trial);
    std::vector<std::uint32_t> lengths(1 + rng() % 200);
    const std::uint32_t longest = 1 + rng() % 100;
    // About a quarter of the runs go up to longest and the others stay within 1 to 3, which mixes
    // short and long runs. The 1 added keeps a run from being empty.
    for (auto& length : lengths) length = 1 + rng() % (rng() % 4 == 0 ? longest : 3);
    const std::vector<bool> bits = runsOfBits(lengths, rng() & 1);
    const std::vector<std::uint8_t> bytes = packed(bits, static_cast<std::uint8_t>(rng()));
    const std::uint32_t cost = coder.analyse(bytes.data(), static_cast<std::uint32_t>(bits.size()));
    const Bytes written = writtenBitVector(coder, cost);
    try {
      zefdb::BitReader in(written, "bit vector");
      zefdb::BitVectorDecoder decoder(in);
      ASSERT_EQ(decoder.decodeData(in, bits.size()), bits) << "form " << int(coder.form);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    // ADD_FAILURE does not leave the test, so this stops at the first trial that threw and names
    // its seed.
    if (HasFailure()) FAIL() << "failing trial: " << trial;
  }
}

