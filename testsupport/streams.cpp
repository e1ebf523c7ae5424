/*
 * Converts bytes to spaced hex text and back; tokens are split at white space, and one that does
 * not start as a hex number makes stoul throw.
 */
#include "testsupport/streams.h"

#include <cstdio>
#include <sstream>

namespace testsupport {

Bytes hex(const char* text) {
  Bytes bytes;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

std::string toHex(const Bytes& bytes) {
  std::string text;
  char part[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(part, sizeof part, "%s%02X", text.empty() ? "" : " ", b);
    text += part;
  }
  return text;
}

}  // namespace testsupport
