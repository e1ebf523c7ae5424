/*
 * Runs formula programs for the tests and turns what comes out into plain values that a table of
 * cases can compare. expectRuns gives each text to runProgram, which compiles it, runs it if that
 * succeeded, and has describe put the result register into words. The compiler given to the longer
 * runProgram can be used again by the caller; the shorter one makes its own and drops it, which is
 * why the result is kept as a string and not as a reference.
 */
#include "Bixx/formula/tests/fendel.h"

#include <gtest/gtest.h>

#include "platform/win/codepage.h"

namespace fendel_test {

std::string narrow(std::u16string_view text) { return win::fromUtf16(text); }

std::string describe(const TResult& value) {
  switch (value.type()) {
    case TResult::kNull: return "null";
    case TResult::kBoolean: return "boolean " + std::to_string(value.word());
    case TResult::kInteger: return "integer " + std::to_string(value.integerValue());
    case TResult::kReal: return "real " + narrow(fdl::formatReal(value.realValue()));
    case TResult::kText: return "text '" + narrow(value.textValue()) + "'";
    case TResult::kReference: {
      const TResult* target = value.target();
      // The target is described in turn, so a reference to a reference nests; one without a target
      // gets a text of its own instead of being followed.
      return target ? "reference to " + describe(*target) : "dead reference";
    }
    case TResult::kArray: {
      // The cast is there to call arrayCount and item; the elements are only read.
      TResult& array = const_cast<TResult&>(value);
      std::string items;
      for (std::uint32_t i = 0; i < array.arrayCount(); ++i) items += (i ? ", " : "") + describe(array.item(i));
      return "array (" + items + ")";
    }
  }
  return "type " + std::to_string(value.type());
}

Outcome runProgram(TFdlComp& comp, std::u16string_view text) {
  Outcome outcome;
  outcome.compileCode = comp.compileProgram(text);
  // Taken before the early return, since a failed compile is when the position matters. The run
  // code then stays 0 and the result empty.
  outcome.position = comp.position();
  if (outcome.compileCode) return outcome;
  outcome.runCode = comp.run();
  outcome.errorPosition = comp.errorPosition();
  outcome.result = describe(comp.resultRegister());
  return outcome;
}

Outcome runProgram(std::u16string_view text) {
  TFdlStdComp comp;
  return runProgram(comp, text);
}

void expectRuns(std::initializer_list<RunCase> cases) {
  for (const RunCase& c : cases) {
    const Outcome outcome = runProgram(c.text);
    EXPECT_EQ(outcome.compileCode, 0) << narrow(c.text) << " at " << outcome.position;
    EXPECT_EQ(outcome.runCode, c.code) << narrow(c.text);
    // A program expected to fail has no result worth comparing, so such cases may leave theirs
    // empty.
    if (c.code == 0) {
      EXPECT_EQ(outcome.result, c.result) << narrow(c.text);
    }
  }
}

}  // namespace fendel_test
