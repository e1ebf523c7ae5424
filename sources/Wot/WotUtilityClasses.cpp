/*
 * Maps host field types to field-type codes through a table indexed by the host type, and carries
 * a query's outcome over into a text result.
 */
#include "sources/Wot/WotUtilityClasses.h"

#include <iterator>

namespace wot_connection {

int mapHostFieldType(LONG hostType) {
  static constexpr int kCodes[] = {1, 2, 3, 4, 5, 7, 13, 8, 6, 9, 12, 14};
  if (hostType < 0 || hostType >= static_cast<LONG>(std::size(kCodes))) return -1;
  return kCodes[hostType];
}

void completeString(CWotStringResult& result, const decore::str_t& text, const gpzef::QueryOutcome& outcome) {
  result.value = outcome.ok ? text : decore::str_t();
  result.setError(outcome.ok, outcome.code, outcome.text);
}

}  // namespace wot_connection
