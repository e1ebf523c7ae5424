/*
 * Answers whether a table, or a column of it, exists by trying to open the table and looking the
 * column up in its field list. Both tests set a local flag inside runOnConnection and then pass it
 * with the outcome to completeTest, so an absent table or column is a successful false, while a
 * host error is a failure.
 */
#include "sources/Wot/WotQueryTableImpl.h"

#include "platform/win/com_wrappers.h"

namespace wot_connection {

namespace {

gpzef::RefPtr<CWotBoolResult> newBoolResult() {
  return gpzef::RefPtr<CWotBoolResult>(new CWotBoolResult, gpzef::adoptRef);
}

// A test's result: its value only when it succeeded.
void completeTest(CWotBoolResult& result, bool value, const gpzef::QueryOutcome& outcome) {
  result.value = outcome.ok && value;
  result.setError(outcome.ok, outcome.code, outcome.text);
}

}  // namespace

CWotQueryTestTable::CWotQueryTestTable(CWotConnection& connection, bool async)
    : QueryTableImpl(newBoolResult(), async), CWotConnectionHelper(connection) {}

void CWotQueryTestTable::execute() {
  gpzef::RefPtr<CWotBoolResult> test(result());
  bool exists = false;
  gpzef::QueryOutcome outcome = runOnConnection([&] {
    // The table is opened only to see whether that works; the pointer is released at once.
    exists = static_cast<bool>(openTable(tableName()));
    return gpzef::QueryOutcome{};
  });
  completeTest(*test, exists, outcome);
}

CWotQueryTestColumn::CWotQueryTestColumn(CWotConnection& connection, bool async)
    : QueryColumnImpl(newBoolResult(), async), CWotConnectionHelper(connection) {}

void CWotQueryTestColumn::execute() {
  gpzef::RefPtr<CWotBoolResult> test(result());
  bool exists = false;
  gpzef::QueryOutcome outcome = runOnConnection([&] {
    win::ComPtr<host::IHostTable> table = openTable(tableName());
    // A column of a missing table is answered with false and success, like a missing column.
    if (!table) return gpzef::QueryOutcome{};
    win::ComPtr<host::IHostFields> fields;
    // Only the list counts: without one the lookup below fails.
    win::failedQuietly(table->get_Fields(fields.put()));
    LONG index = -1;
    win::checkCall(win::require(fields)->FindField(columnName().bstr(), &index));
    // Field positions count from 0, so index 0 is a hit and -1 means the column was not found.
    exists = index >= 0;
    return gpzef::QueryOutcome{};
  });
  completeTest(*test, exists, outcome);
}

}  // namespace wot_connection
