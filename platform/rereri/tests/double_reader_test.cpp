#include "platform/rereri/double_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/rereri/tests/double_stream_builder.h"

namespace zefdb {
namespace {

using test::BitPacker;
using test::Bytes;
using test::hexBytes;
using Values = std::vector<std::optional<double>>;

constexpr auto null = std::nullopt;
constexpr double kInf = std::numeric_limits<double>::infinity();

using Parts = test::DoubleParts;
using Column = test::DoubleColumn;
using Coder = test::DoubleCoder;
using test::putCoder;
using test::rawColumn;
using test::rawParts;

Bytes doubleStream(const Coder& c) {
  BitPacker header, values;
  putCoder(header, values, c);
  return test::block9x(header.align().bytes(), values.align().bytes());
}

std::string failureText(const Bytes& bytes, std::size_t count) {
  return test::faultText([&] { decodeDoubleColumn(bytes, count); });
}

// Doubles compare by their bit patterns: -0.0 is not 0.0, a NaN is itself.
std::vector<std::optional<std::uint64_t>> patterns(const Values& values) {
  std::vector<std::optional<std::uint64_t>> out;
  for (const auto& v : values) out.push_back(v ? std::optional<std::uint64_t>(std::bit_cast<std::uint64_t>(*v)) : null);
  return out;
}

struct Golden {
  const char* name;
  Bytes bytes;
  Values values;
};

// 1.5, null, 2.5 at precision 2: mantissas 15 and 25, exponents -1 and -1;
// offset mode from the mean 20, the differences -5 (class 11) and 5 (class
// 9), one remaining bit each, on the leaves 11, 9 and the null class 255
// (codes 0, 10, 11); the exponents in offset mode from -1, one leaf of
// class 0 (a code of no bits).
std::vector<Golden> goldens() {
  return {
      {"all null: the bit 1, its byte the header section", hexBytes("01 00 00 00 01"), {null, null, null}},
      {"all null, no rows", hexBytes("01 00 00 00 01"), {}},
      // Its writer does not set the block header: any words read.
      {"all null, the header's words left as they came", hexBytes("5A A5 FF 00 01"), {null, null}},
      {"1.5, null, 2.5 at precision 2", hexBytes("6A 07 1C 00 44 21 65 40 7A 21 E1 9F FF FF FF FF 3F 08 02 1C"),
       {1.5, null, 2.5}},
  };
}

TEST(DoubleGolden, StreamsDecodeToTheirColumns) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeDoubleColumn(g.bytes, g.values.size()), g.values);
  }
}

TEST(DoubleTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    test::expectEveryCutRefused(g.bytes, [&](const Bytes& cut) { decodeDoubleColumn(cut, g.values.size()); });
  }
}

TEST(DoubleRaw, PrecisionFifteenGivesEveryBitPatternBack) {
  const double quietNanWithPayload = std::bit_cast<double>(std::uint64_t(0x7FF8000000012345));
  const double negativeSignallingNan = std::bit_cast<double>(std::uint64_t(0xFFF0000000000001));
  const Values values{-0.0,
                      0.0,
                      1.0,
                      -2.0,
                      std::numeric_limits<double>::denorm_min(),
                      -std::numeric_limits<double>::denorm_min(),
                      std::numeric_limits<double>::min(),
                      std::numeric_limits<double>::max(),
                      -std::numeric_limits<double>::max(),
                      kInf,
                      -kInf,
                      quietNanWithPayload,
                      negativeSignallingNan,
                      0.1,
                      null,
                      M_PI,
                      -1e-300};
  for (bool offset : {false, true}) {
    SCOPED_TRACE(offset ? "offset mode" : "delta mode");
    const Bytes stream = doubleStream({15, rawColumn(values), offset, std::int64_t(1) << 51});
    EXPECT_EQ(patterns(decodeDoubleColumn(stream, values.size())), patterns(values));
  }
}

TEST(DoubleDecimal, MantissaTimesAPowerOfTenToTheNearestDouble) {
  struct Case {
    Parts parts;
    double value;
  };
  const Case cases[] = {
      {{123456, -2}, 1234.56},
      {{-123456, -9}, -0.000123456},
      {{100000, -2}, 1000},
      {{123456, -6}, 0.123456},
      {{1, -1}, 0.1},
      {{3, -1}, 0.3},
      {{999999999999999, -22}, 9.99999999999999e-8},
      {{123456789012345, 22}, 1.23456789012345e36},
      // Past the exact powers and mantissas: the decimal text's conversion.
      {{123, 300}, 1.23e302},
      {{5, -324}, 4.9406564584124654e-324},
      {{-17, -30}, -1.7e-29},
      {{9007199254740993, 0}, 9007199254740992.0},
      {{1, 400}, kInf},
      {{-1, 400}, -kInf},
      {{-7, -400}, -0.0},
      {{0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.parts.mantissa) + "e" + std::to_string(c.parts.exponent));
    const Values decoded = decodeDoubleColumn(doubleStream({6, {c.parts}}), 1);
    ASSERT_TRUE(decoded[0]);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*decoded[0]), std::bit_cast<std::uint64_t>(c.value)) << *decoded[0];
  }
}

// Mantissas of up to 64 bits (offset mode from 0: classes of up to 61
// remaining bits) after 0 to 7 bits of other values, so that they start at
// every bit of a byte.
TEST(DoubleDecimal, MantissasOfEveryWidthAtEveryBitAlignment) {
  const std::int64_t wide[] = {(std::int64_t(1) << 62) - 1,   -(std::int64_t(1) << 62), (std::int64_t(1) << 61) + 12345,
                               std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                               -5, (std::int64_t(1) << 57) + 1, -(std::int64_t(1) << 58) - 3};
  for (int shift = 0; shift < 8; ++shift) {
    SCOPED_TRACE("after " + std::to_string(shift) + " one-bit mantissas");
    Column column;
    Values expected;
    for (int i = 0; i < shift; ++i) {
      column.push_back(Parts{1, 0});
      expected.push_back(1.0);
    }
    for (int round = 0; round < 3; ++round) {
      for (std::int64_t m : wide) {
        column.push_back(Parts{m, 0});
        expected.push_back(static_cast<double>(m));
      }
    }
    EXPECT_EQ(decodeDoubleColumn(doubleStream({6, column, true, 0}), column.size()), expected);
  }
}

// Nulls leave the delta base where the last present mantissa put it.
TEST(DoubleDecimal, NullsBetweenValuesKeepTheDeltaBase) {
  const Column column{null, Parts{15, -1}, null, null, Parts{25, -1}, Parts{-3, 2}, null};
  const Values expected{null, 1.5, null, null, 2.5, -300, null};
  EXPECT_EQ(decodeDoubleColumn(doubleStream({2, column}), column.size()), expected);
}

TEST(DoubleFaults, TextsNameTheFaultAndTheNumbers) {
  // The 1.5, null, 2.5 stream with the exponent coder announcing nulls:
  // leaf 0 (class 0) and the null leaf 1, coded for the second value.
  BitPacker header, values;
  header.bit(0).bits(2, 4);
  test::coderHeader(header, {false, 0, null, {4, 0}}, Layout::v9x);
  test::coderHeader(header, {true, 0, 1, {0, 127}}, Layout::v9x);
  values.bit(0).bit(0).bit(1).bit(1);  // 2 (class 4), exponent 0; 2 (class 0), the null leaf
  const Bytes nullExponent = test::block9x(header.align().bytes(), values.align().bytes());

  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    std::string text;
  };
  const Case cases[] = {
      {"precision 0", doubleStream({0, {Parts{1, 1}}}), 1,
       "Corrupt DOUBLE column: precision 0 at bit 33 lies outside 1..15"},
      {"an exponent coded as a null", nullExponent, 2,
       "Corrupt DOUBLE column: the exponent of value 1 is coded as a null"},
      {"a raw sign-and-exponent field of 13 bits", doubleStream({15, {Parts{0, 1}, Parts{0, 4096}}}), 2,
       "Corrupt DOUBLE column: the sign-and-exponent field of value 1 is 4096, above 4095"},
      {"a raw fraction field of 53 bits", doubleStream({15, {Parts{std::int64_t(1) << 52, 1023}}}), 1,
       "Corrupt DOUBLE column: the fraction field of value 0 is 4503599627370496, above 4503599627370495"},
      {"no rows under a header of present values", goldens()[3].bytes, 0,
       "Corrupt DOUBLE column: a column of 0 values whose header announces present values: its writer writes the "
       "all-null stream for it"},
      {"more rows than the stream holds", goldens()[3].bytes, 4,
       "Truncated DOUBLE column: 2 bits wanted at bit 159, 1 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureText(c.bytes, c.count), c.text);
  }
}

// As the line and POINT streams embed it for M values: the header and the
// values at any bit, other fields around them.
TEST(DoubleDecoder, EmbeddedCoderReadsWhereItsFieldsAre) {
  const Column column{Parts{15, -1}, null, Parts{25, -1}};
  BitPacker header, values, stream;
  putCoder(header, values, {2, column, true, 20});
  stream.bits(5, 3).append(header).bits(6, 3).append(values).bits(3, 2);
  BitReader in(stream.bytes(), "test stream");
  EXPECT_EQ(in.getBits(3), 5u);
  DoubleDecoder decoder(in);
  EXPECT_FALSE(decoder.allNull());
  EXPECT_EQ(decoder.precision(), 2u);
  EXPECT_EQ(in.getBits(3), 6u);
  EXPECT_EQ(decoder.decodeNext(in), 1.5);
  EXPECT_EQ(decoder.decodeNext(in), null);
  EXPECT_EQ(decoder.decodeNext(in), 2.5);
  EXPECT_EQ(in.getBits(2), 3u);

  // All null: the one bit, and no bits for its values.
  const Bytes allNullBytes = BitPacker().bit(1).bits(9, 4).bytes();
  BitReader allNull(allNullBytes, "test stream");
  decoder.readHeader(allNull);
  EXPECT_TRUE(decoder.allNull());
  EXPECT_EQ(decoder.decodeNext(allNull), null);
  EXPECT_EQ(allNull.getBits(4), 9u);
}

// Random doubles of every kind with nulls, raw and decimal, block after
// block through one decoder, whose storage each table reuses; cut and
// flipped blocks leave it sound.
TEST(DoubleColumnDecoder, BlocksOfEveryShapeThroughOneDecoder) {
  const unsigned trial = 3606;
  std::mt19937_64 random(trial);
  auto rawBlock = [&](std::size_t rows) {
    Values values;
    for (std::size_t i = 0; i < rows; ++i) {
      if (random() % 7 == 0)
        values.push_back(null);
      else
        values.push_back(std::bit_cast<double>(random()));
    }
    return values;
  };
  std::vector<std::pair<Bytes, Values>> blocks;
  for (std::size_t rows : {3000, 1, 500}) {
    const Values values = rawBlock(rows);
    blocks.push_back({doubleStream({15, rawColumn(values), rows % 2 == 0, std::int64_t(random() >> 12)}), values});
  }
  Column decimals;
  Values decimalValues;
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t mantissa = std::int64_t(random() % 2000001) - 1000000;
    decimals.push_back(Parts{mantissa, -3});
    decimalValues.push_back(double(mantissa) / 1000);
  }
  blocks.push_back({doubleStream({7, decimals}), decimalValues});
  blocks.push_back({hexBytes("01 00 00 00 01"), Values(700, null)});

  DoubleColumnDecoder decoder;
  auto decode = [&](const Bytes& stream, std::size_t rows) {
    return test::arraysColumn<double>(rows, [&](auto values, auto nulls) { decoder.decode(stream, values, nulls); });
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& [stream, expected] : blocks)
      ASSERT_EQ(patterns(decode(stream, expected.size())), patterns(expected)) << "failing trial: " << trial;
  for (std::size_t b : {1, 3}) {
    const auto& [stream, expected] = blocks[b];
    test::cutAndFlip(stream, trial, [&](const Bytes& bytes) { decode(bytes, expected.size()); });
    ASSERT_EQ(patterns(decode(stream, expected.size())), patterns(expected)) << "failing trial: " << trial;
  }
}

}  // namespace
}  // namespace zefdb
