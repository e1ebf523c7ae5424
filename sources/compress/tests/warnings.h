// A message sink that keeps the warnings, for tests that pin them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_text.h"
#include "core/tool_utils.h"

namespace compress_tests {

class Warnings final : public gpzef_utils::Messages {
 public:
  void addWarning(const decore::str_t& text) override { seen.push_back(decore::toUtf8(text.c_str())); }
  void addMessage(const decore::str_t& text) override {
    ADD_FAILURE() << "a message: " << decore::toUtf8(text.c_str());
  }
  std::vector<std::string> seen;
};

}  // namespace compress_tests
