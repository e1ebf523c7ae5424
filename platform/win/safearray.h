// SAFEARRAY: the self-describing array of OLE automation, in the one form
// the system meets: a one-dimensional vector of bytes (VT_UI1), which is how
// a host memory blob hands out its bytes.
//
// Layout: cDims 1, cbElements 1, rgsabound[0] = {element count, lower
// bound}; pvData points at the bytes, owned by the array.
#pragma once

#include "platform/win/types.h"

using VARTYPE = std::uint16_t;

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  WORD cDims;
  WORD fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

// Null for another element type than VT_UI1 or when memory runs out. The
// bytes are zero.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// E_INVALIDARG for null; DISP_E_ARRAYISLOCKED while accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// dimension counts from 1; DISP_E_BADINDEX for any other than 1.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
UINT SafeArrayGetDim(SAFEARRAY* array);
// A copy with its own bytes; E_OUTOFMEMORY when they cannot be had.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
