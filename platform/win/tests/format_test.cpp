/*
 * Compares the formatter's output with the text the Windows runtime gives, in 16-bit and narrow
 * form. Tables of rows pair a format and its arguments with the expected text; formatting happens
 * while a table is built, and the loop after it compares. The remaining tests cover long results,
 * rejected formats, the measure-then-fill use of one argument list, and writes into buffers that
 * are too small. Rejected formats raise std::invalid_argument, while a result that does not fit is
 * reported by a return value of -1.
 */
#include "platform/win/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <climits>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
const double kInf = std::numeric_limits<double>::infinity();
// Sign and quiet bit set with no other payload; this exact pattern prints as "-nan(ind)".
const double kIndeterminate = fromBits(0xFFF8000000000000);  // what 0.0/0.0 gives
const double kQuietNan = fromBits(0x7FF8000000000000);
// One payload bit more than the indeterminate value, which is enough to make it print as plain
// "-nan".
const double kNegativeNan = fromBits(0xFFF8000000000001);
// The quiet bit is clear, so a payload bit has to be set, or the pattern would be infinity. It is
// built from bits because arithmetic on such a value may turn it quiet.
const double kSignalingNan = fromBits(0x7FF0000000000001);

// Holds results already formatted, so no arguments need to be stored. The format is kept for the
// failure message.
template <typename Char>
struct Row {
  const Char* format;
  std::basic_string<Char> actual;
  std::basic_string<Char> expected;
};

// One row: the expected text, then the format and its arguments.
#define ROW(expected, fmt, ...) {fmt, win::format(fmt __VA_OPT__(, ) __VA_ARGS__), expected}

// The formatter's two-step use: measure, then fill, from one list.
std::u16string measureThenFill(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int length = _vscwprintf(format, args);
  // One place more than measured, for the terminator that the fill writes and the resize below
  // drops.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'?');
  // Reads the same list again without a copy, so the measuring call must leave it where it
  // started.
  int written = vswprintf(text.data(), text.size(), format, args);
  va_end(args);
  EXPECT_EQ(written, length);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int narrowLength(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = _vscprintf(format, args);
  va_end(args);
  return length;
}

}  // namespace

// In a wide format "%s" and "%c" take 16-bit text while "%S" and "%hs" take narrow UTF-8. The
// sizes also differ from a 64-bit Unix runtime: "l" means 32 bits, so "%lx" of -1 is ffffffff.
TEST(Format, WideFollowsTheWindowsRuntime) {
  const char narrowE[] = "\xC3\xA9";
  // Has no terminator, so "%.*s" with precision 2 must stop by count and not look for the end.
  const WCHAR unterminated[] = {u'a', u'b', u'c'};
  // Short integers keep their low bits: "%hx" of 0x12345 gives 2345 and "%hhu" of 263 gives 7. A
  // negative "*" width aligns left, so -5 with 42 gives "42" and three blanks, and a negative "*"
  // precision counts as none. Rounding works on the exact binary value: 2.675 is stored slightly
  // below that, hence 2.67, and the tie 2.5 goes to the even 2. The "0" flag pads text with zeros
  // but infinity with blanks.
  const Row<WCHAR> rows[] = {
      // integers; "l" is 32-bit
      ROW(u"42|-7|-2147483648", u"%d|%i|%d", 42, -7, INT_MIN),
      ROW(u"4294967295|4294967295", u"%u|%u", UINT_MAX, -1),
      ROW(u"-5|7", u"%ld|%d", LONG{-5}, 7),
      ROW(u"ffffffff|4294967295", u"%lx|%lu", LONG{-1}, ULONG{0xFFFFFFFF}),
      ROW(u"-1|65535|2345|-1|7", u"%hd|%hu|%hx|%hhd|%hhu", 65535, -1, 0x12345, 255, 263),
      ROW(u"-9223372036854775808|-9223372036854775808", u"%I64d|%lld", INT64_MIN, INT64_MIN),
      ROW(u"18446744073709551615|FFFFFFFFFFFFFFFF", u"%I64u|%I64X", UINT64_MAX, UINT64_MAX),
      ROW(u"-3|-4|5|6|7", u"%I32d|%Id|%zu|%jd|%td", -3, std::ptrdiff_t{-4}, std::size_t{5}, std::intmax_t{6},
          std::ptrdiff_t{7}),
      ROW(u"DEADBEEF|0000BEEF|deadbeef", u"%08X|%08X|%x", 0xDEADBEEF, 0xBEEF, 0xDEADBEEF),
      ROW(u"Unknown error 0x80070057", u"Unknown error 0x%0lX", 0x80070057),
      ROW(u"10|010|0|0|", u"%o|%#o|%#o|%#.0o|%.0o", 8, 8, 0, 0, 0),
      ROW(u"0xff|0XFF|0|0x000000ff", u"%#x|%#X|%#x|%#010x", 255, 255, 0, 255),
      // flags, width, precision
      ROW(u"42   |   42|-0042|+5| 5|+5", u"%-5d|%5d|%05d|%+d|% d|%+ d", 42, 42, -42, 5, 5, 5),
      ROW(u"007|     007||     |-007", u"%.3d|%08.3d|%.0d|%5.0d|%.3d", 7, 7, 0, 0, -7),
      ROW(u"   42|42   |007|7|-3  |", u"%*d|%*d|%.*d|%.*d|%-*d|", 5, 42, -5, 42, 3, 7, -1, 7, 4, -3),
      ROW(u"-0042", u"%0*d", 5, -42),
      // floating point: correct rounding, three-digit exponents
      ROW(u"+3.142|1.500000|2|2.67|2.500000", u"%+.3f|%f|%.0f|%.2f|%lf", 3.14159, 1.5, 2.5, 2.675, 2.5),
      ROW(u"-000003.14|2.3     |-0.000000", u"%010.2f|%-8.1f|%f", -3.14159, 2.3, -0.0),
      ROW(u"1.000000e+000|1.234568E+004|1.000000e-300|0.00e+000", u"%e|%E|%e|%.2e", 1.0, 12345.678, 1e-300, 0.0),
      ROW(u"  1.235e+003|+1.0e+100", u"%12.3e|%+.1e", 1234.56, 1e100),
      ROW(u"1e+020|1e-005|0.0001|123456|1.23457e+006|1E-010", u"%g|%g|%g|%g|%g|%G", 1e20, 1e-5, 1e-4, 123456.0,
          1234567.0, 1e-10),
      ROW(u"3.1415927|1.00000|100000|1e+006", u"%.8g|%#g|%g|%g", 3.14159265358979, 1.0, 1e5, 1e6),
      ROW(u"0x1.0000000000000p+0|0x1.0p+0|-0X1.0000000000000P+1", u"%a|%.1a|%A", 1.0, 1.0, -2.0),
      ROW(u"2.500000", u"%Lf", 2.5L),
      // infinities and NaN, as UCRT prints them
      ROW(u"inf|-inf|INF|+inf|   inf|   inf", u"%f|%f|%E|%+f|%6f|%06f", kInf, -kInf, kInf, kInf, kInf, kInf),
      ROW(u"-nan(ind)|-NAN(IND)|nan|-nan|nan(snan)|NAN", u"%f|%F|%g|%e|%f|%G", kIndeterminate, kIndeterminate,
          kQuietNan, kNegativeNan, kSignalingNan, kQuietNan),
      // characters: "%c" is 16-bit, "%hc"/"%C" narrow
      ROW(u"\u00e9|\u4e2d|  x|A|B|\u00e9|\u00e9", u"%c|%c|%3c|%hc|%C|%lc|%wc", u'\u00e9', u'\u4e2d', u'x', 'A', 'B',
          u'\u00e9', u'\u00e9'),
      // text: "%s" is 16-bit, "%S"/"%hs" narrow
      ROW(u"abc|ab|  abc|abc  |000ab", u"%s|%.2s|%5s|%-5s|%05s", u"abc", u"abc", u"abc", u"abc", u"ab"),
      ROW(u"\u00e9|\u00e9|abc|x|y", u"%S|%hs|%hs|%ls|%ws", narrowE, narrowE, "abc", u"x", u"y"),
      ROW(u"\U0001F600|\U0001F600", u"%s|%S", u"\U0001F600", "\xF0\x9F\x98\x80"),
      ROW(u"   \u00e9|", u"%4S|", narrowE),
      ROW(u"(null)|(nu|(null)", u"%s|%.3s|%S", static_cast<const WCHAR*>(nullptr), static_cast<const WCHAR*>(nullptr),
          static_cast<const char*>(nullptr)),
      ROW(u"ab", u"%.*s", 2, unterminated),
      // pointers and percent
      ROW(u"0000000000001234|0000000000000000|DEADBEEFCAFEBABE", u"%p|%p|%p", reinterpret_cast<void*>(0x1234),
          nullptr, reinterpret_cast<void*>(0xDEADBEEFCAFEBABE)),
      ROW(u"%|100%|a%b", u"%%|100%%|a%%b"),
      ROW(u"\U0001F600 x\u00e9", u"\U0001F600 %s", u"x\u00e9"),
  };
  // The 16-bit format cannot be streamed into a message directly, so gtest's printer converts it.
  for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected) << "format " << ::testing::PrintToString(row.format);
}

// Here "%s" and "%c" are narrow while "%S", "%ls" and "%ws" take 16-bit text and write UTF-8. A
// lone surrogate cannot be encoded and becomes U+FFFD, the bytes EF BF BD. Width counts bytes, so
// "%4S" of a two-byte letter gets two blanks where the wide version gets three.
TEST(Format, NarrowFollowsTheWindowsRuntime) {
  const WCHAR wideE[] = u"\u00e9";
  const Row<char> rows[] = {
      ROW("42|-7|4294967295", "%d|%i|%u", 42, -7, -1),
      ROW("-5|ffffffff|-9223372036854775808", "%ld|%lx|%I64d", LONG{-5}, LONG{-1}, INT64_MIN),
      ROW("DEADBEEF|42   ||0xff|+3.142", "%08X|%-5d||%#x|%+.3f", 0xDEADBEEF, 42, 255, 3.14159),
      ROW("1.000000e+000|1e+020|1.5E-007|1", "%e|%g|%G|%.8g", 1.0, 1e20, 1.5e-7, 1.0),
      ROW("Provided resolution (0.001 for XY, 1e-005 for Z)", "Provided resolution (%.8g for XY%s)", 0.001,
          ", 1e-005 for Z"),
      ROW("different null values: 7ff80000000  000000000", "%s: %x%08x  %x%08x", "different null values", 0x7FF, 0x80000000,
          0, 0),
      ROW("Unspecified error;  (code 80004005)\n", "%s (code %08X)\n", "Unspecified error; ", 0x80004005),
      ROW("ab|  abc|(null)|(nu", "%.2s|%5s|%s|%.3s", "abc", "abc", static_cast<const char*>(nullptr),
          static_cast<const char*>(nullptr)),
      ROW("\xC3\xA9|\xC3\xA9|\xC3\xA9|x", "%S|%ls|%ws|%hs", wideE, wideE, wideE, "x"),
      ROW("\xF0\x9F\x98\x80|\xEF\xBF\xBD", "%S|%S", u"\U0001F600", u"\xD800"),
      ROW("x|\xC3\xA9|\xC3\xA9|y", "%c|%C|%lc|%hc", 'x', u'\u00e9', u'\u00e9', 'y'),
      ROW("  \xC3\xA9|", "%4S|", wideE),  // the width counts bytes of the result
      ROW("00000000DEADBEEF", "%p", reinterpret_cast<void*>(0xDEADBEEF)),
      ROW("-nan(ind)|inf|NAN", "%f|%g|%F", kIndeterminate, kInf, kQuietNan),
      ROW("%|50%", "%%|50%%"),
  };
  for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected) << "format " << row.format;
}

// Sizes well beyond any usual stack buffer, reached by a long argument, a width and a precision in
// turn.
TEST(Format, ResultsHaveNoFixedLimit) {
  std::u16string longText(100000, u'z');
  EXPECT_EQ(win::format(u"<%s>", longText.c_str()), u"<" + longText + u">");
  EXPECT_EQ(win::format(u"%5000d", 1).size(), 5000u);
  std::u16string huge = win::format(u"%.400f", 1e300);
  // 1e300 has 301 digits before the point, and 400 follow it.
  EXPECT_EQ(huge.size(), 301u + 1 + 400);
  EXPECT_EQ(huge.substr(0, 5), u"10000");
  EXPECT_EQ(win::format("%.300d", 5), std::string(299, '0') + "5");
}

TEST(Format, InvalidSpecifiersAndPercentNThrow) {
  int count = 0;
  // Caught by hand because the message is checked too, not just the exception type.
  try {
    win::format(u"ab%n", &count);
    FAIL() << "%n accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "%n is not supported");
  }
  EXPECT_THROW(win::format("%n", &count), std::invalid_argument);
  // Still zero, so the refused "%n" stored nothing before throwing.
  EXPECT_EQ(count, 0);
  // The low byte of U+0164 is 0x64, the letter d, so a parser that narrowed characters would
  // accept it as "%d". The last width is larger than an int can hold and must be refused, not
  // wrapped.
  for (const WCHAR* format : {u"%y", u"abc%", u"%5", u"%Ld", u"%wd", u"%I6d", u"%\u0164", u"%99999999999d"})
    EXPECT_THROW(win::format(format, 1), std::invalid_argument) << ::testing::PrintToString(format);
  for (const char* format : {"%y", "%-", "%.", "%Lx", "%k"})
    EXPECT_THROW(win::format(format, 1), std::invalid_argument) << format;
  EXPECT_THROW(win::format(static_cast<const char*>(nullptr)), std::invalid_argument);
}

TEST(Format, MeasureThenFillFromOneList) {
  EXPECT_EQ(measureThenFill(u"%s=%d (%S) %.2f", u"key", 42, "v", 0.126), u"key=42 (v) 0.13");
  // The length is in bytes: "key=42|" is seven and the accented letter takes two.
  EXPECT_EQ(narrowLength("%s=%d|%S", "key", 42, u"\u00e9"), 9);
}

// "%d" of 12345 into a buffer of 8 characters filled with '#': the count
// given, the result and all 8 characters afterwards.
TEST(Format, BoundedWritesSayWhatDidNotFit) {
  using Write = int (*)(WCHAR*, std::size_t, const WCHAR*, ...);
  const struct {
    const char* name;
    Write write;
    std::size_t count;
    int result;
    // The full eight places, so the comparison also covers what lies behind the terminator.
    std::u16string buffer;
  } cases[] = {
      {"_snwprintf with room", _snwprintf, 8, 5, std::u16string(u"12345\0##", 8)},
      {"_snwprintf of exactly count characters: no terminator", _snwprintf, 5, 5, u"12345###"},
      {"_snwprintf truncated: count characters, no terminator", _snwprintf, 3, -1, u"123#####"},
      {"swprintf with room", swprintf, 6, 5, std::u16string(u"12345\0##", 8)},
      {"swprintf without room for the terminator: cut and terminated", swprintf, 5, -1,
       std::u16string(u"1234\0###", 8)},
      {"swprintf with count 0 writes nothing", swprintf, 0, -1, u"########"},
  };
  for (const auto& c : cases) {
    WCHAR buffer[8];
    // The filler shows which places were written. With count 5, _snwprintf stores "12345" and
    // returns 5 without a terminator, while swprintf keeps one place for it, stores "1234" and
    // returns -1.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(c.write(buffer, c.count, u"%d", 12345), c.result) << c.name;
    EXPECT_EQ(std::u16string(buffer, 8), c.buffer) << c.name;
  }
  // Measuring needs both a null buffer and count 0; null with a nonzero count throws instead.
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%d", 12345), 5) << "a null buffer with count 0 measures";
  EXPECT_THROW(_snwprintf(nullptr, 4, u"%d", 1), std::invalid_argument);
}
