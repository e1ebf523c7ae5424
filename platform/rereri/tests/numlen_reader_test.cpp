/*
 * Turns columns of values into number-length streams, decodes them and compares the result, or the
 * failure text, with what is expected. Values pass through columnOf, which takes the differences
 * and orders the classes, and numlenStream, which writes header and codes; cases with an unusual
 * or broken header fill a Column by hand. Long columns are read by the whole-column function, by
 * decoders that write into arrays and value by value, and the three must agree. The array decoders
 * are statics that outlive a test, so one stream meets the storage another left.
 */
#include "platform/rereri/numlen_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "platform/rereri/tests/golden_streams.h"
#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb::test {
namespace {

unsigned widthOf(NumlenStreamOptions o) { return o.width == NumlenWidth::bits32 ? 32 : 64; }

// A NUMLEN stream over a caterpillar table of the header's classes: each
// item is a difference, or nullopt for the 9.x null leaf.
struct Column {
  NumlenStreamOptions options;
  // The nulls field has two meanings: the position of the null leaf in 9.x, the null value itself
  // in V2.
  CoderHeader header;
  std::vector<std::optional<std::uint64_t>> items{};
};

Bytes numlenStream(const Column& c) {
  const bool v9x = c.options.layout == Layout::v9x;
  // A 32-bit coder writes its numbers as u32 patterns.
  CoderHeader header = c.header;
  if (c.options.width == NumlenWidth::bits32) {
    // Only V2's null value is cut to 32 bits; in 9.x the same field is a leaf position and stays.
    header.mean &= kU32;
    if (!v9x && header.nulls) *header.nulls &= kU32;
  }
  // Two packers, because 9.x has a byte sum for each section and both must end on a byte. V2 lets
  // the values follow on the header's next bit.
  BitPacker head, values;
  coderHeader(head, header, c.options.layout);
  const auto u = static_cast<std::uint32_t>(header.classes.size());
  for (const auto& item : c.items) {
    if (!item) {
      caterpillarCode(values, static_cast<std::uint32_t>(*header.nulls), u);
      continue;
    }
    const Coded coded = lengthClass(*item, widthOf(c.options));
    const auto leaf = std::find(header.classes.begin(), header.classes.end(), coded.cls) - header.classes.begin();
    putCode(values, {static_cast<std::uint32_t>(leaf), coded.remaining, coded.remainingBits}, header);
  }
  if (v9x) return block9x(head.align().bytes(), values.align().bytes());
  return head.append(values).align().bytes();
}

// The stream items of a column of values: nullopt is a null, the 9.x null
// leaf (placed last) or, in V2, `nullValue` coded as a value. The classes
// are listed by how often they occur, the most frequent with the shortest
// code, as the writer's Huffman tree would have them.
Column columnOf(NumlenStreamOptions options, bool offset, std::uint64_t mean, const Values& values,
                std::optional<std::uint64_t> nullValue = std::nullopt) {
  const unsigned width = widthOf(options);
  const bool v9x = options.layout == Layout::v9x;
  Column c{options, {offset, mean, v9x ? std::nullopt : nullValue, {}}, {}};
  std::vector<std::uint32_t>& classes = c.header.classes;
  std::map<std::uint32_t, std::size_t> uses;
  std::uint64_t previous = 0;
  bool nulls = false;
  for (const auto& v : values) {
    // A 9.x null does not move previous, whereas a V2 null is coded as nullValue and becomes the
    // base of the next difference. A V2 column with nulls therefore has to come with a nullValue.
    if (!v && v9x) {
      c.items.push_back(null);
      nulls = true;
      continue;
    }
    const std::uint64_t value = v ? std::uint64_t(*v) : *nullValue;
    const std::uint64_t d = value - (offset ? mean : previous);
    previous = value;
    c.items.push_back(d);
    ++uses[lengthClass(d, width).cls];
  }
  // The map lists classes in ascending order and the stable sort keeps that order among equal
  // counts, so the table is repeatable. For 7, null, 7, 7 in 32-bit 9.x delta mode, the
  // differences 7, 0, 0 give the classes 0 and 9, then 127 as leaf 2.
  for (const auto& [cls, n] : uses) classes.push_back(cls);
  std::stable_sort(classes.begin(), classes.end(), [&](std::uint32_t a, std::uint32_t b) { return uses[a] > uses[b]; });
  if (nulls) {
    c.header.nulls = classes.size();
    classes.push_back(width == 32 ? 127 : 255);
  }
  return c;
}

std::string failureText(const Bytes& bytes, std::size_t count, NumlenStreamOptions options) {
  return faultText([&] { decodeNumlenColumn(bytes, count, options); });
}

TEST(NumlenGolden, StreamsDecodeToTheirColumns) {
  for (const ColumnGolden& g : numlenGoldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeNumlenColumn(g.bytes, g.values.size(), g.options), g.values);
  }
}

TEST(NumlenTruncation, EveryPrefixOfAGoldenStreamFails) {
  // The row count stays that of the full column while the bytes get fewer.
  expectEveryPrefixFails(numlenGoldens(), [](const Bytes& prefix, const ColumnGolden& g) {
    decodeNumlenColumn(prefix, g.values.size(), g.options);
  });
}

// The examples of the class rule, each as a one-leaf table (a code of no
// bits) in offset mode with mean 0, followed by its remaining bits.
TEST(NumlenClasses, DifferencesOfTheExamples) {
  struct Case {
    std::int64_t d;
    std::uint32_t cls;
    std::uint64_t remaining;
    unsigned bits;
  };
  // kMax32 shows the top length: x is 2^30 - 1, so the length is 30, the class 4 * 30 + 1 = 121,
  // and 29 one bits remain. kMin32 is complemented to the same x, and its sign and even low bit
  // make it 122.
  const Case cases[] = {{0, 0, 0, 0},  {1, 1, 0, 0},  {-1, 3, 0, 0},         {-2, 2, 0, 0},
                        {2, 4, 0, 0},  {-3, 7, 0, 0}, {5, 9, 0, 1},          {kMax32, 121, (1 << 29) - 1, 29},
                        {kMin32, 122, (1 << 29) - 1, 29}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    BitPacker stream;
    // Class 0 has a bit width of 0, but a symbol takes at least one bit.
    const unsigned w = std::max(1u, unsigned(std::bit_width(c.cls)));
    stream.bit(0).bit(0).bit(1).varUint5(0).bit(0).bit(1).varUint5(1).varUint5(w).bits(c.cls, w);
    // The code has no bits, so a value is just its remaining bits. Writing it twice shows that the
    // second value is not added to the first.
    stream.bits(c.remaining, c.bits).bits(c.remaining, c.bits);
    EXPECT_EQ(decodeNumlenColumn(stream.align().bytes(), 2, k32v2), (Values{c.d, c.d}));
  }
}

TEST(NumlenNulls, NineXKeepsTheDeltaBaseV2CodesTheNullValue) {
  struct Case {
    const char* name;
    Column column;
    Values expected;
  };
  const std::uint64_t minus5 = std::uint64_t(-5);
  // In the first case 7 comes from 5 + 2, past the null. In the second the null value 0 is a step
  // of its own: 5, down 5 to 0, then up 7. The last case tells kU32 from -1, which agree in their
  // low 32 bits.
  const Case cases[] = {
      {"9.x: 5, null, 7 are the differences 5 and 2",
       {k32v9x, {false, 0, 2, {9, 4, 127}}, {5, null, 2}}, {5, null, 7}},
      {"V2 with null value 0: the differences 5, -5, 7",
       {k32v2, {false, 0, 0, {9, 11}}, {5, minus5, 7}}, {5, null, 7}},
      {"V2 without the null flag: a value equal to the default null value stays",
       {k32v2, {true, 0, null, {3, 0}}, {std::uint64_t(-1), 0}}, {-1, 0}},
      {"V2 with the null flag: the same value is a null",
       {k32v2, {true, 0, kU32, {3, 0}}, {std::uint64_t(-1), 0}}, {null, 0}},
      {"V2, 64-bit: the null value compares on all 64 bits",
       {k64v2, {true, 0, kU32, {125, 3}}, {kU32, std::uint64_t(-1)}}, {null, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeNumlenColumn(numlenStream(c.column), c.expected.size(), c.column.options), c.expected);
  }
}

// Values at every power of two, one below and one above, and the extremes:
// every class of the width, in both modes and both layouts; differences
// wrap in the width.
TEST(NumlenClasses, EveryBitWidthInBothModesAndLayouts) {
  for (NumlenStreamOptions options : {k32v9x, k32v2, k64v9x, k64v2}) {
    const unsigned width = widthOf(options);
    const std::int64_t lo = width == 32 ? kMin32 : kMin64, hi = width == 32 ? kMax32 : kMax64;
    // Cuts a pattern to the width and extends its sign, the form in which the decoder returns
    // values.
    auto wrap = [&](std::uint64_t v) {
      return width == 32 ? std::int64_t(std::int32_t(std::uint32_t(v))) : std::int64_t(v);
    };
    // Jumps between the extremes come first: in delta mode, hi - lo in 32 bits wraps to -1.
    Values column{lo, hi, 0, -1, 1, lo, 0, hi, -1, lo};
    for (unsigned k = 1; k + 1 < width; ++k) {
      const std::uint64_t p = std::uint64_t(1) << k;
      for (std::uint64_t v : {p - 1, p, p + 1, -p + 1, -p, -p - 1}) column.push_back(wrap(v));
    }
    const bool v9x = options.layout == Layout::v9x;
    // V2 gets no nulls here, because columnOf would need a null value for them. Inserting at 3,
    // 10, 17 and so on leaves the nulls at just those positions, as later insertions do not shift
    // earlier ones.
    if (v9x) {
      for (std::size_t i = 3; i < column.size(); i += 7) column.insert(column.begin() + i, null);
    }
    struct Mode {
      bool offset;
      std::uint64_t mean;
    };
    for (Mode mode : {Mode{false, 0}, Mode{true, 0}, Mode{true, std::uint64_t(wrap(0xA5A5A5A5A5A5A5A5))}}) {
      SCOPED_TRACE(std::to_string(width) + (v9x ? "-bit 9.x, " : "-bit V2, ") +
                   (mode.offset ? "offset " + std::to_string(std::int64_t(mode.mean)) : "delta"));
      const bool offset = mode.offset;
      const Column c = columnOf(options, offset, mode.mean, column);
      // From mean 0 the column's differences take every value class.
      if (offset && mode.mean == 0) {
        // Lengths run from 0 to width - 2 with four classes each: 124 in 32 bits and 252 in 64,
        // plus the null class in 9.x.
        EXPECT_EQ(c.header.classes.size(), 4 * (width - 1) + (v9x ? 1 : 0));
      }
      EXPECT_EQ(decodeNumlenColumn(numlenStream(c), column.size(), options), column);
    }
  }
}

TEST(NumlenFaults, TextsNameTheFaultAndTheNumbers) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    NumlenStreamOptions options;
    std::string text;
  };
  // The first two streams carry a header sum that fits their altered bits (3D + 04 + 01 is 42 in
  // hex), so the bit and not the sum is reported. Cases with a count of 0 fail in the coder
  // header, before a value would be read.
  const Case cases[] = {
      {"first header bit set", hexBytes("42 00 00 00 3D 04 01"), 3, k32v9x,
       "Corrupt NUMLEN32 column: first header bit at bit 32 is 1, not 0"},
      {"reserved header bit set", hexBytes("43 00 00 00 3C 06 01"), 3, k32v9x,
       "Corrupt NUMLEN32 column: reserved header bit at bit 41 is 1, not 0"},
      {"header section sum", hexBytes("42 00 00 00 3C 04 01"), 3, k32v9x,
       "Corrupt NUMLEN32 column: header section byte sum is 65, the block header says 66"},
      {"value section sum", hexBytes("F7 01 03 00 06 0F C2 31 E0 0F 02"), 4, k32v9x,
       "Corrupt NUMLEN32 column: value section byte sum is 2, the block header says 3"},
      {"padding after the values", hexBytes("F7 01 12 00 06 0F C2 31 E0 0F 12"), 4, k32v9x,
       "Corrupt NUMLEN32 column: padding bits at bit 84 are not zero"},
      {"bytes after the values", hexBytes("3C 0C 02 00"), 3, k32v2,
       "Corrupt NUMLEN32 column: the 3 values end at byte 3 of 4"},
      {"fewer values than rows", hexBytes("F7 01 02 00 06 0F C2 31 E0 0F 02"), 9, k32v9x,
       "Truncated NUMLEN32 column: 1 bits wanted at bit 88, 0 left"},
      {"null leaf outside the table", numlenStream({k32v9x, {false, 0, 3, {0}}, {0}}), 1, k32v9x,
       "Corrupt NUMLEN32 column: null leaf position 3 outside the 1 leaves"},
      {"a 32-bit class of 31 bits", numlenStream({k32v2, {false, 0, null, {124}}, {}}), 0, k32v2,
       "Corrupt NUMLEN32 column: Huffman leaf 0 holds 124, not a 32-bit length class"},
      {"the null class without the null flag", numlenStream({k32v9x, {false, 0, null, {0, 127}}, {}}), 0, k32v9x,
       "Corrupt NUMLEN32 column: Huffman leaf 1 holds 127, not a 32-bit length class"},
      {"a 64-bit class of 63 bits", numlenStream({k64v9x, {false, 0, null, {0, 252}}, {}}), 0, k64v9x,
       "Corrupt NUMLEN64 column: Huffman leaf 1 holds 252, not a 64-bit length class"},
      {"a 32-bit mean of 35 bits", BitPacker().bit(0).bit(0).bit(1).ones(36).bits(7, 6).bytes(), 0, k32v2,
       "Corrupt NUMLEN32 column: variable-length number at bit 3 exceeds 32 bits"},
      {"a mean whose last group is empty", BitPacker().bit(0).bit(0).bit(1).bits(33, 6).bits(0, 6).bytes(), 0, k32v2,
       "Corrupt NUMLEN32 column: variable-length number at bit 3 ends in an empty group"},
      {"9.x: a null leaf holding a value class", numlenStream({k64v9x, {true, 100, 0, {0, 4}}, {null, 2}}), 2,
       k64v9x, "Corrupt NUMLEN64 column: null leaf 0 holds 0, not the null class 255"},
      {"9.x: the all-null header in offset mode", numlenStream({k32v9x, {true, 0, 0, {0}}, {null}}), 1, k32v9x,
       "Corrupt NUMLEN32 column: null leaf 0 holds 0, not the null class 127"},
      {"9.x: symbol 0 on the null leaf beside a value leaf", numlenStream({k32v9x, {false, 0, 1, {4, 0}}, {2, null}}),
       2, k32v9x, "Corrupt NUMLEN32 column: null leaf 1 holds 0, not the null class 127"},
      {"V2: the var-symbols table of an embedded coder", numlenStream({k32v2, {false, 0, null, {4, 9, 1}, true}, {2, 5}}),
       2, k32v2, "Corrupt NUMLEN32 column: var-symbols Huffman table at bit 4 where the layout has the index form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, so a change of wording or of a reported position in the reader
    // has to be made here too.
    EXPECT_EQ(failureText(c.bytes, c.count, c.options), c.text);
  }
}

TEST(NumlenDecoder, EmbeddedCoderReadsValueByValue) {
  // The 7, null, 7, 7 column's coder header, then its values, read alone.
  const Bytes bytes = hexBytes("06 0F C2 31 E0 0F 02");
  BitReader in(bytes, "test stream");
  // The constructor reads the coder header and leaves the reader just behind it; the caller steps
  // over the padding to byte 6, where the values start.
  NumlenDecoder decoder(in, k32v9x);
  in.alignToByte();
  EXPECT_EQ(in.bytePosition(), 6u);
  EXPECT_EQ(decoder.decodeNext(in), 7);
  EXPECT_EQ(decoder.decodeNext(in), null);
  Values rest;
  // Goes on with the same decoder after two single reads, so its running state has to carry over.
  // The four values end at bit 52, four bits after the header's 48.
  decoder.decodeValues(in, 2, rest);
  EXPECT_EQ(rest, (Values{7, 7}));
  EXPECT_EQ(in.bitPosition(), 52u);
}

// The value a table of one code of no bits gives every time, as an
// embedding stream can take it without reading.
TEST(NumlenDecoder, FixedValueOfACodeOfNoBits) {
  struct Case {
    const char* name;
    Column header;
    std::optional<std::int64_t> fixed;
  };
  // In offset mode the value is mean plus difference: class 3 is -1, so 5 gives 4, and class 1 on
  // 4294967295 wraps to 0. In delta mode a difference of 1 changes the value at every row, so
  // there is no fixed value.
  const Case cases[] = {
      {"offset mode: the mean and the class's difference", {k32v9x, true, 5, null, {3}, {}}, 4},
      {"offset mode: the sum wraps in 32 bits", {k32v2, true, 0xFFFFFFFF, null, {1}, {}}, 0},
      {"offset mode, 64 bits", {k64v9x, true, std::uint64_t(1) << 40, null, {0}, {}}, std::int64_t(1) << 40},
      {"delta mode, difference 0: the start value", {k32v9x, false, 0, null, {0}, {}}, 0},
      {"delta mode, difference 1: values that grow", {k32v9x, false, 0, null, {1}, {}}, null},
      {"a class with remaining bits", {k32v9x, true, 0, null, {8}, {}}, null},
      {"two leaves", {k32v9x, true, 0, null, {0, 1}, {}}, null},
      {"9.x: the null leaf", {k32v9x, true, 0, 0, {127}, {}}, null},
      {"V2: the null value", {k32v2, true, 7, 7, {0}, {}}, null},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without items the stream is a bare header; in 9.x the block header in front has to be read
    // before the coder.
    const Bytes bytes = numlenStream(c.header);
    BitReader in(bytes, "test stream");
    if (c.header.options.layout == Layout::v9x) readBlockHeader(in);
    EXPECT_EQ(NumlenDecoder(in, c.header.options).fixedValue(), c.fixed);
  }
}

// Long columns of the table shapes the decoding loops take apart: short
// codes (two values a lookup), codes past the lookup, values of many
// remaining bits, codes of no bits, nulls of both layouts.
struct LongColumn {
  const char* name;
  NumlenStreamOptions options;
  bool offset;
  std::uint64_t mean;
  Values values;
  std::optional<std::uint64_t> nullValue = std::nullopt;  // V2
};

std::vector<LongColumn> longColumns(std::size_t rows) {
  // A fixed seed repeats the same columns in each run. The columns share this generator, so adding
  // or moving one that draws from it changes those after it.
  std::mt19937_64 random(1000);
  auto column = [&](auto value) {
    Values values;
    for (std::size_t i = 0; i < rows; ++i) values.push_back(value(i));
    return values;
  };
  // Shifting a 64-bit number by 64 is undefined, hence the case for 0 bits. Callers draw the width
  // first, so that short values are as common as long ones.
  auto bits = [&](unsigned n) { return n == 0 ? 0 : random() >> (64 - n); };
  auto any32 = [&](std::size_t) -> std::optional<std::int64_t> {
    return std::int32_t(std::uint32_t(bits(static_cast<unsigned>(random() % 33))));
  };
  auto any64 = [&](std::size_t) -> std::optional<std::int64_t> {
    if (random() % 8 == 0) return null;
    return std::int64_t(bits(static_cast<unsigned>(random() % 65)));
  };
  // The lambdas hold this state by reference, so it lasts from row to row; a null row leaves walk
  // where it was.
  std::int64_t walk = 0;
  std::uint64_t jumps = 0;  // wraps
  auto smallSteps = [&](std::size_t) -> std::optional<std::int64_t> {
    if (random() % 10 == 0) return null;
    return walk += std::int64_t(random() % 3) - 1;
  };
  // Entries of a braced list are evaluated in order, which fixes the order of the draws. The
  // column with four remaining bits has even differences from 32 to 62: x is 16 to 31, the length
  // 5 and the class 20.
  return {
      {"row numbers from 5000: a jump, then steps of 1", k32v9x, false, 0,
       column([](std::size_t i) { return std::int64_t(5000 + i); })},
      {"steps of -1, 0 and 1 between nulls", k32v9x, false, 0, column(smallSteps)},
      {"32-bit values of every width around a mean", k32v9x, true, 0x5A5A5A5A, column(any32)},
      {"64-bit values of every width, nulls", k64v9x, true, 0, column(any64)},
      {"64-bit steps of -1, 0 and 1, jumps of 2^50 and -2^61", k64v9x, false, 0,
       column([&](std::size_t) -> std::optional<std::int64_t> {
         const unsigned r = random() % 16;
         // Of the 16 outcomes one jumps by 2^50, one by -2^61, four stay, three step down and
         // seven step up. The sum is unsigned, so repeated jumps wrap without overflow.
         jumps += r == 0 ? std::uint64_t(1) << 50 : r == 1 ? -(std::uint64_t(1) << 61) : r < 6 ? 0 : r < 9 ? -1 : 1;
         return std::int64_t(jumps);
       })},
      {"one value throughout: codes of no bits", k64v9x, true, 77, column([](std::size_t) { return 77; })},
      {"all null", k32v9x, false, 0, column([](std::size_t) { return null; })},
      {"one class of four remaining bits", k32v9x, true, 100,
       column([&](std::size_t) { return std::int64_t(100 + 2 * (16 + random() % 16)); })},
      {"V2, delta: the null value codes the nulls", k32v2, false, 0,
       column([&](std::size_t i) -> std::optional<std::int64_t> {
         // Values stay below 1000 and so do not meet the null value 0x7FFFFFFF, which would turn
         // them into nulls.
         return i % 5 == 0 ? null : std::optional<std::int64_t>(std::int64_t(random() % 1000));
       }),
       0x7FFFFFFF},
      {"V2, 64-bit values of every width", k64v2, true, 12345,
       column([&](std::size_t) { return std::int64_t(bits(static_cast<unsigned>(random() % 65))); })},
  };
}

// One decoder for each pair of width and layout, kept for the whole run and handed out by
// reference. The index follows the array's order: 64-bit V2 gives 1 + 2 = 3.
NumlenColumnDecoder& decoderFor(NumlenStreamOptions options) {
  static NumlenColumnDecoder decoders[] = {NumlenColumnDecoder(k32v9x), NumlenColumnDecoder(k64v9x),
                                           NumlenColumnDecoder(k32v2), NumlenColumnDecoder(k64v2)};
  return decoders[(options.width == NumlenWidth::bits64) + 2 * (options.layout == Layout::v2)];
}

// The caller's arrays: a null as 0 with its flag set.
Values decodeIntoArrays(NumlenColumnDecoder& decoder, const Bytes& stream, std::size_t rows) {
  return test::arraysColumn<std::int64_t>(rows,
                                          [&](auto values, auto nulls) { decoder.decode(stream, values, nulls); });
}

// The embedded coder's value-by-value reads, which take none of the loops.
Values decodeValueByValue(const Bytes& stream, std::size_t rows, NumlenStreamOptions options) {
  BitReader in(stream, "test stream");
  // 9.x has a block header before the coder header and a byte boundary after it. V2 values start
  // on the next bit, so aligning there could skip some.
  if (options.layout == Layout::v9x) readBlockHeader(in);
  NumlenDecoder decoder(in, options);
  if (options.layout == Layout::v9x) in.alignToByte();
  Values out;
  for (std::size_t i = 0; i < rows; ++i) out.push_back(decoder.decodeNext(in));
  return out;
}

// Each column decoder goes through every shape twice, so that each table is
// built in storage a larger or smaller one left.
TEST(NumlenColumnDecoder, LongColumnsDecodeAlikeByEveryEntryPoint) {
  const std::vector<LongColumn> columns = longColumns(3000);
  for (int round = 0; round < 2; ++round) {
    for (const LongColumn& c : columns) {
      SCOPED_TRACE(c.name);
      const Bytes stream = numlenStream(columnOf(c.options, c.offset, c.mean, c.values, c.nullValue));
      const std::size_t rows = c.values.size();
      // The three readers get the same stream, so a failure in one alone points to that reader
      // rather than to the builder.
      EXPECT_EQ(decodeNumlenColumn(stream, rows, c.options), c.values);
      EXPECT_EQ(decodeIntoArrays(decoderFor(c.options), stream, rows), c.values);
      EXPECT_EQ(decodeValueByValue(stream, rows, c.options), c.values);
    }
  }
}

// Every cut and a sample of bit flips: the decoder fails cleanly or decodes
// some values, and then decodes the whole stream right.
TEST(NumlenColumnDecoder, CutAndFlippedStreamsLeaveTheDecoderSound) {
  const unsigned trial = 4242;
  for (const LongColumn& c : longColumns(300)) {
    SCOPED_TRACE(c.name);
    const Bytes stream = numlenStream(columnOf(c.options, c.offset, c.mean, c.values, c.nullValue));
    const std::size_t rows = c.values.size();
    NumlenColumnDecoder& decoder = decoderFor(c.options);
    test::cutAndFlip(stream, trial, [&](const Bytes& bytes) { decodeIntoArrays(decoder, bytes, rows); });
    // The decoder that was just fed damaged streams has to give the full column, so state left
    // over from a failed decode would show here.
    ASSERT_EQ(decodeIntoArrays(decoder, stream, rows), c.values) << "failing trial: " << trial;
  }
}

}  // namespace
}  // namespace zefdb::test
