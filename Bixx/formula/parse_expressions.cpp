// Expressions. Every operator is a call of the built-in of its name.
//   expression  sum [(">=" / "<=" / "<>" / "=" / ">" / "<") sum]
//   sum         ("-" term / ["+"] term) {("+" / "-" / "or") term}
//   term        factor {("*" / "/" / "and") factor}
//   factor      "null" / "true" / "false" / 'text' / "field" / number /
//               "@" name / "not" expression / "(" expression ")" /
//               variable ["[" expression "]"] / call "(" arguments ")"
// So comparisons bind loosest and do not chain, a leading "-" negates the
// whole first term ("--"), and "not" takes the rest of the expression.
// A call's arguments follow its signature: an expression for "v", a left
// value for "r".
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/nesting.h"
#include "platform/win/wide_ctype.h"

namespace {

bool isIdentifierStart(WCHAR c) { return c == u'_' || iswalpha(c); }

constexpr std::u16string_view kRelations[] = {u">=", u"<=", u"<>", u"=", u">", u"<"};

}  // namespace

int TFdlComp::operatorCall(std::u16string_view name, std::vector<std::uint32_t> operands, std::uint32_t& cell) {
  std::uint32_t row;
  if (findSymbol(name, row)) return fail(kFdlUnknownFunction);
  const TFdlSymbol& function = symbols_[row];
  if (function.cls != TFdlSymbol::kFunction || function.paramCount() != operands.size())
    return fail(kFdlBadFunction);
  const std::uint32_t end = at(operands.back()).sourcePosition;
  cell = callCell(TFdlCell::kBuiltinCall, row, std::move(operands), end);
  return 0;
}

std::uint32_t TFdlComp::callCell(TFdlCell::Kind kind, std::uint32_t target, std::vector<std::uint32_t> arguments,
                                 std::uint32_t end) {
  const std::uint32_t cell = appendCell(kind);
  TFdlCell& made = at(cell);
  made.count = static_cast<std::uint32_t>(arguments.size());
  made.target = target;
  made.operands = std::move(arguments);
  made.sourcePosition = end;
  return cell;
}

int TFdlComp::parseExpression(std::uint32_t& cell) {
  if (int code = parseSum(cell)) return code;
  for (std::u16string_view relation : kRelations) {
    if (!matchToken(relation)) continue;
    std::uint32_t right;
    if (int code = parseSum(right)) return code;
    return operatorCall(relation, {cell, right}, cell);
  }
  return 0;
}

// The operands after the first one of a sum or a term, grouped from the
// left: {(sign / otherSign / keyword) operand}.
int TFdlComp::parseChain(int (TFdlComp::*parseOperand)(std::uint32_t&), std::u16string_view sign,
                         std::u16string_view otherSign, std::u16string_view keyword, std::uint32_t& cell) {
  for (;;) {
    std::u16string_view name;
    if (matchToken(sign)) {
      name = sign;
    } else if (matchToken(otherSign)) {
      name = otherSign;
    } else if (matchKeyword(keyword)) {
      name = keyword;
    } else {
      return 0;
    }
    std::uint32_t right;
    if (int code = (this->*parseOperand)(right)) return code;
    if (int code = operatorCall(name, {cell, right}, cell)) return code;
  }
}

int TFdlComp::parseSum(std::uint32_t& cell) {
  const bool negated = matchToken(u"-");
  if (!negated) matchToken(u"+");
  if (int code = parseTerm(cell)) return code;
  if (negated) {
    if (int code = operatorCall(u"--", {cell}, cell)) return code;
  }
  return parseChain(&TFdlComp::parseTerm, u"+", u"-", u"or", cell);
}

int TFdlComp::parseTerm(std::uint32_t& cell) {
  if (int code = parseFactor(cell)) return code;
  return parseChain(&TFdlComp::parseFactor, u"*", u"/", u"and", cell);
}

int TFdlComp::parseFactor(std::uint32_t& cell) {
  const Nesting nesting(*this, Nesting::kParseLimit);
  if (nesting.tooDeep()) return fail(kFdlTooDeep);
  if (!skipSpaces()) return fail(kFdlEndOfText);
  if (matchKeyword(u"null")) return parseNullConstant(cell);
  if (matchKeyword(u"true")) return parseTrueConstant(cell);
  if (matchKeyword(u"false")) return parseFalseConstant(cell);
  const WCHAR c = peek();
  if (c == u'\'') return parseStringConstant(cell);
  if (c == u'"') return parseFieldName(cell);
  if (iswdigit(c)) return parseNumber(cell);
  if (c == u'@') return parseProcedureReference(cell);
  if (matchKeyword(u"not")) {
    std::uint32_t operand;
    if (int code = parseExpression(operand)) return code;
    return operatorCall(u"not", {operand}, cell);
  }
  if (matchToken(u"(")) {
    if (int code = parseExpression(cell)) return code;
    if (!matchToken(u")")) return fail(kFdlCloseParenExpected);
    return 0;
  }
  if (isIdentifierStart(c)) return parseNamed(cell);
  return fail(kFdlExpressionError);
}

int TFdlComp::parseProcedureReference(std::uint32_t& cell) {
  ++position_;
  std::uint32_t row;
  if (!isIdentifierStart(peek()) || lookupName(row) || symbols_[row].cls != TFdlSymbol::kProcedure)
    return fail(kFdlNameExpected);
  cell = constantCell(TFdlCell::kProcedureReference, TResult::integer(symbols_[row].cell));
  return 0;
}

int TFdlComp::parseNamed(std::uint32_t& cell) {
  std::uint32_t row;
  if (int code = lookupName(row)) return fail(code);
  const TFdlSymbol& found = symbols_[row];
  if (found.isVariable()) return parseVariable(found, TFdlCell::kVariableRead, cell);
  return parseCall(row, cell);
}

int TFdlComp::parseVariable(const TFdlSymbol& row, TFdlCell::Kind kind, std::uint32_t& cell) {
  const std::uint32_t slot = row.slot, storage = row.cell;
  std::vector<std::uint32_t> index;
  std::uint32_t end = position_;
  if (matchToken(u"[")) {
    std::uint32_t expression;
    if (int code = parseExpression(expression)) return code;
    if (!matchToken(u"]")) return fail(kFdlCloseBracketExpected);
    index.push_back(expression);
    end = position_;
  }
  cell = appendCell(kind);
  TFdlCell& made = at(cell);
  made.count = slot;
  made.target = storage;
  made.indexCount = static_cast<std::uint32_t>(index.size());
  made.operands = std::move(index);
  made.sourcePosition = end;
  return 0;
}

int TFdlComp::parseCall(std::uint32_t row, std::uint32_t& cell) {
  const TFdlSymbol& callee = symbols_[row];
  const bool builtin = callee.cls == TFdlSymbol::kFunction;
  const std::uint32_t target = builtin ? row : callee.cell;
  const std::u16string signature = callee.signature;
  if (!matchToken(u"(")) return fail(kFdlOpenParenExpected);
  std::vector<std::uint32_t> arguments;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    if (i > 0 && !matchToken(u",")) return fail(kFdlCommaExpected);
    std::uint32_t argument;
    if (signature[i] == u'v') {
      if (int code = parseExpression(argument)) return code;
    } else if (signature[i] == u'r') {
      if (int code = parseLeftValue(argument)) return code;
    } else {
      return fail(kFdlBadFunction);
    }
    arguments.push_back(argument);
  }
  if (!matchToken(u")")) return fail(kFdlCloseParenExpected);
  cell = callCell(builtin ? TFdlCell::kBuiltinCall : TFdlCell::kProcedureCall, target, std::move(arguments), position_);
  return 0;
}

int TFdlComp::parseLeftValue(std::uint32_t& cell) {
  std::uint32_t row;
  if (!skipSpaces() || !isIdentifierStart(peek()) || lookupName(row) || !symbols_[row].isVariable())
    return fail(kFdlLeftValueExpected);
  return parseVariable(symbols_[row], TFdlCell::kVariableReference, cell);
}
