// Test helpers: programs compiled and run by the standard compiler, and
// values described as short texts («integer 3», «text 'ab'») so that tables
// of cases read as what they expect.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Bixx/formula/std_comp.h"
#include "Bixx/formula/value.h"

namespace fendel_test {

std::string describe(const TResult& value);
std::string narrow(std::u16string_view text);

struct Outcome {
  int compileCode = 0;
  std::uint32_t position = 0;  // where the compiler stopped
  int runCode = 0;
  std::uint32_t errorPosition = 0;
  std::string result;  // described
};

// Compiles the text with a fresh compiler and, when that succeeds, runs it.
Outcome runProgram(std::u16string_view text);
Outcome runProgram(TFdlComp& comp, std::u16string_view text);

// A program that compiles and runs to a code and, when that is 0, to a
// described result.
struct RunCase {
  std::u16string_view text;
  std::string result;
  int code = 0;
};
void expectRuns(std::initializer_list<RunCase> cases);

}  // namespace fendel_test
