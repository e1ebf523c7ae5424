/*
 * Converts property values between their JSON or text forms and the forms the host works with.
 * parseDate and dateText are counterparts: the ValueForm that the first reports lets the second
 * write a date in the same shape again. Both appendJsonString overloads end in the same escaping
 * of single characters; the UTF-16 one first joins surrogates and encodes to UTF-8. The functions
 * share no state, and the appending ones only add to the end of the caller's string.
 */
#include "platform/host/geojson_text.h"

#include <charconv>
#include <cctype>
#include <cstdio>

#include "platform/win/ole_date.h"

namespace host {

namespace {

// Reads exactly count digits without looking at the size of the text, so the caller must have
// checked that at + count lies within it.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

ValueForm parseDate(std::string_view text, double& date) {
  SYSTEMTIME time{};
  int year, month, day, hour = 0, minute = 0, second = 0, millisecond = 0;
  // The size test has to come first: the index reads and digits calls after it rely on at least 10
  // characters.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, year) || !digits(text, 5, 2, month) ||
      !digits(text, 8, 2, day)) {
    return ValueForm::Plain;
  }
  ValueForm kind = ValueForm::Date;
  if (text.size() > 10) {
    // Anything longer than a bare date must hold a full time up to the seconds, which ends at
    // character 19; "2024-05-01T10:20" is Plain.
    if (text.size() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || !digits(text, 11, 2, hour) ||
        !digits(text, 14, 2, minute) || !digits(text, 17, 2, second)) {
      return ValueForm::Plain;
    }
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
      std::size_t count = 0;
      while (at + 1 + count < text.size() && text[at + 1 + count] >= '0' && text[at + 1 + count] <= '9') ++count;
      // Only three fraction digits are taken, so ".5" makes the whole text Plain. For
      // "2024-05-01T10:20:30.250Z" at moves from 19 to 23, and the "Z" brings it to 24, the size.
      if (count != 3 || !digits(text, at + 1, 3, millisecond)) return ValueForm::Plain;
      at += 4;
    }
    kind = ValueForm::DateTime;
    if (at < text.size() && text[at] == 'Z') {
      kind = ValueForm::DateTimeUtc;
      ++at;
    }
    // Whatever is left over, such as an offset "+02:00", makes the text Plain.
    if (at != text.size()) return ValueForm::Plain;
  }
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  time.wMilliseconds = static_cast<WORD>(millisecond);
  // So far only the digits were checked, not their ranges; a date that the conversion refuses is
  // Plain as well.
  return SystemTimeToVariantTime(&time, &date) ? kind : ValueForm::Plain;
}

// Counts without decoding and expects valid UTF-8. A letter of two bytes and one of three count 1
// each, an emoji of four bytes counts 2.
std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++units;  // a lead byte or ASCII
    if (c >= 0xF0) ++units;           // beyond the basic plane: a surrogate pair
  }
  return units;
}

// The element must be a number; the last branch converts it to double without a check of its own.
std::string numberText(simdjson::dom::element value) {
  char text[32];
  std::to_chars_result result;
  std::int64_t whole;
  std::uint64_t unsignedWhole;
  // Whole numbers are tried first because a double is exact only up to 2^53: 9007199254740993
  // would lose its last digit. The unsigned try serves values above the int64 range.
  if (!value.get_int64().get(whole)) {
    result = std::to_chars(text, text + sizeof text, whole);
  } else if (!value.get_uint64().get(unsignedWhole)) {
    result = std::to_chars(text, text + sizeof text, unsignedWhole);
  } else {
    result = std::to_chars(text, text + sizeof text, double(value));
  }
  return std::string(text, result.ptr);
}

// The result is built while the text is checked, so normal has a meaning only when true is
// returned, and text must not be a view of normal.
bool normalGuidText(std::string_view text, std::string& normal) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return false;
  normal.assign(1, '{');
  for (std::size_t i = 0; i < 36; ++i) {
    char c = text[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    normal += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  normal += '}';
  return true;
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
      // The cast matters where char is signed: bytes from 0x80 up would be negative, and parts of
      // UTF-8 sequences would be taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else {
        out += c;
      }
  }
}

// Only the ASCII branch can need an escape. U+20AC takes the three-byte branch and becomes E2 82
// AC.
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
  // Bytes from 0x80 up pass through unchanged, so the output is valid UTF-8 only if the input is.
  for (char c : utf8) appendEscaped(out, c);
  out += '"';
}

void appendJsonString(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high half counts only with a low half right after it, which ++i then consumes. D83D DE00
    // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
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
  // A Date value that has gained a time of day is written with it, so that the time is not lost.
  if (form == ValueForm::Date && t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0 && t.wMilliseconds == 0) {
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    return text;
  }
  int length = std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                             t.wMinute, t.wSecond);
  // The padding to three digits keeps the text readable for parseDate: 7 milliseconds become
  // ".007".
  if (t.wMilliseconds) length += std::snprintf(text + length, sizeof text - length, ".%03u", t.wMilliseconds);
  // The "Z" overwrites the terminator, so a new one has to follow it.
  if (form == ValueForm::DateTimeUtc) text[length++] = 'Z', text[length] = 0;
  return text;
}

}  // namespace host
