/*
 * Words the errors of block reading: the block_text functions return a message for the caller to
 * use, while the block_fault functions raise theirs at once and do not return normally.
 */
#include "sources/Wot/WotBlockFaults.h"

#include "core/exception.h"
#include "dataconn/query_execution.h"
#include "platform/win/format.h"

namespace wot_connection {

namespace {
constexpr const WCHAR* kSource = u"sources\\Wot\\WotBlockFaults";
}  // namespace

namespace block_text {

// The host's own description wins; only when it is empty does the general text for the error stand
// in.
decore::str_t hostErrorText(const _com_error& error) {
  _bstr_t description = error.Description();
  if (description.length() > 0) return decore::str_t(static_cast<const WCHAR*>(description));
  return gpzef::comErrorText(error);
}

// For column A of type 9 the text reads "Can't read column A: its field type 9 has no value
// reader".
decore::str_t unreadableColumn(const decore::str_t& column, int type) {
  return decore::str_t(
      win::format(u"Can't read column %s: its field type %d has no value reader", column.c_str(), type).c_str());
}

}  // namespace block_text

namespace block_fault {

void tableNameMissing() {
  decore::src_location_t(kSource, __LINE__).raise(u"Table name must be set before setBlock call");
}

// The counts are cast because %d takes a signed int. With 3 rows where 5 were expected, the text
// ends in "(3 row(s) has got instead of 5)".
void blockingFileInappropriate(std::uint32_t rows, std::uint32_t expected) {
  decore::src_location_t(kSource, __LINE__)
      .raise(decore::str_t(win::format(u"Blocking file is probably inappropriate (%d row(s) has got instead of %d)",
                                       static_cast<int>(rows), static_cast<int>(expected))
                               .c_str()));
}

void noBlockNames() {
  decore::src_location_t(kSource, __LINE__).raise(u"Records are to be moved, but no block names are given");
}

void noBlockNamer() { decore::src_location_t(kSource, __LINE__).raise(u"No block namer is set"); }

}  // namespace block_fault

}  // namespace wot_connection
