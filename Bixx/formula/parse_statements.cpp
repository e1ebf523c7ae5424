// Statements.
//   statement   block / assignment / if / while / repeat / for / expression
//   block       "{" {statement or ";"} "}", a ";" or the "}" after each
//   assignment  left value ":=" expression, recognised when the statement
//               starts with a variable's name followed by ":=" or "["
//   if          "if" expression "then" statement ["else" statement]
//   while       "while" [expression] "do" [statement]
//   repeat      "repeat" [statement] "until" [expression]
//   for         "for" "(" [statement] ";" [expression] ";" [statement] ")"
//               [statement]
// A ";" where an optional loop part could start means the part is absent.
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/nesting.h"
#include "platform/win/wide_ctype.h"

namespace {
bool isIdentifierStart(WCHAR c) { return c == u'_' || iswalpha(c); }
}  // namespace

int TFdlComp::parseStatement(std::uint32_t& cell) {
  const Nesting nesting(*this, Nesting::kParseLimit);
  if (nesting.tooDeep()) return fail(kFdlTooDeep);
  if (!skipSpaces()) return fail(kFdlEndOfText);
  if (peek() == u'{') return parseBlock(cell);
  if (isIdentifierStart(peek())) {
    const std::uint32_t start = position_;
    std::uint32_t row;
    const bool variable = lookupName(row) == 0 && symbols_[row].isVariable();
    const bool assigned = variable && (matchToken(u":=") || matchToken(u"["));
    position_ = start;
    if (assigned) return parseAssignment(cell);
  }
  if (matchKeyword(u"if")) return parseIf(cell);
  if (matchKeyword(u"while")) return parseWhile(cell);
  if (matchKeyword(u"repeat")) return parseRepeat(cell);
  if (matchKeyword(u"for")) return parseFor(cell);
  return parseExpression(cell);
}

int TFdlComp::parseBlock(std::uint32_t& cell) {
  ++position_;
  cell = appendCell(TFdlCell::kBlock);
  std::vector<std::uint32_t> statements;
  for (;;) {
    if (!skipSpaces()) return fail(kFdlCloseBraceExpected);
    if (matchToken(u"}")) break;
    if (matchToken(u";")) continue;
    std::uint32_t statement;
    if (int code = parseStatement(statement)) return code;
    statements.push_back(statement);
    if (matchToken(u"}")) break;
    if (!matchToken(u";")) return fail(kFdlCloseBraceExpected);
  }
  TFdlCell& block = at(cell);
  block.count = static_cast<std::uint32_t>(statements.size());
  block.operands = std::move(statements);
  block.sourcePosition = position_;
  return 0;
}

int TFdlComp::parseAssignment(std::uint32_t& cell) {
  std::uint32_t target, value;
  if (int code = parseLeftValue(target)) return code;
  // An indexed variable read as a statement («a[1]») is no assignment and
  // no statement either.
  if (!matchToken(u":=")) return fail(kFdlExpressionError);
  if (int code = parseExpression(value)) return code;
  cell = appendCell(TFdlCell::kAssignment);
  TFdlCell& made = at(cell);
  made.count = 2;
  made.operands = {target, value};
  made.sourcePosition = at(value).sourcePosition;
  return 0;
}

int TFdlComp::parseIf(std::uint32_t& cell) {
  std::uint32_t condition, then, otherwise = 0;
  if (int code = parseExpression(condition)) return code;
  if (!matchKeyword(u"then")) return fail(kFdlThenExpected);
  if (int code = parseStatement(then)) return code;
  const bool hasElse = matchKeyword(u"else");
  if (hasElse) {
    if (int code = parseStatement(otherwise)) return code;
  }
  cell = appendCell(TFdlCell::kIf);
  TFdlCell& made = at(cell);
  made.count = 3;
  made.target = hasElse ? 3 : 2;
  made.operands = {condition, then, otherwise};
  made.sourcePosition = at(hasElse ? otherwise : then).sourcePosition;
  return 0;
}

// The statement of a loop that may be left out: a ";" (or, in a "for"
// header, the mark that ends the part) where it would start means it is
// absent. The end of the text gives endCode.
int TFdlComp::parseOptionalStatement(WCHAR absentMark, int endCode, std::uint32_t bit, std::uint32_t& flags,
                                     std::uint32_t& cell) {
  if (!skipSpaces()) return fail(endCode);
  if (peek() == absentMark) return 0;
  if (int code = parseStatement(cell)) return code;
  flags |= bit;
  return 0;
}

int TFdlComp::parseWhile(std::uint32_t& cell) {
  std::uint32_t flags = 0, condition = 0, body = 0;
  if (!skipSpaces()) return fail(kFdlDoExpected);
  if (!nextIsKeyword(u"do")) {
    if (int code = parseExpression(condition)) return code;
    flags |= 1;
  }
  if (!matchKeyword(u"do")) return fail(kFdlDoExpected);
  std::uint32_t end = position_;
  if (int code = parseOptionalStatement(u';', kFdlSemicolonExpected, 2, flags, body)) return code;
  if (flags & 2) end = at(body).sourcePosition;
  cell = appendCell(TFdlCell::kWhile);
  TFdlCell& made = at(cell);
  made.target = flags;
  made.operands = {condition, body};
  made.sourcePosition = end;
  return 0;
}

int TFdlComp::parseRepeat(std::uint32_t& cell) {
  std::uint32_t flags = 0, body = 0, condition = 0;
  if (!skipSpaces()) return fail(kFdlUntilExpected);
  if (!nextIsKeyword(u"until")) {
    if (int code = parseStatement(body)) return code;
    flags |= 1;
  }
  if (!matchKeyword(u"until")) return fail(kFdlUntilExpected);
  std::uint32_t end = position_;
  if (!skipSpaces()) return fail(kFdlSemicolonExpected);
  if (peek() != u';') {
    if (int code = parseExpression(condition)) return code;
    flags |= 2;
    end = at(condition).sourcePosition;
  }
  cell = appendCell(TFdlCell::kRepeat);
  TFdlCell& made = at(cell);
  made.target = flags;
  made.operands = {body, condition};
  made.sourcePosition = end;
  return 0;
}

int TFdlComp::parseFor(std::uint32_t& cell) {
  std::uint32_t flags = 0, initial = 0, condition = 0, step = 0, body = 0;
  if (!matchToken(u"(")) return fail(kFdlOpenParenExpected);
  if (int code = parseOptionalStatement(u';', kFdlSemicolonExpected, 1, flags, initial)) return code;
  if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
  if (!skipSpaces()) return fail(kFdlSemicolonExpected);
  if (peek() != u';') {
    if (int code = parseExpression(condition)) return code;
    flags |= 2;
  }
  if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
  if (int code = parseOptionalStatement(u')', kFdlCloseParenExpected, 4, flags, step)) return code;
  if (!matchToken(u")")) return fail(kFdlCloseParenExpected);
  std::uint32_t end = position_;
  if (int code = parseOptionalStatement(u';', kFdlSemicolonExpected, 8, flags, body)) return code;
  if (flags & 8) end = at(body).sourcePosition;
  cell = appendCell(TFdlCell::kFor);
  TFdlCell& made = at(cell);
  made.target = flags;
  made.operands = {initial, condition, step, body};
  made.sourcePosition = end;
  return 0;
}
