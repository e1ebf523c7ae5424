#include <gtest/gtest.h>

#include <functional>

#include "dataconn/value_results.h"
#include "platform/win/codepage.h"
#include "sources/Wot/tests/wot_fixture.h"
#include "sources/tests/fake_host.h"

using gpzef::RefPtr;
using wot_connection::CWotStringResult;
using wot_test::expectOutcome;
using wot_test::kUnspecifiedComError;
using wot_test::WotTest;

namespace {
constexpr const char* kKind = "QUERY_GET_SPATIALREFERENCESTRING";
const std::u16string kSource = u"\nFile: sources\\Wot\\WotQuerySpatialRefImpl";
}  // namespace

TEST_F(WotTest, TheSpatialReferenceTextOfEachFeatureClassComesBackUnchanged) {
  for (const char16_t* name : {u"cities", u"counties", u"borders"}) {
    RefPtr<CWotStringResult> text = run<CWotStringResult>(kKind, name);
    expectOutcome(*text, 0, u"");
    EXPECT_EQ(text->getString(), dataset(name).spatialReference->text.c_str()) << win::fromUtf16(name);
  }
}

TEST_F(WotTest, AnUnknownCoordinateSystemGivesTheEmptyTextWithSuccess) {
  host::DatasetInfo somewhere;
  somewhere.name = u"somewhere";
  somewhere.type = host::kFeatureClassType;
  somewhere.geometryType = host::kGeometryPoint;
  somewhere.spatialReference = host::SpatialReferenceInfo::geographic(0.001, std::nullopt);
  somewhere.spatialReference->text.clear();
  addDataset(somewhere);
  host::script().startLog();
  RefPtr<CWotStringResult> text = run<CWotStringResult>(kKind, u"somewhere");
  expectOutcome(*text, 0, u"");
  EXPECT_EQ(text->getString(), u"");
  for (const std::string& call : host::script().log()) {
    EXPECT_NE(call.rfind("IVornSpatialReference.", 0), 0u) << "no export: " << call;
  }
}

TEST_F(WotTest, EachFailureOfTheSpatialReferenceQueryHasItsCodeAndCompletes) {
  expectFaults(
      kKind,
      {
          {"no table", u"nowhere", [] {}, 2, u"Can't open table"},
          {"a table", u"flights", [] {}, 2000, u"Couldn't get IGeoDataset" + kSource},
          {"no spatial reference", u"cities", [] { host::script().returnNull("IGeoDataset.get_SpatialReference"); },
           2000, u"Couldn't get IVornSpatialReference" + kSource},
          {"no text form", u"cities", [] { host::script().removeInterface("IVornSpatialReference"); }, 2000,
           u"Couldn't get IVornSpatialReference" + kSource},
          {"the export fails", u"cities", [] { host::script().fail("IVornSpatialReference.ExportText", E_FAIL); }, 2002,
           kUnspecifiedComError},
      },
      [](gpzef::IResult& result) { EXPECT_EQ(dynamic_cast<CWotStringResult&>(result).getString(), u""); });
}

// The real host always counts the terminator; a size of 0 has no text to
// export, so none is asked for.
TEST(SpatialReferenceQuery, AnExportSizeOfZeroGivesTheEmptyTextWithoutAnExport) {
  auto reference = host::make<host_fake::SpatialReference>(0);
  auto table = host::makeAs<host::IHostTable, host_fake::GeoTable>(
      win::ComPtr<host::IHostSpatialReference>(reference.get()), nullptr);
  auto workspace = host::makeAs<host::IWorkspace, host_fake::Workspace>(table);
  RefPtr<wot_connection::CWotConnection> connection = wot_test::connect(workspace.get());
  RefPtr<gpzef::IQuery> query;
  connection->createQuery(query, wot_test::kindNamed(kKind).guid, false);
  RefPtr<gpzef::IQueryTable>(query)->setTableName(u"anything");
  connection->execute(query);
  RefPtr<CWotStringResult> text(query->getResult());
  expectOutcome(*text, 0, u"");
  EXPECT_EQ(text->getString(), u"");
  EXPECT_EQ(reference->exports, 0);
}
