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
#include <bit>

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

// A part of a loop that may be left out, read by `parse`: the mark where
// it would start (a ";", or the ")" that ends a "for" header) means it is
// absent. The end of the text gives endCode.
int TFdlComp::parseOptional(int (TFdlComp::*parse)(std::uint32_t&), WCHAR absentMark, int endCode,
                            std::uint32_t bit, std::uint32_t& flags, std::uint32_t& cell) {
  if (!skipSpaces()) return fail(endCode);
  if (peek() == absentMark) return 0;
  if (int code = (this->*parse)(cell)) return code;
  flags |= bit;
  return 0;
}

// A loop cell ending at `end`, or after the part of the last flag set.
std::uint32_t TFdlComp::loopCell(TFdlCell::Kind kind, std::uint32_t flags, std::vector<std::uint32_t> parts,
                                 std::uint32_t lastBit, std::uint32_t end) {
  if (flags & lastBit) end = at(parts[std::countr_zero(lastBit)]).sourcePosition;
  const std::uint32_t cell = appendCell(kind);
  TFdlCell& made = at(cell);
  made.target = flags;
  made.operands = std::move(parts);
  made.sourcePosition = end;
  return cell;
}

int TFdlComp::parseWhile(std::uint32_t& cell) {
  std::uint32_t flags = 0, condition = 0, body = 0;
  if (!skipSpaces()) return fail(kFdlDoExpected);
  if (!nextIsKeyword(u"do")) {
    if (int code = parseExpression(condition)) return code;
    flags |= 1;
  }
  if (!matchKeyword(u"do")) return fail(kFdlDoExpected);
  const std::uint32_t end = position_;
  if (int code = parseOptional(&TFdlComp::parseStatement, u';', kFdlSemicolonExpected, 2, flags, body)) return code;
  cell = loopCell(TFdlCell::kWhile, flags, {condition, body}, 2, end);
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
  const std::uint32_t end = position_;
  if (int code = parseOptional(&TFdlComp::parseExpression, u';', kFdlSemicolonExpected, 2, flags, condition))
    return code;
  cell = loopCell(TFdlCell::kRepeat, flags, {body, condition}, 2, end);
  return 0;
}

int TFdlComp::parseFor(std::uint32_t& cell) {
  std::uint32_t flags = 0, initial = 0, condition = 0, step = 0, body = 0;
  if (!matchToken(u"(")) return fail(kFdlOpenParenExpected);
  if (int code = parseOptional(&TFdlComp::parseStatement, u';', kFdlSemicolonExpected, 1, flags, initial))
    return code;
  if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
  if (int code = parseOptional(&TFdlComp::parseExpression, u';', kFdlSemicolonExpected, 2, flags, condition))
    return code;
  if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
  if (int code = parseOptional(&TFdlComp::parseStatement, u')', kFdlCloseParenExpected, 4, flags, step)) return code;
  if (!matchToken(u")")) return fail(kFdlCloseParenExpected);
  const std::uint32_t end = position_;
  if (int code = parseOptional(&TFdlComp::parseStatement, u';', kFdlSemicolonExpected, 8, flags, body)) return code;
  cell = loopCell(TFdlCell::kFor, flags, {initial, condition, step, body}, 8, end);
  return 0;
}
