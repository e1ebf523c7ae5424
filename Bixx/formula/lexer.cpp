// The scanning routines of the front end. They work on the source text at
// the compiler's position and leave it after what they read.
//   blanks     space, tab, CR, LF
//   comments   "//" to the end of the line (LF, alone or after CR), or
//              "/*" to "*/"; one left open runs to the end of the text
//   names      a letter or "_", then letters, digits and "_" (Unicode
//              classes); keywords and names compare without case
//   numbers    a decimal digit, digits, [. digits], [e [sign] digits]:
//              an integer when the value is whole and inside the 64-bit
//              range (a literal of digits alone exactly), else a real
//   texts      'any characters but the quote, CR and LF' (no escapes)
//   fields     "the same, between double quotes"
#include <cerrno>
#include <cmath>

#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "platform/win/wide_ctype.h"
#include "platform/win/wide_to_number.h"

namespace {

bool isBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool isIdentifierStart(WCHAR c) { return c == u'_' || iswalpha(c); }
bool isIdentifierChar(WCHAR c) { return c == u'_' || iswalpha(c) || iswdigit(c); }
bool isAsciiDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// The largest double; a literal at least this large cannot be evaluated.
constexpr double kLargestNumber = 1.797693e308;
constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

WCHAR TFdlComp::peek(std::size_t ahead) const {
  return position_ + ahead < source_.size() ? source_[position_ + ahead] : WCHAR(0);
}

bool TFdlComp::skipSpaces() {
  while (position_ < source_.size()) {
    const WCHAR c = source_[position_];
    if (isBlank(c)) {
      ++position_;
    } else if (c == u'/' && peek(1) == u'/') {
      const std::size_t lineEnd = source_.find(u'\n', position_);
      position_ = lineEnd == std::u16string_view::npos ? source_.size() : lineEnd + 1;
    } else if (c == u'/' && peek(1) == u'*') {
      const std::size_t close = source_.find(u"*/", position_ + 2);
      position_ = close == std::u16string_view::npos ? source_.size() : close + 2;
    } else {
      return true;
    }
  }
  return false;
}

bool TFdlComp::nextIsKeyword(std::u16string_view keyword) {
  if (!skipSpaces() || source_.size() - position_ < keyword.size()) return false;
  return fdl::sameName(source_.substr(position_, keyword.size()), keyword) && !isIdentifierChar(peek(keyword.size()));
}

bool TFdlComp::matchKeyword(std::u16string_view keyword) {
  if (!nextIsKeyword(keyword)) return false;
  position_ += static_cast<std::uint32_t>(keyword.size());
  return true;
}

bool TFdlComp::matchToken(std::u16string_view token) {
  if (!skipSpaces() || source_.substr(position_, token.size()) != token) return false;
  position_ += static_cast<std::uint32_t>(token.size());
  return true;
}

void TFdlComp::scanIdentifier(std::u16string& name) {
  const std::uint32_t start = position_++;
  while (position_ < source_.size() && isIdentifierChar(source_[position_])) ++position_;
  name = source_.substr(start, position_ - start);
}

// A name, or unit "." name with no blank on either side of the dot, looked
// up without setting the error code: 21 for a dot not followed by a name,
// 2 for a name not found.
int TFdlComp::lookupName(std::uint32_t& row) {
  std::u16string name;
  scanIdentifier(name);
  if (peek() != u'.') return findSymbol(name, row);
  ++position_;
  if (!isIdentifierStart(peek())) return kFdlNameExpected;
  std::u16string member;
  scanIdentifier(member);
  return findFunction(member, name, row);
}

std::uint32_t TFdlComp::constantCell(TFdlCell::Kind kind, TResult value) {
  const std::uint32_t index = appendCell(kind);
  TFdlCell& made = at(index);
  made.count = 1;
  made.setValue(std::move(value));
  made.sourcePosition = position_;
  return index;
}

int TFdlComp::parseNullConstant(std::uint32_t& cell) {
  cell = constantCell(TFdlCell::kConstant, TResult::null());
  return 0;
}

int TFdlComp::parseTrueConstant(std::uint32_t& cell) {
  cell = constantCell(TFdlCell::kConstant, TResult::boolean(true));
  return 0;
}

int TFdlComp::parseFalseConstant(std::uint32_t& cell) {
  cell = constantCell(TFdlCell::kConstant, TResult::boolean(false));
  return 0;
}

// From the opening quote at the position to the closing one; false when a
// line end or the end of the text comes first (the position is left there).
bool TFdlComp::readQuoted(WCHAR quote, std::u16string& text) {
  const std::uint32_t start = ++position_;
  while (position_ < source_.size()) {
    const WCHAR c = source_[position_];
    if (c == quote) {
      text = source_.substr(start, position_ - start);
      ++position_;
      return true;
    }
    if (c == u'\r' || c == u'\n') break;
    ++position_;
  }
  return false;
}

int TFdlComp::parseStringConstant(std::uint32_t& cell) {
  std::u16string text;
  if (!readQuoted(u'\'', text)) return fail(kFdlStringNotClosed);
  cell = constantCell(TFdlCell::kConstant, TResult::text(text));
  return 0;
}

int TFdlComp::parseFieldName(std::uint32_t& cell) {
  std::u16string name;
  if (!readQuoted(u'"', name)) return fail(kFdlFieldNameNotClosed);
  cell = constantCell(TFdlCell::kField, TResult::text(name));
  return 0;
}

int TFdlComp::parseNumber(std::uint32_t& cell) {
  const std::uint32_t start = position_;
  while (isAsciiDigit(peek())) ++position_;
  const std::uint32_t digitsEnd = position_;
  if (position_ > start && peek() == u'.') {
    ++position_;
    while (isAsciiDigit(peek())) ++position_;
  }
  const std::size_t sign = peek(1) == u'+' || peek(1) == u'-' ? 1 : 0;
  if (position_ > start && (peek() == u'e' || peek() == u'E') && isAsciiDigit(peek(1 + sign))) {
    position_ += static_cast<std::uint32_t>(1 + sign);
    while (isAsciiDigit(peek())) ++position_;
  }
  // A digit of another script starts a number that reads as nothing.
  if (position_ == start) return fail(kFdlNumberExpected);
  const std::u16string literal(source_.substr(start, position_ - start));
  if (position_ == digitsEnd) {
    errno = 0;
    const std::int64_t exact = _wcstoi64(literal.c_str(), nullptr, 10);
    if (errno != ERANGE) {
      cell = constantCell(TFdlCell::kConstant, TResult::integer(exact));
      return 0;
    }
  }
  const double value = win::wcstod(literal.c_str(), nullptr);
  if (value >= kLargestNumber) return fail(kFdlBadNumber);
  cell = value < kTwoTo63 && value == std::trunc(value)
             ? constantCell(TFdlCell::kConstant, TResult::integer(static_cast<std::int64_t>(value)))
             : constantCell(TFdlCell::kConstant, TResult::real(value));
  return 0;
}
