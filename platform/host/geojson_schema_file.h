// The declared fields of an import (gphost's --schema FILE): a JSON object
// from property name to host type, or to an object with the type and a
// length for text:
//   {"weight": "Single", "tag": "GUID", "photo": "Blob", "seen": "Date",
//    "name": {"type": "String", "length": 40}}
// The types are SmallInteger, Integer, Single, Double, String, Date, Blob,
// GUID and GlobalID.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/geojson_schema.h"

namespace host {

std::vector<std::pair<std::string, FieldDeclaration>> readSchemaFile(const std::filesystem::path& file);

}  // namespace host
