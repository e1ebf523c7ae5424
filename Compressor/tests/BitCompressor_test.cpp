#include "Compressor/BitCompressor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Compressor/tests/test_support.h"

using namespace compressor_test;
using zefdb_utils::BitCompressor;

namespace {

// Bits in vector order, '1' and '0'; anything else is skipped.
std::vector<std::uint8_t> packBits(const std::string& text, std::uint32_t* nBits) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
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
  EXPECT_EQ(coder.analyse(bits.data(), nBits), cost) << name;
  EXPECT_EQ(coder.form, form) << name;
}

// The mode and the body, each from a byte boundary of a stream of its own.
struct Written {
  std::string mode;
  std::string data;
};

Written writeBoth(BitCompressor& coder) {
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
    EXPECT_EQ(written.mode, toHex(hex(c.mode))) << c.name;
    EXPECT_EQ(written.data, toHex(hex(c.data))) << c.name;
  }
  BitCompressor coder;
  std::uint32_t nBits;
  const std::vector<std::uint8_t> zeros = packBits(std::string(1000, '0'), &nBits);
  coder.analyse(zeros.data(), nBits);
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
      EXPECT_LE(coder.numberLengthCost, coder.huffmanCost) << c.name;
    }
  }
}

// The bits of the last byte above nBits take no part, and a reused coder
// forgets the vector before.
TEST(BitCompressor, BitsPastTheEndAreIgnored) {
  const std::uint8_t clean[] = {0x0F, 0x00};
  const std::uint8_t dirty[] = {0x0F, 0xE0};
  BitCompressor coder;
  coder.analyse(std::vector<std::uint8_t>(1000 / 8, 0xFF).data(), 1000);
  EXPECT_EQ(coder.analyse(dirty, 13), 14u);
  EXPECT_EQ(coder.runCount, 2u);
  const Written fromDirty = writeBoth(coder);
  BitCompressor fresh;
  fresh.analyse(clean, 13);
  const Written fromClean = writeBoth(fresh);
  EXPECT_EQ(fromDirty.mode, fromClean.mode);
  EXPECT_EQ(fromDirty.data, fromClean.data);
  EXPECT_EQ(fromDirty.data, "0F 00");
}
