/*
 * Derives a field type for each property name from the values seen, then binds values in that
 * type. observe takes one feature at a time: note adds the value's kind to a bit set and updates
 * the longest text length, and checkDeclared tests it against a declared type. fieldOf turns the
 * collected bits into a field, so fields and warnings give their final answer once all features
 * have been observed. bindProperty ignores the results of its conversions and relies on the values
 * having passed observe.
 */
#include "platform/host/geojson_schema.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/host/base64_text.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_text.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Single bits, so that a property's kinds can be joined with | and tested against a mask of what a
// type can hold.
enum Kind : unsigned {
  kBool = 1,
  kInt32 = 2,
  kWide = 4,    // a double, or an integer that a double holds exactly
  kDigits = 8,  // an integer that a double does not hold exactly
  kText = 16,
  kDate = 32,
  kDateTime = 64,
  kDateTimeUtc = 128,
};
constexpr unsigned kNumbers = kBool | kInt32 | kWide;
constexpr unsigned kDates = kDate | kDateTime | kDateTimeUtc;

unsigned dateKind(ValueForm form) {
  switch (form) {
    case ValueForm::Date:
      return kDate;
    case ValueForm::DateTime:
      return kDateTime;
    case ValueForm::DateTimeUtc:
      return kDateTimeUtc;
    default:
      return 0;
  }
}

bool isNumber(element_type type) {
  return type == element_type::INT64 || type == element_type::UINT64 || type == element_type::DOUBLE;
}

// An integer element that a double holds exactly; long double holds every
// 64-bit integer.
bool isExactInteger(element value) {
  std::int64_t whole;
  // 9007199254740992 is exact, 9007199254740993 is not. The unsigned branch serves values above
  // the signed range; a DOUBLE has neither form, so callers must sort it out first.
  if (!value.get_int64().get(whole)) return static_cast<long double>(static_cast<double>(whole)) == whole;
  std::uint64_t unsignedWhole = value.get_uint64().value_unsafe();
  return static_cast<long double>(static_cast<double>(unsignedWhole)) == unsignedWhole;
}

// The double a number element or the digits of a big one stand for.
double numberValue(element value, bool big) {
  // A big number reaches the schema as a text element, which has no numeric value to convert.
  if (big) return std::strtod(std::string(value.get_string().value_unsafe()).c_str(), nullptr);
  return double(value);
}

// Whether storing the number in the type changes it as a user reads it: a
// Single is written back as its shortest text, so 0.1 stays 0.1 while
// 16777217 becomes 16777216.
bool rounds(element value, bool big, LONG type) {
  if (big) {
    // Exact digits go on to the Single test below: 10^22 is kept by a Double but may still change
    // in a Single.
    if (!isExactDouble(value.get_string().value_unsafe())) return true;
  } else if (value.type() != element_type::DOUBLE && !isExactInteger(value)) {
    return true;
  }
  if (type != kFieldSingle) return false;
  double number = numberValue(value, big);
  // to_chars writes no terminator, so one byte is held back for the zero that strtod needs.
  char text[32];
  *std::to_chars(text, text + sizeof text - 1, static_cast<float>(number)).ptr = 0;
  return std::strtod(text, nullptr) != number;
}

const char* typeName(LONG type) {
  switch (type) {
    case kFieldSmallInteger:
      return "SmallInteger";
    case kFieldInteger:
      return "Integer";
    case kFieldSingle:
      return "Single";
    case kFieldDouble:
      return "Double";
    case kFieldDate:
      return "Date";
    case kFieldBlob:
      return "Blob";
    case kFieldGUID:
      return "GUID";
    case kFieldGlobalID:
      return "GlobalID";
    default:
      return "String";
  }
}

// Gives the text used in messages, for length checks and for storing in a String field. Callers
// turn null away first.
std::string valueText(element value, bool big) {
  switch (value.type()) {
    case element_type::BOOL:
      return bool(value) ? "true" : "false";
    case element_type::STRING:
      return std::string(value.get_string().value_unsafe());
    default:
      return big ? std::string(value.get_string().value_unsafe()) : numberText(value);
  }
}

}  // namespace

// Creates the entry at once, so a declared name takes its position ahead of names that first turn
// up in features.
void PropertySchema::declare(const std::string& name, const FieldDeclaration& declaration) {
  statsOf(name).declared = declaration;
}

// The position is the size before the entry is added. The reference returned is good until another
// name is added, which may reallocate the vector.
PropertySchema::Stats& PropertySchema::statsOf(std::string_view name) {
  if (auto found = positions_.find(name); found != positions_.end()) return stats_[found->second];
  positions_.emplace(std::string(name), static_cast<int>(stats_.size()));
  return stats_.emplace_back(name);
}

void PropertySchema::observe(const std::optional<element>& properties, const std::optional<element>& id,
                             const BigNumbers* big, const InputPlace& place) {
  // Counts from 1, so the initial lastFeature of 0 matches no feature.
  ++feature_;
  if (id && !id->is_null()) {
    element_type type = id->type();
    if (type != element_type::STRING && !isNumber(type)) {
      throwNotAFeature(place, "its \"id\" is neither a text nor a number");
    }
    // The id has an entry outside stats_, so a property that is also named "id" does not clash
    // with it.
    if (!id_) id_.emplace("id");
    note(*id_, *id, big && big->id, place);
  }
  if (!properties || properties->is_null()) return;
  simdjson::dom::object object;
  if (properties->get_object().get(object)) throwNotAFeature(place, "\"properties\" is neither an object nor null");
  for (auto [key, value] : object) {
    InputPlace at{place.file, place.line, key};
    if (key.empty()) throwBadProperty(at, "a property has an empty name");
    Stats& stats = statsOf(key);
    // The mark of the current feature reveals a repeated name without a set being built for each
    // feature.
    if (stats.lastFeature == feature_) throwBadProperty(at, "the name appears twice in the feature");
    stats.lastFeature = feature_;
    bool isBig = big && big->holds(key);
    // Must come before checkDeclared, whose test for mixed dates expects this value's kind to be
    // in stats.kinds.
    note(stats, value, isBig, at);
    if (stats.declared) checkDeclared(stats, value, isBig, at);
  }
}

void PropertySchema::note(Stats& stats, element value, bool big, const InputPlace& at) {
  bool isId = id_ && &stats == &*id_;
  switch (value.type()) {
    case element_type::NULL_VALUE:
      // A null adds no kind, so a property with nothing but nulls ends with kinds at 0.
      return;
    case element_type::BOOL:
      stats.kinds |= kBool;
      // The length of "false", taken for true as well. Lengths are kept for all kinds because a
      // later text can turn the field into a String.
      stats.textLength = std::max<std::size_t>(stats.textLength, 5);
      return;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: {
      std::int64_t whole;
      // 5 is kInt32, 3000000000 and 2.5 are kWide, and 9007199254740993 is kDigits. The range test
      // reads whole only after get has succeeded.
      unsigned kind = value.type() == element_type::DOUBLE ? kWide
                      : !value.get_int64().get(whole) && whole >= INT32_MIN && whole <= INT32_MAX ? kInt32
                      : isExactInteger(value)                                                      ? kWide
                                                                                                   : kDigits;
      // Lines count from 1, so 0 means that none has been noted.
      if (kind == kDigits && !stats.firstDigitsLine) stats.firstDigitsLine = at.line;
      stats.kinds |= kind;
      stats.textLength = std::max(stats.textLength, numberText(value).size());
      return;
    }
    case element_type::STRING: {
      std::string_view text = value.get_string().value_unsafe();
      if (big) {
        // 18446744073709551616 is a power of two that a double holds, so it counts as kWide;
        // 18446744073709551617 and 1e400 count as kDigits.
        bool exact = isExactDouble(text);
        if (!exact && !stats.firstDigitsLine) stats.firstDigitsLine = at.line;
        stats.kinds |= exact ? kWide : kDigits;
      } else {
        double date;
        // An id that looks like a date stays text.
        unsigned kind = isId ? 0 : dateKind(parseDate(text, date));
        stats.kinds |= kind ? kind : kText;
      }
      stats.textLength = std::max(stats.textLength, utf16Length(text));
      return;
    }
    default:
      throwBadProperty(at, "arrays and objects are not served as property values");
  }
}

void PropertySchema::checkDeclared(Stats& stats, element value, bool big, const InputPlace& at) {
  element_type type = value.type();
  if (type == element_type::NULL_VALUE) return;
  LONG declared = stats.declared->type;
  std::string name = typeName(declared);
  bool number = isNumber(type) || big;
  switch (declared) {
    case kFieldSmallInteger:
    case kFieldInteger: {
      std::int64_t low = declared == kFieldSmallInteger ? INT16_MIN : INT32_MIN;
      std::int64_t high = declared == kFieldSmallInteger ? INT16_MAX : INT32_MAX;
      std::int64_t whole;
      // A boolean is stored as 1 or 0, which fits both ranges.
      if (type == element_type::BOOL) return;
      // The order matters: whole is set only if get_int64 succeeds, and the range tests come after
      // it. 32768 fails for a SmallInteger, and 1.0 fails for both types because it is a DOUBLE.
      if (!number || big || value.get_int64().get(whole) || whole < low || whole > high || type == element_type::DOUBLE) {
        throwBadProperty(at, "the value " + valueText(value, big) + " does not fit the declared " + name + " (" +
                                 std::to_string(low) + " to " + std::to_string(high) + ")");
      }
      return;
    }
    case kFieldSingle:
    case kFieldDouble:
      if (!number) throwBadProperty(at, "the value " + valueText(value, big) + " is not a number for the declared " + name);
      // Rounding is no error here. The first line is kept for warnings, and after that the test is
      // skipped.
      if (!stats.firstRoundedLine && rounds(value, big, declared)) stats.firstRoundedLine = at.line;
      return;
    case kFieldString: {
      // Any kind may go into a String, measured by its text in UTF-16 units: true needs 4. A
      // declared length of 0 sets no limit.
      std::size_t length = utf16Length(valueText(value, big));
      if (stats.declared->length > 0 && length > static_cast<std::size_t>(stats.declared->length)) {
        throwBadProperty(at, "the value is " + std::to_string(length) + " characters long; the declared String holds " +
                                 std::to_string(stats.declared->length));
      }
      return;
    }
    default:
      break;
  }
  std::string_view text;
  // A big number is a text element too, so it has to be excluded by its flag.
  if (type != element_type::STRING || big) {
    throwBadProperty(at, "the value " + valueText(value, big) + " is not a text for the declared " + name);
  }
  text = value.get_string().value_unsafe();
  double date;
  std::string guid;
  std::vector<std::uint8_t> bytes;
  if (declared == kFieldDate) {
    if (parseDate(text, date) == ValueForm::Plain) {
      throwBadProperty(at, "\"" + std::string(text) + "\" is not an ISO date (2024-05-01, 2024-05-01T10:20:30Z)");
    }
    // The kinds cover earlier features as well, so the first value that brings in the other form
    // is the one refused.
    if ((stats.kinds & kDateTimeUtc) && (stats.kinds & (kDate | kDateTime))) {
      throwBadProperty(at, "dates with and without \"Z\" do not mix in one Date field");
    }
  } else if (declared == kFieldBlob) {
    // The decoded bytes are dropped; bindProperty decodes again without a check.
    if (!decodeBase64(text, bytes)) throwBadProperty(at, "the value is not base64 text for the declared Blob");
  } else if (!normalGuidText(text, guid)) {
    throwBadProperty(at, "\"" + std::string(text) + "\" is not a GUID for the declared " + name);
  }
}

FieldInfo PropertySchema::fieldOf(const Stats& stats) const {
  FieldInfo field;
  field.name = win::toUtf16(stats.name);
  unsigned kinds = stats.kinds;
  // The most detailed form seen wins: "2024-05-01" together with "2024-05-01T10:20:30" gives
  // DateTime.
  auto dateForm = [&] {
    return kinds & kDateTimeUtc ? ValueForm::DateTimeUtc : kinds & kDateTime ? ValueForm::DateTime : ValueForm::Date;
  };
  bool zonesMix = (kinds & kDateTimeUtc) && (kinds & (kDate | kDateTime));
  if (stats.declared) {
    field.type = stats.declared->type;
    if (field.type == kFieldSmallInteger && kinds == kBool) field.form = ValueForm::Boolean;
    if (field.type == kFieldDate) field.form = dateForm();
    if (field.type == kFieldString) {
      // The length is at least 1, even when there were just nulls or empty texts.
      field.length = stats.declared->length ? stats.declared->length
                                            : static_cast<LONG>(std::max<std::size_t>(stats.textLength, 1));
    }
    return field;
  }
  // Goes from the narrowest type to the widest. 3 and 5000000000 give kInt32 and kWide, which
  // fails the Integer mask and passes the Double one. The masks alone would accept kinds of 0,
  // hence the extra test, which sends properties of nulls to String.
  if (kinds == kBool) {
    field.type = kFieldSmallInteger;
    field.form = ValueForm::Boolean;
  } else if (kinds && (kinds & ~(kBool | kInt32)) == 0) {
    field.type = kFieldInteger;
  } else if (kinds && (kinds & ~kNumbers) == 0) {
    field.type = kFieldDouble;
  } else if (kinds && (kinds & ~kDates) == 0 && !zonesMix) {
    field.type = kFieldDate;
    field.form = dateForm();
  } else {
    // Takes text, kDigits, mixed groups and dates with mixed zones. true and "a" give a length of
    // 5.
    field.type = kFieldString;
    field.length = static_cast<LONG>(std::max<std::size_t>(stats.textLength, 1));
  }
  return field;
}

std::vector<FieldInfo> PropertySchema::fields() const {
  std::vector<FieldInfo> result;
  if (id_) {
    // With an id, the property fields start at index 1, so a position from find has to be shifted
    // by one.
    result.push_back(fieldOf(*id_));
    result.back().form = ValueForm::FeatureId;
  }
  for (const Stats& stats : stats_) result.push_back(fieldOf(stats));
  return result;
}

std::vector<std::string> PropertySchema::warnings(const std::filesystem::path& file) const {
  std::vector<std::string> result;
  auto warn = [&](const Stats& stats, bool isId) {
    std::string where = file.string() + ": " + (isId ? "the features' \"id\"" : "property \"" + stats.name + "\"");
    FieldInfo field = fieldOf(stats);
    // With text or dates among the values, the field would be a String anyway, so the digits are
    // not the cause and no warning is given.
    if (stats.firstDigitsLine && field.type == kFieldString && !(stats.kinds & (kText | kDates))) {
      result.push_back(where + ": numbers that a Double cannot hold exactly (the first on line " +
                       std::to_string(stats.firstDigitsLine) + ") keep their digits as text in a String field");
    }
    if (stats.firstRoundedLine) {
      // checkDeclared alone sets this line, so field.type is the declared type.
      result.push_back(where + ": values are rounded to the declared " + typeName(field.type) +
                       " (the first on line " + std::to_string(stats.firstRoundedLine) + ")");
    }
  };
  if (id_) warn(*id_, true);
  for (const Stats& stats : stats_) warn(stats, false);
  return result;
}

int PropertySchema::find(std::string_view name) const {
  auto it = positions_.find(name);
  return it == positions_.end() ? -1 : it->second;
}

// The statement may refer to scratch or to the parsed element until it has run, so both must stay
// unchanged that long, and parameters bound together need a scratch each.
void bindProperty(Statement& statement, int parameter, element value, const FieldInfo& field, bool big,
                  std::string& scratch) {
  element_type type = value.type();
  if (type == element_type::NULL_VALUE) {
    statement.bindNull(parameter);
    return;
  }
  switch (field.type) {
    case kFieldSmallInteger:
    case kFieldInteger:
      statement.bind(parameter, type == element_type::BOOL ? std::int64_t{bool(value)} : std::int64_t(value));
      return;
    case kFieldSingle:
      // Narrowed to float first, so the stored number is the one that rounds compared.
      statement.bind(parameter, static_cast<double>(static_cast<float>(numberValue(value, big))));
      return;
    case kFieldDouble:
      // Booleans get here in an inferred Double, where they mix with numbers; checkDeclared
      // refuses them for a declared one.
      statement.bind(parameter, type == element_type::BOOL ? double(bool(value)) : numberValue(value, big));
      return;
    case kFieldDate: {
      double date = 0;
      parseDate(value.get_string().value_unsafe(), date);
      statement.bind(parameter, date);
      return;
    }
    case kFieldGUID:
    case kFieldGlobalID:
      normalGuidText(value.get_string().value_unsafe(), scratch);
      statement.bindStatic(parameter, scratch);
      return;
    case kFieldBlob: {
      std::vector<std::uint8_t> bytes;
      decodeBase64(value.get_string().value_unsafe(), bytes);
      statement.bindBlob(parameter, bytes.data(), bytes.size());
      return;
    }
    default:  // String
      if (type == element_type::STRING) {
        // Also takes big numbers, whose digits are already a text element.
        statement.bindStatic(parameter, value.get_string().value_unsafe());
      } else {
        // The same text that note measured, so it fits the inferred length.
        scratch = valueText(value, big);
        statement.bindStatic(parameter, scratch);
      }
  }
}

}  // namespace host
