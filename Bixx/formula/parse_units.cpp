// Units, "uses" clauses, procedures and declarations.
//   program    {uses} body, then only blanks and comments
//   library    ["library" name ";"] {uses} body, the same
//   uses       "uses" "file" {"," "file"} ";"
//   body       {declaration} statement
//   declaration  "var" name {"," name} ";" / "proc" procedure ";" /
//              "private" before either
//   procedure  name ["(" ["&"] name {"," ["&"] name} ")"] ";" body, the "("
//              right after the name
// The unit's body is a procedure without header at level 2: its "var"s, at
// level 3, are globals, and everything a procedure declares (level 4 and
// deeper) goes out of scope after its body.
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/nesting.h"
#include "platform/win/wide_ctype.h"

namespace {
bool isIdentifierStart(WCHAR c) { return c == u'_' || iswalpha(c); }
constexpr int kUnitBodyLevel = 2;
}  // namespace

int TFdlComp::parseProgramUnit() {
  unitName_ = u"main";
  return parseUnitBody(TFdlCell::kProcedureEntry);
}

int TFdlComp::parseLibraryUnit() {
  unitName_.clear();
  if (matchKeyword(u"library")) {
    if (!skipSpaces() || !isIdentifierStart(peek())) return fail(kFdlNameExpected);
    std::u16string name;
    scanIdentifier(name);
    unitName_ = name.substr(0, TFdlSymbol::kUnitNameLength);
    if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
  }
  return parseUnitBody(TFdlCell::kUnitBody);
}

// The "uses" clauses, then the body as a procedure without header, then
// nothing but blanks and comments.
int TFdlComp::parseUnitBody(TFdlCell::Kind kind) {
  while (matchKeyword(u"uses")) {
    if (int code = parseUses()) return code;
  }
  level_ = kUnitBodyLevel;
  private_ = false;
  std::uint32_t entry;
  if (int code = parseProcedure(entry)) return code;
  at(entry).kind = kind;
  entryCell_ = entry;
  if (skipSpaces()) return fail(kFdlEndOfProgramExpected);
  return 0;
}

int TFdlComp::parseUses() {
  for (;;) {
    std::u16string file;
    if (!skipSpaces() || peek() != u'"' || !readQuoted(u'"', file)) return fail(kFdlFileNameExpected);
    if (int code = loadLibrary(file)) return fail(code);
    if (matchToken(u",")) continue;
    if (matchToken(u";")) return 0;
    return fail(kFdlSemicolonExpected);
  }
}

int TFdlComp::parseProcedure(std::uint32_t& entry) {
  const Nesting nesting(*this, Nesting::kParseLimit);
  if (nesting.tooDeep()) return fail(kFdlTooDeep);
  entry = appendCell(TFdlCell::kProcedureEntry);
  if (level_ > kUnitBodyLevel) {
    if (int code = parseHeader(entry)) return code;
  }
  ++level_;
  for (;;) {
    ensureRegistered();
    if (matchKeyword(u"var")) {
      if (int code = parseVariables(entry)) return code;
    } else if (matchKeyword(u"proc")) {
      std::uint32_t nested;
      if (int code = parseProcedure(nested)) return code;
      if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
    } else if (matchKeyword(u"private")) {
      private_ = true;
      if (!nextIsKeyword(u"var") && !nextIsKeyword(u"proc")) return fail(kFdlVarOrProcExpected);
    } else {
      break;
    }
  }
  std::uint32_t body;
  if (int code = parseStatement(body)) return code;
  at(entry).operands = {body};
  at(entry).sourcePosition = at(body).sourcePosition;
  if (level_ > static_cast<int>(TFdlSymbol::kUnitLevel)) removeSymbolsFrom(level_);
  --level_;
  return 0;
}

int TFdlComp::parseHeader(std::uint32_t entry) {
  if (!skipSpaces() || !isIdentifierStart(peek())) return fail(kFdlNameExpected);
  std::u16string name;
  scanIdentifier(name);
  std::uint32_t row;
  const std::uint32_t tag = private_ ? TFdlSymbol::kPrivate : TFdlSymbol::kPublic;
  if (int code = addProcedure(tag, level_, name, entry, unitName_, row)) return code;
  private_ = false;
  // The list only when "(" touches the name.
  if (peek() == u'(') {
    ++position_;
    do {
      const bool byReference = matchToken(u"&");
      if (!skipSpaces() || !isIdentifierStart(peek())) return fail(kFdlNameExpected);
      std::u16string parameter;
      scanIdentifier(parameter);
      TFdlCell& made = at(entry);
      if (int code = addLocal(TFdlSymbol::kPublic, level_ + 1, parameter, entry, made.count)) return code;
      symbols_[row].signature += byReference ? u'r' : u'v';
      ++made.count;
      ++made.target;
    } while (matchToken(u","));
    if (!matchToken(u")")) return fail(kFdlCloseParenExpected);
  }
  if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
  return 0;
}

int TFdlComp::parseVariables(std::uint32_t entry) {
  const std::uint32_t tag = private_ ? TFdlSymbol::kPrivate : TFdlSymbol::kPublic;
  private_ = false;
  do {
    if (!skipSpaces() || !isIdentifierStart(peek())) return fail(kFdlNameExpected);
    std::u16string name;
    scanIdentifier(name);
    if (level_ == static_cast<int>(TFdlSymbol::kUnitLevel)) {
      const std::uint32_t storage = constantCell(TFdlCell::kGlobalStorage, TResult());
      if (int code = addGlobal(tag, level_, name, storage, unitName_)) return code;
    } else {
      TFdlCell& procedure = at(entry);
      if (int code = addLocal(tag, level_, name, entry, procedure.target)) return code;
      ++procedure.target;
    }
  } while (matchToken(u","));
  if (!matchToken(u";")) return fail(kFdlSemicolonExpected);
  return 0;
}
