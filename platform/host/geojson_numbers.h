// Numbers that are valid JSON but that the parser refuses: integers beyond
// 64 bits and numbers beyond a double's range. A feature holding one is
// rewritten before it is parsed:
//   {"properties":{"n":18446744073709551616}}  ->  {"properties":{"n":"18446744073709551616"}}
// A property's value or the feature's "id" becomes the text of its digits,
// with its name noted so that the schema still reads it as a number; any
// other such number (a coordinate) becomes the nearest double, and one
// beyond a double's range is refused there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/geojson_errors.h"

namespace host {

struct BigNumbers {
  std::string text;  // the rewritten feature, followed by the parser's padding
  std::size_t size = 0;  // of the feature in text
  std::vector<std::string> properties;  // raw names (as written, quotes left out)
  bool id = false;

  bool holds(std::string_view property) const;
};

// Fills out when the feature holds such a number; false when it holds none.
bool rewriteBigNumbers(std::string_view feature, const InputPlace& place, BigNumbers& out);

// Whether a double holds the integer of these digits exactly (10^22 it
// does); false for a number beyond a double's range.
bool isExactDouble(std::string_view number);

}  // namespace host
