/*
 * Checks decodeRangeColumn and the reusable RangeColumnDecoder on RANGE columns, whose values hold
 * two optional intervals, in the 9.x and V2 layouts. rangeStream codes a list of values into
 * bytes; the tests hand these bytes, the row count and the layout to the decoder and compare the
 * result with the list they began from. The fixed byte streams in goldens() tie the format down
 * apart from the builder, since an error shared by builder and decoder could survive a round trip.
 * The fault tests compare whole messages, and the last test runs many blocks through one decoder
 * to show that none of them affects the next.
 */
#include "platform/rereri/rangeCompressor_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb {
namespace {

using test::BitPacker;
using test::Bytes;
using test::hexBytes;
using Values = std::vector<RangeValue>;

constexpr auto absent = std::nullopt;
// Written to the V2 header alone; 9.x says with a single bit that there is an empty value.
constexpr std::uint32_t kEmptyValue = 0xFFFFFFFF;

RangeValue both(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return {RangeInterval{a, b}, RangeInterval{c, d}};
}
RangeValue firstOnly(std::uint32_t a, std::uint32_t b) { return {RangeInterval{a, b}, absent}; }
RangeValue secondOnly(std::uint32_t c, std::uint32_t d) { return {absent, RangeInterval{c, d}}; }
const RangeValue kEmpty{};

// A RANGE stream of `values` as the layout codes them: each value's prefix
// and numbers k on a class coder of the classes by use; the runs of empty
// values coded by a run coder (offset mode from `runMean`; V2 in the
// var-symbols form) or each empty value as its own 0 1.
struct Coder {
  Layout layout;
  bool emptyValueGiven;
  bool runsCoded;
  Values values;
  // The base taken from each run number, which is the run's length less one: a mean of 2 codes a
  // run of three as 0.
  std::uint32_t runMean = 0;
};

// Works in two passes, as the headers need the class tables of all numbers before any code can be
// written. Both passes must visit the values in the same order and split them into the same cases,
// because the second takes the codes by position.
Bytes rangeStream(const Coder& c) {
  const bool v9x = c.layout == Layout::v9x;
  std::vector<std::optional<std::int64_t>> numbers, runs;
  // The last b and the last d seen, both 0 before the first value. A value without one of the
  // intervals leaves that interval's base as it was.
  std::uint32_t pB = 0, pD = 0;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    const RangeValue& v = c.values[i];
    auto number = [&](std::uint32_t k) { numbers.push_back(std::int32_t(k)); };
    if (v.first && v.second) {
      const auto [a, b] = *v.first;
      const auto [cc, d] = *v.second;
      // (10, 20, 40, 45) from bases 0 gives 10 - 0 - 1 = 9, 20 - 10 = 10, 40 - 10 = 30 and (20 -
      // 45) + 30 + 1 = 6. With (21, 21, 21, 22) next, all four numbers are 0. Unsigned arithmetic
      // lets each of them wrap.
      number(a - pB - 1), number(b - a), number(cc - a), number((b - d) + (cc - a) + 1);
      pB = b, pD = d;
    } else if (v.second) {
      // With d = 45 before it, (5, 8) gives 5 - 45 - 1 = -41, wrapped, and 3. A later second
      // interval (46, 46) then starts from 8: 46 - 8 - 1 = 37 and 0.
      number(v.second->low - pD - 1), number(v.second->high - v.second->low);
      pD = v.second->high;
    } else if (v.first) {
      number(v.first->low - pB - 1), number(v.first->high - v.first->low);
      pB = v.first->high;
    } else if (i == 0 || c.values[i - 1] != kEmpty) {
      // A run starts at 0 and each further empty value adds one, so three in a row leave 2. The
      // runs are gathered even when they are not coded, and then go unused.
      runs.push_back(0);
    } else {
      ++*runs.back();
    }
  }
  const test::CodedValues k = test::codeValues(numbers, 32, true, 0);
  test::CodedValues r = test::codeValues(runs, 32, true, c.runMean);
  r.header.varSymbols = !v9x;

  BitPacker header, values;
  // The run coder's header comes before the class coder's, and is there just when the bit before
  // it is 1.
  header.bit(c.emptyValueGiven);
  if (c.emptyValueGiven && !v9x) header.varUint5(kEmptyValue);
  header.bit(c.runsCoded);
  if (c.runsCoded) test::coderHeader(header, r.header, c.layout);
  test::coderHeader(header, k.header, c.layout);
  std::size_t nextNumber = 0, nextRun = 0;
  auto putNumbers = [&](int n) {
    while (n-- > 0) test::putCode(values, k.codes[nextNumber++], k.header);
  };
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    const RangeValue& v = c.values[i];
    if (v.first && v.second) {
      // The prefixes are 1 for both intervals, 0 0 0 for the first alone, 0 0 1 for the second
      // alone and 0 1 for an empty value.
      values.bit(1);
      putNumbers(4);
    } else if (v.first || v.second) {
      values.bit(0).bit(0).bit(v.second.has_value());
      putNumbers(2);
    } else if (!c.runsCoded) {
      // Here three empty values take 0 1 three times. With coded runs they take one 0 1 and one
      // run code, and the second and third write nothing.
      values.bit(0).bit(1);
    } else if (i == 0 || c.values[i - 1] != kEmpty) {
      values.bit(0).bit(1);
      test::putCode(values, r.codes[nextRun++], r.header);
    }
  }
  if (v9x) return test::block9x(header.align().bytes(), values.align().bytes());
  return header.append(values).align().bytes();
}

std::string failureText(const Bytes& bytes, std::size_t count, Layout layout) {
  return test::faultText([&] { decodeRangeColumn(bytes, count, layout); });
}

struct Golden {
  const char* name;
  Bytes bytes;
  Layout layout;
  Values values;
};

// Shared by the golden, truncation and one-decoder tests, so a stream added here goes through all
// three. The row count is not read from the bytes: callers pass the size of `values`.
std::vector<Golden> goldens() {
  return {
      // No empty value, runs not coded; the numbers 9, 10, 30, 6 of classes
      // 13, 12, 16 and 8 on the leaves 0 to 3.
      {"(10, 20, 40, 45) first, 9.x", hexBytes("4D 01 4F 01 10 40 14 75 63 10 01 51 FB 03"), Layout::v9x,
       {both(10, 20, 40, 45)}},
      // The run coder in offset mode from 2, one class-0 leaf; the class
      // table varUint5 1 then 1, 0; the value 0 1 and a run code of no bits.
      {"three empty values, 9.x", hexBytes("79 00 02 00 53 10 04 08 08 02 02"), Layout::v9x, {kEmpty, kEmpty, kEmpty}},
      {"three empty values, V2", hexBytes("FF FF FF FF 7F 48 81 20 10 00 04 0C 12"), Layout::v2,
       {kEmpty, kEmpty, kEmpty}},
      // The header with a class table of no leaves (varUint5 0, width 1).
      {"no rows, 9.x", hexBytes("15 00 00 00 11 00 04"), Layout::v9x, {}},
      {"no rows, V2", hexBytes("0F 04 04 02"), Layout::v2, {}},
  };
}

TEST(RangeGolden, StreamsDecodeToTheirColumns) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeRangeColumn(g.bytes, g.values.size(), g.layout), g.values);
  }
}

TEST(RangeTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    test::expectEveryCutRefused(g.bytes, [&](const Bytes& cut) { decodeRangeColumn(cut, g.values.size(), g.layout); });
  }
}

// Each case is coded and decoded in both layouts, so a case must be one that both can express.
TEST(RangeValues, PrefixesBasesAndRunsInBothLayouts) {
  struct Case {
    const char* name;
    bool emptyValueGiven;
    bool runsCoded;
    Values values;
  };
  // An interval's high may lie below its low: (100, 90) has b - a = -10, which is coded modulo
  // 2^32 and must come back unchanged.
  const Case cases[] = {
      {"both intervals: pB and pD from the last b and d", false, false,
       {both(10, 20, 40, 45), both(21, 21, 21, 22), both(100, 90, 5, 7)}},
      {"the first interval absent: its numbers from pD", true, false,
       {both(10, 20, 40, 45), secondOnly(5, 8), firstOnly(30, 31), secondOnly(46, 46)}},
      {"three empty values then a value, each empty its own 0 1", true, false,
       {kEmpty, kEmpty, kEmpty, firstOnly(7, 9)}},
      {"runs of empty values coded", true, true,
       {kEmpty, kEmpty, kEmpty, firstOnly(7, 9), kEmpty, both(1, 2, 3, 4), kEmpty, kEmpty, secondOnly(0, 0), kEmpty}},
      {"arithmetic wraps at 2^32", true, true,
       {both(0xFFFFFFFF, 0, 0xFFFFFFF0, 3), both(0, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF), kEmpty,
        secondOnly(0, 0xFFFFFFFF), firstOnly(0x12345678, 0x12345677)}},
  };
  for (Layout layout : {Layout::v9x, Layout::v2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (layout == Layout::v9x ? ", 9.x" : ", V2"));
      // A run mean of 1 puts run numbers on both sides of the base: the coded runs of 3, 1, 2 and
      // 1 empty values have the numbers 2, 0, 1 and 0.
      const Bytes stream = rangeStream({layout, c.emptyValueGiven, c.runsCoded, c.values, 1});
      EXPECT_EQ(decodeRangeColumn(stream, c.values.size(), layout), c.values);
    }
  }
}

TEST(RangeFaults, TextsNameTheFaultAndTheNumbers) {
  // Runs coded by a coder announcing nulls, whose null leaf 1 codes the
  // second run: 0 1 and run 0 of length 1; 1 and four numbers of class 1
  // in no bits; 0 1 and the null leaf.
  BitPacker nullRun, nullRunValues;
  // The empty value is given and the runs are coded; without these two bits the reader would not
  // expect the run coder's header that follows.
  nullRun.bit(1).bit(1);
  test::coderHeader(nullRun, {true, 0, 1, {0, 127}}, Layout::v9x);
  test::coderHeader(nullRun, {true, 0, std::nullopt, {1}}, Layout::v9x);
  nullRunValues.bit(0).bit(1).bit(0).bit(1).bit(0).bit(1).bit(1);
  BitPacker twoLeaves;  // the all-empty stream of one value with a class table of 2 leaves
  twoLeaves.bit(1).bit(1);
  test::coderHeader(twoLeaves, {true, 0, std::nullopt, {0}}, Layout::v9x);
  // The class coder's header is put in bit by bit, ending in the table size 2 that the message
  // reports.
  twoLeaves.bit(0).bit(0).bit(1).varUint5(0).bit(0).varUint5(2);
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    Layout layout;
    std::string text;
  };
  // The count given to the reader may differ from the rows the stream was built from: the
  // four-value stream read as 2 rows has its run of 3 reach past the end.
  const Case cases[] = {
      {"an empty value without the empty value", rangeStream({Layout::v2, false, false, {both(1, 2, 3, 4), kEmpty}}),
       2, Layout::v2, "Corrupt RANGE column: value 1 has an absent interval, but the stream gives no empty value"},
      {"an absent interval without the empty value", rangeStream({Layout::v9x, false, false, {secondOnly(1, 2)}}), 1,
       Layout::v9x, "Corrupt RANGE column: value 0 has an absent interval, but the stream gives no empty value"},
      {"a run past the rows", rangeStream({Layout::v9x, true, true, {kEmpty, kEmpty, kEmpty, firstOnly(1, 2)}}), 2,
       Layout::v9x, "Corrupt RANGE column: run 0 of 3 values exceeds the 2 values left"},
      {"a run coded as a null", test::block9x(nullRun.align().bytes(), nullRunValues.align().bytes()), 3, Layout::v9x,
       "Corrupt RANGE column: the length of run 1 is coded as a null"},
      {"the class coder in delta mode", BitPacker().bit(0).bit(0).bit(0).bit(0).bit(0).bit(0).bit(1).varUint5(1)
                                            .varUint5(1).bit(0).bytes(),
       0, Layout::v2, "Corrupt RANGE column: number-length header at bit 2 is not in offset mode from 0 without nulls"},
      {"an all-empty class table of 2 leaves", test::block9x(twoLeaves.align().bytes(), {}), 1, Layout::v9x,
       "Corrupt RANGE column: all-empty class table size at bit 67 is 2, not 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The texts are compared whole, bit positions and value indexes included, so a change in the
    // header's length in the builder shows up here too.
    EXPECT_EQ(failureText(c.bytes, c.count, c.layout), c.text);
  }
}

// Pairs like (cityId, cityId + population) with empty values among them,
// block after block through one decoder per layout; the all-empty and
// empty blocks take their own forms; cut and flipped blocks leave the
// decoder sound.
TEST(RangeColumnDecoder, BlocksOfEveryShapeThroughOneDecoder) {
  // The fixed seed repeats the same blocks from run to run, and a failing comparison prints it.
  const unsigned trial = 2204;
  std::mt19937 random(trial);
  for (Layout layout : {Layout::v9x, Layout::v2}) {
    SCOPED_TRACE(layout == Layout::v9x ? "9.x" : "V2");
    std::vector<std::pair<Bytes, Values>> blocks;
    for (bool runsCoded : {false, true}) {
      Values values;
      std::uint32_t id = 3039154;
      for (int i = 0; i < 1200; ++i) {
        // At most 4999 a row over 1200 rows keeps the ids below ten million, so these blocks stay
        // far from the wrap at 2^32, which has its own case above.
        id += random() % 5000;
        const std::uint32_t shape = random() % 8;
        // One value in eight on average is empty, one has the second interval alone, one the first
        // alone, and the rest have both.
        values.push_back(shape == 0   ? kEmpty
                         : shape == 1 ? secondOnly(id, id + random() % 100)
                         : shape == 2 ? firstOnly(id, id + random() % 100000)
                                      : both(id, id + random() % 100000, id + 7, id + random() % 1000));
      }
      blocks.push_back({rangeStream({layout, true, runsCoded, values, 0}), values});
    }
    // The goldens come after the two random blocks, which the cutting below picks by the indexes 0
    // and 1.
    for (const Golden& g : goldens())
      if (g.layout == layout) blocks.push_back({g.bytes, g.values});
    RangeColumnDecoder decoder(layout);
    auto decode = [&](const Bytes& stream, std::size_t rows) {
      // The rows start out as a value with both intervals, so an empty value or an absent interval
      // that the decoder failed to write would show.
      Values values(rows, both(7, 7, 7, 7));
      decoder.decode(stream, values);
      return values;
    };
    // The second round starts the long random blocks again after the short golden ones, so the
    // decoder's storage has to serve both growing and shrinking blocks.
    for (int round = 0; round < 2; ++round)
      for (const auto& [stream, expected] : blocks)
        ASSERT_EQ(decode(stream, expected.size()), expected) << "failing trial: " << trial;
    for (std::size_t b : {0, 1}) {
      const auto& [stream, expected] = blocks[b];
      test::cutAndFlip(stream, trial, [&](const Bytes& bytes) { decode(bytes, expected.size()); });
      // The intact stream must still decode in full after the damaged ones, through the same
      // decoder.
      ASSERT_EQ(decode(stream, expected.size()), expected) << "failing trial: " << trial;
    }
  }
}

}  // namespace
}  // namespace zefdb
