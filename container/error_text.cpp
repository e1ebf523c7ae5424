/*
 * Formats printf-style arguments into one string per thread and returns a pointer into it, which
 * callers must not free.
 */
#include "container/error_text.h"

#include <cstdarg>
#include <string>

#include "platform/win/format.h"

namespace zefdb_utils {

const char* formatErrorText(const char* format, ...) {
  thread_local std::string text;
  va_list args;
  va_start(args, format);
  text = win::vformat(format, args);
  va_end(args);
  return text.c_str();
}

}  // namespace zefdb_utils
