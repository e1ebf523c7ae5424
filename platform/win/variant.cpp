/*
 * Clears, copies and converts tagged values. A conversion has two steps: convert reads the source
 * into a Number, which keeps integers exact, then narrows or prints that Number for the target
 * type. VariantChangeType builds its result apart from the target, so a failed conversion leaves
 * the target as it was. VariantCopy clears the target first, so a failed copy leaves it VT_EMPTY.
 */
#include "platform/win/variant.h"

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/bstr.h"
#include "platform/win/codepage.h"
#include "platform/win/hresult.h"

namespace {

// The types numberOf can read. A type added here without a case there would be read as a double
// from dblVal.
bool isNumeric(VARTYPE vt) {
  switch (vt) {
    case VT_I2: case VT_I4: case VT_INT: case VT_R4: case VT_R8: case VT_DATE: case VT_BOOL: case VT_UI4: case VT_I8:
      return true;
    default:
      return false;
  }
}

// The value of a numeric source, integers kept whole.
struct Number {
  // Selects the member that counts: whole when true, real when false.
  bool integral;
  LONGLONG whole;
  double real;
};

Number numberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return {true, v.iVal, 0};
    case VT_I4: return {true, v.lVal, 0};
    case VT_INT: return {true, v.intVal, 0};
    // VARIANT_TRUE is -1, so a true value becomes -1 as a number and "-1" as text.
    case VT_BOOL: return {true, v.boolVal, 0};
    case VT_UI4: return {true, v.ulVal, 0};
    case VT_I8: return {true, v.llVal, 0};
    case VT_R4: return {false, 0, v.fltVal};
    default: return {false, 0, v.dblVal};  // VT_R8, VT_DATE
  }
}

// Text that is one number, blanks around it allowed.
HRESULT parseNumber(BSTR text, Number& number) {
  std::string narrow = win::fromUtf16(std::u16string_view(text ? text : u"", SysStringLen(text)));
  // Plain decimal numbers only: strtod alone would also take hexadecimal,
  // "inf" and "nan", which the platform's conversions refuse.
  for (char c : narrow) {
    // A NUL inside the text is refused here too, so the terminator that trailingBlanksOnly finds
    // is the real end.
    if (!(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E' && c != ' ' && c != '\t') {
      return DISP_E_TYPEMISMATCH;
    }
  }
  const char* begin = narrow.c_str();
  char* end = nullptr;
  auto trailingBlanksOnly = [&](const char* at) {
    while (*at == ' ' || *at == '\t') ++at;
    return *at == 0;
  };
  errno = 0;
  // Integers are tried first to keep all 64 bits: 9007199254740993 would lose its last digit as a
  // double. "1.5" stops at the point and a longer integer sets ERANGE; both go on to strtod.
  long long whole = std::strtoll(begin, &end, 10);
  if (end != begin && errno == 0 && trailingBlanksOnly(end)) {
    number = {true, whole, 0};
    return S_OK;
  }
  errno = 0;
  double real = std::strtod(begin, &end);
  if (end == begin || !trailingBlanksOnly(end)) return DISP_E_TYPEMISMATCH;
  // "1e400" is an overflow. An underflow such as "1e-400" may set ERANGE as well, but is not
  // infinite and is accepted.
  if (errno == ERANGE && std::isinf(real)) return DISP_E_OVERFLOW;
  number = {false, 0, real};
  return S_OK;
}

// Rounds half to even, as the platform's conversions to integers do.
HRESULT toWhole(const Number& number, LONGLONG low, LONGLONG high, LONGLONG& out) {
  if (number.integral) {
    if (number.whole < low || number.whole > high) return DISP_E_OVERFLOW;
    out = number.whole;
    return S_OK;
  }
  // 2.5 gives 2 and 3.5 gives 4. The range is checked after rounding, so for VT_I2 32767.5 becomes
  // 32768 and overflows, while -32768.5 becomes -32768 and fits.
  double rounded = std::nearbyint(number.real);  // the default mode is to nearest, ties to even
  // Written as a negation so that NaN, which fails both comparisons, counts as out of range.
  if (!(rounded >= static_cast<double>(low) && rounded <= static_cast<double>(high))) return DISP_E_OVERFLOW;
  // INT64_MAX turns into 2^63 as a double, so the test above lets 2^63 through, and casting that
  // value would be undefined.
  if (high == INT64_MAX && rounded >= 9223372036854775807.0) return DISP_E_OVERFLOW;
  out = static_cast<LONGLONG>(rounded);
  return S_OK;
}

double toReal(const Number& number) { return number.integral ? static_cast<double>(number.whole) : number.real; }

HRESULT toText(const Number& number, VARTYPE sourceType, BSTR& out) {
  char buffer[64];
  if (number.integral) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(number.whole));
  } else {
    // A single was widened to double, and 15 digits would show the widening: 0.1 would print as
    // 0.100000001490116.
    std::snprintf(buffer, sizeof buffer, sourceType == VT_R4 ? "%.7G" : "%.15G", number.real);
  }
  std::u16string wide = win::toUtf16(buffer);
  out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return out ? S_OK : E_OUTOFMEMORY;
}

HRESULT convert(const VARIANT& source, VARTYPE vt, VARIANT& result) {
  result.vt = vt;
  // Text to text skips the number parser, so "007" keeps its zeros and text that is no number is
  // accepted.
  if (source.vt == VT_BSTR && vt == VT_BSTR) {
    result.bstrVal = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
    return result.bstrVal || !source.bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  // VT_EMPTY keeps this 0 when the target is a number.
  Number number{true, 0, 0};
  if (source.vt == VT_BSTR) {
    if (HRESULT hr = parseNumber(source.bstrVal, number); FAILED(hr)) return hr;
  } else if (source.vt == VT_EMPTY) {
    if (vt == VT_BSTR) {
      result.bstrVal = SysAllocStringLen(u"", 0);
      return result.bstrVal ? S_OK : E_OUTOFMEMORY;
    }
  } else if (isNumeric(source.vt) && !(source.vt == VT_DATE && vt == VT_BSTR)) {
    number = numberOf(source);
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  LONGLONG whole = 0;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_I2:
      hr = toWhole(number, INT16_MIN, INT16_MAX, whole);
      result.iVal = static_cast<std::int16_t>(whole);
      return hr;
    case VT_I4:
    case VT_INT:
      hr = toWhole(number, INT32_MIN, INT32_MAX, whole);
      result.lVal = static_cast<LONG>(whole);
      return hr;
    case VT_I8:
      hr = toWhole(number, INT64_MIN, INT64_MAX, whole);
      result.llVal = whole;
      return hr;
    case VT_R4: {
      double real = toReal(number);
      // 1e39 overflows, but infinity and NaN pass into the float as they are.
      if (std::isfinite(real) && std::fabs(real) > FLT_MAX) return DISP_E_OVERFLOW;
      result.fltVal = static_cast<float>(real);
      return S_OK;
    }
    case VT_R8:
      result.dblVal = toReal(number);
      return S_OK;
    case VT_BSTR:
      return toText(number, source.vt, result.bstrVal);
    // VT_BOOL, VT_DATE and VT_UI4 are read as sources but end here as targets.
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace

// Overwrites without freeing, so v must own nothing: fresh storage, or a value already freed or
// handed over.
void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (v->vt == VT_BSTR) {
    SysFreeString(v->bstrVal);
  } else if (v->vt == VT_UNKNOWN) {
    if (v->punkVal) v->punkVal->Release();
  } else if (v->vt == (VT_ARRAY | VT_UI1)) {
    if (v->parray) SafeArrayDestroy(v->parray);
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (!target || !source) return E_INVALIDARG;
  // Clearing the target would free the very content about to be copied.
  if (target == source) return S_OK;
  VariantClear(target);
  // The bitwise copy takes the tag and the plain values; the branches below give it its own text,
  // array or reference before it reaches the target.
  VARIANT copy = *source;
  if (source->vt == VT_BSTR && source->bstrVal) {
    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if (source->vt == VT_UNKNOWN) {
    if (copy.punkVal) copy.punkVal->AddRef();
  } else if (source->vt == (VT_ARRAY | VT_UI1) && source->parray) {
    if (HRESULT hr = SafeArrayCopy(source->parray, &copy.parray); FAILED(hr)) return hr;
  }
  *target = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, WORD flags, VARTYPE vt) {
  if (!target || !source) return E_INVALIDARG;
  VARIANT result;
  VariantInit(&result);
  if (HRESULT hr = convert(*source, vt, result); FAILED(hr)) return hr;
  VariantClear(target);  // also when target is source: result holds its own copy
  *target = result;
  return S_OK;
}
