// Relationship classes of a file korvane: each relates the rows of an
// origin class (its primary-key side) to those of a destination class by a
// key field of each. They are kept in their own catalog table,
// kvn_relationship_classes, made with the first of them, so korvanes
// without any keep the catalog they were made with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/korvane.h"

namespace host {

struct RelationshipClassInfo {
  std::u16string name;
  std::u16string origin;
  std::u16string originPrimaryKey;  // a field of the origin class
  std::u16string destination;
  std::u16string originForeignKey;  // the destination's field holding the key
};

// Inside a Transaction. The name follows the rules of dataset names and is
// taken by no dataset or relationship class; both classes are tables or
// feature classes holding their key fields. Throws a user KorvaneError.
void addRelationshipClass(Korvane& korvane, const RelationshipClassInfo& relationship);

// In the order they were made.
std::vector<RelationshipClassInfo> relationshipClasses(Korvane& korvane);

}  // namespace host
