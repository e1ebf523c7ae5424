// The queries that ask about one table of the connection's workspace:
// whether it exists (QUERY_TEST_TABLE), whether it has a column
// (QUERY_TEST_COLUMN), and its description: fields (QUERY_DESCRIBE_TABLE),
// shape field and spatial reference (QUERY_DESCRIBE_GEOMETRY), raster field
// (QUERY_DESCRIBE_RASTER).
//
// Each completes its result once per execute. A failed test answers false
// with its failure: a host that rejects the table name with an error gives
// code 2002, not a successful false. A description's result fills itself
// from the host (WotResult*Description.h), and the query completes it with
// the failure the result recorded, else with its own.
#pragma once

#include "dataconn/query.h"
#include "dataconn/query_kinds.h"
#include "dataconn/value_results.h"
#include "sources/Wot/WotConnectionImpl.h"
#include "sources/Wot/WotResultGeometryDescription.h"
#include "sources/Wot/WotResultRasterDescription.h"
#include "sources/Wot/WotResultTableDescription.h"

namespace wot_connection {

class CWotQueryTestTable : public gpzef::QueryTableImpl<gpzef::IQueryTable, CWotBoolResult>,
                           public CWotConnectionHelper {
 public:
  CWotQueryTestTable(CWotConnection& connection, bool async);
  void execute() override;
};

class CWotQueryTestColumn : public gpzef::QueryColumnImpl<gpzef::IQueryColumn, CWotBoolResult>,
                            public CWotConnectionHelper {
 public:
  CWotQueryTestColumn(CWotConnection& connection, bool async);
  void execute() override;
};

// The descriptions run alike: the result fills itself from the table, and
// the query completes it with the failure the result recorded, else with
// its own outcome.
template <class QueryBase, class Description>
class CWotQueryDescribe : public QueryBase, public CWotConnectionHelper {
 public:
  CWotQueryDescribe(CWotConnection& connection, bool async)
      : QueryBase(gpzef::RefPtr<Description>(new Description(connection), gpzef::adoptRef), async),
        CWotConnectionHelper(connection) {}

  void execute() override {
    gpzef::RefPtr<Description> description(this->result());
    gpzef::QueryOutcome outcome = runOnConnection([&] {
      description->fill(this->tableName());
      return gpzef::QueryOutcome{};
    });
    if (!description->isSucceeded()) outcome = {false, description->getErrorCode(), description->getErrorText()};
    description->setError(outcome.ok, outcome.code, outcome.text);
  }
};

class CWotQueryDescribeTable final
    : public CWotQueryDescribe<gpzef::QueryTableImpl<gpzef::IQueryTable, CWotResultTableDescription>,
                               CWotResultTableDescription> {
 public:
  using CWotQueryDescribe::CWotQueryDescribe;
};

// The column name is taken and not used.
class CWotQueryDescribeGeometry final
    : public CWotQueryDescribe<gpzef::QueryColumnImpl<gpzef::IQueryDescribeGeometry, CWotResultGeometryDescription>,
                               CWotResultGeometryDescription> {
 public:
  using CWotQueryDescribe::CWotQueryDescribe;
};

// Its kind interface is the table query's, so its column name cannot be
// set; the description does not read one.
class CWotQueryDescribeRaster final
    : public CWotQueryDescribe<gpzef::QueryColumnImpl<gpzef::IQueryTable, CWotResultRasterDescription>,
                               CWotResultRasterDescription> {
 public:
  using CWotQueryDescribe::CWotQueryDescribe;
};

}  // namespace wot_connection
