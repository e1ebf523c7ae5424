// The fields of imported properties, inferred over the whole file in a
// first pass so that every value fits its field:
//   booleans only                SmallInteger (1, 0), kept as booleans
//   integers of 32 bits, and     Integer
//     booleans among them
//   wider numbers that a double  Double
//     holds exactly, doubles
//   an integer that a double     String keeping the digits, with a warning
//     cannot hold exactly          (9007199254740993, 2^64; also a number
//                                  beyond a double's range, 1e400)
//   ISO dates ("2024-05-01",     Date; their text form is kept for export.
//     "2024-05-01T10:20:30",     Forms with and without "Z" do not mix.
//     with ".fff" and "Z")
//   text, or kinds that mix      String, as long as the longest value's text
//     with text or dates
//   only nulls                   String of length 1
// A declared field (--schema) takes its type instead, and each value must
// fit it: SmallInteger and Integer their ranges, Single and Double numbers
// (a value they round is warned about), String its length, Date ISO dates,
// GUID and GlobalID GUID texts, Blob base64 text.
// The feature's "id" becomes a field of its own (form FeatureId), inferred
// alike but never as a date or boolean.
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
#include "platform/host/geojson_numbers.h"
#include "platform/host/sqlite_db.h"

namespace host {

struct FieldDeclaration {
  LONG type = 0;  // HostFieldType
  LONG length = 0;  // String: 0 is as long as the longest value
};

class PropertySchema {
 public:
  // Before any feature is observed.
  void declare(const std::string& name, const FieldDeclaration& declaration);
  // One feature's properties (an object, null or absent) and its id; big
  // holds the numbers rewritten as text, or is null.
  void observe(const std::optional<simdjson::dom::element>& properties,
               const std::optional<simdjson::dom::element>& id, const BigNumbers* big, const InputPlace& place);
  // The id field when any feature had one, then the property fields in the
  // order their names first appeared (declared names that never did last).
  std::vector<FieldInfo> fields() const;
  bool hasId() const { return id_.has_value(); }
  // The position of a name among the property fields; -1 when it never
  // appeared.
  int find(std::string_view name) const;
  std::size_t size() const { return stats_.size(); }
  // What the user should know about values that were kept in another form.
  std::vector<std::string> warnings(const std::filesystem::path& file) const;

 private:
  struct Stats {
    explicit Stats(std::string_view name) : name(name) {}
    std::string name;
    std::optional<FieldDeclaration> declared;
    unsigned kinds = 0;
    std::size_t textLength = 0;  // UTF-16 units of the longest value as text
    std::uint64_t lastFeature = 0;
    std::uint64_t firstDigitsLine = 0;  // an integer kept as text
    std::uint64_t firstRoundedLine = 0;  // a value a declared type rounds
  };
  void note(Stats& stats, simdjson::dom::element value, bool big, const InputPlace& at);
  void checkDeclared(Stats& stats, simdjson::dom::element value, bool big, const InputPlace& at);
  FieldInfo fieldOf(const Stats& stats) const;
  Stats& statsOf(std::string_view name);

  // Looked up by string_view, without a string made for each lookup.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::vector<Stats> stats_;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> positions_;
  std::optional<Stats> id_;
  std::uint64_t feature_ = 0;
};

// Binds a value as its field stores it; big: the value is a number kept as
// text by rewriteBigNumbers. scratch holds what the statement refers to
// until it has run.
void bindProperty(Statement& statement, int parameter, simdjson::dom::element value, const FieldInfo& field, bool big,
                  std::string& scratch);

}  // namespace host
