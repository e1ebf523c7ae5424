// Group 1 of the standard library: the statements, written as calls, and
// the operators. Integers are signed 64-bit and wrap on overflow; booleans
// made here have the words 0 and 1.
//   "+" "-" "*" "/"  integer with integer an integer ("/" cut toward zero),
//                    with a real a real; "+" of texts joins them; "/" by 0
//                    is 13; null with anything is null
//   "and" "or"       three-valued: null and false is false, null or true is
//                    true, other nulls give null
//   "<" ">" "<=" ">="  numbers (integers exactly, else as doubles; NaN is
//                    never less, greater or equal)
//   "=" "<>"         numbers, texts (with case), booleans (their words)
#include <cstdint>
#include <string>

#include "Bixx/formula/builtins.h"
#include "Bixx/formula/error_codes.h"

namespace {

using fdl::isNumber;
using fdl::numberValue;

// Statements

int fdlReturn(TResult& result, TResult* a, TFdlComp&) {
  // The value leaves in result while the code signals the stop; break and continue below signal by
  // code alone and leave result as it was.
  result = std::move(a[0]);
  return kFdlStoppedByReturn;
}
int fdlBreak(TResult&, TResult*, TFdlComp&) { return kFdlStoppedByBreak; }
int fdlContinue(TResult&, TResult*, TFdlComp&) { return kFdlStoppedByContinue; }

// Arithmetic

enum class Arithmetic { kAdd, kSubtract, kMultiply, kDivide };

// Works on unsigned copies because signed overflow is undefined in C++: INT64_MAX + 1 becomes
// INT64_MIN. The caller must have ruled out y == 0 for a division.
std::int64_t wrapped(std::int64_t x, std::int64_t y, Arithmetic op) {
  const auto ux = static_cast<std::uint64_t>(x), uy = static_cast<std::uint64_t>(y);
  switch (op) {
    case Arithmetic::kAdd: return static_cast<std::int64_t>(ux + uy);
    case Arithmetic::kSubtract: return static_cast<std::int64_t>(ux - uy);
    case Arithmetic::kMultiply: return static_cast<std::int64_t>(ux * uy);
    // INT64_MIN / -1 has no 64-bit result and would be undefined, so -1 negates in unsigned
    // instead. Other quotients are cut toward zero: -7 / 2 is -3.
    case Arithmetic::kDivide: return y == -1 ? static_cast<std::int64_t>(0 - ux) : x / y;
  }
  return 0;
}

double applied(double x, double y, Arithmetic op) {
  switch (op) {
    case Arithmetic::kAdd: return x + y;
    case Arithmetic::kSubtract: return x - y;
    case Arithmetic::kMultiply: return x * y;
    case Arithmetic::kDivide: return x / y;
  }
  return 0;
}

// Tries nulls, then two texts, then numbers, so a null beside a boolean gives null and not a type
// mismatch. The result stays an integer if both sides are integers: 7 / 2 is 3, while 7 / 2.0 is
// 3.5.
int arithmetic(TResult& result, const TResult* a, Arithmetic op) {
  if (fdl::nullIn(result, a, 2)) return 0;
  if (op == Arithmetic::kAdd && a[0].isText() && a[1].isText()) {
    result.setString(a[0].textValue() + a[1].textValue());
    return 0;
  }
  if (!isNumber(a[0]) || !isNumber(a[1])) return kFdlTypeMismatch;
  if (a[0].isInteger() && a[1].isInteger()) {
    if (op == Arithmetic::kDivide && a[1].integerValue() == 0) return kFdlDivisionByZero;
    result = TResult::integer(wrapped(a[0].integerValue(), a[1].integerValue(), op));
    return 0;
  }
  // Reached when at least one side is real. The test also catches -0.0 and an integer 0 under a
  // real dividend, where the division would give infinity or NaN.
  if (op == Arithmetic::kDivide && numberValue(a[1]) == 0.0) return kFdlDivisionByZero;
  result = TResult::real(applied(numberValue(a[0]), numberValue(a[1]), op));
  return 0;
}

int fdlAdd(TResult& r, TResult* a, TFdlComp&) { return arithmetic(r, a, Arithmetic::kAdd); }
int fdlSubtract(TResult& r, TResult* a, TFdlComp&) { return arithmetic(r, a, Arithmetic::kSubtract); }
int fdlMultiply(TResult& r, TResult* a, TFdlComp&) { return arithmetic(r, a, Arithmetic::kMultiply); }
int fdlDivide(TResult& r, TResult* a, TFdlComp&) { return arithmetic(r, a, Arithmetic::kDivide); }

int fdlNegate(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (a[0].isInteger()) {
    // Unsigned negation, so INT64_MIN gives itself back.
    result = TResult::integer(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a[0].integerValue())));
  } else if (a[0].isReal()) {
    result = TResult::real(-a[0].realValue());
  } else {
    return kFdlTypeMismatch;
  }
  return 0;
}

// Logic

bool isBooleanOf(const TResult& value, bool truth) { return value.isBoolean() && (value.word() != 0) == truth; }

// "and" decides on false, "or" on true: `decisive` is that truth.
int threeValued(TResult& result, const TResult* a, bool decisive) {
  // A null counts as unknown: the answer is settled if the other side alone decides it, as in null
  // or true.
  if ((a[0].isNull() && isBooleanOf(a[1], decisive)) || (a[1].isNull() && isBooleanOf(a[0], decisive))) {
    result = TResult::boolean(decisive);
  } else if (!a[0].isNull() && !a[1].isNull()) {
    // Types are checked just when both sides are present; null or 5 falls to the last branch and
    // gives null.
    if (!a[0].isBoolean() || !a[1].isBoolean()) return kFdlTypeMismatch;
    const bool x = a[0].word() != 0, y = a[1].word() != 0;
    result = TResult::boolean(decisive ? x || y : x && y);
  } else {
    // Two nulls, or a null beside something that doesn't decide, such as null and true.
    result = TResult::null();
  }
  return 0;
}

int fdlOr(TResult& r, TResult* a, TFdlComp&) { return threeValued(r, a, true); }
int fdlAnd(TResult& r, TResult* a, TFdlComp&) { return threeValued(r, a, false); }

int fdlNot(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (!a[0].isBoolean()) return kFdlTypeMismatch;
  // Testing against 0 makes a nonzero word count as true, as in threeValued.
  result = TResult::boolean(a[0].word() == 0);
  return 0;
}

// Comparisons

enum class Relation { kLess, kGreater, kLessOrEqual, kGreaterOrEqual, kEqual, kNotEqual };

// Each relation uses its own operator; writing x <= y as !(x > y) would turn true for NaN. With a
// NaN only kNotEqual holds.
template <typename T>
bool holds(const T& x, const T& y, Relation relation) {
  switch (relation) {
    case Relation::kLess: return x < y;
    case Relation::kGreater: return x > y;
    case Relation::kLessOrEqual: return x <= y;
    case Relation::kGreaterOrEqual: return x >= y;
    case Relation::kEqual: return x == y;
    case Relation::kNotEqual: return x != y;
  }
  return false;
}

int compare(TResult& result, const TResult* a, Relation relation) {
  if (fdl::nullIn(result, a, 2)) return 0;
  const bool equality = relation == Relation::kEqual || relation == Relation::kNotEqual;
  bool truth;
  // Integers come first because doubles can't hold every 64-bit value: 9007199254740993 and
  // 9007199254740992 differ here but would be equal as doubles.
  if (a[0].isInteger() && a[1].isInteger()) {
    truth = holds(a[0].integerValue(), a[1].integerValue(), relation);
  } else if (isNumber(a[0]) && isNumber(a[1])) {
    truth = holds(numberValue(a[0]), numberValue(a[1]), relation);
  } else if (equality && a[0].isText() && a[1].isText()) {
    truth = holds(a[0].textValue(), a[1].textValue(), relation);
  } else if (equality && a[0].isBoolean() && a[1].isBoolean()) {
    truth = holds(a[0].word(), a[1].word(), relation);
  } else {
    // Ordering texts or booleans ends here too: "a" < "b" is a mismatch, as is "1" = 1.
    return kFdlTypeMismatch;
  }
  result = TResult::boolean(truth);
  return 0;
}

int fdlLess(TResult& r, TResult* a, TFdlComp&) { return compare(r, a, Relation::kLess); }
int fdlGreater(TResult& r, TResult* a, TFdlComp&) { return compare(r, a, Relation::kGreater); }
int fdlLessOrEqual(TResult& r, TResult* a, TFdlComp&) { return compare(r, a, Relation::kLessOrEqual); }
int fdlGreaterOrEqual(TResult& r, TResult* a, TFdlComp&) { return compare(r, a, Relation::kGreaterOrEqual); }
int fdlEqual(TResult& r, TResult* a, TFdlComp&) { return compare(r, a, Relation::kEqual); }
int fdlNotEqual(TResult& r, TResult* a, TFdlComp&) { return compare(r, a, Relation::kNotEqual); }

// The second field has one letter per argument. The functions index a without a count, so the
// letters must cover each argument they read. "--" names the unary minus, apart from the binary
// "-".
constexpr FdlBuiltin kGroup[] = {
    {u"return", u"v", fdlReturn},   {u"break", u"", fdlBreak},        {u"continue", u"", fdlContinue},
    {u"-", u"vv", fdlSubtract},     {u"+", u"vv", fdlAdd},            {u"or", u"vv", fdlOr},
    {u"*", u"vv", fdlMultiply},     {u"/", u"vv", fdlDivide},         {u"and", u"vv", fdlAnd},
    {u"<", u"vv", fdlLess},         {u">", u"vv", fdlGreater},        {u"<=", u"vv", fdlLessOrEqual},
    {u">=", u"vv", fdlGreaterOrEqual}, {u"=", u"vv", fdlEqual},       {u"<>", u"vv", fdlNotEqual},
    {u"--", u"v", fdlNegate},       {u"not", u"v", fdlNot},
};

}  // namespace

namespace fdl {
// The span points at the constant table above, which lasts as long as the program.
std::span<const FdlBuiltin> statementsAndOperators() { return kGroup; }
}  // namespace fdl
