/*
 * Checks how a host table is turned into a connection, and how the describe and count helpers run
 * queries over it and report failures. The fixture tests use the scripted host, where a null
 * return or a removed interface provokes each failure in turn. The plain tests swap in a canned
 * connection holding one prepared query, so the kind asked for, the async flag and the way the
 * query was run can be read back afterwards. Error texts are compared literally, so rewording a
 * message breaks these tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/tool_utils.h"
#include "dataconn/query_kinds.h"
#include "dataconn/value_results.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/Wot/tests/wot_fixture.h"

using gpzef::RefPtr;
using wot_test::WotTest;

namespace {

// Hands out one prepared query and records what it was asked.
class CannedConnection : public gpzef::RefCounterImpl<gpzef::IConnection> {
 public:
  // A null query is allowed: createQuery then hands back null, which makes a connection that
  // serves no kind.
  explicit CannedConnection(RefPtr<gpzef::IQuery> query) : query_(std::move(query)) {}
  void createQuery(RefPtr<gpzef::IQuery>& query, REFGUID kind, bool async) override {
    askedKind = kind;
    askedAsync = async;
    // The same object is handed out each time, so a test can ask again after the run and read what
    // the query recorded.
    query = query_;
  }
  void execute(RefPtr<gpzef::IQuery> query) override {
    // Counts only the runs that go through the connection. A helper that calls the query's own
    // execute leaves this at 0, and the tests tell the two routes apart by it.
    ++executes;
    query->execute();
  }
  void terminate(RefPtr<gpzef::IQuery>, int) override {}

  GUID askedKind = GUID_NULL;
  // Starts as true so that finding false later proves createQuery was really called with false.
  bool askedAsync = true;
  int executes = 0;

 private:
  RefPtr<gpzef::IQuery> query_;
};

// Ends with the code, text and count given, and records its parameters.
class CannedCount : public gpzef::QueryTableImpl<gpzef::IQueryCountBlockRecords, wot_connection::CWotCountResult> {
 public:
  CannedCount(int code, const char16_t* text, int count)
      : QueryTableImpl(RefPtr<wot_connection::CWotCountResult>(new wot_connection::CWotCountResult, gpzef::adoptRef),
                       false),
        code_(code),
        text_(text),
        count_(count) {}
  void setBlocking(const decore::str_t& file, const decore::str_t& block, bool flag) override {
    // Joins all three arguments so that one comparison covers them: an empty file, an empty block
    // and false give "||false".
    blocking = file + u"|" + block + (flag ? u"|true" : u"|false");
  }
  void execute() override {
    // Read at execution, so a match also shows that the table name was set before the query ran.
    table = tableName();
    // The count is stored even when the code means failure, so a test can show that a helper
    // raises instead of returning it.
    result()->value = count_;
    result()->setError(code_ == 0, code_, text_);
  }
  decore::str_t blocking, table;

 private:
  int code_;
  // Only the pointer is kept, so the text must outlive the query; the tests pass literals.
  const char16_t* text_;
  int count_;
};

// A geometry description that fails without a text.
class SilentFailure : public gpzef::ResultImpl<gpzef::IResultGeometryDescription> {
 public:
  const WCHAR* getShapeFieldName() override { return u""; }
  int getShapeType() override { return 0; }
  decore::bbox_t getExtent() override { return {}; }
  decore::bbox_t getDomain() override { return {}; }
  bool getTolerances(double&, double&, double&) override { return false; }
  void getResolutions(double&, double&, double&) override {}
  unsigned getGridCount() override { return 0; }
  double getGridSize(unsigned) override { return 0; }
};

class SilentGeometry : public gpzef::QueryColumnImpl<gpzef::IQueryDescribeGeometry, SilentFailure> {
 public:
  SilentGeometry() : QueryColumnImpl(RefPtr<SilentFailure>(new SilentFailure, gpzef::adoptRef), false) {}
  void execute() override { result()->setError(false, 5, u""); }
};

// The arguments are taken by value so that string literals decay to the const char16_t* that
// CannedCount's constructor expects.
template <class Query, class... Args>
RefPtr<CannedConnection> cannedConnection(Args... args) {
  return RefPtr<CannedConnection>(new CannedConnection(RefPtr<gpzef::IQuery>(new Query(args...), gpzef::adoptRef)),
                                  gpzef::adoptRef);
}

}  // namespace

class TableConnectionTest : public WotTest {
 protected:
  win::ComPtr<host::IHostTable> table(const char16_t* name) {
    win::ComPtr<host::IHostTable> opened;
    workspace.as<host::IHostTableOpener>()->OpenTable(decore::str_t(name).bstr(), opened.put());
    return opened;
  }
};

TEST_F(TableConnectionTest, ATableConnectsThroughItsWorkspaceUnderItsName) {
  // The table is a temporary, released at the end of this statement, so the calls below also show
  // that the caller need not keep it.
  gpzef::ConnectedTable connected = gpzef::openTableConnection(table(u"counties").get());
  ASSERT_TRUE(connected.connection);
  EXPECT_EQ(connected.tableName, u"counties");
  RefPtr<gpzef::IResultGeometryDescription> geometry =
      gpzef::describeGeometry(*connected.connection, connected.tableName);
  EXPECT_EQ(geometry->getShapeType(), 5);
  EXPECT_TRUE(geometry->isCompleted());
}

TEST_F(TableConnectionTest, EachFailureToConnectHasItsText) {
  host::script().startLog();
  try {
    gpzef::openTableConnection(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Cannot create connection. Invalid table");
  }
  EXPECT_TRUE(host::script().log().empty()) << "before any host call";

  // Each case starts from a cleared script so that only its own fault is in play.
  host::script().clear();
  host::script().removeInterface("IHostDataset");
  try {
    gpzef::openTableConnection(table(u"cities").get());
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Cannot create connection. Invalid datasource");
  }

  // A dataset without a workspace is refused by the connection manager.
  host::script().clear();
  host::script().returnNull("IHostDataset.get_Workspace");
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::openTableConnection(table(u"cities").get()); }),
            u"CWotConnection parameter must have IWorkspace interface");
}

TEST_F(TableConnectionTest, AFailedDescriptionRaisesWithTheResultsText) {
  gpzef::ConnectedTable counties = gpzef::openTableConnection(table(u"counties").get());
  // The raised text is the query kind followed by the result's own text in brackets.
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::describeGeometry(*counties.connection, u"flights"); }),
            u"QUERY_DESCRIBE_GEOMETRY query failed (Can't open table)");
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::describeRaster(*counties.connection, u"counties"); }),
            u"QUERY_DESCRIBE_RASTER query failed (Cannot find raster field)");

  RefPtr<CannedConnection> silent = cannedConnection<SilentGeometry>();
  // With no text in the result the brackets stay, but empty.
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::describeGeometry(*silent, u"t"); }),
            u"QUERY_DESCRIBE_GEOMETRY query failed ()");
  EXPECT_EQ(silent->executes, 1) << "through the connection";
  EXPECT_FALSE(silent->askedAsync);
  EXPECT_TRUE(IsEqualGUID(silent->askedKind, wot_test::kindNamed("QUERY_DESCRIBE_GEOMETRY").guid));
}

TEST_F(TableConnectionTest, CountingTheRecordsOfATableAsksTheHost) {
  gpzef::ConnectedTable counties = gpzef::openTableConnection(table(u"counties").get());
  EXPECT_EQ(gpzef::countRecords(*counties.connection, u"counties"), 3231);
  // Unlike the describe helpers, a failed count raises the result's text alone, without the query
  // kind in front.
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::countRecords(*counties.connection, u"nowhere"); }),
            u"Can't open table");
}

TEST(TableConnection, CountingRunsTheCountQueryForTheWholeTable) {
  RefPtr<CannedConnection> connection = cannedConnection<CannedCount>(0, u"", 1234);
  EXPECT_EQ(gpzef::countRecords(*connection, u"flights"), 1234);
  EXPECT_TRUE(IsEqualGUID(connection->askedKind, wot_test::kindNamed("QUERY_COUNT_BLOCKRECORDS").guid));
  EXPECT_FALSE(connection->askedAsync);
  EXPECT_EQ(connection->executes, 0) << "the query's own execute";
  RefPtr<gpzef::IQuery> query;
  // This call overwrites askedKind and askedAsync, so it has to come after the checks on them.
  connection->createQuery(query, GUID_NULL, false);
  // The cast holds because the connection was built around a CannedCount and returns that very
  // object.
  auto& count = static_cast<CannedCount&>(*query.get());
  EXPECT_EQ(count.table, u"flights");
  EXPECT_EQ(count.blocking, u"||false");
}

TEST(TableConnection, AFailedCountRaisesTheCancellationOrTheResultsText) {
  // The count of 3 must be ignored here: the failure is raised before any value is returned.
  RefPtr<CannedConnection> cancelled = cannedConnection<CannedCount>(10000, u"Operation was cancelled", 3);
  EXPECT_THROW(gpzef::countRecords(*cancelled, u"t"), gpzef_utils::OperationCancelledException);
  RefPtr<CannedConnection> failed = cannedConnection<CannedCount>(2, u"Can't open table", 0);
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::countRecords(*failed, u"t"); }), u"Can't open table");
}

TEST(TableConnection, AKindTheConnectionDoesNotServeIsRefusedByName) {
  CannedConnection none{RefPtr<gpzef::IQuery>()};
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::countRecords(none, u"t"); }),
            u"Cannot create query QUERY_COUNT_BLOCKRECORDS");
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::describeGeometry(none, u"t"); }),
            u"Cannot create query QUERY_DESCRIBE_GEOMETRY");
  EXPECT_EQ(wot_test::raisedMessage([&] { gpzef::describeRaster(none, u"t"); }),
            u"Cannot create query QUERY_DESCRIBE_RASTER");
}
