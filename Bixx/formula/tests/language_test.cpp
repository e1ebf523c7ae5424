// The language's examples: programs compiled and run, with their results.
#include <gtest/gtest.h>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/tests/fendel.h"

using fendel_test::expectRuns;

// not takes in the whole or-expression to its right. In the case with r, not (1 = 2) or true is
// not (false or true), which is false, so r stays 0. In the same way true and not false or true
// comes to true and false, boolean 0.
TEST(FormulaLanguage, PrecedenceAndGrouping) {
  expectRuns({
      {u"var x; { x := 1 + 2 * 3; x }", "integer 7"},
      {u"var x; { x := (1 + 2) * 3; x }", "integer 9"},
      {u"var x; { x := -2 * 3 + 1; x }", "integer -5"},
      {u"-2 * 3", "integer -6"},
      {u"+4 - 1 - 1", "integer 2"},
      {u"8 / 2 / 2", "integer 2"},
      {u"var r; { r := 0; if not (1 = 2) or true then r := 1; r }", "integer 0"},
      {u"true and not false or true", "boolean 0"},
      {u"(1 = 1) or (2 = 3)", "boolean 1"},
      {u"1 < 2", "boolean 1"},
  });
}

TEST(FormulaLanguage, NumbersByTheLexersRule) {
  expectRuns({
      {u"1.0", "integer 1"},
      {u"1.5", "real 1.5"},
      {u"1e3", "integer 1000"},
      {u"2.5e-1", "real 0.25"},
      {u"7.0 / 2", "integer 3"},
      {u"9007199254740993", "integer 9007199254740993"},
      {u"9223372036854775807", "integer 9223372036854775807"},
      {u"9223372036854775808", "real 9.22337e+018"},
      {u"12345678901234567890", "real 1.23457e+019"},
      {u"-9223372036854775807 - 1", "integer -9223372036854775808"},
      {u"1.7976e308", "real 1.7976e+308"},
  });
}

// An assignment yields a reference to its variable, while a block ending in x yields the value. In
// the continue case the step i := i + 1 still runs after a continue, so 1, 3 and 5 add up to 9. A
// null condition counts as false. inc changes x to 3 through &v, but leaves it at 1 when v is a
// copy.
TEST(FormulaLanguage, StatementsAndScopes) {
  expectRuns({
      {u"var x; x := 5", "reference to integer 5"},
      {u"var x; { x := 5; x }", "integer 5"},
      {u"VAR X; { x := 2; X * x }", "integer 4"},
      {u"var i, s; { s := 0; for (i := 0; i < 5; i := i + 1) s := s + i; s }", "integer 10"},
      {u"var i; { i := 0; while i < 3 do i := i + 1; i }", "integer 3"},
      {u"var i; { i := 0; repeat i := i + 1 until i >= 4; i }", "integer 4"},
      {u"var i; { i := 0; for (;;) { i := i + 1; if i = 6 then break() }; i }", "integer 6"},
      {u"var i, s; { s := 0; for (i := 0; i < 6; i := i + 1) { if mod(i, 2) = 0 then continue(); s := s + i }; s }",
       "integer 9"},
      {u"var i; { i := 5; while i < 3 do ; i }", "integer 5"},
      {u"if 1 > 2 then 1 else 2", "integer 2"},
      {u"if null then 1 else 2", "integer 2"},
      {u"{ ; ; 3; ; }", "integer 3"},
      {u"{ }", "integer 0"},
      {u"proc f; return(7); f()", "integer 7"},
      {u"proc fact(n); if n < 2 then return(1) else return(n * fact(n - 1)); fact(20)",
       "integer 2432902008176640000"},
      {u"proc add(a, b); a + b; add(2, 3)", "integer 5"},
      {u"var x; proc inc(&v); v := v + 1; { x := 1; inc(x); inc(x); x }", "integer 3"},
      {u"var x; proc inc(v); v := v + 1; { x := 1; inc(x); x }", "integer 1"},
      {u"var g; proc f; var g; g := 2; { g := 1; f(); g }", "integer 1"},
      {u"var a; { a := new(3); a[0] := 'x'; a[2] := 5; a }", "array (text 'x', integer 0, integer 5)"},
      {u"var a; { a := new(3); a[0] := 7; return(a[0]) }", "integer 7"},
      {u"var a; proc set(&item); item := 9; { a := new(2); set(a[1]); a }", "array (integer 0, integer 9)"},
      {u"proc p; 4; call(@p)", "integer 4"},
      {u"system.true()", "boolean 1"},
      {u"SYSTEM.StrLen('abc') + strlen('de')", "integer 5"},
      {u"var x; { main.x := 3; main.x + 1 }", "integer 4"},
      {u"// a comment\r\n1 // and one to the end", "integer 1"},
      {u"// a comment ended by LF alone\n2", "integer 2"},
      {u"/* open comment */ 3 /* never closed", "integer 3"},
      {u"var if; { if := 2; return(if) }", "integer 2"},
  });
}

// In the first case g runs after the inner f has returned, so the newest activation left is the
// caller's own and f(3) gives 3. In the second g runs in the innermost f, where l is 0, and the
// outer calls pass that 0 on.
TEST(FormulaLanguage, RecursionSeesItsOwnLocalsNestedTheNewest) {
  // Each activation of f has its own l; g reads the newest activation's.
  expectRuns({
      {u"proc f(n); var l; proc g; l; { l := n; if n > 0 then f(n - 1); g() }; f(3)", "integer 3"},
      {u"proc f(n); var l; proc g; l * 10; { l := n; if n = 0 then return(g()); f(n - 1) }; f(2)", "integer 0"},
  });
}

TEST(FormulaLanguage, GlobalsKeepTheirValuesFromRunToRun) {
  TFdlStdComp comp;
  // n is read before anything is stored in it, so the first result of 1 shows that a global starts
  // as the integer 0. The program is compiled once and run three times; a run that reset the
  // globals would give 1 each time.
  ASSERT_EQ(comp.compileProgram(u"var n; { n := n + 1; n }"), 0);
  for (int run = 1; run <= 3; ++run) {
    ASSERT_EQ(comp.run(), 0);
    EXPECT_EQ(fendel_test::describe(comp.resultRegister()), "integer " + std::to_string(run));
  }
}
