#include "platform/host/relationship_classes.h"

#include "platform/host/catalog_interfaces.h"
#include "platform/host/korvane_errors.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

constexpr const char* kTable = R"sql(
CREATE TABLE IF NOT EXISTS kvn_relationship_classes(
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,
  origin INTEGER NOT NULL REFERENCES kvn_datasets(id), origin_primary_key TEXT NOT NULL,
  destination INTEGER NOT NULL REFERENCES kvn_datasets(id), origin_foreign_key TEXT NOT NULL))sql";

bool hasTable(Korvane& korvane) {
  Statement find(korvane.db(),
                 "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kvn_relationship_classes'");
  return find.step();
}

// The id of a class that holds the key field.
std::int64_t relatedClass(Korvane& korvane, const std::u16string& name, const std::u16string& key) {
  const std::filesystem::path& folder = korvane.folder();
  std::optional<DatasetInfo> dataset = korvane.findDataset(name);
  if (!dataset) throwNoSuchDataset(folder, win::fromUtf16(name));
  if (dataset->type != kTableType && dataset->type != kFeatureClassType) {
    throwNotRelatable(folder, win::fromUtf16(name));
  }
  if (dataset->findField(key) < 0) throwNoSuchField(folder, win::fromUtf16(name), win::fromUtf16(key));
  return dataset->id;
}

bool nameTaken(Korvane& korvane, const std::u16string& name) {
  if (korvane.findDataset(name)) return true;
  for (const RelationshipClassInfo& existing : relationshipClasses(korvane)) {
    if (existing.name == name) return true;
  }
  return false;
}

}  // namespace

void addRelationshipClass(Korvane& korvane, const RelationshipClassInfo& relationship) {
  checkDatasetName(relationship.name);
  if (nameTaken(korvane, relationship.name)) throwDatasetExists(korvane.folder(), win::fromUtf16(relationship.name));
  std::int64_t origin = relatedClass(korvane, relationship.origin, relationship.originPrimaryKey);
  std::int64_t destination = relatedClass(korvane, relationship.destination, relationship.originForeignKey);
  korvane.db().execute(kTable, "making the relationship catalog");
  Statement insert(korvane.db(),
                   "INSERT INTO kvn_relationship_classes(name, origin, origin_primary_key, destination, "
                   "origin_foreign_key) VALUES (?, ?, ?, ?, ?)");
  insert.bind(1, win::fromUtf16(relationship.name))
      .bind(2, origin)
      .bind(3, win::fromUtf16(relationship.originPrimaryKey))
      .bind(4, destination)
      .bind(5, win::fromUtf16(relationship.originForeignKey))
      .run();
}

std::vector<RelationshipClassInfo> relationshipClasses(Korvane& korvane) {
  std::vector<RelationshipClassInfo> result;
  if (!hasTable(korvane)) return result;
  Statement read(korvane.db(),
                 "SELECT r.name, o.name, r.origin_primary_key, d.name, r.origin_foreign_key "
                 "FROM kvn_relationship_classes r JOIN kvn_datasets o ON o.id = r.origin "
                 "JOIN kvn_datasets d ON d.id = r.destination ORDER BY r.id");
  while (read.step()) {
    RelationshipClassInfo relationship;
    relationship.name = win::toUtf16(read.text(0));
    relationship.origin = win::toUtf16(read.text(1));
    relationship.originPrimaryKey = win::toUtf16(read.text(2));
    relationship.destination = win::toUtf16(read.text(3));
    relationship.originForeignKey = win::toUtf16(read.text(4));
    result.push_back(std::move(relationship));
  }
  return result;
}

}  // namespace host
