#include "platform/rereri/fixed_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb {
namespace {

using test::BitPacker;
using test::Bytes;
using test::hexBytes;
using Values = std::vector<std::optional<double>>;
using Counts = std::vector<std::optional<std::int64_t>>;

constexpr auto null = std::nullopt;

// A FIXED stream of counts of 10^-p: in delta mode each count is s, coded
// as its difference from the previous present s; in offset mode each is d.
// nullopt is the 9.x null leaf; in V2 a null is a count like any other.
struct Coder {
  Layout layout;
  std::int32_t precision;
  Counts counts;
  bool offset = false;
  double mean = 0;
  std::optional<double> nullValue = std::nullopt;  // V2
};

void putDouble(BitPacker& out, double v) { out.bits(std::bit_cast<std::uint64_t>(v), 64); }

Bytes fixedStream(const Coder& c) {
  const bool v9x = c.layout == Layout::v9x;
  Counts differences;
  std::int64_t previous = 0;
  for (const auto& count : c.counts) {
    if (!count || c.offset) {
      differences.push_back(count);
      continue;
    }
    differences.push_back(*count - previous);
    previous = *count;
  }
  const test::CodedValues d = test::codeValues(differences, 32, true, 0);
  BitPacker header, values;
  header.varUint5(std::uint32_t(c.precision));
  if (!v9x) {
    header.bit(c.nullValue.has_value());
    if (c.nullValue) putDouble(header, *c.nullValue);
  }
  header.bit(c.offset);
  if (c.offset) putDouble(header, c.mean);
  test::coderHeader(header, d.header, c.layout);
  for (const test::Code& code : d.codes) test::putCode(values, code, d.header);
  if (v9x) return test::block9x(header.align().bytes(), values.align().bytes());
  return header.append(values).align().bytes();
}

std::string failureText(const Bytes& bytes, std::size_t count, Layout layout) {
  return test::faultText([&] { decodeFixedColumn(bytes, count, layout); });
}

struct Golden {
  const char* name;
  Bytes bytes;
  Layout layout;
  Values values;
};

std::vector<Golden> goldens() {
  return {
      // Offset mode from 1.0: each value is d = 50, class 20, the remaining
      // bits 1 0 0 1 of x = 25 behind a code of no bits.
      {"1.5 three times at precision 2, 9.x", hexBytes("61 02 A2 00 42 00 00 00 00 00 00 F8 1F 02 82 82 02 99 09"),
       Layout::v9x, {1.5, 1.5, 1.5}},
      {"1.5 three times at precision 2, V2", hexBytes("82 00 00 00 00 00 00 F0 3F 04 0C 0A 9A 99"), Layout::v2,
       {1.5, 1.5, 1.5}},
      // Offset mode from 614: d = 61584 and -61400. The value is the double
      // of 122984e-2, which 614 + 615.84 misses by one unit in the last place.
      {"1229.84 and 0.0 at precision 2, 9.x", hexBytes("4A 02 23 02 42 00 00 00 00 00 98 41 20 02 04 63 9F 07 91 70 EB 37"),
       Layout::v9x, {1229.84, 0.0}},
      // Delta mode, nulls present at leaf 0 of a one-leaf table.
      {"all null at precision 2, 9.x", hexBytes("23 01 00 00 02 81 80 20 00"), Layout::v9x, {null, null, null}},
      {"all null, no rows, 9.x", hexBytes("23 01 00 00 02 81 80 20 00"), Layout::v9x, {}},
      // The null value 0.0 announced, and again as the mean; d = 0.
      {"all null at precision 2, V2",
       hexBytes("42 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00 00 04 0C 02"), Layout::v2, {null, null}},
  };
}

TEST(FixedGolden, StreamsDecodeToTheirColumns) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeFixedColumn(g.bytes, g.values.size(), g.layout), g.values);
  }
}

TEST(FixedTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    test::expectEveryCutRefused(g.bytes, [&](const Bytes& cut) { decodeFixedColumn(cut, g.values.size(), g.layout); });
  }
}

struct ValuesCase {
  const char* name;
  Coder coder;
  Values values;
};

void expectValues(const ValuesCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(decodeFixedColumn(fixedStream(c.coder), c.values.size(), c.coder.layout), c.values);
}

TEST(FixedValues, CountsOfTheQuantumInBothModes) {
  const ValuesCase cases[] = {
      {"1.234, 1.236, null, 1.25 at precision 2, delta: s = 123, 124, 125; the null keeps s",
       {Layout::v9x, 2, {123, 124, null, 125}}, {1.23, 1.24, null, 1.25}},
      {"the same in offset mode from 1.0: d = 23, 24, 25", {Layout::v9x, 2, {23, 24, null, 25}, true, 1.0},
       {1.23, 1.24, null, 1.25}},
      {"ties went up: 0.125 and -0.125 at precision 2", {Layout::v9x, 2, {13, -12}}, {0.13, -0.12}},
      {"negative precision: multiples of 100", {Layout::v2, -2, {12, 34, -5}}, {1200, 3400, -500}},
      {"negative precision in offset mode", {Layout::v9x, -1, {-3, 0}, true, 1000}, {970, 1000}},
      {"precision 20: the division by an exact power", {Layout::v9x, 20, {12345}}, {1.2345e-16}},
      {"precision 0, s beyond 32 bits by steps within them", {Layout::v9x, 0, {2000000000, 4000000000, 6000000000}},
       {2e9, 4e9, 6e9}},
      {"offset mode from a mean far from 0", {Layout::v2, 6, {-1, 0, 1}, true, 3e7}, {3e7 - 1e-6, 3e7, 3e7 + 1e-6}},
  };
  for (const ValuesCase& c : cases) expectValues(c);
}

// V2 codes a null as the null value; a count equal to the one the null
// value takes reads back as null when the header announces nulls.
TEST(FixedValues, V2NullsAreTheNullValuesCount) {
  const ValuesCase cases[] = {
      {"delta: the null value -9999 is s = -999900", {Layout::v2, 2, {150, -999900, 250}, false, 0, -9999.0},
       {1.5, null, 2.5}},
      {"offset from 1.0: d = nearest((-9999 - 1) * 100)", {Layout::v2, 2, {50, -1000000, 150}, true, 1.0, -9999.0},
       {1.5, null, 2.5}},
      {"a null value between counts: -0.125 is s = -12", {Layout::v2, 2, {-12, 13}, false, 0, -0.125}, {null, 0.13}},
      {"without the null flag the same count is a value", {Layout::v2, 2, {150, -999900, 250}}, {1.5, -9999, 2.5}},
  };
  for (const ValuesCase& c : cases) expectValues(c);
}

TEST(FixedFaults, TextsNameTheFaultAndTheNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  // Delta mode in the coder header of a 9.x stream: 0, 0, 0, 0, then the
  // table of one class-0 leaf.
  BitPacker deltaCoder;
  deltaCoder.varUint5(2).bit(0).bit(0).bit(0).bit(0).bit(0).varUint5(1).varUint5(1).bit(0);
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    Layout layout;
    std::string text;
  };
  const Case cases[] = {
      {"precision 309", fixedStream({Layout::v2, 309, {1}}), 1, Layout::v2,
       "Corrupt FIXED column: precision 309 gives no finite power of ten"},
      {"precision -309", fixedStream({Layout::v2, -309, {1}}), 1, Layout::v2,
       "Corrupt FIXED column: precision -309 gives no finite power of ten"},
      {"an infinite mean", fixedStream({Layout::v9x, 2, {1}, true, inf}), 1, Layout::v9x,
       "Corrupt FIXED column: mean inf is not finite"},
      {"a NaN null value", fixedStream({Layout::v2, 2, {1}, false, 0, std::fabs(NAN)}), 1, Layout::v2,
       "Corrupt FIXED column: null value nan is not finite"},
      {"a mean with a fraction", fixedStream({Layout::v9x, 2, {1}, true, 0.5}), 1, Layout::v9x,
       "Corrupt FIXED column: the mean 0.5 is not a whole number"},
      // The V2 all-null stream's mean is its null value, but its values are
      // all the null value.
      {"V2: a mean with a fraction that is the null value, and a value", fixedStream({Layout::v2, 2, {0, 1}, true, -0.25, -0.25}),
       2, Layout::v2, "Corrupt FIXED column: the mean -0.25 is not a whole number"},
      {"no rows under a header of present values", goldens()[0].bytes, 0, Layout::v9x,
       "Corrupt FIXED column: a column of 0 values whose header announces present values: its writer writes the "
       "all-null stream for it"},
      {"V2: no rows under a header of present values", goldens()[1].bytes, 0, Layout::v2,
       "Corrupt FIXED column: a column of 0 values whose header announces present values: its writer writes the "
       "all-null stream for it"},
      {"the coder in delta mode", test::block9x(deltaCoder.align().bytes(), {}), 0, Layout::v9x,
       "Corrupt FIXED column: number-length header at bit 39 is not in offset mode from 0"},
      {"V2: the coder announcing nulls",
       BitPacker().varUint5(2).bit(0).bit(0).bit(0).bit(1).varUint5(0).bit(1).varUint5(0).bit(0).bit(1).varUint5(1)
           .varUint5(1).bit(0).bytes(),
       0, Layout::v2, "Corrupt FIXED column: number-length header at bit 8 is not in offset mode from 0 without nulls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureText(c.bytes, c.count, c.layout), c.text);
  }
}

// Coordinates at 1e-6 block after block through one decoder per layout,
// all-null blocks among them: each table reuses the storage another left;
// cut and flipped blocks leave it sound.
TEST(FixedColumnDecoder, BlocksOfEveryShapeThroughOneDecoder) {
  const unsigned trial = 2577;
  std::mt19937 random(trial);
  for (Layout layout : {Layout::v9x, Layout::v2}) {
    SCOPED_TRACE(layout == Layout::v9x ? "9.x" : "V2");
    struct Block {
      Bytes stream;
      Values values;
    };
    std::vector<Block> blocks;
    for (bool offset : {false, true}) {
      Counts counts;
      Values values;
      std::int64_t s = 42579520;
      for (int i = 0; i < 1500; ++i) {
        if (layout == Layout::v9x && random() % 11 == 0) {
          counts.push_back(null);
          values.push_back(null);
          continue;
        }
        s += std::int64_t(random() % 200001) - 100000;
        counts.push_back(offset ? s - 42000000 : s);
        // "s e-6" in both modes: offset mode's mean 42 joins its count.
        values.push_back(double(s) / 1e6);
      }
      blocks.push_back({fixedStream({layout, 6, counts, offset, 42.0}), values});
    }
    blocks.push_back({goldens()[layout == Layout::v9x ? 3 : 5].bytes, Values(layout == Layout::v9x ? 3 : 2, null)});
    FixedColumnDecoder decoder(layout);
    auto decode = [&](const Bytes& stream, std::size_t rows) {
      return test::arraysColumn<double>(rows, [&](auto values, auto nulls) { decoder.decode(stream, values, nulls); });
    };
    for (int round = 0; round < 2; ++round)
      for (const Block& b : blocks)
        ASSERT_EQ(decode(b.stream, b.values.size()), b.values) << "failing trial: " << trial;
    const Block& b = blocks[1];
    test::cutAndFlip(b.stream, trial, [&](const Bytes& bytes) { decode(bytes, b.values.size()); });
    ASSERT_EQ(decode(b.stream, b.values.size()), b.values) << "failing trial: " << trial;
  }
}

}  // namespace
}  // namespace zefdb
