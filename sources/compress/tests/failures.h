// The message of the exception a call throws, for tests that pin texts.
#pragma once

#include <string>

#include "core/exception.h"
#include "platform/win/codepage.h"

namespace compress_tests {

// "no failure" when the call returns.
template <typename Call>
std::string failureOf(Call call) {
  try {
    call();
  } catch (const decore::Exception& e) {
    return win::fromUtf16(e.getMessage().c_str());
  }
  return "no failure";
}

}  // namespace compress_tests
