/*
 * Turns a numeric value into an unsigned key of 16, 32 or 64 bits. keyOf chooses by the type the
 * variant holds and recordKeyOf by the type of the field, so the same integer can be masked by one
 * and refused by the other. Floating values from both, and text from keyOf, meet in roundedKey,
 * which does the rounding and range checks. A value out of range sets errorText and returns
 * kInvalidValue, while a wrong type is thrown as a text; key is assigned on success alone.
 */
#include "Bixx/uint_encoder.h"

#include <cmath>

#include "platform/win/wide_to_number.h"

namespace zef2x0ixx {

namespace {

// Exactly representable as a double, whereas 2^63 - 1 is not; the 64-bit test therefore has to be
// >= this value and not > the largest integer.
constexpr double k2Pow63 = 0x1p63;

// Any integer alternative, sign-extended; another one fails as the
// variant's typed access does.
std::int64_t integerOf(const decore::gis_variant_t& value) {
  if (const short* v = value.GetPtr<short>()) return *v;
  if (const int* v = value.GetPtr<int>()) return *v;
  return value.Get<std::int64_t>();
}

double floatingOf(const decore::gis_variant_t& value) {
  if (const float* v = value.GetPtr<float>()) return *v;
  return value.Get<double>();
}

EncodingOutcome invalid(decore::str_t& errorText, const WCHAR* reason) {
  errorText = reason;
  return kInvalidValue;
}

}  // namespace

bool UintEncoder::initOwn(const decore::str_t&) {
  switch (fieldType()) {
    case kFieldInt16:
    case kFieldInt32:
    case kFieldInt64:
    case kFieldFloat:
    case kFieldDouble:
      return true;
    default:
      return false;
  }
}

// A NaN and a value of 2^63 or more have no 64-bit key: converting them
// would be undefined, so they are invalid like the other values that do not
// fit.
EncodingOutcome UintEncoder::roundedKey(double x, std::uint64_t& key, decore::str_t& errorText) const {
  // Must come first: every ordered comparison with NaN is false, so it would pass all the tests
  // below and reach the cast.
  if (std::isnan(x)) return invalid(errorText, u"The numeric field value is not a number");
  // Tested before rounding, or -0.2 would become floor(0.3) = 0 and pass.
  if (x < 0) return invalid(errorText, u"The numeric field value is negative");
  // The limits below apply to the rounded value: 65535.4 becomes 65535 and fits 16 bits, 65535.5
  // becomes 65536 and does not.
  x = std::floor(x + 0.5);
  switch (keyWidth()) {
    case kKeySize16:
      if (x > 65535) return invalid(errorText, u"The numeric field value does not fit into a 16-bit key");
      break;
    case kKeySize32:
      if (x > 4294967295.0) return invalid(errorText, u"The numeric field value does not fit into a 32-bit key");
      break;
    default:
      if (x >= k2Pow63) return invalid(errorText, u"The numeric field value does not fit into a 64-bit key");
      break;
  }
  // x is now a whole number from 0 to below 2^63, so the conversion to a signed 64-bit integer is
  // exact.
  key = static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
  return kKeyProduced;
}

EncodingOutcome UintEncoder::keyOf(const decore::gis_variant_t& value, std::uint64_t& key, decore::str_t& errorText) {
  if (value.GetPtr<short>() || value.GetPtr<int>() || value.GetPtr<std::int64_t>()) {
    // Sign extension comes before the mask: -5 becomes 0xFFFFFFFFFFFFFFFB, and a 32-bit key keeps
    // 0xFFFFFFFB.
    const std::uint64_t whole = static_cast<std::uint64_t>(integerOf(value));
    switch (keyWidth()) {
      case kKeySize16:
        key = whole & 0xFFFF;
        break;
      case kKeySize32:
        key = whole & 0xFFFFFFFF;
        break;
      default:
        key = whole;
        break;
    }
    return kKeyProduced;
  }
  if (value.GetPtr<float>() || value.GetPtr<double>()) return roundedKey(floatingOf(value), key, errorText);
  // Text without a leading number converts to 0 and so yields the key 0, not an error.
  if (const decore::str_t* text = value.GetPtr<decore::str_t>())
    return roundedKey(win::wcstod(text->c_str(), nullptr), key, errorText);
  throw decore::str_t(u"UintEncoder error: Inconsistent data type");
}

EncodingOutcome UintEncoder::recordKeyOf(const decore::gis_variant_t& value, std::uint64_t& key,
                                         decore::str_t& errorText) {
  switch (fieldType()) {
    case kFieldInt16:
    case kFieldInt32:
    case kFieldInt64: {
      // Any integer type in the variant will do, whichever of the three field types is set.
      const std::int64_t whole = integerOf(value);
      // There is no lower bound, so negative values pass both tests and are stored below without a
      // mask.
      if (keyWidth() == kKeySize16 && whole > 65535)
        return invalid(errorText, u"The numeric field value does not fit into a 16-bit key");
      if (keyWidth() == kKeySize32 && whole > 2147483647)
        return invalid(errorText, u"The numeric field value does not fit into a 32-bit key");
      key = static_cast<std::uint64_t>(whole);
      return kKeyProduced;
    }
    case kFieldFloat:
    case kFieldDouble:
      return roundedKey(floatingOf(value), key, errorText);
    default:
      throw decore::str_t(u"UintEncoder error: Unknown field type");
  }
}

}  // namespace zef2x0ixx
