/*
 * Turns bytes into base64 digits and back by way of 24-bit groups: three bytes of eight bits are
 * four digits of six. Encoding appends to the caller's string, while decoding replaces the
 * contents of the caller's vector.
 */
#include "platform/host/base64_text.h"

namespace host {

namespace {
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

void appendBase64(std::string& out, const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; i += 3) {
    // Missing bytes count as zero: the single byte 77 gives digits 19 and 16, "TQ==".
    std::uint32_t group = bytes[i] << 16 | (i + 1 < size ? bytes[i + 1] << 8 : 0) | (i + 2 < size ? bytes[i + 2] : 0);
    out += kDigits[group >> 18];
    out += kDigits[group >> 12 & 63];
    out += i + 1 < size ? kDigits[group >> 6 & 63] : '=';
    out += i + 2 < size ? kDigits[group & 63] : '=';
  }
}

// A refused text may leave the bytes decoded before the bad character in the vector.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (text.size() % 4 == 0 && !text.empty()) {
    // Padding is taken off only at a length divisible by four; any other "=" fails in digitValue.
    std::size_t padding = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
    text.remove_suffix(padding);
  }
  // One digit left over holds six bits, too few for a byte.
  if (text.size() % 4 == 1) return false;
  std::uint32_t group = 0;
  int held = 0;
  for (char c : text) {
    int value = digitValue(c);
    if (value < 0) return false;
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++held == 4) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      held = 0;
    }
  }
  // "TQ" is 19 * 64 + 16 = 1232, and 1232 >> 4 is 77 again.
  if (held == 2) bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  if (held == 3) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return true;
}

}  // namespace host
