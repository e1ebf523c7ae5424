// The error codes of the formula language, 0 to 37, and their texts. Every
// failure of the compiler, the interpreter, the built-in functions and the
// program files is one of these codes; 24 to 26 are the stops of "return",
// "break" and "continue" on their way up. 28 and 36 have texts but nothing
// raises them.
#pragma once

#include <string_view>

enum FdlError : int {
  kFdlOk = 0,
  kFdlUnknownField = 1,
  kFdlUnknownFunction = 2,
  kFdlBadFunction = 3,  // bad signature letter; bad cell kind or cell index
  kFdlStringNotClosed = 4,
  kFdlFieldNameNotClosed = 5,
  kFdlBadNumber = 6,
  kFdlNumberExpected = 7,
  kFdlEndOfText = 8,
  kFdlExpressionError = 9,
  kFdlOpenParenExpected = 10,
  kFdlCommaExpected = 11,
  kFdlCloseParenExpected = 12,
  kFdlDivisionByZero = 13,
  kFdlTypeMismatch = 14,
  kFdlEndOfProgramExpected = 15,
  kFdlTooDeep = 16,
  kFdlCloseBraceExpected = 17,
  kFdlThenExpected = 18,
  kFdlDoExpected = 19,
  kFdlSemicolonExpected = 20,
  kFdlNameExpected = 21,
  kFdlDuplicateIdentifier = 22,
  kFdlLeftValueExpected = 23,
  kFdlStoppedByReturn = 24,
  kFdlStoppedByBreak = 25,
  kFdlStoppedByContinue = 26,
  kFdlUntilExpected = 27,
  kFdlIndexOutOfRange = 28,
  kFdlSavingProgram = 29,
  kFdlLoadingProgram = 30,
  kFdlCloseBracketExpected = 31,
  kFdlLoadingLibrary = 32,
  kFdlSavingLibrary = 33,
  kFdlFileNameExpected = 34,
  kFdlNoCode = 35,
  kFdlLibraryExpected = 36,
  kFdlVarOrProcExpected = 37,
};

// The text of a code; "Unknown error." outside the table.
std::u16string_view fdlErrorText(int code);
