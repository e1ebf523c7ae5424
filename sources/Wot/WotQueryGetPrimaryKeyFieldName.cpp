/*
 * Walks the workspace's relationship classes until one has the queried table as its origin, and
 * takes that class's origin key as the answer. The search runs inside runOnConnection and writes
 * to a local text; the result is completed only afterwards, from that text and the outcome, so a
 * search that fails still completes it.
 */
#include "sources/Wot/WotQueryGetPrimaryKeyFieldName.h"

#include "core/conversions.h"
#include "core/exception.h"
#include "platform/win/com_wrappers.h"
#include "sources/Wot/WotUtilityClasses.h"

namespace wot_connection {

CWotQueryGetPrimaryKeyFieldName::CWotQueryGetPrimaryKeyFieldName(CWotConnection& connection, bool async)
    : QueryTableImpl(gpzef::RefPtr<CWotStringResult>(new CWotStringResult, gpzef::adoptRef), async),
      CWotConnectionHelper(connection) {}

void CWotQueryGetPrimaryKeyFieldName::execute() {
  gpzef::RefPtr<CWotStringResult> string(result());
  decore::str_t fieldName;
  gpzef::QueryOutcome outcome = runOnConnection([&] {
    findPrimaryKey(fieldName);
    return gpzef::QueryOutcome{};
  });
  completeString(*string, fieldName, outcome);
}

void CWotQueryGetPrimaryKeyFieldName::findPrimaryKey(decore::str_t& fieldName) {
  win::ComPtr<host::IWorkspace> workspace = win::queryInterface<host::IWorkspace>(connection().getWorkspace());
  win::ComPtr<host::IHostDatasetEnum> relationships;
  win::checkCall(win::require(workspace)->get_Datasets(host::kRelationshipClassType, relationships.put()));
  if (!relationships) {
    decore::src_location_t(u"sources\\Wot\\WotQueryGetPrimaryKeyFieldName", __LINE__)
        .raise(u"Couldn't get workspace datasets");
  }
  // Next goes on from wherever the enumerator stands, so the walk is first put back to the start.
  win::checkCall(relationships->Reset());
  for (;;) {
    win::ComPtr<host::IHostDataset> next;
    win::checkCall(relationships->Next(next.put()));
    // The list ends with a null dataset. The call's own status is checked before this, so a failed
    // Next is not mistaken for the end.
    if (!next) return;
    win::ComPtr<host::IHostRelationshipClass> relationship = win::queryInterface<host::IHostRelationshipClass>(next);
    win::ComPtr<IUnknown> origin;
    win::checkCall(win::require(relationship)->get_OriginClass(origin.put()));
    win::ComPtr<host::IHostDataset> originDataset = win::queryInterface<host::IHostDataset>(origin);
    decore::str_t originName =
        utils::bstrtToString(win::getText([&](BSTR* name) { return win::require(originDataset)->get_Name(name); }));
    // The comparison regards case: asked for "roads", an origin named "Roads" is passed over and
    // the walk goes on.
    if (originName.equals(tableName(), true)) {
      fieldName =
          utils::bstrtToString(win::getText([&](BSTR* key) { return relationship->get_OriginPrimaryKey(key); }));
      return;
    }
  }
}

}  // namespace wot_connection
