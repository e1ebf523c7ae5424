// Shows what the library can do so far: formats a message the way the
// system's tools do and reports a nested failure with its full text.
#include <cstdio>

#include "core/exception.h"

int main() {
  decore::str_t message;
  message.format(u"Compressing the %s %s", u"feature class", u"roads");
  std::printf("%s\n", message.toMultiByte());

  try {
    decore::Exception cause(decore::src_location_t(u"Compressor\\numlen", 120), u"Incorrect double value (abc)",
                            nullptr);
    decore::src_location_t(u"sources\\compress", 42).raise(u"Can not compress the block");
  } catch (const decore::RootException& failure) {
    decore::Exception wrapped(decore::src_location_t(u"sources\\GpZefFunctions", 7), u"Compression failed",
                              failure.duplicate());
    std::printf("%s\n", wrapped.getFullText(true).toMultiByte());
  }
  return 0;
}
