// Group 3 of the standard library. Results are reals unless said; domain
// errors give what the floating point gives (NaN, infinity), no code.
//   "int"     an integer stays; a real, or a text read as a 64-bit integer,
//             keeps the low 32 bits of its value cut toward zero
//   "round"   (x, d) for 0 <= d <= 9 digits: trunc(x * 10^d + 0.5) / 10^d,
//             an integer for d = 0 (round(-1.7, 0) is -1, round(2.5, 0) 3)
//   "mod" "div"  integers; the remainder has the sign of the dividend
#include <cmath>
#include <cstdint>

#include "Bixx/formula/builtins.h"
#include "Bixx/formula/error_codes.h"
#include "platform/win/wide_to_number.h"

namespace {

template <double (*F)(double)>
int realFunction(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (a[0].toDouble()) return kFdlTypeMismatch;
  result = TResult::real(F(a[0].realValue()));
  return 0;
}

double sine(double x) { return std::sin(x); }
double cosine(double x) { return std::cos(x); }
double tangent(double x) { return std::tan(x); }
double exponential(double x) { return std::exp(x); }
double logarithm(double x) { return std::log(x); }
double squareRoot(double x) { return std::sqrt(x); }

// Both arguments null in, null out and to real.
int twoReals(TResult& result, TResult* a, double& x, double& y, bool& isNull) {
  isNull = fdl::nullIn(result, a, 2);
  if (isNull) return 0;
  if (a[0].toDouble() || a[1].toDouble()) return kFdlTypeMismatch;
  x = a[0].realValue();
  y = a[1].realValue();
  return 0;
}

int fdlPi(TResult& result, TResult*, TFdlComp&) {
  result = TResult::real(3.141592653589793);
  return 0;
}

int fdlMin(TResult& result, TResult* a, TFdlComp&) {
  double x, y;
  bool isNull;
  if (int code = twoReals(result, a, x, y, isNull); code || isNull) return code;
  result = TResult::real(x < y ? x : y);
  return 0;
}

int fdlMax(TResult& result, TResult* a, TFdlComp&) {
  double x, y;
  bool isNull;
  if (int code = twoReals(result, a, x, y, isNull); code || isNull) return code;
  result = TResult::real(x > y ? x : y);
  return 0;
}

int fdlPower(TResult& result, TResult* a, TFdlComp&) {
  double x, y;
  bool isNull;
  if (int code = twoReals(result, a, x, y, isNull); code || isNull) return code;
  result = TResult::real(std::pow(x, y));
  return 0;
}

int fdlAbs(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (a[0].isInteger()) {
    const auto x = static_cast<std::uint64_t>(a[0].integerValue());
    result = TResult::integer(static_cast<std::int64_t>(a[0].integerValue() < 0 ? 0 - x : x));
  } else if (a[0].isReal()) {
    result = TResult::real(std::fabs(a[0].realValue()));
  } else {
    return kFdlTypeMismatch;
  }
  return 0;
}

int fdlInt(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 1)) return 0;
  if (a[0].isInteger()) {
    result = std::move(a[0]);
  } else if (a[0].isReal()) {
    result = TResult::integer(fdl::truncatedLow32(a[0].realValue()));
  } else if (a[0].isText()) {
    const std::int64_t value = _wcstoi64(a[0].textValue().c_str(), nullptr, 10);
    result = TResult::integer(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  } else {
    return kFdlTypeMismatch;
  }
  return 0;
}

int fdlRound(TResult& result, TResult* a, TFdlComp&) {
  if (fdl::nullIn(result, a, 2)) return 0;
  // Digit counts outside 0 to 9 have no power of ten in 32 bits.
  if (a[0].toDouble() || !a[1].isInteger() || a[1].integerValue() < 0 || a[1].integerValue() > 9)
    return kFdlTypeMismatch;
  const double x = a[0].realValue();
  const std::int64_t digits = a[1].integerValue();
  if (digits == 0) {
    result = TResult::integer(fdl::truncatedToInt64(x + 0.5));
    return 0;
  }
  std::uint32_t power = 1;
  for (std::int64_t i = 0; i < digits; ++i) power *= 10;
  const double p = static_cast<double>(static_cast<std::int32_t>(power));
  result = TResult::real(std::trunc(x * p + 0.5) / p);
  return 0;
}

int integerDivision(TResult& result, TResult* a, bool remainder) {
  if (fdl::nullIn(result, a, 2)) return 0;
  if (!a[0].isInteger() || !a[1].isInteger()) return kFdlTypeMismatch;
  const std::int64_t x = a[0].integerValue(), y = a[1].integerValue();
  if (y == 0) return kFdlDivisionByZero;
  // INT64_MIN by -1 wraps: the quotient is INT64_MIN, the remainder 0.
  if (y == -1) {
    result = TResult::integer(remainder ? 0 : static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(x)));
  } else {
    result = TResult::integer(remainder ? x % y : x / y);
  }
  return 0;
}

int fdlMod(TResult& r, TResult* a, TFdlComp&) { return integerDivision(r, a, true); }
int fdlDiv(TResult& r, TResult* a, TFdlComp&) { return integerDivision(r, a, false); }

int fdlTrue(TResult& result, TResult*, TFdlComp&) {
  result = TResult::boolean(true);
  return 0;
}

int fdlFalse(TResult& result, TResult*, TFdlComp&) {
  result = TResult::boolean(false);
  return 0;
}

int fdlIsNull(TResult& result, TResult* a, TFdlComp&) {
  result = TResult::boolean(a[0].isNull());
  return 0;
}

constexpr FdlBuiltin kGroup[] = {
    {u"sin", u"v", realFunction<sine>},
    {u"cos", u"v", realFunction<cosine>},
    {u"tan", u"v", realFunction<tangent>},
    {u"pi", u"", fdlPi},
    {u"min", u"vv", fdlMin},
    {u"max", u"vv", fdlMax},
    {u"abs", u"v", fdlAbs},
    {u"exp", u"v", realFunction<exponential>},
    {u"log", u"v", realFunction<logarithm>},
    {u"int", u"v", fdlInt},
    {u"sqrt", u"v", realFunction<squareRoot>},
    {u"power", u"vv", fdlPower},
    {u"round", u"vv", fdlRound},
    {u"mod", u"vv", fdlMod},
    {u"div", u"vv", fdlDiv},
    {u"true", u"", fdlTrue},
    {u"false", u"", fdlFalse},
    {u"isnull", u"v", fdlIsNull},
};

}  // namespace

namespace fdl {
std::span<const FdlBuiltin> mathFunctions() { return kGroup; }
}  // namespace fdl
