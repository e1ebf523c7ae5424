/*
 * Opens the table, takes its spatial reference and has the host write it out as text. A table that
 * can't be opened comes back as a failed outcome, while a missing interface is raised; execute
 * completes the result after runOnConnection in either case.
 */
#include "sources/Wot/WotQuerySpatialRefImpl.h"

#include <string>

#include "core/exception.h"
#include "dataconn/result_codes.h"
#include "platform/win/com_wrappers.h"
#include "sources/Wot/WotUtilityClasses.h"

namespace wot_connection {

namespace {
constexpr const WCHAR* kSource = u"sources\\Wot\\WotQuerySpatialRefImpl";

// May return null when the dataset has no spatial reference; the caller has to test for it.
win::ComPtr<host::IHostSpatialReference> spatialReferenceOf(host::IGeoDataset& geo) {
  win::ComPtr<host::IHostSpatialReference> reference;
  win::checkCall(geo.get_SpatialReference(reference.put()));
  return reference;
}
}  // namespace

CWotQueryGetSpatialRefString::CWotQueryGetSpatialRefString(CWotConnection& connection, bool async)
    : QueryTableImpl(gpzef::RefPtr<CWotStringResult>(new CWotStringResult, gpzef::adoptRef), async),
      CWotConnectionHelper(connection) {}

void CWotQueryGetSpatialRefString::execute() {
  gpzef::RefPtr<CWotStringResult> string(result());
  decore::str_t text;
  gpzef::QueryOutcome outcome = runOnConnection([&] { return exportText(text); });
  completeString(*string, text, outcome);
}

gpzef::QueryOutcome CWotQueryGetSpatialRefString::exportText(decore::str_t& text) {
  win::ComPtr<host::IHostTable> table = openTable(tableName());
  if (!table) return {false, gpzef::result_code::kNotFound, u"Can't open table"};
  win::ComPtr<host::IGeoDataset> geo = win::queryInterface<host::IGeoDataset>(table);
  if (!geo) decore::src_location_t(kSource, __LINE__).raise(u"Couldn't get IGeoDataset");
  win::ComPtr<host::IHostSpatialReference> reference = spatialReferenceOf(*geo.get());
  win::ComPtr<host::IVornSpatialReference> exporter;
  if (reference) exporter = win::queryInterface<host::IVornSpatialReference>(reference);
  // One test covers both a missing reference and one that can't be exported. It stands before the
  // unknown-system test, so the empty text with success is given only to a reference that has the
  // export interface.
  if (!exporter) decore::src_location_t(kSource, __LINE__).raise(u"Couldn't get IVornSpatialReference");
  if (win::queryInterface<host::IHostUnknownCoordinateSystem>(spatialReferenceOf(*geo.get()))) return {};

  // The size is in bytes; a buffer of as many characters is more than
  // enough. Without a size there is no text to export.
  LONG size = 0;
  win::checkCall(exporter->get_ExportSize(&size));
  // This also keeps a negative size from turning into a huge unsigned length below.
  if (size <= 0) return {};
  // The extra character keeps a terminating zero behind the text: a size of 120 gives 121 zeroed
  // characters.
  std::u16string buffer(static_cast<std::size_t>(size) + 1, u'\0');
  win::checkCall(exporter->ExportText(size, buffer.data()));
  // Copies up to the first zero, so the unused rest of the buffer stays out of the text.
  text = buffer.c_str();
  return {};
}

}  // namespace wot_connection
