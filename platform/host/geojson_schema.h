// The fields of imported properties, inferred over the whole file in a
// first pass so that every value fits its field:
//   booleans only                SmallInteger (1, 0), kept as booleans
//   integers of 32 bits, and     Integer
//     booleans among them
//   any wider integer or double  Double
//   ISO dates ("2024-05-01",     Date; their text form is kept for export.
//     "2024-05-01T10:20:30",     Forms with and without "Z" do not mix.
//     with ".fff" and "Z")
//   text, or kinds that mix      String, as long as the longest value's text
//     with text or dates
//   only nulls                   String of length 1
// Names are kept exactly as written; a name twice in one feature, or an
// empty name, is refused. Every property field is nullable.
#pragma once

#include <simdjson.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/host/catalog.h"
#include "platform/host/geojson_errors.h"
#include "platform/host/sqlite_db.h"

namespace host {

class PropertySchema {
 public:
  // One feature's properties: an object, null or absent.
  void observe(const std::optional<simdjson::dom::element>& properties, const InputPlace& place);
  // The property fields, in the order their names first appeared.
  std::vector<FieldInfo> fields() const;
  // The position of a name among the fields; -1 when it never appeared.
  int find(std::string_view name) const;
  std::size_t size() const { return stats_.size(); }

 private:
  struct Stats {
    std::string name;
    unsigned kinds = 0;
    std::size_t textLength = 0;  // UTF-16 units of the longest value as text
    std::uint64_t lastFeature = 0;
  };
  std::vector<Stats> stats_;
  std::unordered_map<std::string, int> positions_;
  std::uint64_t feature_ = 0;
};

// Binds a property value as its field stores it. scratch holds the text of
// a number bound to a String field until the statement has run.
void bindProperty(Statement& statement, int parameter, simdjson::dom::element value, const FieldInfo& field,
                  std::string& scratch);

// Append a text as a JSON string. The UTF-16 form encodes as it escapes; a
// lone surrogate becomes U+FFFD, as the platform's conversion makes it.
void appendJsonString(std::string& out, std::string_view utf8);
void appendJsonString(std::string& out, std::u16string_view text);
std::string dateText(double oleDate, ValueForm form);

}  // namespace host
