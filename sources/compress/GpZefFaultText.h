// How the pipeline's fault files raise their texts: a printf-style format
// (16-bit "%s" takes 16-bit text) at a fixed source name and line.
#pragma once

#include "core/exception.h"

namespace gpzefcompress {

template <typename... Args>
[[noreturn]] void raiseFormatted(const WCHAR* source, int line, const WCHAR* format, Args... args) {
  decore::str_t message;
  message.format(format, args...);
  decore::src_location_t(source, line).raise(message);
}

}  // namespace gpzefcompress
