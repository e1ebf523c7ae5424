#include <gtest/gtest.h>

#include <functional>

#include "dataconn/value_results.h"
#include "platform/host/relationship_classes.h"
#include "sources/Wot/tests/wot_fixture.h"

using gpzef::RefPtr;
using wot_connection::CWotStringResult;
using wot_test::expectOutcome;
using wot_test::kPointerComError;
using wot_test::kUnspecifiedComError;
using wot_test::WotTest;

class PrimaryKeyQueryTest : public WotTest {
 protected:
  void relate(const char16_t* name, const char16_t* origin, const char16_t* primaryKey, const char16_t* destination,
              const char16_t* foreignKey) {
    host::Transaction transaction(korvane->db());
    host::addRelationshipClass(*korvane, {name, origin, primaryKey, destination, foreignKey});
    transaction.commit();
  }

  RefPtr<CWotStringResult> primaryKey(const char16_t* table) {
    return run<CWotStringResult>("QUERY_GET_PRIMARYKEYFIELDNAME", table);
  }

  void expectKey(const char16_t* table, const char16_t* key) {
    RefPtr<CWotStringResult> found = primaryKey(table);
    expectOutcome(*found, 0, u"");
    EXPECT_EQ(found->getString(), key);
  }
};

TEST_F(PrimaryKeyQueryTest, AWorkspaceWithoutRelationshipClassesGivesTheEmptyKey) { expectKey(u"counties", u""); }

TEST_F(PrimaryKeyQueryTest, TheFirstRelationshipClassWithTheTableAsOriginGivesItsKey) {
  relate(u"cities_in_counties", u"counties", u"fips", u"cities", u"adminCode");
  relate(u"counties_by_name", u"counties", u"name", u"cities", u"name");
  relate(u"borders_of_cities", u"cities", u"cityId", u"borders", u"arc");
  expectKey(u"counties", u"fips");
  expectKey(u"cities", u"cityId");
  // Only the destination of one: no match.
  expectKey(u"borders", u"");
  // Names are compared with regard to case.
  expectKey(u"Counties", u"");
}

TEST_F(PrimaryKeyQueryTest, EachFailureOfTheQueryHasItsCodeAndText) {
  relate(u"cities_in_counties", u"counties", u"fips", u"cities", u"adminCode");
  struct Case {
    const char* name;
    std::function<void()> fault;
    int code;
    std::u16string text;
  } cases[] = {
      {"no enumeration", [] { host::script().returnNull("IWorkspace.get_Datasets"); }, 2000,
       u"Couldn't get workspace datasets\nFile: sources\\Wot\\WotQueryGetPrimaryKeyFieldName"},
      {"the enumeration fails", [] { host::script().fail("IHostDatasetEnum.Next", E_FAIL); }, 2002,
       kUnspecifiedComError},
      {"no relationship interface", [] { host::script().removeInterface("IHostRelationshipClass"); }, 2002,
       kPointerComError},
      {"an origin without dataset interface", [] { host::script().removeInterface("IHostDataset"); }, 2002,
       kPointerComError},
      {"the origin cannot be read", [] { host::script().fail("IHostRelationshipClass.get_OriginClass", E_FAIL); }, 2002,
       kUnspecifiedComError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::script().clear();
    c.fault();
    RefPtr<CWotStringResult> found = primaryKey(u"counties");
    expectOutcome(*found, c.code, c.text);
    EXPECT_EQ(found->getString(), u"");
  }
}
