/*
 * Keeps the extended parameters of a field or compressor as texts under their names. The numeric
 * setters convert to text and go through the text setter, and the numeric getters convert back on
 * each call.
 */
#include <bit>

#include "core/conversions.h"
#include "core/exception.h"
#include "core/int_to_string.h"
#include "platform/win/text_to_number.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzefparams {

void ParametersSet::set_param(const char* name, const decore::str_t& value, bool removeWhenEmpty) {
  // Checked before anything else, so even an empty value meant to remove a reserved name raises
  // the fault.
  if (isReservedName(name)) {
    decore::str_t message;
    message.format(u"ParametersSet::set_param: Extended parameter '%s' is already exists", decore::str_t(name).c_str());
    decore::src_location_t(u"sources\\compress\\GpZefCompressionParams", __LINE__).raise(message);
  }
  if (removeWhenEmpty && value.isEmpty()) {
    params_.erase(decore::str_t(name));
    return;
  }
  // Replaces an earlier value. An empty text stored this way still counts as present for
  // has_param.
  params_[decore::str_t(name)] = value;
}

void ParametersSet::set_param(const char* name, std::int32_t value) { set_param(name, gpzef::intToString(value)); }

void ParametersSet::set_param(const char* name, double value) {
  // Stores the 64 bits of the double instead of decimal digits, so nothing is rounded on the way
  // to text.
  set_param(name, utils::int64ToHexText(std::bit_cast<std::int64_t>(value)));
}

bool ParametersSet::has_param(const char* name) const { return params_.contains(decore::str_t(name)); }

decore::str_t ParametersSet::get_param(const char* name) const { return get_param(name, decore::str_t()); }

decore::str_t ParametersSet::get_param(const char* name, const decore::str_t& defaultValue) const {
  auto found = params_.find(decore::str_t(name));
  return found == params_.end() ? defaultValue : found->second;
}

std::int32_t ParametersSet::get_param(const char* name, std::int32_t defaultValue) const {
  // The default stands in only for an absent name; a stored text goes through the conversion even
  // when it is empty.
  return has_param(name) ? win::atol(get_param(name).toMultiByte()) : defaultValue;
}

double ParametersSet::get_param(const char* name, double defaultValue) const {
  return has_param(name) ? string_utils::toDouble(get_param(name)) : defaultValue;
}

}  // namespace gpzefparams
