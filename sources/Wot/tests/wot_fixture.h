// A korvane of the shared datasets (testsupport/data_korvane.h) opened as
// a workspace, a WOTABLE connection over it, and the helpers that run the
// connection's queries by kind name and check their outcomes. The call
// script is clean around every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/exception.h"
#include "dataconn/query.h"
#include "platform/host/call_script.h"
#include "platform/host/geojson_import.h"
#include "platform/host/host_objects.h"
#include "platform/host/korvane.h"
#include "platform/win/tests/scratch.h"
#include "sources/Wot/WotConnectionImpl.h"
#include "sources/Wot/WotConnectionManager.h"
#include "sources/Wot/WotQueryKinds.h"
#include "testsupport/data_korvane.h"

namespace wot_test {

using gpzef::RefPtr;

// The COM error text of a failure the call script injects: no error
// information comes with it.
inline std::u16string scriptedComError(const char16_t* code, const char16_t* meaning) {
  return std::u16string(u"Code = ") + code + u"\nCode meaning = " + meaning + u"\nSource = \nError Description = ";
}
inline const std::u16string kUnspecifiedComError = scriptedComError(u"80004005", u"Unspecified error");
inline const std::u16string kPointerComError = scriptedComError(u"80004003", u"Invalid pointer");

inline const wot_connection::QueryKind& kindNamed(const char* name) {
  for (const wot_connection::QueryKind& kind : wot_connection::kQueryKinds) {
    if (std::strcmp(kind.name, name) == 0) return kind;
  }
  throw std::invalid_argument(name);
}

// The text of a result's failure, with the line of its source location cut,
// which changes with every edit of the source.
inline std::u16string withoutLine(const std::u16string& text) {
  std::size_t line = text.rfind(u", line: ");
  return line == std::u16string::npos ? text : text.substr(0, line);
}

// The message of the decore::Exception the action raises, "" for none.
template <class Action>
std::u16string raisedMessage(Action&& action) {
  try {
    action();
  } catch (const decore::RootException& exception) {
    return exception.getMessage().c_str();
  }
  return u"";
}

inline void expectOutcome(gpzef::IResult& result, int code, const std::u16string& text) {
  EXPECT_TRUE(result.isCompleted());
  EXPECT_EQ(result.isSucceeded(), code == 0);
  EXPECT_EQ(result.getErrorCode(), code);
  EXPECT_EQ(withoutLine(result.getErrorText()), text);
}

// A query's failure under a fault of the call script (or of the table).
struct FaultCase {
  const char* name;
  const char16_t* table;
  std::function<void()> fault;
  int code;
  std::u16string text;
};

// A WOTABLE connection made as the system makes it.
inline RefPtr<wot_connection::CWotConnection> connect(IUnknown* parameter) {
  RefPtr<gpzef::IConnection> made = gpzef::getConnectionManager()->getConnection(u"WOTABLE", parameter);
  return RefPtr<wot_connection::CWotConnection>(made);
}

class WotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::script().clear();
    testsupport::makeDataKorvane(folder());
    korvane = host::Korvane::open(folder(), false);
    workspace = host::openWorkspace(folder());
    connection = connect(workspace.get());
  }

  void TearDown() override {
    connection = nullptr;
    workspace = nullptr;
    host::script().clear();
  }

  std::filesystem::path folder() const { return scratch / "data.kvn"; }

  RefPtr<gpzef::IQuery> create(const char* kind, bool async = false) {
    RefPtr<gpzef::IQuery> query;
    connection->createQuery(query, kindNamed(kind).guid, async);
    return query;
  }

  // Creates the query, names its table (and column), runs it through the
  // connection and hands out its result as Result.
  template <class Result>
  RefPtr<Result> run(const char* kind, const decore::str_t& table, const decore::str_t& column = {}) {
    RefPtr<gpzef::IQuery> query = create(kind);
    RefPtr<gpzef::IQueryTable>(query)->setTableName(table);
    if (RefPtr<gpzef::IQueryColumn> withColumn{query}) withColumn->setColumnName(column);
    connection->execute(query);
    return RefPtr<Result>(query->getResult());
  }

  // Runs the kind over each case's table with the case's fault alone in
  // the script; also checks what else the result must show.
  void expectFaults(const char* kind, const std::vector<FaultCase>& cases,
                    const std::function<void(gpzef::IResult&)>& also = {}) {
    for (const FaultCase& c : cases) {
      SCOPED_TRACE(c.name);
      host::script().clear();
      c.fault();
      RefPtr<gpzef::IResult> result = run<gpzef::IResult>(kind, c.table);
      expectOutcome(*result, c.code, c.text);
      if (also) also(*result);
    }
  }

  host::DatasetInfo dataset(const char16_t* name) { return korvane->findDataset(name).value(); }

  // A dataset of the test's own making, without rows.
  void addDataset(const host::DatasetInfo& info) {
    host::Transaction transaction(korvane->db());
    korvane->addDataset(info);
    transaction.commit();
  }

  // A feature class (or table) imported from GeoJSON lines.
  void importLines(const char16_t* name, const std::string& lines) {
    std::filesystem::path file = scratch / "lines.geojsonl";
    std::ofstream(file, std::ios::binary) << lines;
    host::ImportOptions options;
    options.name = name;
    host::importGeoJson(*korvane, file, options);
  }

  win_test::ScratchDirectory scratch;
  std::shared_ptr<host::Korvane> korvane;  // beside the workspace: what the import made, and more
  win::ComPtr<host::IWorkspace> workspace;
  RefPtr<wot_connection::CWotConnection> connection;
};

}  // namespace wot_test
