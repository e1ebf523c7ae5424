#include "platform/rereri/timeDate_reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "platform/rereri/tests/rle_stream_builder.h"

namespace zefdb {
namespace {

using test::BitPacker;
using test::Bytes;
using test::hexBytes;
using Values = std::vector<std::optional<std::int64_t>>;

constexpr auto null = std::nullopt;
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kDay = 24 * 3600 * kSecond;
constexpr std::int64_t kMonth = 31 * kDay;  // the system's calendar: 31-day months, 372-day years
constexpr std::int64_t kYear = 12 * kMonth;
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

std::int64_t dateTime(std::int64_t year, int month, int day, int hour, int minute, int second, int ms) {
  return (year - 1900) * kYear + (month - 1) * kMonth + (day - 1) * kDay +
         ((hour * 60 + minute) * 60 + second) * kSecond + ms;
}

// A DATETIME stream holding the whole seconds of each value (floor(v /
// 1000) with milliseconds, so that v = seconds * 1000 + ms; v / 1000
// without), in delta mode or offset mode from `mean`; the milliseconds in
// offset mode from 500.
struct Coder {
  bool milliseconds;
  Values values;
  bool offset = false;
  std::int64_t mean = 0;
};

std::int64_t secondsOf(std::int64_t v, bool milliseconds) {
  const std::int64_t s = v / kSecond;
  return milliseconds && v % kSecond < 0 ? s - 1 : s;
}

Bytes dateTimeStream(const Coder& c) {
  Values seconds, milliseconds;
  for (const auto& v : c.values) {
    seconds.push_back(v ? std::optional<std::int64_t>(secondsOf(*v, c.milliseconds)) : null);
    if (v) milliseconds.push_back((*v % kSecond + kSecond) % kSecond);
  }
  const test::CodedValues s = test::codeValues(seconds, 64, c.offset, std::uint64_t(c.mean));
  const test::CodedValues ms = test::codeValues(milliseconds, 32, true, 500);
  BitPacker header, values;
  header.bit(0);
  if (c.milliseconds)
    header.bit(1).bit(1);
  else
    header.bit(0);
  test::coderHeader(header, s.header, Layout::v9x);
  if (c.milliseconds) test::coderHeader(header, ms.header, Layout::v9x);
  std::size_t next = 0;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    test::putCode(values, s.codes[i], s.header);
    if (c.values[i] && c.milliseconds) test::putCode(values, ms.codes[next++], ms.header);
  }
  return test::block9x(header.align().bytes(), values.align().bytes());
}

// What the stream keeps of each value: all of it with milliseconds, its
// seconds truncated toward zero without.
Values kept(const Values& values, bool milliseconds) {
  Values out;
  for (const auto& v : values)
    out.push_back(v && !milliseconds ? std::optional<std::int64_t>(*v / kSecond * kSecond) : v);
  return out;
}

std::string failureText(const Bytes& bytes, std::size_t count) {
  return test::faultText([&] { decodeDateTimeColumn(bytes, count); });
}

struct Golden {
  const char* name;
  Bytes bytes;
  Values values;
};

std::vector<Golden> goldens() {
  return {
      {"all null: the bit 1, its byte the header section", hexBytes("01 00 00 00 01"), {null, null, null}},
      {"all null, no rows", hexBytes("01 00 00 00 01"), {}},
      // Seconds -2, -1 and 0 in delta mode (classes 2, 1, 1: leaves 1, 0,
      // 0) and the null leaf 2; milliseconds 500 in offset mode from 500.
      {"-1500, -500, 500 and null, with milliseconds", hexBytes("0E 04 31 00 56 60 40 3A 40 E0 9F F4 23 08 00 31"),
       {-1500, -500, 500, null}},
      // One value: offset mode from its seconds, a code of no bits.
      {"01:01:01 of the first day, without milliseconds", hexBytes("8D 01 00 00 B0 95 07 41 00"), {3661000}},
  };
}

TEST(DateTimeGolden, StreamsDecodeToTheirColumns) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decodeDateTimeColumn(g.bytes, g.values.size()), g.values);
  }
}

TEST(DateTimeTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    test::expectEveryCutRefused(g.bytes, [&](const Bytes& cut) { decodeDateTimeColumn(cut, g.values.size()); });
  }
}

// Around 1900 (value 0), month ends of the 31-day months, milliseconds on
// both sides of a whole second, nulls between them and the extremes of the
// 64-bit range, in both modes.
TEST(DateTimeValues, AcrossNineteenHundredAndMonthEnds) {
  const Values values{dateTime(1899, 12, 31, 23, 59, 59, 999),
                      0,
                      null,
                      dateTime(1900, 1, 1, 0, 0, 0, 1),
                      -1,
                      -999,
                      -1000,
                      -1001,
                      -1500,
                      null,
                      null,
                      dateTime(1900, 2, 31, 23, 59, 59, 999),
                      dateTime(1900, 3, 1, 0, 0, 0, 0),
                      dateTime(2001, 12, 31, 12, 0, 0, 500),
                      dateTime(1492, 10, 12, 6, 30, 0, 250),
                      dateTime(1, 1, 1, 0, 0, 0, 1),
                      kMax64,
                      kMin64,
                      null};
  for (bool milliseconds : {true, false}) {
    for (bool offset : {false, true}) {
      SCOPED_TRACE(std::string(milliseconds ? "milliseconds, " : "seconds, ") + (offset ? "offset" : "delta"));
      const Bytes stream = dateTimeStream({milliseconds, values, offset, 86400});
      EXPECT_EQ(decodeDateTimeColumn(stream, values.size()), kept(values, milliseconds));
    }
  }
}

TEST(DateTimeFaults, TextsNameTheFaultAndTheNumbers) {
  // One value, offset mode from `seconds`; milliseconds from `ms`, or a
  // coder of the given classes and null leaf.
  auto oneValue = [](std::int64_t seconds, test::CoderHeader ms, test::Code msCode = {0}) {
    BitPacker header, values;
    header.bit(0).bit(1).bit(1);
    test::coderHeader(header, {true, std::uint64_t(seconds), null, {0}}, Layout::v9x);
    test::coderHeader(header, ms, Layout::v9x);
    test::putCode(values, msCode, ms);
    return test::block9x(header.align().bytes(), values.align().bytes());
  };
  BitPacker halfFlag;
  halfFlag.bits(0, 32).bit(0).bit(1).bit(0);

  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    std::string text;
  };
  const Case cases[] = {
      {"the millisecond flag 1 0", halfFlag.bytes(), 1,
       "Corrupt DATETIME column: second millisecond flag bit at bit 34 is 0, not 1"},
      {"a millisecond part of 1000", oneValue(5, {true, 1000, null, {0}}), 1,
       "Corrupt DATETIME column: the millisecond part of value 0 is 1000, outside 0..999"},
      {"a negative millisecond part", oneValue(5, {true, 0, null, {3}}), 1,
       "Corrupt DATETIME column: the millisecond part of value 0 is -1, outside 0..999"},
      {"a millisecond part coded as a null", oneValue(5, {true, 0, 1, {0, 127}}, {1}), 1,
       "Corrupt DATETIME column: the millisecond part of value 0 is coded as a null"},
      {"seconds past the 64-bit milliseconds", oneValue(kMax64 / kSecond, {true, 808, null, {0}}), 1,
       "Corrupt DATETIME column: value 0 of 9223372036854775 seconds lies outside the 64-bit milliseconds"},
      {"seconds before the 64-bit milliseconds", oneValue(kMin64 / kSecond - 1, {true, 191, null, {0}}), 1,
       "Corrupt DATETIME column: value 0 of -9223372036854776 seconds lies outside the 64-bit milliseconds"},
      {"bytes after the values", hexBytes("01 00 00 00 01 00"), 2,
       "Corrupt DATETIME column: the 2 values end at byte 5 of 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureText(c.bytes, c.count), c.text);
  }
}

// Flights' times an hour apart and more, block after block through one
// decoder, with and without milliseconds and all null, whose storage each
// table reuses; cut and flipped blocks leave it sound.
TEST(DateTimeColumnDecoder, BlocksOfEveryShapeThroughOneDecoder) {
  const unsigned trial = 3056;
  std::mt19937_64 random(trial);
  auto block = [&](std::size_t rows, std::int64_t step) {
    Values values;
    std::int64_t t = dateTime(2001, 1, 1, 0, 0, 0, 0);
    for (std::size_t i = 0; i < rows; ++i) {
      t += std::int64_t(random() % step);
      values.push_back(random() % 9 == 0 ? std::optional<std::int64_t>() : t);
    }
    return values;
  };
  struct Block {
    Bytes stream;
    Values values;
  };
  std::vector<Block> blocks;
  for (bool milliseconds : {true, false}) {
    for (std::int64_t step : {std::int64_t(3600) * kSecond, std::int64_t(977)}) {
      const Values values = block(2000, step);
      blocks.push_back({dateTimeStream({milliseconds, values, step < kSecond, dateTime(2001, 1, 1, 0, 0, 0, 0)}),
                        kept(values, milliseconds)});
    }
  }
  blocks.push_back({hexBytes("01 00 00 00 01"), Values(300, null)});

  DateTimeColumnDecoder decoder;
  auto decode = [&](const Bytes& stream, std::size_t rows) {
    return test::arraysColumn<std::int64_t>(rows,
                                            [&](auto values, auto nulls) { decoder.decode(stream, values, nulls); });
  };
  for (int round = 0; round < 2; ++round)
    for (const Block& b : blocks) ASSERT_EQ(decode(b.stream, b.values.size()), b.values) << "failing trial: " << trial;
  for (std::size_t i : {0, 3}) {
    const Block& b = blocks[i];
    test::cutAndFlip(b.stream, trial, [&](const Bytes& bytes) { decode(bytes, b.values.size()); });
    ASSERT_EQ(decode(b.stream, b.values.size()), b.values) << "failing trial: " << trial;
  }
}

}  // namespace
}  // namespace zefdb
