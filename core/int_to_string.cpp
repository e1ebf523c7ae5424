/*
 * Formats the number through str_t's own printf-style format.
 */
#include "core/int_to_string.h"

namespace gpzef {
decore::str_t intToString(const int& value) {
  decore::str_t text;
  text.format(u"%d", value);
  return text;
}
}  // namespace gpzef
