#include "platform/win/scan.h"

#include <cstdarg>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {
int hexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool isBlank(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

[[noreturn]] void throwUnsupported(std::size_t offset) {
  throw std::invalid_argument("unsupported scan specifier at offset " + std::to_string(offset));
}

enum class Outcome { kStored, kNoMatch, kEndOfInput };

Outcome scanHex(const WCHAR* input, std::size_t& position, int width, std::uint32_t& value) {
  while (isBlank(input[position])) ++position;
  if (!input[position]) return Outcome::kEndOfInput;
  int used = 0;
  bool digits = false;
  bool negative = false;
  if (input[position] == u'+' || input[position] == u'-') {
    negative = input[position] == u'-';
    ++position;
    ++used;
  }
  if (used + 2 <= width && input[position] == u'0' && (input[position + 1] == u'x' || input[position + 1] == u'X')) {
    position += 2;
    used += 2;
    digits = true;
  }
  value = 0;
  for (int d; used < width && (d = hexDigit(input[position])) >= 0; ++used, ++position) {
    value = value << 4 | static_cast<std::uint32_t>(d);
    digits = true;
  }
  if (negative) value = 0u - value;
  return digits ? Outcome::kStored : Outcome::kNoMatch;
}
}  // namespace

int swscanf(const WCHAR* input, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int stored = 0;
  bool converted = false;  // whether any conversion was tried on input
  std::size_t position = 0;
  for (std::size_t f = 0; format[f]; ++f) {
    if (isBlank(format[f])) {
      while (isBlank(input[position])) ++position;
      continue;
    }
    if (format[f] != u'%' || format[f + 1] == u'%') {
      if (format[f] == u'%') ++f;
      if (input[position] != format[f]) {
        if (!input[position] && !converted) stored = -1;
        break;
      }
      ++position;
      continue;
    }
    std::size_t start = f++;
    int width = 0;
    while (format[f] >= u'0' && format[f] <= u'9') width = width * 10 + (format[f++] - u'0');
    bool shortField = false;
    if (format[f] == u'h' || format[f] == u'l') shortField = format[f++] == u'h';
    if (format[f] == u'n') {
      if (width || shortField) throwUnsupported(start);
      *va_arg(args, int*) = static_cast<int>(position);
      continue;
    }
    if (format[f] != u'x') throwUnsupported(start);
    std::uint32_t value;
    Outcome outcome = scanHex(input, position, width ? width : INT32_MAX, value);
    if (outcome == Outcome::kEndOfInput) {
      if (!converted) stored = -1;
      break;
    }
    converted = true;
    if (outcome == Outcome::kNoMatch) break;
    if (shortField) {
      *va_arg(args, unsigned short*) = static_cast<unsigned short>(value);
    } else {
      *va_arg(args, std::uint32_t*) = value;
    }
    ++stored;
  }
  va_end(args);
  return stored;
}
