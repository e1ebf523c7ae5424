// The standard library's functions and operators, each case a whole
// program whose value is the expression's.
#include <gtest/gtest.h>

#include <string>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/tests/fendel.h"
#include "platform/win/message_box.h"

using fendel_test::expectRuns;
using fendel_test::runProgram;

TEST(FormulaStdLibrary, Arithmetic) {
  expectRuns({
      {u"7 / 2", "integer 3"},
      {u"7.5 / 2", "real 3.75"},
      {u"-7 / 2", "integer -3"},
      {u"7 / 0", "", kFdlDivisionByZero},
      {u"7.5 / 0", "", kFdlDivisionByZero},
      {u"7 / 0.0", "", kFdlDivisionByZero},
      {u"'a' / 0", "", kFdlTypeMismatch},
      {u"mod(-7, 2)", "integer -1"},
      {u"div(-7, 2)", "integer -3"},
      {u"mod(7, 0)", "", kFdlDivisionByZero},
      {u"div(1.5, 1)", "", kFdlTypeMismatch},
      {u"'ab' + 'cd'", "text 'abcd'"},
      {u"'ab' + 1", "", kFdlTypeMismatch},
      {u"'ab' - 'a'", "", kFdlTypeMismatch},
      {u"null + 1", "null"},
      {u"1 * null", "null"},
      {u"null + 'x'", "null"},
      {u"2 * 1.5", "real 3"},
      {u"1 + true", "", kFdlTypeMismatch},
      {u"-(1.5)", "real -1.5"},
      {u"-null", "null"},
      {u"-'x'", "", kFdlTypeMismatch},
      // Integers wrap on overflow, the one quotient that overflows too.
      {u"9223372036854775807 + 1", "integer -9223372036854775808"},
      {u"(-9223372036854775807 - 1) / (-1)", "integer -9223372036854775808"},
      {u"div(-9223372036854775807 - 1, -1)", "integer -9223372036854775808"},
      {u"mod(-9223372036854775807 - 1, -1)", "integer 0"},
      {u"-(-9223372036854775807 - 1)", "integer -9223372036854775808"},
      {u"abs(-9223372036854775807 - 1)", "integer -9223372036854775808"},
  });
}

TEST(FormulaStdLibrary, ThreeValuedLogicAndComparisons) {
  expectRuns({
      {u"null and false", "boolean 0"},
      {u"false and null", "boolean 0"},
      {u"null or true", "boolean 1"},
      {u"null and true", "null"},
      {u"null or false", "null"},
      {u"null and null", "null"},
      {u"null and 5", "null"},
      {u"true and 1", "", kFdlTypeMismatch},
      {u"true or false", "boolean 1"},
      {u"not null", "null"},
      {u"not 1", "", kFdlTypeMismatch},
      {u"1 < 2.5", "boolean 1"},
      {u"'a' < 'b'", "", kFdlTypeMismatch},
      {u"'a' = 'A'", "boolean 0"},
      {u"'a' = 'a'", "boolean 1"},
      {u"'a' <> 'A'", "boolean 1"},
      {u"'1' = 1", "", kFdlTypeMismatch},
      {u"true = true", "boolean 1"},
      {u"true < false", "", kFdlTypeMismatch},
      {u"1 = 1.0", "boolean 1"},
      {u"3 >= 3", "boolean 1"},
      {u"3 <= 2", "boolean 0"},
      {u"3 > 2", "boolean 1"},
      {u"null = null", "null"},
      {u"9007199254740993 > 9007199254740992", "boolean 1"},
      // NaN is never less, greater or equal, and always unequal.
      {u"sqrt(-1) < 1", "boolean 0"},
      {u"sqrt(-1) >= sqrt(-1)", "boolean 0"},
      {u"sqrt(-1) = sqrt(-1)", "boolean 0"},
      {u"sqrt(-1) <> sqrt(-1)", "boolean 1"},
  });
}

TEST(FormulaStdLibrary, SystemFunctions) {
  expectRuns({
      {u"arlen(new(3))", "integer 3"},
      {u"arlen(3)", "", kFdlTypeMismatch},
      {u"new(0)", "", kFdlTypeMismatch},
      {u"new(1.5)", "", kFdlTypeMismatch},
      {u"new(2)", "array (integer 0, integer 0)"},
      {u"new(4294967296)", "array ()"},
      {u"iif(null, 1, 2)", "integer 2"},
      {u"iif(true, 1, 2)", "integer 1"},
      {u"iif(1, 1, 2)", "", kFdlTypeMismatch},
      {u"type(null)", "integer -1"},
      {u"type(true)", "integer 1"},
      {u"type(1)", "integer 2"},
      {u"type(1.5)", "integer 3"},
      {u"type('')", "integer 4"},
      {u"type(new(1))", "integer 6"},
      {u"var a; { a := new(2); free(a); a }", "integer 0"},
      {u"var a; { a := 5; free(a) }", "", kFdlTypeMismatch},
      {u"call(-1)", "", kFdlTypeMismatch},
      {u"call(100000)", "", kFdlTypeMismatch},
      {u"call('0')", "", kFdlTypeMismatch},
      {u"beep()", "integer 0"},
  });
}

TEST(FormulaStdLibrary, MessageShowsTheTextAndGivesTheAnswer) {
  std::u16string shown, caption;
  win::setMessageBoxHandler([&](const std::u16string& text, const std::u16string& title, UINT) {
    shown = text;
    caption = title;
    return 2;
  });
  const auto outcome = runProgram(u"message(1.5)");
  win::setMessageBoxHandler(nullptr);
  EXPECT_EQ(outcome.result, "integer 2");
  EXPECT_EQ(shown, u"1.5");
  EXPECT_EQ(caption, u"Message");
  EXPECT_EQ(runProgram(u"message(new(1))").runCode, kFdlTypeMismatch);
}

TEST(FormulaStdLibrary, Mathematics) {
  expectRuns({
      {u"round(2.25, 1)", "real 2.3"},
      {u"round(1.5, 0)", "integer 2"},
      {u"round(-1.7, 0)", "integer -1"},
      {u"round(2.5, 0)", "integer 3"},
      {u"round(3.14159, 3)", "real 3.142"},
      {u"round(1, 9)", "real 1"},
      {u"round(1, 10)", "", kFdlTypeMismatch},
      {u"round(1, -1)", "", kFdlTypeMismatch},
      {u"round(1, 1.0)", "real 1"},
      {u"round(1, 0.5)", "", kFdlTypeMismatch},
      {u"round('2.6', 0)", "integer 3"},
      {u"round(null, 1)", "null"},
      {u"int(-3.9)", "integer -3"},
      {u"int(4294967301.5)", "integer 5"},
      {u"int('4294967301')", "integer 5"},
      {u"int('12abc')", "integer 12"},
      {u"int(true)", "", kFdlTypeMismatch},
      {u"int(sqrt(-1))", "integer 0"},
      {u"abs(-2.5)", "real 2.5"},
      {u"abs(-4)", "integer 4"},
      {u"abs('x')", "", kFdlTypeMismatch},
      {u"min(1, 2)", "real 1"},
      {u"max(1, '2')", "real 2"},
      {u"max(null, 2)", "null"},
      {u"min(new(1), 2)", "", kFdlTypeMismatch},
      {u"power(2, 10)", "real 1024"},
      {u"sqrt(16)", "real 4"},
      {u"sqrt(-1)", "real -nan(ind)"},
      {u"log(0)", "real -inf"},
      {u"exp(0)", "real 1"},
      {u"sin(0) + cos(0) + tan(0)", "real 1"},
      {u"pi()", "real 3.14159"},
      {u"sin(null)", "null"},
      {u"sin('x')", "real 0"},
      {u"isnull(null)", "boolean 1"},
      {u"isnull(0)", "boolean 0"},
      {u"system.false()", "boolean 0"},
  });
}

TEST(FormulaStdLibrary, Texts) {
  expectRuns({
      {u"substr('abcdef', 2, 3)", "text 'bcd'"},
      {u"substr('abc', 2, 10)", "text 'bc'"},
      {u"substr('abc', 0, 1)", "text ''"},
      {u"substr('abc', 4, 1)", "text ''"},
      {u"substr('abc', 1, 0)", "text ''"},
      {u"substr('abc', '1', 1)", "", kFdlTypeMismatch},
      {u"substr(null, 1, 1)", "null"},
      {u"strstr('abcabc', 'ca')", "integer 3"},
      {u"strstr('abc', 'x')", "integer 0"},
      {u"strstr('abc', 'A')", "integer 0"},
      {u"strstr('abc', 1)", "", kFdlTypeMismatch},
      {u"strlen('')", "integer 0"},
      {u"strlen('h\u00e9')", "integer 2"},
      {u"strlen(5)", "", kFdlTypeMismatch},
      {u"str(true)", "text 'TRUE'"},
      {u"str(5)", "text '5'"},
      {u"str(1234567)", "text '1.23457e+006'"},
      {u"str('12x')", "text '12'"},
      {u"str(new(1))", "", kFdlTypeMismatch},
      {u"val('2.5abc')", "real 2.5"},
      {u"val('')", "real 0"},
      {u"val(2)", "", kFdlTypeMismatch},
      {u"upper('stra\u00dfe i')", "text 'STRASSE I'"},
      {u"lower('\u00c9T\u00c9 I')", "text '\u00e9t\u00e9 i'"},
      {u"upper(1)", "", kFdlTypeMismatch},
      {u"islower('abc')", "boolean 1"},
      {u"islower('Abc')", "boolean 0"},
      {u"islower('a') = true", "boolean 1"},
      {u"isupper('\u00c9')", "boolean 1"},
      {u"isupper('')", "boolean 0"},
      {u"isalpha('\u00e9')", "boolean 1"},
      {u"isalpha('1')", "boolean 0"},
      {u"char(65)", "text 'A'"},
      {u"char(65536 + 66)", "text 'B'"},
      {u"char(0)", "text ''"},
      {u"char('A')", "", kFdlTypeMismatch},
      {u"char(null)", "null"},
  });
}
