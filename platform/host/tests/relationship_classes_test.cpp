// Relationship classes: made in the catalog, checked as they are made, and
// served through the workspace's enumeration of their dataset type.
#include "platform/host/relationship_classes.h"

#include "platform/host/korvane_errors.h"
#include "platform/host/tests/host_objects_fixture.h"

namespace host_test {
namespace {

using namespace host;

class RelationshipClassesTest : public HostObjectsTest {
 protected:
  void relate(const RelationshipClassInfo& relationship) {
    Transaction transaction(korvane->db());
    addRelationshipClass(*korvane, relationship);
    transaction.commit();
  }
};

TEST_F(RelationshipClassesTest, TheWorkspaceEnumeratesThemWithTheirOriginClassAndKey) {
  relate({u"towns_log", u"towns", u"name", u"log", u"n"});
  relate({u"log_assets", u"log", u"OBJECTID", u"assets", u"small"});
  EXPECT_EQ(enumerate(kRelationshipClassType), (std::vector<std::u16string>{u"towns_log", u"log_assets"}));
  // They are no table and no top-level dataset of the catalog.
  EXPECT_EQ(enumerate(kDatasetAny), (std::vector<std::u16string>{u"towns", u"region", u"log", u"assets"}));
  win::ComPtr<IHostTable> table;
  EXPECT_EQ(workspace.as<IHostTableOpener>()->OpenTable(Text(u"towns_log"), table.put()), S_OK);
  EXPECT_FALSE(table);

  win::ComPtr<IHostDatasetEnum> classes;
  ASSERT_EQ(workspace->get_Datasets(kRelationshipClassType, classes.put()), S_OK);
  win::ComPtr<IHostDataset> first;
  ASSERT_EQ(classes->Next(first.put()), S_OK);
  LONG type = 0;
  first->get_Type(&type);
  EXPECT_EQ(type, kRelationshipClassType);
  auto relationship = first.as<IHostRelationshipClass>();
  ASSERT_TRUE(relationship);
  BSTR key = nullptr;
  ASSERT_EQ(relationship->get_OriginPrimaryKey(&key), S_OK);
  EXPECT_EQ(take(key), u"name");
  win::ComPtr<IUnknown> origin;
  ASSERT_EQ(relationship->get_OriginClass(origin.put()), S_OK);
  BSTR name = nullptr;
  ASSERT_EQ(origin.as<IHostDataset>()->get_Name(&name), S_OK);
  EXPECT_EQ(take(name), u"towns");
  EXPECT_TRUE(origin.as<IHostFeatureClass>());
  win::ComPtr<IUnknown> container;
  ASSERT_EQ(relationship->get_Container(container.put()), S_OK);
  EXPECT_TRUE(container.as<IWorkspace>());

  // Reset starts again; the end is null.
  win::ComPtr<IHostDataset> next;
  ASSERT_EQ(classes->Next(next.put()), S_OK);
  ASSERT_EQ(classes->Next(next.put()), S_OK);
  EXPECT_FALSE(next);
  ASSERT_EQ(classes->Reset(), S_OK);
  ASSERT_EQ(classes->Next(next.put()), S_OK);
  ASSERT_TRUE(next);
  next->get_Name(&name);
  EXPECT_EQ(take(name), u"towns_log");
}

TEST_F(RelationshipClassesTest, TheyOutliveTheConnectionThatMadeThem) {
  relate({u"towns_log", u"towns", u"name", u"log", u"n"});
  workspace = nullptr;
  korvane.reset();
  workspace = openWorkspace(folder());
  EXPECT_EQ(enumerate(kRelationshipClassType), std::vector<std::u16string>{u"towns_log"});
}

TEST_F(RelationshipClassesTest, AWrongRelationshipClassIsRefusedAndLeavesNothing) {
  const std::string where = folder().string() + ": ";
  struct Case {
    RelationshipClassInfo relationship;
    std::string text;
  } cases[] = {
      {{u"towns", u"towns", u"name", u"log", u"n"}, where + "a dataset named \"towns\" already exists"},
      {{u"r", u"villages", u"name", u"log", u"n"}, where + "no dataset named \"villages\""},
      {{u"r", u"region", u"name", u"log", u"n"}, where + "\"region\" is neither a table nor a feature class"},
      {{u"r", u"towns", u"Name", u"log", u"n"}, where + "\"towns\" has no field named \"Name\""},
      {{u"r", u"towns", u"name", u"log", u"m"}, where + "\"log\" has no field named \"m\""},
      {{u"a/b", u"towns", u"name", u"log", u"n"}, "invalid dataset name \"a/b\": it holds \"/\" or \"\\\""},
  };
  relate({u"r0", u"towns", u"name", u"log", u"n"});
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { relate(c.relationship); }), c.text);
  }
  EXPECT_EQ(errorOf([&] {
              relate({u"r0", u"log", u"n", u"towns", u"name"});
            }),
            where + "a dataset named \"r0\" already exists");
  EXPECT_EQ(enumerate(kRelationshipClassType), std::vector<std::u16string>{u"r0"});
}

}  // namespace
}  // namespace host_test
