// The text forms of property values in GeoJSON: JSON strings, numbers as
// text, ISO dates and GUIDs.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

#include "platform/host/catalog.h"

namespace host {

// Append a text as a JSON string. The UTF-16 form encodes as it escapes; a
// lone surrogate becomes U+FFFD, as the platform's conversion makes it.
void appendJsonString(std::string& out, std::string_view utf8);
void appendJsonString(std::string& out, std::u16string_view text);

// The form of an ISO date text and its OLE date; ValueForm::Plain for
// other text:
//   "2024-05-01"                Date
//   "2024-05-01T10:20:30[.fff]" DateTime
//   the same with "Z"           DateTimeUtc
ValueForm parseDate(std::string_view text, double& date);
std::string dateText(double oleDate, ValueForm form);

// A GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, from
// the same with or without braces in either case; false for other text.
bool normalGuidText(std::string_view text, std::string& normal);

// UTF-16 units of UTF-8 text.
std::size_t utf16Length(std::string_view utf8);
// The shortest text of a JSON number that reads back as the same value.
std::string numberText(simdjson::dom::element value);

}  // namespace host
