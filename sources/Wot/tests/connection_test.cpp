/*
 * Checks how a connection to a host workspace is made, which queries it creates, and on which
 * threads they can run. A manager turns a type name and a workspace into a connection; the
 * connection turns a GUID into a query, which takes a table name and keeps its result. The first
 * query executed opens the connection, and this works only on the thread that created it; once
 * open, other threads are still refused the workspace. The worker pool is shared by the whole
 * process, so the test of its first start avoids the fixture and has to run before anything else
 * starts the pool.
 */
#include <gtest/gtest.h>

#include <thread>

#include "dataconn/tests/trial_tasks.h"
#include "dataconn/value_results.h"
#include "platform/win/codepage.h"
#include "platform/win/com_error.h"
#include "platform/win/threads.h"
#include "sources/Wot/tests/wot_fixture.h"

using gpzef::RefPtr;
using wot_test::expectOutcome;
using wot_test::WotTest;

namespace {

// The secondary-thread refusal, as a query reports it.
const std::u16string kSecondaryThread =
    u"Getting of workspace for secondary thread is not supported\nFile: sources\\Wot\\WotConnectionImpl";

// Runs a synchronous table test of "cities" on another thread.
RefPtr<wot_connection::CWotBoolResult> testTableElsewhere(WotTest& test, gpzef::IConnection& connection) {
  // Only the execution happens on the other thread; the query is created and its result read on
  // the caller's. The join comes before the result is read, so the two threads do not touch it at
  // once and the captured references stay valid.
  RefPtr<gpzef::IQuery> query;
  connection.createQuery(query, wot_test::kindNamed("QUERY_TEST_TABLE").guid, false);
  RefPtr<gpzef::IQueryTable>(query)->setTableName(u"cities");
  std::thread([&] { connection.execute(query); }).join();
  return RefPtr<wot_connection::CWotBoolResult>(query->getResult());
}

std::u16string guidText(const GUID& guid) {
  // StringFromGUID2 writes 38 characters and a terminator, which fit in 40. Starting at the second
  // character and taking 36 drops the braces, leaving the form used in the table of kinds below.
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return std::u16string(text + 1, 36);
}

}  // namespace

// Without the fixture, whose connection would start the workers first.
TEST(WotConnectionManager, AnyFirstRequestStartsTheWorkersAndOnlyTheExactTypeIsServed) {
  gpzef::CConnectionManager manager;
  for (const char16_t* type : {u"wotable", u"WOTABLE ", u""}) {
    // The match minds case and trailing spaces. The null workspace does not matter here, as the
    // type is refused first: a null connection and an error code, with no exception.
    EXPECT_FALSE(manager.getConnection(type, nullptr)) << win::fromUtf16(type);
    EXPECT_EQ(manager.getLastErrorCode(), 100);
    EXPECT_EQ(manager.getLastErrorText(), u"Unsupported connection type.");
  }
  // The process's pool, made with 20 workers by the first request, which
  // failed; a later count changes nothing.
  EXPECT_EQ(gpzef::getTaskManager(3)->getWorkerCount(), 20);
}

TEST_F(WotTest, TwoConnectionsOnOneWorkspaceAreTwoAndShareTheWorkers) {
  // Counted while the fixture's connection exists and its pool is running, so any further pool
  // would raise the number.
  const int before = dataconn_test::threadCountBefore();
  gpzef::CConnectionManager manager;
  RefPtr<gpzef::IConnection> first = manager.getConnection(u"WOTABLE", workspace.get());
  RefPtr<gpzef::IConnection> second = manager.getConnection(u"WOTABLE", workspace.get());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(dataconn_test::threadCount(), before) << "the fixture's connection started the one pool";
  EXPECT_EQ(manager.getLastErrorCode(), 0);
  EXPECT_EQ(manager.getLastErrorText(), u"");
}

TEST_F(WotTest, AParameterThatIsNoWorkspaceIsRefused) {
  gpzef::CConnectionManager manager;
  win::ComPtr<host::IHostTable> table;
  workspace.as<host::IHostTableOpener>()->OpenTable(decore::str_t(u"cities").bstr(), table.put());
  // The null pointer and the table, a real COM object that is no workspace, need the casts to
  // share one list type.
  for (IUnknown* parameter : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(table.get())}) {
    try {
      manager.getConnection(u"WOTABLE", parameter);
      // Reached only if the call returns. Unlike an unsupported type, a bad parameter is reported
      // by an exception and not by the manager's last error.
      ADD_FAILURE() << "no exception";
    } catch (const decore::Exception& error) {
      EXPECT_EQ(error.getMessage(), u"CWotConnection parameter must have IWorkspace interface");
    }
  }
  // A workspace that hides the interface is refused alike.
  host::script().removeInterface("IWorkspace");
  EXPECT_THROW(manager.getConnection(u"WOTABLE", workspace.get()), decore::Exception);
}

TEST_F(WotTest, TheQueryKindTableHoldsEveryKindAndServesTheBuiltOnes) {
  struct Row {
    const char* name;
    const char16_t* guid;
    // False for a kind that has its name and GUID in the table but for which the connection makes
    // no query.
    bool built;
  } rows[] = {
      {"QUERY_TEST_TABLE", u"484B5668-ED76-431D-B042-E70BFDD4FED8", true},
      {"QUERY_TEST_COLUMN", u"00C4B158-6CBD-4C95-81BF-E52E733E8FEE", true},
      {"QUERY_DESCRIBE_TABLE", u"F8AF7FE9-DD76-4588-A10E-BE1ADC169E28", true},
      {"QUERY_DESCRIBE_GEOMETRY", u"0B73C6CF-ADAE-4BB9-B4BB-4C52F77E7984", true},
      {"QUERY_DESCRIBE_RASTER", u"B23EFCB0-D4DB-4C01-A60A-A9BB6FC7744E", true},
      {"QUERY_CREATE_BLOCKINGINFO", u"0715276B-DDB3-420F-BE4E-4E22458208F6", true},
      {"QUERY_COMMIT_BLOCKINGINFO", u"D918D606-C70D-4B23-91BD-997BA4B11A95", true},
      {"QUERY_GET_EXISTINGBLOCKS", u"9775B143-7469-42FC-A6FD-356C12621E54", true},
      {"QUERY_COUNT_BLOCKRECORDS", u"54913EDA-AD78-45EA-B1BB-480F87BEEC01", true},
      {"QUERY_GET_BLOCKRECORDS", u"285DD4B7-B9E5-48FD-B3D7-697FCC6A5214", true},
      {"QUERY_GET_SPATIALREFERENCESTRING", u"3552EFE1-B4C3-43A4-898D-D7799CC12BA7", true},
      {"QUERY_GET_BLOCKEXTENT", u"5991D151-1BD6-467F-9FA0-634C83EC9537", true},
      {"QUERY_GET_BLOCKRECORDSEXTENTS", u"4FF0922E-2D33-4E66-B6B6-EE2521C5720F", true},
      {"QUERY_GET_PRIMARYKEYFIELDNAME", u"984E9FD4-6109-48BD-B4FD-C3E1177EB249", true},
      {"QUERY_WRITE_BLOCKINFO", u"C7F143A3-C722-4BC5-BF49-3E83BC262916", true},
      {"QUERY_WRITE_ATTRIBUTEBLOCKINFO", u"5E400069-B1D9-42F5-AA0D-CF583473DC6A", true},
      {"QUERY_CLEAN_BLOCKINGINFO", u"CDA8D1A4-3244-5433-3611-234488956A63", true},
      {"QUERY_WRITE_HLWBLOCKINFO", u"0304F7FE-B380-4826-9AC7-217985155FA2", false},
  };
  // The loop pairs the two tables by index, so a new kind must be added to both at the same place.
  // Stopping here on unequal sizes keeps the loop within bounds.
  ASSERT_EQ(std::size(rows), std::size(wot_connection::kQueryKinds));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const wot_connection::QueryKind& kind = wot_connection::kQueryKinds[i];
    EXPECT_STREQ(kind.name, rows[i].name);
    EXPECT_EQ(guidText(kind.guid), rows[i].guid) << kind.name;
    for (bool async : {false, true}) {
      RefPtr<gpzef::IQuery> query = create(kind.name, async);
      EXPECT_EQ(static_cast<bool>(query), rows[i].built) << kind.name;
      // The kind that is not built leaves a null query, which must not be asked whether it is
      // asynchronous.
      if (query) {
        EXPECT_EQ(query->isAsync(), async) << kind.name;
      }
    }
  }
}

TEST_F(WotTest, TheZeroGuidAndAGuidOneByteOffMakeNoQuery) {
  RefPtr<gpzef::IQuery> query;
  connection->createQuery(query, GUID_NULL, false);
  EXPECT_FALSE(query);
  for (const wot_connection::QueryKind& kind : wot_connection::kQueryKinds) {
    GUID off = kind.guid;
    // Flips the lowest bit of the last byte, so that a GUID ending in D8 ends in D9. A comparison
    // that skipped the final byte would still find the kind.
    off.Data4[7] ^= 1;
    connection->createQuery(query, off, false);
    EXPECT_FALSE(query) << kind.name;
  }
}

TEST_F(WotTest, TheConnectionOpensOnlyOnItsCreatorsThread) {
  EXPECT_FALSE(connection->isOpen());
  EXPECT_FALSE(connection->getWorkspace()) << "not opened yet";

  // Elsewhere before the first open: the query cannot open it.
  RefPtr<wot_connection::CWotBoolResult> early = testTableElsewhere(*this, *connection);
  expectOutcome(*early, 1, u"Can not open connection");
  EXPECT_FALSE(early->getValue());
  // The failed attempt leaves the connection closed but usable: the next query, on the creator's
  // thread, opens it.
  EXPECT_FALSE(connection->isOpen());

  RefPtr<wot_connection::CWotBoolResult> here = run<wot_connection::CWotBoolResult>("QUERY_TEST_TABLE", u"cities");
  expectOutcome(*here, 0, u"");
  EXPECT_TRUE(here->getValue());
  EXPECT_TRUE(connection->isOpen());
  EXPECT_TRUE(connection->getWorkspace());

  // Elsewhere once open: open answers true, the workspace is refused.
  RefPtr<wot_connection::CWotBoolResult> late = testTableElsewhere(*this, *connection);
  // The code is now 2000 and no longer 1, because the run gets past opening and fails on asking
  // for the workspace.
  expectOutcome(*late, 2000, kSecondaryThread);
  EXPECT_FALSE(late->getValue());
}

TEST_F(WotTest, AWorkspaceWithoutATableOpenerDoesNotOpen) {
  // Removed before any query runs, as the interface is needed on opening; the fixture has already
  // made its connection.
  host::script().removeInterface("IHostTableOpener");
  RefPtr<wot_connection::CWotBoolResult> test = run<wot_connection::CWotBoolResult>("QUERY_TEST_TABLE", u"cities");
  expectOutcome(*test, 1, u"Can not open connection");
  EXPECT_FALSE(connection->isOpen());
}

TEST_F(WotTest, AnAsynchronousQueryRunsOnAWorkerWhereTheWorkspaceIsRefused) {
  // Opens the connection on this thread first. Otherwise the worker would fail to open it, with
  // code 1, and the refusal of the workspace would not be reached.
  run<wot_connection::CWotBoolResult>("QUERY_TEST_TABLE", u"cities");
  RefPtr<gpzef::IQuery> query = create("QUERY_TEST_TABLE", /*async=*/true);
  RefPtr<gpzef::IQueryTable>(query)->setTableName(u"cities");
  // Taken before execution, after which a worker has the query and this thread waits on the result
  // alone.
  RefPtr<gpzef::IResult> result = query->getResult();
  connection->execute(query);
  ASSERT_TRUE(dataconn_test::completes(*result));
  expectOutcome(*result, 2000, kSecondaryThread);
}

TEST_F(WotTest, TerminatingAQueryEndsItAtOnce) {
  dataconn_test::Gate gate;
  // A query that does not heed its cancel; the connection runs any query.
  auto stuck = dataconn_test::newQuery([&](dataconn_test::TrialQuery& self) { self.waitFor(gate, false); });
  connection->execute(RefPtr<gpzef::IQuery>(stuck.get()));
  // Waits until the query is running, so that the termination meets a busy worker and not a query
  // still in the queue.
  ASSERT_TRUE(dataconn_test::eventually([&] { return stuck->runs == 1; }));
  connection->terminate(RefPtr<gpzef::IQuery>(stuck.get()), 7);
  // The gate is still shut, so the result is completed with 1000 while the query's own function
  // has yet to return.
  ASSERT_TRUE(dataconn_test::completes(stuck->count()));
  EXPECT_EQ(stuck->count().getErrorCode(), 1000);
  gate.open();
  // The function uses the gate, a local of this test, so the test must not end before it has
  // returned.
  EXPECT_TRUE(dataconn_test::eventually([&] { return stuck->returned.load(); }));
}
