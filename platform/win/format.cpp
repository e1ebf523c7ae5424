/*
 * Expands a format of either character width into a string in memory; the counted calls then copy
 * that into the caller's buffer. formatList copies the argument list and runs one Formatter, whose
 * convert parses a specifier into a Spec, reads its arguments in order and has the value's pieces
 * padded by field onto out_. Arguments come off the list by type, so length and conversion must be
 * settled before the value is read. Bad format text throws before a caller's buffer is touched.
 */
#include "platform/win/format.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "platform/win/codepage.h"

namespace {

// Faults
[[noreturn]] void throwInvalidSpecifier(std::size_t offset) {
  throw std::invalid_argument("invalid format specifier at offset " + std::to_string(offset));
}
[[noreturn]] void throwPercentN() { throw std::invalid_argument("%n is not supported"); }
[[noreturn]] void throwNullFormat() { throw std::invalid_argument("format is null"); }
[[noreturn]] void throwNullBuffer(std::size_t count) {
  throw std::invalid_argument("buffer is null but count is " + std::to_string(count));
}
[[noreturn]] void throwTooLong() { throw std::length_error("formatted text exceeds 2147483647 units"); }

// The other width's text through the ANSI code page.
int checkedLength(std::size_t length) {
  if (length > INT_MAX) throwTooLong();
  return static_cast<int>(length);
}
void convertInto(std::u16string& target, const char* text, std::size_t length) {
  checkedLength(length);
  target = win::toUtf16({text, length}, CP_ACP);
}
void convertInto(std::string& target, const WCHAR* text, std::size_t length) {
  checkedLength(length);
  target = win::fromUtf16({text, length}, CP_ACP);
}

// Specifiers
enum Flag : unsigned { kLeft = 1, kPlus = 2, kSpace = 4, kAlternate = 8, kZero = 16 };
enum class Length { kNone, kHH, kH, kL, kLL, kJ, kZ, kT, kI, kI32, kI64, kLongDouble, kW };

// "%-8.3ls" becomes kLeft, width 8, precision 3, kL and 's'. Precision -1 differs from 0: "%.0d"
// of 0 prints no digits, "%d" prints "0".
struct Spec {
  std::size_t offset = 0;  // of the '%', for the fault text
  unsigned flags = 0;
  std::size_t width = 0;
  int precision = -1;  // none
  Length length = Length::kNone;
  char conversion = 0;
};

unsigned flagOf(unsigned c) {
  switch (c) {
    case '-': return kLeft;
    case '+': return kPlus;
    case ' ': return kSpace;
    case '#': return kAlternate;
    case '0': return kZero;
    default: return 0;
  }
}

// Bytes an integer conversion reads; 0 for a length integers cannot take.
// "l" is 32-bit: long is 32-bit on Windows.
int integerSize(Length length) {
  switch (length) {
    case Length::kHH: return 1;
    case Length::kH: return 2;
    case Length::kNone: case Length::kL: case Length::kI32: return 4;
    case Length::kLL: case Length::kJ: case Length::kZ: case Length::kT: case Length::kI: case Length::kI64:
      return 8;
    default: return 0;
  }
}

// The runtime's (UCRT) names for what is not finite: the sign is printed
// apart; "nan(ind)" is the indeterminate NaN (sign set, only the quiet bit).
std::string_view nonFiniteText(std::uint64_t bits, bool upper) {
  // Bit 51, the top mantissa bit, marks a quiet NaN. The indeterminate NaN is quiet too, so it
  // must be matched before the plain quiet case.
  constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t kQuiet = std::uint64_t{1} << 51;
  std::uint64_t mantissa = bits & kMantissa;
  if (mantissa == 0) return upper ? "INF" : "inf";
  if ((bits >> 63) && mantissa == kQuiet) return upper ? "NAN(IND)" : "nan(ind)";
  if (mantissa & kQuiet) return upper ? "NAN" : "nan";
  return upper ? "NAN(SNAN)" : "nan(snan)";
}

// A copy of the caller's list, which stays unread.
class ArgList {
 public:
  explicit ArgList(va_list source) { va_copy(list_, source); }
  ~ArgList() { va_end(list_); }
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;
  // Moves the list on by one argument. T must be a type after default promotion, as a float
  // arrives as a double; a T of another size is undefined behaviour.
  template <typename T>
  T next() { return va_arg(list_, T); }

 private:
  va_list list_;
};

// Ends, on every way out, a list that the calling function started.
struct ListEnd {
  // Held by reference, so the list must outlive this object. The variadic functions declare it
  // right after va_start, and a throw from the formatting still reaches va_end.
  va_list& list;
  ~ListEnd() { va_end(list); }
};

template <typename Char>
class Formatter {
 public:
  Formatter(const Char* format, ArgList& args) : format_(format), args_(args), number_(64, '\0') {}

  std::basic_string<Char> run() {
    for (const Char* p = format_; *p;) {
      const Char* literal = p;
      while (*p && *p != '%') ++p;
      out_.append(literal, p);
      if (*p) p = convert(p);
    }
    return std::move(out_);
  }

 private:
  static constexpr bool kWide = std::is_same_v<Char, WCHAR>;

  // Parse
  int number(const Char*& p, std::size_t offset) {
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      int digit = *p - '0';
      // Tests before multiplying, so the int cannot overflow: at 214748364 a digit 7 passes, since
      // (2147483647 - 7) / 10 is 214748364, and a digit 8 throws, since its limit is 214748363.
      if (value > (INT_MAX - digit) / 10) throwInvalidSpecifier(offset);
      value = value * 10 + digit;
    }
    return value;
  }

  Length length(const Char*& p) {
    switch (*p) {
      case 'h': return *++p == 'h' ? (++p, Length::kHH) : Length::kH;
      case 'l': return *++p == 'l' ? (++p, Length::kLL) : Length::kL;
      case 'L': return ++p, Length::kLongDouble;
      case 'j': return ++p, Length::kJ;
      case 'z': return ++p, Length::kZ;
      case 't': return ++p, Length::kT;
      case 'w': return ++p, Length::kW;
      case 'I':
        ++p;
        if (p[0] == '3' && p[1] == '2') return p += 2, Length::kI32;
        if (p[0] == '6' && p[1] == '4') return p += 2, Length::kI64;
        return Length::kI;
      default: return Length::kNone;
    }
  }

  // p is at the '%'; returns the position after the conversion.
  const Char* convert(const Char* p) {
    Spec spec;
    spec.offset = static_cast<std::size_t>(p - format_);
    ++p;
    while (unsigned flag = flagOf(*p)) spec.flags |= flag, ++p;
    if (*p == '*') {
      int width = args_.template next<int>();
      // A negative width argument means left alignment with its absolute value. Negating as
      // unsigned keeps the lowest int defined: -2147483648 gives width 2147483648.
      if (width < 0) spec.flags |= kLeft;
      spec.width = width < 0 ? 0u - static_cast<unsigned>(width) : static_cast<unsigned>(width);
      ++p;
    } else {
      spec.width = static_cast<std::size_t>(number(p, spec.offset));
    }
    if (*p == '.') {
      if (*++p == '*') {
        int precision = args_.template next<int>();
        // A negative precision argument counts as none given, so "%.*f" with -1 prints six
        // decimals.
        spec.precision = precision < 0 ? -1 : precision;
        ++p;
      } else {
        spec.precision = number(p, spec.offset);
      }
    }
    spec.length = length(p);
    // Rejects a format that ends inside a specifier, and units above 0x7F before the cast to char:
    // U+0164 would otherwise shrink to 0x64 and pass for 'd'.
    if (*p == 0 || static_cast<std::make_unsigned_t<Char>>(*p) > 0x7F) throwInvalidSpecifier(spec.offset);
    spec.conversion = static_cast<char>(*p);

    switch (spec.conversion) {
      case 'd': case 'i': integer(spec, 10, true); break;
      case 'u': integer(spec, 10, false); break;
      case 'o': integer(spec, 8, false); break;
      case 'x': case 'X': integer(spec, 16, false); break;
      case 'p':
        // Two digits for each byte of the pointer. A set precision also makes integerField drop
        // the '0' flag, so a wider field pads with spaces.
        spec.precision = 2 * sizeof(void*);
        integerField(spec, reinterpret_cast<std::uintptr_t>(args_.template next<void*>()), 16, false, false);
        break;
      case 'c': case 'C': character(spec); break;
      case 's': case 'S': takesWide(spec) ? text<WCHAR>(spec) : text<char>(spec); break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': floating(spec); break;
      case 'n': throwPercentN();
      // Flags, width and precision have no effect here, though a '*' among them has already used
      // up an argument.
      case '%': out_.push_back('%'); break;
      default: throwInvalidSpecifier(spec.offset);
    }
    return p + 1;
  }

  // Emit: padding, prefix (sign, "0x"), zeros from the '0' flag, body. The
  // runtime pads every conversion with zeros under '0', text included.
  template <typename WriteBody>
  void field(unsigned flags, std::size_t width, std::string_view prefix, std::size_t bodyLength,
             WriteBody&& writeBody) {
    // The width is a minimum and does not cut. "%05d" of -42 has 3 units used and 2 of padding,
    // which go after the sign: "-0042". kLeft overrides kZero.
    std::size_t used = prefix.size() + bodyLength;
    std::size_t padding = width > used ? width - used : 0;
    if (!(flags & (kLeft | kZero))) out_.append(padding, ' ');
    appendAscii(prefix);
    if ((flags & kZero) && !(flags & kLeft)) out_.append(padding, '0');
    writeBody();
    if (flags & kLeft) out_.append(padding, ' ');
  }

  void appendAscii(std::string_view text) { out_.append(text.begin(), text.end()); }

  // Integers
  void integer(const Spec& spec, unsigned base, bool isSigned) {
    int size = integerSize(spec.length);
    // Must come before the read, as no argument size is known for such a length.
    if (size == 0) throwInvalidSpecifier(spec.offset);
    std::uint64_t value = size == 8 ? args_.template next<unsigned long long>() : args_.template next<unsigned>();
    int unused = 64 - 8 * size;
    // Shifting up and back down drops the bits above the argument's size; the signed form copies
    // the sign bit on the way. "%hhd" of 200 shifts by 56 and becomes -56, "%hhu" of 456 becomes
    // 200.
    value = isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(value << unused) >> unused)
                     : value << unused >> unused;
    bool negative = isSigned && static_cast<std::int64_t>(value) < 0;
    // Negates as unsigned, so the lowest 64-bit value has a magnitude too, 2 to the power 63.
    integerField(spec, negative ? 0 - value : value, base, isSigned, negative);
  }

  void integerField(const Spec& spec, std::uint64_t magnitude, unsigned base, bool isSigned, bool negative) {
    bool upper = spec.conversion == 'X' || spec.conversion == 'p';
    const char* hexits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[22];  // 64 bits in octal
    char* end = buffer + sizeof buffer;
    char* first = end;
    // Fills the buffer from its end, lowest digit first. Zero yields no digits at all; its "0"
    // comes from the default precision of 1 below.
    for (std::uint64_t v = magnitude; v != 0; v /= base) *--first = hexits[v % base];
    std::size_t count = static_cast<std::size_t>(end - first);

    unsigned flags = spec.flags;
    std::size_t precision = 1;
    if (spec.precision >= 0) {
      precision = static_cast<std::size_t>(spec.precision);
      // An explicit precision switches the '0' flag off: "%08.3d" of 5 gives five spaces and
      // "005".
      flags &= ~kZero;
    }
    std::size_t zeros = precision > count ? precision - count : 0;
    // The alternate octal form needs a leading 0, and precision zeros already supply one: "%#o" of
    // 8 is "010", "%#.4o" of 8 is "0010".
    if (base == 8 && (flags & kAlternate) && zeros == 0) zeros = 1;

    char prefix[2];
    std::size_t prefixLength = 0;
    if (isSigned && (negative || (flags & (kPlus | kSpace))))
      prefix[prefixLength++] = negative ? '-' : (flags & kPlus) ? '+' : ' ';
    if (base == 16 && (flags & kAlternate) && magnitude != 0) {
      prefix[prefixLength++] = '0';
      prefix[prefixLength++] = upper ? 'X' : 'x';
    }
    field(flags, spec.width, {prefix, prefixLength}, zeros + count, [&] {
      out_.append(zeros, '0');
      appendAscii({first, count});
    });
  }

  // Text
  bool takesWide(const Spec& spec) const {
    // An explicit length decides first. Otherwise lower case follows the format's own width and
    // upper case takes the other: in a narrow format 'S' gives false == false, so wide.
    if (spec.length == Length::kH) return false;
    if (spec.length == Length::kL || spec.length == Length::kW) return true;
    bool naturalWidth = spec.conversion == 'c' || spec.conversion == 's';
    return naturalWidth == kWide;
  }

  void character(const Spec& spec) {
    // Characters arrive promoted to int size. The length passed on is fixed at 1, so a zero
    // character does not count as the end of a text.
    unsigned value = args_.template next<unsigned>();
    if (takesWide(spec)) {
      WCHAR c = static_cast<WCHAR>(value);
      textField(spec, &c, 1);
    } else {
      char c = static_cast<char>(value);
      textField(spec, &c, 1);
    }
  }

  template <typename T>
  void text(const Spec& spec) {
    static constexpr T kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    const T* s = args_.template next<const T*>();
    if (!s) s = kNull;
    // The precision bounds the read: the text need not be terminated.
    std::size_t limit = spec.precision < 0 ? SIZE_MAX : static_cast<std::size_t>(spec.precision);
    // The limit is tested before the unit, so "%.3s" does not read a fourth unit; a null argument
    // under it prints "(nu".
    std::size_t length = 0;
    while (length < limit && s[length]) ++length;
    textField(spec, s, length);
  }

  template <typename T>
  void textField(const Spec& spec, const T* s, std::size_t length) {
    if constexpr (std::is_same_v<T, Char>) {
      field(spec.flags, spec.width, {}, length, [&] { out_.append(s, length); });
    } else {
      // Converts first, since the padding depends on the converted size: a character may take
      // several units in the other width.
      convertInto(converted_, s, length);
      field(spec.flags, spec.width, {}, converted_.size(), [&] { out_.append(converted_); });
    }
  }

  // Floating point: the C library gives the correctly rounded digits; the
  // runtime's exponent has at least three digits and "%a" shows 13 hexits
  // unless a precision is given.
  void floating(const Spec& spec) {
    // Under 'L' the list holds a long double and must be read as one; it is then narrowed, because
    // the sign and NaN tests work on 64 bits.
    double value = spec.length == Length::kLongDouble ? static_cast<double>(args_.template next<long double>())
                                                      : args_.template next<double>();
    char conversion = spec.conversion;
    bool upper = conversion >= 'A' && conversion <= 'Z';
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    char prefix[3];
    std::size_t prefixLength = 0;
    // Takes the sign from the top bit, not from a comparison, so -0.0 under "%f" prints
    // "-0.000000".
    if ((bits >> 63) || (spec.flags & (kPlus | kSpace)))
      prefix[prefixLength++] = (bits >> 63) ? '-' : (spec.flags & kPlus) ? '+' : ' ';

    if (!std::isfinite(value)) {
      std::string_view name = nonFiniteText(bits, upper);
      // Names are not padded with zeros: "%06f" of infinity gives three spaces and "inf".
      field(spec.flags & ~kZero, spec.width, {prefix, prefixLength}, name.size(), [&] { appendAscii(name); });
      return;
    }
    bool hex = conversion == 'a' || conversion == 'A';
    int precision = spec.precision >= 0 ? spec.precision : hex ? 13 : 6;
    std::string_view digits = printDouble(conversion, spec.flags & kAlternate, precision, std::fabs(value));
    if (hex) {  // "0x" goes before the zeros of the '0' flag
      prefix[prefixLength++] = digits[0];
      prefix[prefixLength++] = digits[1];
      digits.remove_prefix(2);
    }
    std::size_t exponent = hex ? std::string_view::npos : digits.find_first_of("eE");
    std::size_t extra = 0;
    if (exponent != std::string_view::npos) {
      // 1e20 under "%e" comes as "1.000000e+20": size 12, 'e' at 8, so two exponent digits, extra
      // 1 and an ending of "e+020". Counting extra in the body length keeps the padding right.
      std::size_t exponentDigits = digits.size() - exponent - 2;  // after 'e' and its sign
      extra = exponentDigits < 3 ? 3 - exponentDigits : 0;
    }
    field(spec.flags, spec.width, {prefix, prefixLength}, digits.size() + extra, [&] {
      if (extra == 0) return appendAscii(digits);
      appendAscii(digits.substr(0, exponent + 2));
      out_.append(extra, '0');
      appendAscii(digits.substr(exponent + 2));
    });
  }

  // REQUIRES: value is finite and not negative.
  std::string_view printDouble(char conversion, bool alternate, int precision, double value) {
    char form[6] = {'%'};
    int i = 1;
    if (alternate) form[i++] = '#';
    form[i++] = '.';
    form[i++] = '*';
    form[i] = conversion;
    for (;;) {
      // snprintf returns the full length even when it cuts the text, so the buffer can grow to
      // fit: 1e300 under "%f" needs 308 characters and resizes it to 309. The returned view points
      // into number_ and holds until the next call.
      int length = std::snprintf(number_.data(), number_.size(), form, precision, value);
      if (length < 0) throwTooLong();
      if (static_cast<std::size_t>(length) < number_.size()) return {number_.data(), static_cast<std::size_t>(length)};
      number_.resize(static_cast<std::size_t>(length) + 1);
    }
  }

  const Char* format_;
  ArgList& args_;
  std::basic_string<Char> out_;
  std::basic_string<Char> converted_;  // a text argument of the other width
  std::string number_;                 // the C library's digits of a double
};

template <typename Char>
std::basic_string<Char> formatList(const Char* format, va_list args) {
  if (!format) throwNullFormat();
  ArgList list(args);
  return Formatter<Char>(format, list).run();
}

// Gives -1 for a text too long to count in an int.
int countOf(std::size_t length) { return length > INT_MAX ? -1 : static_cast<int>(length); }

}  // namespace

namespace win {

std::u16string vformat(const WCHAR* format, va_list args) { return formatList(format, args); }
std::string vformat(const char* format, va_list args) { return formatList(format, args); }

std::u16string format(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  ListEnd end{args};
  return vformat(format, args);
}

std::string format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ListEnd end{args};
  return vformat(format, args);
}

}  // namespace win

int _vscwprintf(const WCHAR* format, va_list args) { return countOf(win::vformat(format, args).size()); }
int _vscprintf(const char* format, va_list args) { return countOf(win::vformat(format, args).size()); }

int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  std::u16string text = win::vformat(format, args);
  if (!buffer) {
    if (count != 0) throwNullBuffer(count);
    return countOf(text.size());
  }
  // copy stops at count. For "abc", count 4 adds a terminator and returns 3, count 3 returns 3
  // without one, count 2 writes "ab" and returns -1.
  text.copy(buffer, count);
  if (text.size() < count) buffer[text.size()] = 0;
  return text.size() <= count ? countOf(text.size()) : -1;
}

int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  ListEnd end{args};
  return _vsnwprintf(buffer, count, format, args);
}

int vswprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  // A null buffer with count 0 passes, but the result is then -1 and not the length; _vscwprintf
  // measures.
  if (!buffer && count != 0) throwNullBuffer(count);
  std::u16string text = win::vformat(format, args);
  // Strictly below, to leave room for the terminator: "abc" needs count 4. With count 3 the buffer
  // gets "ab" and a terminator.
  if (text.size() < count) {
    buffer[text.copy(buffer, count)] = 0;
    return countOf(text.size());
  }
  if (count > 0) buffer[text.copy(buffer, count - 1)] = 0;
  return -1;
}

int swprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  ListEnd end{args};
  return vswprintf(buffer, count, format, args);
}
