// Programs that would reach freed or missing storage, or run the native
// stack out: each ends with a code, and the sanitizer build stays clean.
#include <gtest/gtest.h>

#include <string>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/tests/fendel.h"

using fendel_test::describe;
using fendel_test::expectRuns;
using fendel_test::narrow;
using fendel_test::runProgram;

namespace {

std::u16string repeated(std::u16string_view piece, int times) {
  std::u16string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

TEST(FormulaSafety, ReferencesThatOutliveTheirStorageAreDead) {
  expectRuns({
      // A procedure whose result refers into its own locals returns the value.
      {u"proc f; var l; l := 5; f()", "integer 5"},
      {u"var x; proc f; var l; l := 5; { x := f(); x }", "integer 5"},
      {u"proc f; var l; { l := new(2); l[1] := 3 }; f()", "integer 3"},
      // A reference to live storage stays what it is: an alias.
      {u"var x, g; proc f; g := 1; { x := f(); g := 2; x }", "integer 2"},
      {u"var a; proc p(&r); r := 1; { a := new(2); p(a[0]); a }", "array (integer 1, integer 0)"},
      // Kept beyond the activation it points into.
      {u"var x; proc outer; var l; proc inner; l := 5; x := inner(); { outer(); x }", "", kFdlLeftValueExpected},
      // Into an array replaced or freed while the reference lives.
      {u"var a; proc p(&r); { a := 0; r := 5 }; { a := new(2); p(a[0]); a }", "", kFdlLeftValueExpected},
      {u"var a; proc p(&r); { free(a); r := 5 }; { a := new(2); p(a[0]); a }", "", kFdlLeftValueExpected},
      {u"var a; proc p(&r); { a := new(5); r := 1 }; { a := new(2); p(a[0]); a }", "", kFdlLeftValueExpected},
      {u"var a; proc p(&r); { a := new(1); r }; { a := new(2); p(a[0]) }", "", kFdlLeftValueExpected},
      {u"var a; proc p(&r); { free(a); free(r) }; { a := new(1); a[0] := new(1); p(a[0]) }", "", kFdlLeftValueExpected},
      // The index is taken before the array it indexes, which it may replace.
      {u"var a; proc f; { a := new(3); 2 }; { a := new(1); a[f()] := 7; a }", "array (integer 0, integer 0, integer 7)"},
  });
}

TEST(FormulaSafety, TheResultRegisterOutlivesTheProgram) {
  TFdlStdComp comp;
  ASSERT_EQ(comp.compileProgram(u"var a; { a := new(1); a[0] := 1 }"), 0);
  ASSERT_EQ(comp.run(), 0);
  EXPECT_EQ(describe(comp.resultRegister()), "reference to integer 1");
  ASSERT_EQ(comp.compileProgram(u"2"), 0);
  EXPECT_EQ(describe(comp.resultRegister()), "dead reference");
  ASSERT_EQ(comp.run(), 0);
  EXPECT_EQ(describe(comp.resultRegister()), "integer 2");
}

TEST(FormulaSafety, CallGivesNoArgumentsAndFindsNoFrame) {
  EXPECT_EQ(runProgram(u"proc f(a); a; call(@f)").runCode, kFdlBadFunction);
  EXPECT_EQ(runProgram(u"proc f(a, &b); a; call(@f)").runCode, kFdlBadFunction);
  EXPECT_EQ(runProgram(u"proc f; 3; call(@f)").result, "integer 3");

  // The cell after f's entry reads f's local: called while f is not
  // running, it finds no activation.
  TFdlStdComp comp;
  ASSERT_EQ(comp.compileProgram(u"proc f; var l; l; call(@f + 1)"), 0);
  std::uint32_t entry = comp.cellCount();
  for (std::uint32_t i = 0; i < comp.cellCount(); ++i) {
    if (comp.cell(i).kind == TFdlCell::kProcedureReference) entry = comp.cell(i).value().integerValue();
  }
  ASSERT_LT(entry + 1, comp.cellCount());
  ASSERT_EQ(comp.cell(entry + 1).kind, TFdlCell::kVariableRead);
  ASSERT_EQ(comp.cell(entry + 1).target, entry);
  EXPECT_EQ(comp.run(), kFdlBadFunction);
  EXPECT_EQ(comp.getErrorText(), u"Noncorrection function.");
}

TEST(FormulaSafety, DeepNestingAndEndlessRecursionStopWith16) {
  const std::u16string deep[] = {
      repeated(u"(", 300) + u"1" + repeated(u")", 300),
      repeated(u"{", 300) + u"1" + repeated(u"}", 300),
      repeated(u"not ", 300) + u"true",
      repeated(u"if true then ", 300) + u"1",
      repeated(u"strlen(", 300) + u"'x'" + repeated(u")", 300),
      u"var a; " + repeated(u"a[", 300) + u"0" + repeated(u"]", 300),
      repeated(u"proc p; ", 300) + u"1" + repeated(u"; 1", 300),
  };
  for (const std::u16string& text : deep) {
    TFdlStdComp comp;
    EXPECT_EQ(comp.compileProgram(text), kFdlTooDeep) << narrow(text.substr(0, 20));
  }
  EXPECT_EQ(runProgram(repeated(u"(", 200) + u"1" + repeated(u")", 200)).result, "integer 1");

  expectRuns({
      {u"proc f; f(); f()", "", kFdlTooDeep},
      {u"proc f(n); f(n + 1); f(0)", "", kFdlTooDeep},
      {u"proc f; call(@f); f()", "", kFdlTooDeep},
      {u"proc count(n); if n = 0 then 0 else 1 + count(n - 1); count(400)", "integer 400"},
  });
}
