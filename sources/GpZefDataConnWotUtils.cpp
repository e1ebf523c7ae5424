/*
 * Runs single queries against a host table in the calling thread and hands back finished results,
 * turning failures into exceptions. openTableConnection comes first: the connection and table name
 * it returns are what the query functions take. The two describe functions share one template,
 * which executes through the connection and then waits for the description's completion event.
 * countRecords instead executes the query object itself and has checkResult judge the outcome.
 */
#include "sources/GpZefDataConnWotUtils.h"

#include <stdexcept>
#include <string>

#include "core/conversions.h"
#include "core/exception.h"
#include "dataconn/query_kinds.h"
#include "dataconn/result_check.h"
#include "dataconn/value_results.h"
#include "platform/win/com_wrappers.h"
#include "platform/win/synch.h"
#include "sources/Wot/WotConnectionManager.h"

namespace gpzef {

namespace {

constexpr const WCHAR* kSource = u"sources\\GpZefDataConnWotUtils";

// The kinds these wrappers run; the connection's table holds them too.
constexpr GUID QUERY_DESCRIBE_GEOMETRY = {0x0B73C6CF, 0xADAE, 0x4BB9, {0xB4, 0xBB, 0x4C, 0x52, 0xF7, 0x7E, 0x79, 0x84}};
constexpr GUID QUERY_DESCRIBE_RASTER = {0xB23EFCB0, 0xD4DB, 0x4C01, {0xA6, 0x0A, 0xA9, 0xBB, 0x6F, 0xC7, 0x74, 0x4E}};
constexpr GUID QUERY_COUNT_BLOCKRECORDS = {
    0x54913EDA, 0xAD78, 0x45EA, {0xB1, 0xBB, 0x48, 0x0F, 0x87, 0xBE, 0xEC, 0x01}};

// Being noreturn, it lets openTableConnection use each pointer right after its null test without
// an else branch.
[[noreturn]] void cannotConnect(const char* reason) {
  throw std::runtime_error(std::string("Cannot create connection. ") + reason);
}

// A synchronous query of the kind, as its kind interface.
template <class Kind>
RefPtr<Kind> newQuery(IConnection& connection, REFGUID kind, const char* name) {
  RefPtr<IQuery> query;
  connection.createQuery(query, kind, false);
  // The typed pointer comes out empty when the created object lacks the Kind interface, so a
  // mismatch between GUID and interface ends in the exception below, not in a call through null.
  RefPtr<Kind> typed(query);
  if (!typed) decore::src_location_t(kSource, __LINE__).raise(decore::str_t("Cannot create query ") + name);
  return typed;
}

template <class Kind, class Description>
RefPtr<Description> describe(IConnection& connection, const decore::str_t& tableName, REFGUID kind, const char* name) {
  RefPtr<Kind> query = newQuery<Kind>(connection, kind, name);
  query->setTableName(tableName);
  connection.execute(RefPtr<IQuery>(query.get()));
  RefPtr<Description> description(query->getResult());
  // The wait has no time limit. The success and completion flags are read only after the event is
  // signalled, since execute may return before the description is filled.
  if (description) WaitForSingleObject(description->getCompletionEvent(), INFINITE);
  // A missing description has no text to add, so the message then ends in empty parentheses:
  // "QUERY_DESCRIBE_RASTER query failed ()".
  if (!description || !description->isSucceeded() || !description->isCompleted()) {
    decore::str_t text(name);
    text += " query failed (";
    if (description) text += description->getErrorText();
    text += ")";
    decore::src_location_t(kSource, __LINE__).raise(text);
  }
  return description;
}

}  // namespace

ConnectedTable openTableConnection(host::IHostTable* table) {
  if (!table) cannotConnect("Invalid table");
  // An object that is a table but not a dataset has neither workspace nor name to offer, and is
  // reported as an invalid datasource.
  win::ComPtr<host::IHostDataset> dataset = win::queryInterface<host::IHostDataset>(table);
  if (!dataset) cannotConnect("Invalid datasource");
  win::ComPtr<host::IWorkspace> workspace;
  win::checkCall(dataset->get_Workspace(workspace.put()));
  RefPtr<IConnectionManager> manager = getConnectionManager();
  if (!manager) cannotConnect("getConnectionManager FAILED");
  RefPtr<IConnection> connection = manager->getConnection(u"WOTABLE", workspace.get());
  if (!connection) cannotConnect("getConnection FAILED");
  decore::str_t name = utils::bstrtToString(win::getText([&](BSTR* text) { return dataset->get_Name(text); }));
  return {std::move(connection), name};
}

RefPtr<IResultGeometryDescription> describeGeometry(IConnection& connection, const decore::str_t& tableName) {
  return describe<IQueryDescribeGeometry, IResultGeometryDescription>(connection, tableName, QUERY_DESCRIBE_GEOMETRY,
                                                                      "QUERY_DESCRIBE_GEOMETRY");
}

RefPtr<IResultRasterDescription> describeRaster(IConnection& connection, const decore::str_t& tableName) {
  return describe<IQueryTable, IResultRasterDescription>(connection, tableName, QUERY_DESCRIBE_RASTER,
                                                         "QUERY_DESCRIBE_RASTER");
}

int countRecords(IConnection& connection, const decore::str_t& tableName) {
  RefPtr<IQueryCountBlockRecords> query =
      newQuery<IQueryCountBlockRecords>(connection, QUERY_COUNT_BLOCKRECORDS, "QUERY_COUNT_BLOCKRECORDS");
  query->setTableName(tableName);
  // The result object is taken before the query runs; execute then fills this same object, which
  // is why it is checked and read only afterwards.
  RefPtr<IResultCount> count(query->getResult());
  if (!count) decore::src_location_t(kSource, __LINE__).raise(u"Cannot create query QUERY_COUNT_BLOCKRECORDS");
  // No blocking index and no block: the whole table.
  query->setBlocking(decore::str_t(), decore::str_t(), false);
  query->execute();
  // Has to precede getCount: a failed or cancelled count throws here and is not returned as a
  // number.
  checkResult(*count, decore::src_location_t(kSource, __LINE__));
  return count->getCount();
}

}  // namespace gpzef
