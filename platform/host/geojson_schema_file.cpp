/*
 * Turns a JSON object of field declarations into a list of name and declaration pairs, in the
 * order of the text. readSchemaFile loads and parses the whole file, then handles one member at a
 * time, with typeOf mapping type names through a single table. The first problem ends the read
 * with a throw, so a caller gets a complete list or none. The InputPlace passed along ties a
 * report to the file and, inside the loop, to the key.
 */
#include "platform/host/geojson_schema_file.h"

#include <simdjson.h>

#include "platform/host/catalog_interfaces.h"

namespace host {

namespace {

struct TypeName {
  const char* name;
  LONG type;
};
constexpr TypeName kTypes[] = {{"SmallInteger", kFieldSmallInteger}, {"Integer", kFieldInteger},
                               {"Single", kFieldSingle},             {"Double", kFieldDouble},
                               {"String", kFieldString},             {"Date", kFieldDate},
                               {"Blob", kFieldBlob},                 {"GUID", kFieldGUID},
                               {"GlobalID", kFieldGlobalID}};

// The match is exact and respects case: "Single" is found, "single" ends in the throw.
LONG typeOf(std::string_view name, const InputPlace& place) {
  for (const TypeName& entry : kTypes) {
    if (name == entry.name) return entry.type;
  }
  // The names are written out by hand here, so a new entry in kTypes needs this text changed too.
  throwBadProperty(place, "unknown field type \"" + std::string(name) +
                              "\"; the types are SmallInteger, Integer, Single, Double, String, Date, Blob, GUID "
                              "and GlobalID");
}

}  // namespace

std::vector<std::pair<std::string, FieldDeclaration>> readSchemaFile(const std::filesystem::path& file) {
  simdjson::padded_string text;
  if (simdjson::padded_string::load(file.string()).get(text)) throwUnreadableFile(file, "no such readable file");
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  InputPlace whole{&file, 0, {}};
  if (auto error = parser.parse(text).get(object)) {
    if (error == simdjson::INCORRECT_TYPE) throwBadProperty(whole, "the schema is not a JSON object");
    throwMalformedJson(whole, simdjson::error_message(error));
  }
  std::vector<std::pair<std::string, FieldDeclaration>> result;
  for (auto [key, value] : object) {
    InputPlace place{&file, 0, key};
    FieldDeclaration declaration;
    std::string_view type;
    simdjson::dom::object detail;
    // simdjson's get returns an error code, so a false result means that the value has the wanted
    // type.
    if (!value.get_string().get(type)) {
      declaration.type = typeOf(type, place);
    } else if (!value.get_object().get(detail)) {
      if (detail["type"].get_string().get(type)) throwBadProperty(place, "the declaration has no \"type\" text");
      declaration.type = typeOf(type, place);
      std::int64_t length = 0;
      simdjson::dom::element lengthValue;
      if (!detail["length"].get(lengthValue)) {
        if (declaration.type != kFieldString) throwBadProperty(place, "only a String has a length");
        // The upper bound keeps the cast to LONG exact: 2147483647 passes, 2147483648 is refused.
        if (lengthValue.get_int64().get(length) || length < 1 || length > INT32_MAX) {
          throwBadProperty(place, "the length is not a positive whole number");
        }
      }
      declaration.length = static_cast<LONG>(length);
    } else {
      throwBadProperty(place, "the declaration is neither a type name nor an object");
    }
    // The parser keeps repeated keys as separate members, so they have to be caught here.
    for (const auto& [name, earlier] : result) {
      if (name == key) throwBadProperty(place, "the name is declared twice");
    }
    result.emplace_back(std::string(key), declaration);
  }
  return result;
}

}  // namespace host
