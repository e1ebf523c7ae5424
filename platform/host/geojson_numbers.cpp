/*
 * Scans the raw text of a feature for numbers the parser would refuse and builds a copy in which
 * they are replaced. rewriteBigNumbers walks the bytes once, with a stack of the open objects and
 * arrays that tells whose value a number is. parserReads picks the numbers to replace, and
 * memberName makes the noted names comparable with the parser's keys. isExactDouble judges digits
 * that were kept as text.
 */
#include "platform/host/geojson_numbers.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// What the parser reads: 64-bit integers and doubles within range.
bool parserReads(std::string_view number) {
  // 18446744073709551615 passes and 18446744073709551616 does not; 1e400 fails because it becomes
  // infinite.
  bool integer = number.find_first_of(".eE") == std::string_view::npos;
  if (integer) {
    std::int64_t signedValue;
    std::uint64_t unsignedValue;
    const char* end = number.data() + number.size();
    if (number.front() == '-') return std::from_chars(number.data(), end, signedValue).ec == std::errc();
    return std::from_chars(number.data(), end, unsignedValue).ec == std::errc();
  }
  return std::isfinite(std::strtod(std::string(number).c_str(), nullptr));
}

// The name of a member, unescaped as the parser would give it.
std::string memberName(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  simdjson::padded_string quoted("\"" + std::string(raw) + "\"");
  simdjson::dom::parser parser;
  std::string_view name;
  if (parser.parse(quoted).get_string().get(name)) return std::string(raw);
  return std::string(name);
}

}  // namespace

bool BigNumbers::holds(std::string_view property) const {
  return std::find(properties.begin(), properties.end(), property) != properties.end();
}

bool isExactDouble(std::string_view number) {
  std::string digits(number);
  // Prints the double back and compares the digits: 9007199254740993 comes back as
  // 9007199254740992, so it is not exact.
  double value = std::strtod(digits.c_str(), nullptr);
  if (!std::isfinite(value) || digits.find_first_of(".eE") != std::string::npos) return false;
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.0f", value);
  return number == exact;
}

bool rewriteBigNumbers(std::string_view feature, const InputPlace& place, BigNumbers& out) {
  struct Level {
    bool object;
    bool expectingName;
    std::string_view name;  // of the member whose value comes next
  };
  std::vector<Level> levels;
  out.properties.clear();
  out.id = false;
  out.text.clear();
  std::size_t copied = 0;
  bool found = false;
  for (std::size_t at = 0; at < feature.size(); ++at) {
    char c = feature[at];
    if (c == '"') {
      // Leaves at on the closing quote. An escape advances by two, so \" does not end the string.
      std::size_t start = ++at;
      while (at < feature.size() && feature[at] != '"') at += feature[at] == '\\' ? 2 : 1;
      // The flag tells a name from a text value; a comma in the object sets it again.
      if (!levels.empty() && levels.back().object && levels.back().expectingName) {
        levels.back().name = feature.substr(start, at - start);
        levels.back().expectingName = false;
      }
    } else if (c == '{' || c == '[') {
      levels.push_back({c == '{', c == '{', {}});
    } else if (c == '}' || c == ']') {
      if (!levels.empty()) levels.pop_back();
    } else if (c == ',') {
      if (!levels.empty() && levels.back().object) levels.back().expectingName = true;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t start = at;
      while (at + 1 < feature.size() && isNumberByte(feature[at + 1])) ++at;
      std::string_view number = feature.substr(start, at + 1 - start);
      if (parserReads(number)) continue;
      found = true;
      // Copies the stretch since the last replacement, including numbers that were left as they
      // are.
      out.text.append(feature.substr(copied, start - copied));
      copied = at + 1;
      bool id = levels.size() == 1 && levels[0].name == "id";
      // Depth two means a direct value of "properties"; numbers in arrays or objects below it do
      // not count.
      bool property = levels.size() == 2 && levels[0].name == "properties" && levels[1].object;
      if (id || property) {
        if (id) out.id = true;
        if (property) out.properties.push_back(memberName(levels[1].name));
        out.text += '"';
        out.text.append(number);
        out.text += '"';
        continue;
      }
      double value = std::strtod(std::string(number).c_str(), nullptr);
      if (!std::isfinite(value)) {
        // The message quotes at most 40 bytes, since a number may have any length.
        throwBadCoordinates(place, "the number " + std::string(number.substr(0, 40)) + " is beyond what a double holds");
      }
      char text[32];
      out.text.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
  }
  if (!found) return false;
  out.text.append(feature.substr(copied));
  // Taken before the padding is added, so that size covers the feature alone.
  out.size = out.text.size();
  out.text.append(simdjson::SIMDJSON_PADDING, '\0');
  return true;
}

}  // namespace host
