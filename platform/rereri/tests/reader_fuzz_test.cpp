// The readers never crash: random bytes, and valid streams with bits
// flipped, cut or extended, either decode or throw CorruptStream.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/rereri/bit_vector_reader.h"
#include "platform/rereri/double_reader.h"
#include "platform/rereri/fixed_reader.h"
#include "platform/rereri/hufftree_reader.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/rangeCompressor_reader.h"
#include "platform/rereri/rlenumlen_reader.h"
#include "platform/rereri/timeDate_reader.h"
#include "platform/rereri/zips_reader.h"
#include "platform/rereri/tests/stream_builder.h"

namespace zefdb {
namespace {

using test::Bytes;
using test::hexBytes;

constexpr int kIterations = 100000;
constexpr NumlenStreamOptions kEveryWidthAndLayout[] = {{NumlenWidth::bits32, Layout::v9x},
                                                        {NumlenWidth::bits64, Layout::v9x},
                                                        {NumlenWidth::bits32, Layout::v2},
                                                        {NumlenWidth::bits64, Layout::v2}};

Bytes mutated(std::mt19937& random, const std::vector<Bytes>& valid) {
  Bytes bytes = valid[random() % valid.size()];
  switch (random() % 3) {
    case 0:
      bytes.resize(random() % (bytes.size() + 1));
      break;
    case 1:
      for (unsigned i = random() % 4; i-- > 0;) bytes.push_back(static_cast<std::uint8_t>(random()));
      break;
  }
  if (!bytes.empty())
    for (unsigned i = 1 + random() % 3; i-- > 0;) bytes[random() % bytes.size()] ^= std::uint8_t(1 << random() % 8);
  return bytes;
}

Bytes randomBytes(std::mt19937& random) {
  Bytes bytes(random() % 48);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Feeds decode kIterations inputs, random bytes and mutated valid streams
// in turn; it may throw CorruptStream and nothing else.
template <typename Decode>
void fuzz(unsigned seed, const std::vector<Bytes>& valid, Decode&& decode) {
  std::mt19937 random(seed);
  for (int i = 0; i < kIterations; ++i) {
    const Bytes bytes = i % 2 ? randomBytes(random) : mutated(random, valid);
    try {
      decode(bytes, random);
    } catch (const CorruptStream&) {
    } catch (const std::exception& e) {
      FAIL() << "failing seed: " << seed << ", iteration " << i << ": " << e.what();
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(ReaderFuzz, NumlenColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {
      hexBytes("07 00 00 00 02 04 01"), hexBytes("FE FF FF FF FF F0 FF FF FF FF 07 83 00"),
      hexBytes("41 00 00 00 3C 04 01"), hexBytes("3C 0C 02"), hexBytes("F7 01 02 00 06 0F C2 31 E0 0F 02")};
  fuzz(2304, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 64;
    ASSERT_EQ(decodeNumlenColumn(bytes, count, kEveryWidthAndLayout[random() % 4]).size(), count);
  });
}

TEST(ReaderFuzz, HuffmanTablesReadAndDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("84 50 6F 00 FF 00"), hexBytes("84 B0 50 F5 06 FF 00"),
                                    hexBytes("10 82 54 00 02")};
  fuzz(1997, valid, [&](const Bytes& bytes, std::mt19937& random) {
    BitReader in(bytes, "fuzzed table");
    const unsigned form = random() % 3;
    HuffmanDecoder decoder(form == 2   ? readHuffmanTableVarSymbols(in)
                           : form == 1 ? readHuffmanTable(in, ShapeForm::index)
                                       : readHuffmanTable(in, ShapeForm::flags));
    const auto& symbols = decoder.table().symbols;
    for (int code = 0; code < 50; ++code)
      ASSERT_NE(std::find(symbols.begin(), symbols.end(), decoder.decode(in)), symbols.end());
  });
}

TEST(ReaderFuzz, BitVectorsDecodeOrThrow) {
  // The number-length, Huffman and raw forms; runs 2 1 2 1 from two leaves.
  const std::vector<Bytes> valid = {hexBytes("E3 F9 09 02"), hexBytes("2B 20 50 CE 07"), hexBytes("AA 00"),
                                    hexBytes("27 40 08 B6 00")};
  fuzz(2107, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t nBits = random() % 2 ? random() % 64 : random() % 2000;
    BitReader in(bytes, "fuzzed bit vector");
    BitVectorDecoder decoder(in);
    ASSERT_EQ(decoder.decodeData(in, nBits).size(), nBits);
  });
}

TEST(ReaderFuzz, RlenumlenColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("23 01 01 00 04 08 C1 42 10 04 01"),
                                    hexBytes("04 10 82 54 00 02 18 04 03"),
                                    hexBytes("9C 00 00 00 14 04 01 01 82 00")};
  fuzz(2160, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 64;
    ASSERT_EQ(decodeRlenumlenColumn(bytes, count, kEveryWidthAndLayout[random() % 4]).size(), count);
  });
}

TEST(ReaderFuzz, ZipsColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("A3 00 00 00 14 04 01 08 82"), hexBytes("14 08 02 01 00 82 40 10 00"),
                                    hexBytes("94 00 00 00 0C 04 01 01 82 00")};
  fuzz(2161, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t rows = random() % 32;
    ASSERT_EQ(decodeZipsColumn(bytes, rows, random() % 2 ? Layout::v9x : Layout::v2).size(), rows);
  });
}

TEST(ReaderFuzz, DoubleColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("01 00 00 00 01"),
                                    hexBytes("6A 07 1C 00 44 21 65 40 7A 21 E1 9F FF FF FF FF 3F 08 02 1C")};
  fuzz(3606, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodeDoubleColumn(bytes, count).size(), count);
  });
}

TEST(ReaderFuzz, FixedColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("61 02 A2 00 42 00 00 00 00 00 00 F8 1F 02 82 82 02 99 09"),
                                    hexBytes("82 00 00 00 00 00 00 F0 3F 04 0C 0A 9A 99"),
                                    hexBytes("23 01 00 00 02 81 80 20 00"),
                                    hexBytes("42 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00 00 04 0C 02")};
  fuzz(2577, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodeFixedColumn(bytes, count, random() % 2 ? Layout::v9x : Layout::v2).size(), count);
  });
}

TEST(ReaderFuzz, DateTimeColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("01 00 00 00 01"),
                                    hexBytes("0E 04 31 00 56 60 40 3A 40 E0 9F F4 23 08 00 31"),
                                    hexBytes("8D 01 00 00 B0 95 07 41 00")};
  fuzz(3056, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodeDateTimeColumn(bytes, count).size(), count);
  });
}

TEST(ReaderFuzz, RangeColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("4D 01 4F 01 10 40 14 75 63 10 01 51 FB 03"),
                                    hexBytes("79 00 02 00 53 10 04 08 08 02 02"),
                                    hexBytes("FF FF FF FF 7F 48 81 20 10 00 04 0C 12"),
                                    hexBytes("15 00 00 00 11 00 04")};
  fuzz(2204, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodeRangeColumn(bytes, count, random() % 2 ? Layout::v9x : Layout::v2).size(), count);
  });
}

}  // namespace
}  // namespace zefdb
