#include "platform/host/geojson_schema.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_geometry.h"
#include "platform/win/codepage.h"
#include "platform/win/ole_date.h"

namespace host {

namespace {

enum Kind : unsigned {
  kBool = 1,
  kInt32 = 2,
  kWide = 4,  // an integer beyond 32 bits, or a double
  kText = 8,
  kDate = 16,
  kDateTime = 32,
  kDateTimeUtc = 64,
};
constexpr unsigned kNumbers = kBool | kInt32 | kWide;
constexpr unsigned kDates = kDate | kDateTime | kDateTimeUtc;

bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// The date kind of an ISO date text and its OLE date; 0 for other text.
unsigned parseDate(std::string_view text, double& date) {
  SYSTEMTIME time{};
  int year, month, day, hour = 0, minute = 0, second = 0, millisecond = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, year) || !digits(text, 5, 2, month) ||
      !digits(text, 8, 2, day)) {
    return 0;
  }
  unsigned kind = kDate;
  if (text.size() > 10) {
    if (text.size() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || !digits(text, 11, 2, hour) ||
        !digits(text, 14, 2, minute) || !digits(text, 17, 2, second)) {
      return 0;
    }
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
      std::size_t count = 0;
      while (at + 1 + count < text.size() && text[at + 1 + count] >= '0' && text[at + 1 + count] <= '9') ++count;
      if (count != 3 || !digits(text, at + 1, 3, millisecond)) return 0;
      at += 4;
    }
    kind = kDateTime;
    if (at < text.size() && text[at] == 'Z') {
      kind = kDateTimeUtc;
      ++at;
    }
    if (at != text.size()) return 0;
  }
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  time.wMilliseconds = static_cast<WORD>(millisecond);
  return SystemTimeToVariantTime(&time, &date) ? kind : 0;
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++units;  // a lead byte or ASCII
    if (c >= 0xF0) ++units;           // beyond the basic plane: a surrogate pair
  }
  return units;
}

std::string numberText(simdjson::dom::element value) {
  char text[32];
  std::to_chars_result result;
  std::int64_t whole;
  std::uint64_t unsignedWhole;
  if (!value.get_int64().get(whole)) {
    result = std::to_chars(text, text + sizeof text, whole);
  } else if (!value.get_uint64().get(unsignedWhole)) {
    result = std::to_chars(text, text + sizeof text, unsignedWhole);
  } else {
    result = std::to_chars(text, text + sizeof text, double(value));
  }
  return std::string(text, result.ptr);
}

}  // namespace

void PropertySchema::observe(const std::optional<simdjson::dom::element>& properties, const InputPlace& place) {
  ++feature_;
  if (!properties || properties->is_null()) return;
  simdjson::dom::object object;
  if (properties->get_object().get(object)) throwNotAFeature(place, "\"properties\" is neither an object nor null");
  for (auto [key, value] : object) {
    InputPlace at{place.file, place.line, key};
    if (key.empty()) throwBadProperty(at, "a property has an empty name");
    auto [entry, added] = positions_.try_emplace(std::string(key), static_cast<int>(stats_.size()));
    if (added) stats_.push_back({std::string(key)});
    Stats& stats = stats_[entry->second];
    if (stats.lastFeature == feature_) throwBadProperty(at, "the name appears twice in the feature");
    stats.lastFeature = feature_;
    std::string_view text;
    std::int64_t whole;
    double date;
    switch (value.type()) {
      case simdjson::dom::element_type::NULL_VALUE:
        break;
      case simdjson::dom::element_type::BOOL:
        stats.kinds |= kBool;
        stats.textLength = std::max<std::size_t>(stats.textLength, 5);
        break;
      case simdjson::dom::element_type::INT64:
      case simdjson::dom::element_type::UINT64:
      case simdjson::dom::element_type::DOUBLE:
        stats.kinds |= !value.get_int64().get(whole) && whole >= INT32_MIN && whole <= INT32_MAX &&
                               value.type() != simdjson::dom::element_type::DOUBLE
                           ? kInt32
                           : kWide;
        stats.textLength = std::max(stats.textLength, numberText(value).size());
        break;
      case simdjson::dom::element_type::STRING: {
        text = value.get_string().value_unsafe();
        unsigned dateKind = parseDate(text, date);
        stats.kinds |= dateKind ? dateKind : kText;
        stats.textLength = std::max(stats.textLength, utf16Length(text));
        break;
      }
      default:
        throwBadProperty(at, "arrays and objects are not served as property values");
    }
  }
}

std::vector<FieldInfo> PropertySchema::fields() const {
  std::vector<FieldInfo> result;
  for (const Stats& stats : stats_) {
    FieldInfo field;
    field.name = win::toUtf16(stats.name);
    unsigned kinds = stats.kinds;
    bool zonesMix = (kinds & kDateTimeUtc) && (kinds & (kDate | kDateTime));
    if (kinds == kBool) {
      field.type = kFieldSmallInteger;
      field.form = ValueForm::Boolean;
    } else if (kinds && (kinds & ~(kBool | kInt32)) == 0) {
      field.type = kFieldInteger;
    } else if (kinds && (kinds & ~kNumbers) == 0) {
      field.type = kFieldDouble;
    } else if (kinds && (kinds & ~kDates) == 0 && !zonesMix) {
      field.type = kFieldDate;
      field.form = kinds & kDateTimeUtc ? ValueForm::DateTimeUtc
                   : kinds & kDateTime  ? ValueForm::DateTime
                                        : ValueForm::Date;
    } else {
      field.type = kFieldString;
      field.length = static_cast<LONG>(std::max<std::size_t>(stats.textLength, 1));
    }
    result.push_back(std::move(field));
  }
  return result;
}

int PropertySchema::find(std::string_view name) const {
  auto it = positions_.find(std::string(name));
  return it == positions_.end() ? -1 : it->second;
}

void bindProperty(Statement& statement, int parameter, simdjson::dom::element value, const FieldInfo& field,
                  std::string& scratch) {
  using simdjson::dom::element_type;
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
    case kFieldDouble:
      statement.bind(parameter, type == element_type::BOOL ? double(bool(value)) : double(value));
      return;
    case kFieldDate: {
      double date = 0;
      parseDate(value.get_string().value_unsafe(), date);
      statement.bind(parameter, date);
      return;
    }
    default:  // String
      if (type == element_type::STRING) {
        statement.bindStatic(parameter, value.get_string().value_unsafe());
      } else {
        scratch = type == element_type::BOOL ? (bool(value) ? "true" : "false") : numberText(value);
        statement.bind(parameter, scratch);
      }
  }
}

namespace {

// One character that JSON strings escape, or the character itself.
void appendEscaped(std::string& out, char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else {
        out += c;
      }
  }
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    appendEscaped(out, static_cast<char>(c));
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) appendEscaped(out, c);
  out += '"';
}

void appendJsonString(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  out += '"';
}

std::string dateText(double oleDate, ValueForm form) {
  SYSTEMTIME t;
  if (!VariantTimeToSystemTime(oleDate, &t)) return {};
  char text[40];
  if (form == ValueForm::Date && t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0 && t.wMilliseconds == 0) {
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    return text;
  }
  int length = std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                             t.wMinute, t.wSecond);
  if (t.wMilliseconds) length += std::snprintf(text + length, sizeof text - length, ".%03u", t.wMilliseconds);
  if (form == ValueForm::DateTimeUtc) text[length++] = 'Z', text[length] = 0;
  return text;
}

}  // namespace host
