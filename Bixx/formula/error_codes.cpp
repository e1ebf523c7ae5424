/*
 * Maps an error code to its message by direct indexing, so the table and the enum in the header
 * have to stay in the same order.
 */
#include "Bixx/formula/error_codes.h"

#include <iterator>

namespace {
// Entry i is the text of code i: kTexts[13] is "Division by zero." for kFdlDivisionByZero. A new
// code goes at the end of both lists.
constexpr std::u16string_view kTexts[] = {
    u"No errors.",
    u"Unknown field name.",
    u"Unknown function name.",
    u"Noncorrection function.",
    u"The end of string constant expected (symbol <'>).",
    u"The end of field name expected (symbol <\">).",
    u"Can not evaluate this number.",
    u"Number constant expected.",
    u"Can not evaluate this expression.",
    u"Error in expression.",
    u"'(' expected.",
    u"',' expected.",
    u"')' expected.",
    u"Division by zero.",
    u"Type mismatch.",
    u"End of program expected.",
    u"To many enclosing.",
    u"'}' expected.",
    u"'THEN' expected.",
    u"'DO' expected.",
    u"';' expected.",
    u"Variable name expected.",
    u"Duplicate identifier.",
    u"Left value expected.",
    u"Program stopped by 'RETURN'.",
    u"Program stopped by 'BREAK'.",
    u"Program stopped by 'CONTINUE'.",
    u"'UNTIL' expected.",
    u"Array index out of range.",
    u"Error saving program.",
    u"Error loading program.",
    u"']' expected.",
    u"Error loading library.",
    u"Error saving library.",
    u"File name in ' \" ' expected.",
    u"Error compressing program or library.",
    u"'LIBRARY' expected.",
    u"'VAR' or 'PROC' expected.",
};
// Compares counts alone, 38 texts for last code 37; the order is not checked.
static_assert(std::size(kTexts) == kFdlVarOrProcExpected + 1);
}  // namespace

// Codes such as -1 or 38 get the fallback. The view refers to static storage, so callers need not
// free it.
std::u16string_view fdlErrorText(int code) {
  return code >= 0 && code < static_cast<int>(std::size(kTexts)) ? kTexts[code] : u"Unknown error.";
}
