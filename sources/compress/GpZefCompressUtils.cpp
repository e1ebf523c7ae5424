/*
 * Turns the texts of null values and fill characters into numbers and characters. The integer and
 * double readers try the hexadecimal form through hexToBytes first and fall back to a decimal
 * reading that must use up the whole text. getStrNull handles quoted text itself and leaves other
 * text to getIntNull. Text that fits no form ends in throwBadNull, which puts it into the message.
 */
#include "sources/compress/GpZefCompressUtils.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "core/exception.h"

namespace gpzefcompress {

namespace {

[[noreturn]] void throwBadNull(const char16_t* format, const decore::str_t& text) {
  decore::str_t message;
  message.format(format, text.c_str());
  decore::src_location_t(u"sources\\compress\\GpZefCompressUtils", __LINE__).raise(message);
}

// Knows capital letters only, so the caller has to raise the text to upper case first.
int hexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The narrow text after leading blanks, a "+" dropped for from_chars.
std::string numberText(const decore::str_t& text) {
  std::string narrow = text.toMultiByte();
  std::size_t start = 0;
  while (start < narrow.size() && isBlank(narrow[start])) ++start;
  // from_chars accepts "-" but not "+". In "+-5" the plus is kept, so the text fails instead of
  // being read as -5.
  if (start < narrow.size() && narrow[start] == '+' && start + 1 < narrow.size() && narrow[start + 1] != '-') ++start;
  return narrow.substr(start);
}

template <typename T>
bool readWhole(const std::string& text, T& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters, as in "12x"; the error test refuses values out of
  // range.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool hexToBytes(const decore::str_t& text, void* buffer, std::size_t size, bool leastFirst) {
  decore::str_t upper(text);
  upper.makeUpper();
  // Passing this test also proves a length of at least 2, without which the subtraction below
  // would wrap.
  if (upper.left(2) != u"0X") return false;
  const WCHAR* digits = upper.c_str() + 2;
  std::size_t count = upper.length() - 2;
  for (std::size_t i = 0; i < count; ++i) {
    if (hexDigit(digits[i]) < 0) return false;
  }
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::memset(bytes, 0, size);
  std::size_t end = count;
  // Pairs are taken from the end, and an odd first digit gets a high half of 0: "0x123" into two
  // bytes gives 23 01 with leastFirst, else 01 23.
  for (std::size_t filled = 0; filled < size && end > 0; ++filled) {
    int low = hexDigit(digits[--end]);
    int high = end > 0 ? hexDigit(digits[--end]) : 0;
    bytes[leastFirst ? filled : size - 1 - filled] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

bool parseHex32(const decore::str_t& text, std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (!hexToBytes(text, bytes, sizeof bytes, true)) return false;
  std::memcpy(&value, bytes, sizeof bytes);  // the machine is little-endian (Compressor/zeftypes.h)
  return true;
}

bool parseHex64(const decore::str_t& text, std::uint64_t& value) {
  std::uint8_t bytes[8];
  if (!hexToBytes(text, bytes, sizeof bytes, true)) return false;
  std::memcpy(&value, bytes, sizeof bytes);
  return true;
}

std::int32_t getIntNull(const decore::str_t& text) {
  std::uint32_t bits = 0;
  // The bits are taken as they are: "0xFFFFFFFF" is -1, while decimal "4294967295" is out of range
  // and throws.
  if (parseHex32(text, bits)) return static_cast<std::int32_t>(bits);
  std::int32_t value = 0;
  if (!readWhole(numberText(text), value)) {
    throwBadNull(u"getIntNull failed :: null value [%s] is not a hex or int number", text);
  }
  return value;
}

double getDoubleNull(const decore::str_t& text) {
  std::uint64_t bits = 0;
  // The digits are the bit pattern, not a number to convert: "0x3FF0000000000000" is 1.0.
  if (parseHex64(text, bits)) return std::bit_cast<double>(bits);
  double value = 0;
  // from_chars also reads the word "inf", which the second test refuses.
  if (!readWhole(numberText(text), value) || std::isinf(value)) {
    throwBadNull(u"getDoubleNull failed :: null value [%s] is not a hex or float number", text);
  }
  return value;
}

WCHAR getStrNull(const decore::str_t& text) {
  decore::str_t trimmed(text);
  trimmed.trimLeft();
  if (trimmed.isEmpty()) return 1;
  if (trimmed[0] != u'"') return static_cast<WCHAR>(getIntNull(text) & 0xFFFF);
  decore::str_t quoted = trimmed.mid(1);
  // Searching from the end lets the text hold quotes itself: three quotes in a row give the quote
  // character.
  int close = quoted.rfind(u'"');
  if (close < 0) throwBadNull(u"getStrNull failed :: null value [%s] is not a valid string", text);
  return close == 0 ? WCHAR(0) : quoted[0];
}

bool isBigEndian() {
  // The high byte is the one that is not 0, so finding it first in memory means big-endian.
  const std::uint16_t probe = 0xFF00;
  std::uint8_t first = 0;
  std::memcpy(&first, &probe, 1);
  return first != 0;
}

}  // namespace gpzefcompress
