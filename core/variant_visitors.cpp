/*
 * Converts one variant value to a text, a 64-bit integer or a double. Accept calls the visit
 * overload of the alternative held, which writes the visitor's public result; an alternative
 * without a conversion goes through that visitor's unsupported, which stores a marker and clears
 * ok. The helpers in the unnamed namespace follow the Windows runtime in reading integers,
 * truncating reals and printing times. getDouble and getInteger run a fresh visitor for one value
 * and hand back its result and ok.
 */
#include "core/variant_visitors.h"

#include <cfloat>
#include <climits>

#include "platform/win/text_to_number.h"

namespace utils {

namespace {

// A stored int of -2147483648 converts to this same number, so only ok tells a failure from a
// value.
constexpr std::int64_t kNoInteger = INT_MIN;

// The runtime's _wtoi64: leading blanks, an optional sign, then decimal
// digits up to the first other character; 0 when there are none, and the
// nearest 64-bit limit when the number does not fit.
std::int64_t _wtoi64(const WCHAR* text) {
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : INT64_MAX;
  std::uint64_t magnitude = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    unsigned digit = *text - u'0';
    // Tested before multiplying, so magnitude never passes limit. For "9223372036854775808" the
    // last digit gives (limit - 8) / 10 = 922337203685477579, less than the 922337203685477580
    // read so far, and the result is INT64_MAX. After a minus sign the limit is one higher, the
    // digit is taken and the result is exactly INT64_MIN.
    if (magnitude > (limit - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    magnitude = magnitude * 10 + digit;
  }
  // Negated while unsigned, because 2^63 does not fit a signed 64-bit integer.
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// What the runtime's conversion does: toward zero, and NaN or a value
// outside the 64-bit range gives the processor's "integer indefinite",
// the smallest 64-bit integer.
std::int64_t truncateToInt64(double value) {
  // The upper bound is exclusive: 2^63 is a double, INT64_MAX is not. NaN fails both comparisons.
  // Casting a value outside this range would be undefined behaviour.
  if (value >= -0x1p63 && value < 0x1p63) return static_cast<std::int64_t>(value);
  return INT64_MIN;
}

// The runtime's asctime text, "Tue Mar 05 00:00:00 2024\n". False for a
// week day or month outside the calendar, which the runtime refuses.
bool asctimeText(const std::tm& time, decore::str_t& text) {
  static const WCHAR* const kDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  static const WCHAR* const kMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  // Keeps the two table lookups below in bounds; text is left untouched on refusal.
  if (time.tm_wday < 0 || time.tm_wday > 6 || time.tm_mon < 0 || time.tm_mon > 11) return false;
  text.format(u"%s %s %02d %02d:%02d:%02d %I64d\n", kDays[time.tm_wday], kMonths[time.tm_mon], time.tm_mday,
              time.tm_hour, time.tm_min, time.tm_sec, std::int64_t{time.tm_year} + 1900);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

void StringVisitor::unsupported(const char* marker) {
  text = marker;
  ok = false;
}

void StringVisitor::setReal(double value) {
  // 0.5 comes out as 18 blanks and "0.50000000000000000000"; the trims remove the padding. Longer
  // numbers widen the field and are not cut.
  text.format(u"%40.20lf", value);
  text.trimLeft();
  text.trimRight();
}

void StringVisitor::visit(const decore::NullVariantType&) { unsupported("<Null>"); }
void StringVisitor::visit(const short& value) { text.format(u"%d", value); }
void StringVisitor::visit(const int& value) { text.format(u"%d", value); }
void StringVisitor::visit(const float& value) { setReal(value); }
void StringVisitor::visit(const double& value) { setReal(value); }
void StringVisitor::visit(const decore::StringWrapper& value) { text = value.get(); }
void StringVisitor::visit(const decore::ShapeWrapper&) { unsupported("<Shape>"); }
void StringVisitor::visit(const decore::ShapeAggregateWrapper&) { unsupported("<Shape>"); }
void StringVisitor::visit(const decore::extent_t&) { unsupported("<Extent>"); }
void StringVisitor::visit(const decore::str_t& value) { text = value; }
void StringVisitor::visit(const decore::blob_t&) { unsupported("<Blob>"); }
void StringVisitor::visit(const std::int64_t& value) { text.format(u"%I64d", value); }
void StringVisitor::visit(const std::tm& value) {
  if (!asctimeText(value, text)) unsupported("");
}
void StringVisitor::visit(const decore::shp_t&) { unsupported("<Shape>"); }
void StringVisitor::visit(const decore::guid_t& value) { text = value.toHex32(); }
void StringVisitor::visit(const decore::datetime_t& value) {
  // The century is dropped: 5 March 2024 gives "05.03.24".
  text.format("%02d.%02d.%02d", value.day(), value.month(), value.year() % 100);
}
void StringVisitor::visit(const decore::bbox_t&) { unsupported("<BoundingBox>"); }

// ---------------------------------------------------------------------------
// Integer
// ---------------------------------------------------------------------------

void IntegerVisitor::unsupported() {
  value = kNoInteger;
  ok = false;
}

void IntegerVisitor::visit(const short& v) { value = v; }
void IntegerVisitor::visit(const int& v) { value = v; }
void IntegerVisitor::visit(const float& v) { value = truncateToInt64(v); }
void IntegerVisitor::visit(const double& v) { value = truncateToInt64(v); }
// Text that does not start with a number still counts as converted: "12abc" gives 12 and "abc"
// gives 0, both with ok true.
void IntegerVisitor::visit(const decore::StringWrapper& v) { value = _wtoi64(v.get()); }
void IntegerVisitor::visit(const decore::str_t& v) { value = _wtoi64(v.c_str()); }
void IntegerVisitor::visit(const std::int64_t& v) { value = v; }
// Dates as year x 512 + month x 32 + day, the month from 1.
void IntegerVisitor::visit(const std::tm& v) {
  // In 32 bits, wrapping as the runtime's int does.
  std::uint32_t packed = (static_cast<std::uint32_t>(v.tm_year) + 1900u) * 512u +
                         (static_cast<std::uint32_t>(v.tm_mon) + 1u) * 32u + static_cast<std::uint32_t>(v.tm_mday);
  // 5 March 2024 has tm_year 124 and tm_mon 2: 2024 x 512 + 3 x 32 + 5 = 1036389. Month and day of
  // a calendar date add at most 12 x 32 + 31 = 415, less than one year's 512, so the numbers sort
  // as the dates do.
  value = static_cast<std::int32_t>(packed);
}
void IntegerVisitor::visit(const decore::datetime_t& v) {
  value = std::int64_t{v.year()} * 512 + v.month() * 32 + v.day();
}

// ---------------------------------------------------------------------------
// Double
// ---------------------------------------------------------------------------

void DoubleVisitor::unsupported() {
  // Dates end here too, through the catch-all visit, although IntegerVisitor converts them.
  value = -DBL_MAX;
  ok = false;
}

void DoubleVisitor::visit(const short& v) { value = v; }
void DoubleVisitor::visit(const int& v) { value = v; }
void DoubleVisitor::visit(const float& v) { value = v; }
void DoubleVisitor::visit(const double& v) { value = v; }
void DoubleVisitor::visit(const decore::StringWrapper& v) { value = _wtof_l(v.get(), nullptr); }
void DoubleVisitor::visit(const decore::str_t& v) { value = _wtof_l(v.c_str(), nullptr); }
// Above 2^53 not every integer has a double: 9007199254740993 becomes 9007199254740992.
void DoubleVisitor::visit(const std::int64_t& v) { value = static_cast<double>(v); }

// ---------------------------------------------------------------------------
// Shortcuts
// ---------------------------------------------------------------------------

double getDouble(const decore::gis_variant_t& value, bool& ok) {
  DoubleVisitor visitor;
  value.Accept(visitor);
  ok = visitor.ok;
  return visitor.value;
}

std::int64_t getInteger(const decore::gis_variant_t& value, bool& ok) {
  IntegerVisitor visitor;
  value.Accept(visitor);
  ok = visitor.ok;
  return visitor.value;
}

}  // namespace utils
