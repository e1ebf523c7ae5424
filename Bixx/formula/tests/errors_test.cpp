// Compile errors with their codes and positions, run-time failures with
// their codes and error positions, and the error texts.
#include <gtest/gtest.h>

#include <string>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/tests/fendel.h"

using fendel_test::narrow;
using fendel_test::runProgram;

// Positions count characters from 0. Where a wanted token is missing, the position is that of the
// token found instead: strlen takes one parameter, so in strlen('a', 'b') the closing parenthesis
// is missed at the comma, at 10. A refused name is reported just past its end: in "var A, a; 1"
// the second a stands at 7 and the position is 8.
TEST(FormulaErrors, CompileErrorsStopWhereTheyAre) {
  // Comparisons do not chain, which the case 1 < 2 < 3 pins down: 1 < 2 is taken as the whole
  // program, and the second <, at 6, is where its end was expected.
  struct Case {
    std::u16string_view text;
    int code;
    std::uint32_t position;
  } cases[] = {
      {u"", kFdlEndOfText, 0},
      {u"   // only a comment", kFdlEndOfText, 20},
      {u"1 +", kFdlEndOfText, 3},
      {u"var x; x :=", kFdlEndOfText, 11},
      {u"unknown(1)", kFdlUnknownFunction, 7},
      {u"system.nope()", kFdlUnknownFunction, 11},
      {u"strlen('a', 'b')", kFdlCloseParenExpected, 10},
      {u"'abc", kFdlStringNotClosed, 4},
      {u"'ab\ncd'", kFdlStringNotClosed, 3},
      {u"{ 'it''s' }", kFdlCloseBraceExpected, 6},
      {u"\"abc", kFdlFieldNameNotClosed, 4},
      {u"1e400", kFdlBadNumber, 5},
      {u"\u0663", kFdlNumberExpected, 0},
      {u")", kFdlExpressionError, 0},
      {u"var a; { a[0] }", kFdlExpressionError, 14},
      {u"break", kFdlOpenParenExpected, 5},
      {u"proc f; 1; f", kFdlOpenParenExpected, 12},
      {u"for x", kFdlOpenParenExpected, 4},
      {u"power(1 2)", kFdlCommaExpected, 8},
      {u"strlen('a'", kFdlCloseParenExpected, 10},
      {u"(1", kFdlCloseParenExpected, 2},
      {u"proc f(a; 1; 1", kFdlCloseParenExpected, 8},
      {u"var x; x := 1; x", kFdlEndOfProgramExpected, 13},
      {u"1 2", kFdlEndOfProgramExpected, 2},
      {u"1 < 2 < 3", kFdlEndOfProgramExpected, 6},
      {u"{ 1 2 }", kFdlCloseBraceExpected, 4},
      {u"{ 1", kFdlCloseBraceExpected, 3},
      {u"var a, b; if a = 1 or b = 2 then 1", kFdlThenExpected, 24},
      {u"if true 1", kFdlThenExpected, 8},
      {u"while", kFdlDoExpected, 5},
      {u"{ while 1 }", kFdlDoExpected, 10},
      {u"var x; while x do", kFdlSemicolonExpected, 17},
      {u"repeat until", kFdlSemicolonExpected, 12},
      {u"for (", kFdlSemicolonExpected, 5},
      {u"for (;", kFdlSemicolonExpected, 6},
      {u"for (; true )", kFdlSemicolonExpected, 12},
      {u"for (;;", kFdlCloseParenExpected, 7},
      {u"for (;;)", kFdlSemicolonExpected, 8},
      {u"proc f (a); 1; 1", kFdlSemicolonExpected, 7},
      {u"var a b", kFdlSemicolonExpected, 6},
      {u"uses \"a.lib\" \"b.lib\"", kFdlLoadingLibrary, 12},
      {u"proc 1", kFdlNameExpected, 5},
      {u"proc f(); 1; 1", kFdlNameExpected, 7},
      {u"var ;", kFdlNameExpected, 4},
      {u"var x; @x", kFdlNameExpected, 9},
      {u"@", kFdlNameExpected, 1},
      {u"system.", kFdlNameExpected, 7},
      {u"var A, a; 1", kFdlDuplicateIdentifier, 8},
      {u"proc f; 1; proc f; 2; 3", kFdlDuplicateIdentifier, 17},
      {u"proc f(a, A); 1; 1", kFdlDuplicateIdentifier, 11},
      {u"free(1)", kFdlLeftValueExpected, 5},
      {u"repeat", kFdlUntilExpected, 6},
      {u"repeat 1", kFdlUntilExpected, 8},
      {u"var a; a[1", kFdlCloseBracketExpected, 10},
      {u"uses a.lib; 1", kFdlFileNameExpected, 5},
      {u"uses \"a.lib; 1", kFdlFileNameExpected, 14},
      {u"private 1", kFdlVarOrProcExpected, 8},
  };
  for (const auto& c : cases) {
    // A fresh compiler for each text, so that no state of an earlier failure can reach the next
    // case.
    TFdlStdComp comp;
    EXPECT_EQ(comp.compileProgram(c.text), c.code) << narrow(c.text);
    EXPECT_EQ(comp.position(), c.position) << narrow(c.text);
    EXPECT_EQ(comp.errorCode(), c.code) << narrow(c.text);
    EXPECT_EQ(comp.cellCount(), 0u) << "a failed compile keeps no code: " << narrow(c.text);
    // 54 is the number of built-in rows of the standard compiler, 0 to 53. It has to be changed
    // here, and in the other tests that use it, when a built-in is added or removed.
    EXPECT_EQ(comp.symbolCount(), 54u) << "nor any name of its own: " << narrow(c.text);
  }
}

TEST(FormulaErrors, CompilesThatTheRulesAllow) {
  for (std::u16string_view text : {
           u"var x; { while x < 3 do ; repeat until ; for (;;) break() }",
           u"var x; proc f; var x; 1; 2",  // a local hides a global
           u"1 // no line end after the last comment",
           u"{ x1_: 1 }",
       }) {
    TFdlStdComp comp;
    const int code = comp.compileProgram(text);
    // The one text of the list that must fail: x1_ is declared nowhere. The others must compile
    // with code 0.
    if (text == u"{ x1_: 1 }") {
      EXPECT_EQ(code, kFdlUnknownFunction) << "names go on with letters, digits and _";
    } else {
      EXPECT_EQ(code, 0) << narrow(text) << " at " << comp.position();
    }
  }
}

// These programs compile and then fail while running. An operator or index that fails is reported
// just past its last character: 7 / 0 gives 5, and in the first case the bracket of a[3] closes at
// 32, which gives 33. new(3) has the indices 0 to 2, so 3 and -1 both fail, as does the text '0'.
// A condition that is an integer is a type mismatch as well, reported at 0 in these cases.
TEST(FormulaErrors, RunTimeFailuresAndWhereTheyHappened) {
  struct Case {
    std::u16string_view text;
    int code;
    // The last case also shows that return leaves f at once: its 7 / 0 would fail at 26, but the
    // error comes from the 1 / 0 after the call, at 42.
    std::uint32_t errorPosition;
  } cases[] = {
      {u"var a; { a := new(3); return(a[3]) }", kFdlTypeMismatch, 33},
      {u"var a; { a := new(3); return(a[-1]) }", kFdlTypeMismatch, 34},
      {u"var a; { a := new(3); return(a['0']) }", kFdlTypeMismatch, 35},
      {u"var a; { a := 3; return(a[0]) }", kFdlTypeMismatch, 28},
      {u"var a; { a := 3; a[0] := 1 }", kFdlTypeMismatch, 21},
      {u"var a; { a := new(3); a[3] := 1 }", kFdlTypeMismatch, 26},
      {u"if 1 then 2", kFdlTypeMismatch, 0},
      {u"while 1 do 2", kFdlTypeMismatch, 0},
      {u"while true do 1 + 'a'", kFdlTypeMismatch, 21},
      {u"repeat 'a' - 1 until true", kFdlTypeMismatch, 14},
      {u"for (; 3 ;) 1", kFdlTypeMismatch, 0},
      {u"\"Field\"", kFdlUnknownField, 0},
      {u"var x; { x := 1; x := x + 'a'; x }", kFdlTypeMismatch, 29},
      {u"7 / 0", kFdlDivisionByZero, 5},
      {u"var x; { x := 1; if x > 0 then x := 7 / 0; x }", kFdlDivisionByZero, 41},
      {u"strlen(1 + 'a')", kFdlTypeMismatch, 14},
      {u"break()", kFdlStoppedByBreak, 0},
      {u"{ 1; continue() }", kFdlStoppedByContinue, 0},
      {u"proc f; { return(1); 7 / 0 }; { f(); 1 / 0 }", kFdlDivisionByZero, 42},
  };
  for (const auto& c : cases) {
    const auto outcome = runProgram(c.text);
    // An assertion, because runProgram leaves the run code and error position at 0 when the
    // compile fails, and the comparisons below would then say nothing about a run.
    ASSERT_EQ(outcome.compileCode, 0) << narrow(c.text);
    EXPECT_EQ(outcome.runCode, c.code) << narrow(c.text);
    EXPECT_EQ(outcome.errorPosition, c.errorPosition) << narrow(c.text);
  }
}

// The texts are compared character for character, so any change of wording shows up here. 37 is
// the highest code with a text of its own in this test; 38 and -1, on either side of the range,
// get the fallback text.
TEST(FormulaErrors, TextsOfTheCodes) {
  TFdlStdComp comp;
  // Asked before anything was compiled, so a new compiler has to start out without an error.
  EXPECT_EQ(comp.getErrorText(), u"No errors.");
  comp.compileProgram(u"break()");
  EXPECT_EQ(comp.run(), kFdlStoppedByBreak);
  EXPECT_EQ(comp.getErrorText(), u"Program stopped by 'BREAK'.");
  EXPECT_EQ(fdlErrorText(4), u"The end of string constant expected (symbol <'>).");
  EXPECT_EQ(fdlErrorText(5), u"The end of field name expected (symbol <\">).");
  EXPECT_EQ(fdlErrorText(16), u"To many enclosing.");
  EXPECT_EQ(fdlErrorText(34), u"File name in ' \" ' expected.");
  EXPECT_EQ(fdlErrorText(37), u"'VAR' or 'PROC' expected.");
  EXPECT_EQ(fdlErrorText(38), u"Unknown error.");
  EXPECT_EQ(fdlErrorText(-1), u"Unknown error.");
}

// TFdlComp alone cannot find +, and reports it as it reports an unknown function. A program of one
// constant needs no such lookup and runs.
TEST(FormulaErrors, TheBareCompilerHasNoOperators) {
  TFdlComp bare;
  EXPECT_EQ(bare.getName(), u"v4.0");
  EXPECT_EQ(bare.compileProgram(u"1 + 2"), kFdlUnknownFunction);
  // The same object is used again after the failed compile, so the earlier error must not carry
  // over.
  EXPECT_EQ(bare.compileProgram(u"1"), 0);
  EXPECT_EQ(bare.run(), 0);
  EXPECT_EQ(fendel_test::describe(bare.resultRegister()), "integer 1");
  TFdlStdComp standard;
  EXPECT_EQ(standard.getName(), u"v4.1");
}
