/*
 * Converts text between a named charset and UTF-16 through ICU. Each call opens its own converter,
 * measures the output and then fills a buffer of that size; false means the charset did not open
 * or a conversion failed.
 */
#include "container/icu_codec.h"

#include <unicode/ucnv.h>

#include <memory>

namespace zefdb_utils {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* charset) {
  UErrorCode error = U_ZERO_ERROR;
  Converter converter(ucnv_open(charset, &error));
  if (U_FAILURE(error)) return nullptr;
  return converter;
}

// Runs a preflighting ICU call twice: once to measure, once to fill.
template <typename Out, typename Call>
bool measureThenFill(Out& out, Call&& call) {
  UErrorCode error = U_ZERO_ERROR;
  int32_t size = call(nullptr, 0, error);
  // Measuring with no buffer normally reports an overflow, so that error is expected here.
  if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return false;
  out.assign(size, 0);
  if (size == 0) return true;
  error = U_ZERO_ERROR;
  call(out.data(), size, error);
  // A buffer without room for a terminator gives only an ICU warning, which U_SUCCESS accepts.
  return U_SUCCESS(error);
}

}  // namespace

bool icuDecode(const char* charset, const void* source, int sourceBytes, std::u16string& units) {
  Converter converter = openConverter(charset);
  if (!converter) return false;
  return measureThenFill(units, [&](char16_t* out, int32_t capacity, UErrorCode& error) {
    // The converter serves both passes, so state left by measuring must be cleared before filling.
    ucnv_reset(converter.get());
    return ucnv_toUChars(converter.get(), out, capacity, static_cast<const char*>(source),
                         sourceBytes, &error);
  });
}

bool icuEncode(const char* charset, const char16_t* units, int count, std::string& bytes) {
  Converter converter = openConverter(charset);
  if (!converter) return false;
  return measureThenFill(bytes, [&](char* out, int32_t capacity, UErrorCode& error) {
    ucnv_reset(converter.get());
    return ucnv_fromUChars(converter.get(), out, capacity, units, count, &error);
  });
}

}  // namespace zefdb_utils
