// VARIANT: the tagged value of OLE automation, in the subset the host's row
// values and the system's conversions use: VT_EMPTY, VT_NULL, VT_I2, VT_I4,
// VT_INT, VT_R4, VT_R8, VT_DATE, VT_BSTR, VT_BOOL, VT_UI4, VT_I8, VT_UNKNOWN
// and VT_ARRAY | VT_UI1 (a byte vector).
//
// VariantChangeType serves the targets VT_I2, VT_I4, VT_INT, VT_R4, VT_R8,
// VT_BSTR and VT_I8 from every numeric source (VT_UI4 among them), VT_EMPTY
// (0, or the empty text), VT_BOOL and VT_BSTR. Doubles go to integers
// rounded half to even, as the platform does; a value out of the target's
// range is DISP_E_OVERFLOW; VT_NULL, objects, arrays, dates as text and text
// that is no number are DISP_E_TYPEMISMATCH. Numbers become text in the "C"
// form of the platform: integers plainly, doubles with 15 significant digits
// ("%.15G"), singles with 7.
#pragma once

#include "platform/win/safearray.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

using DATE = double;  // days since 1899-12-30 00:00, see ole_date.h

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_INT = 22,
  VT_ARRAY = 0x2000,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    std::int16_t iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    SAFEARRAY* parray;
  };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
// Frees the BSTR, releases the object, destroys the array; leaves VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// Clears target first; copies the text and the array, adds a reference.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// target may be source. flags are accepted and not looked at.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, WORD flags, VARTYPE vt);
