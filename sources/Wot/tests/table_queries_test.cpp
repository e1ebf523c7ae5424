/*
 * Checks the yes-or-no queries for tables and columns, and how the description queries fail. Most
 * tests use the fixture's run to send a query by kind name and expectOutcome to check completion,
 * code and text together. The line they draw is between an answer and a failure: a missing table
 * or column is a successful false with code 0, a host error is 2002 with the COM text, and a
 * description that cannot open its table gives code 2. Faults are put into the shared call script
 * before the query runs and stay there until it is cleared.
 */
#include <gtest/gtest.h>

#include "dataconn/description_results.h"
#include "dataconn/value_results.h"
#include "platform/win/codepage.h"
#include "sources/Wot/tests/wot_fixture.h"

using gpzef::RefPtr;
using wot_connection::CWotBoolResult;
using wot_test::expectOutcome;
using wot_test::kPointerComError;
using wot_test::kUnspecifiedComError;
using wot_test::WotTest;

TEST_F(WotTest, TheTableTestFindsEveryDatasetAndAnswersFalseForAMissingOne) {
  for (const testsupport::DataKorvaneDataset& dataset : testsupport::kDataKorvaneDatasets) {
    RefPtr<CWotBoolResult> test = run<CWotBoolResult>("QUERY_TEST_TABLE", dataset.name);
    expectOutcome(*test, 0, u"");
    EXPECT_TRUE(test->getValue()) << dataset.name;
  }
  // Names are compared without case, as the host compares them.
  RefPtr<CWotBoolResult> otherCase = run<CWotBoolResult>("QUERY_TEST_TABLE", u"Cities");
  expectOutcome(*otherCase, 0, u"");
  EXPECT_TRUE(otherCase->getValue());
  // The name cities2 merely extends an existing one, so a match by prefix would be caught here.
  for (const char16_t* missing : {u"towns", u"cities2", u"boundaries"}) {
    RefPtr<CWotBoolResult> test = run<CWotBoolResult>("QUERY_TEST_TABLE", missing);
    expectOutcome(*test, 0, u"");
    EXPECT_FALSE(test->getValue());
  }
}

// The scripted fault serves both kinds, since run does not clear the script. The column name is
// passed to both, but run sets it just on queries that take one.
TEST_F(WotTest, ATableTheHostRejectsWithAnErrorFailsTheTestInsteadOfAnsweringFalse) {
  host::script().fail("IHostTableOpener.OpenTable", E_FAIL);
  for (const char* kind : {"QUERY_TEST_TABLE", "QUERY_TEST_COLUMN"}) {
    RefPtr<CWotBoolResult> test = run<CWotBoolResult>(kind, u"cities", u"name");
    expectOutcome(*test, 2002, kUnspecifiedComError);
    EXPECT_FALSE(test->getValue()) << kind;
  }
}

// Unlike table names, column names are case-sensitive: population is found and Population is not.
// The last case shows that a missing table also answers false with code 0.
TEST_F(WotTest, TheColumnTestLooksTheNameUpExactly) {
  struct Case {
    const char16_t* table;
    const char16_t* column;
    bool found;
  } cases[] = {
      {u"cities", u"population", true}, {u"cities", u"SHAPE", true}, {u"cities", u"Population", false},
      {u"flights", u"delay", true},     {u"flights", u"arc", false}, {u"nowhere", u"delay", false},
  };
  for (const Case& c : cases) {
    RefPtr<CWotBoolResult> test = run<CWotBoolResult>("QUERY_TEST_COLUMN", c.table, c.column);
    expectOutcome(*test, 0, u"");
    EXPECT_EQ(test->getValue(), c.found) << win::fromUtf16(c.table) << "." << win::fromUtf16(c.column);
  }
}

TEST_F(WotTest, AColumnTestWithoutAFieldListFailsWithAnInvalidPointer) {
  // The list's status is not examined: a failing call and a null list end
  // alike.
  for (bool failing : {false, true}) {
    // Drops the null answer of the first pass, so that the second runs with the failing call
    // alone.
    host::script().clear();
    if (failing) {
      host::script().fail("IHostClass.get_Fields", E_FAIL);
    } else {
      host::script().returnNull("IHostClass.get_Fields");
    }
    RefPtr<CWotBoolResult> test = run<CWotBoolResult>("QUERY_TEST_COLUMN", u"cities", u"name");
    expectOutcome(*test, 2002, kPointerComError);
    EXPECT_FALSE(test->getValue());
  }
}

TEST_F(WotTest, EveryDescriptionOfATableTheHostCannotOpenFailsWithCode2) {
  for (const char* kind : {"QUERY_DESCRIBE_TABLE", "QUERY_DESCRIBE_GEOMETRY", "QUERY_DESCRIBE_RASTER"}) {
    RefPtr<gpzef::IResult> result = run<gpzef::IResult>(kind, u"nowhere");
    expectOutcome(*result, 2, u"Can't open table");
  }
  // A table is no feature class to the geometry and raster descriptions.
  for (const char* kind : {"QUERY_DESCRIBE_GEOMETRY", "QUERY_DESCRIBE_RASTER"}) {
    // The flights table does exist, as the column test shows, yet the answer is the same as for a
    // missing one.
    expectOutcome(*run<gpzef::IResult>(kind, u"flights"), 2, u"Can't open table");
  }
}

TEST_F(WotTest, TheGeometryDescriptionIgnoresItsColumnName) {
  auto plain = run<gpzef::IResultGeometryDescription>("QUERY_DESCRIBE_GEOMETRY", u"counties");
  auto named = run<gpzef::IResultGeometryDescription>("QUERY_DESCRIBE_GEOMETRY", u"counties", u"fips");
  expectOutcome(*named, 0, u"");
  // Building a string here makes this a comparison of text, whatever form the two names are
  // returned in.
  EXPECT_EQ(std::u16string(named->getShapeFieldName()), plain->getShapeFieldName());
  EXPECT_EQ(named->getShapeType(), plain->getShapeType());
  EXPECT_EQ(named->getExtent(), plain->getExtent());
  EXPECT_EQ(named->getGridCount(), plain->getGridCount());
}

// The table itself opens here and a later call fails, so the code is 2002 and not the 2 of a table
// that cannot be opened.
TEST_F(WotTest, AHostFailureInsideADescriptionCompletesItWithTheComError) {
  host::script().fail("IHostFields.get_Field", E_FAIL);
  expectOutcome(*run<gpzef::IResult>("QUERY_DESCRIBE_TABLE", u"cities"), 2002, kUnspecifiedComError);
  // Without this the first fault would remain in the script beside the second.
  host::script().clear();
  host::script().fail("IHostFeatureClass.get_ShapeFieldName", E_FAIL);
  expectOutcome(*run<gpzef::IResult>("QUERY_DESCRIBE_GEOMETRY", u"cities"), 2002, kUnspecifiedComError);
}
