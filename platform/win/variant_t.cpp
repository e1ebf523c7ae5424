/*
 * Makes a VARIANT own its contents and turns failure codes into _com_error. The constructors run
 * VariantInit first, because VariantCopy clears its target and would otherwise free whatever stray
 * bits name.
 */
#include "platform/win/variant_t.h"

#include "platform/win/bstr.h"
#include "platform/win/com_error.h"
#include "platform/win/hresult.h"

_variant_t::_variant_t(const WCHAR* text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = text ? SysAllocString(text) : nullptr;
  if (text && !bstrVal) {
    vt = VT_EMPTY;
    throw _com_error(E_OUTOFMEMORY);
  }
}

_variant_t::_variant_t(ULONG value) noexcept {
  VariantInit(this);
  vt = VT_UI4;
  ulVal = value;
}

_variant_t::_variant_t(const VARIANT& other) {
  VariantInit(this);
  if (HRESULT hr = VariantCopy(this, &other); FAILED(hr)) throw _com_error(hr);
}

_variant_t& _variant_t::operator=(const _variant_t& other) {
  if (HRESULT hr = VariantCopy(this, &other); FAILED(hr)) throw _com_error(hr);
  return *this;
}

void _variant_t::Attach(VARIANT& source) noexcept {
  VariantClear(this);
  static_cast<VARIANT&>(*this) = source;
  // Both hold the same pointer after the bitwise copy; resetting source leaves one owner.
  VariantInit(&source);
}

void _variant_t::ChangeType(VARTYPE type) {
  if (vt == type) return;
  // The two 32-bit integer kinds share their representation.
  if ((type == VT_INT && vt == VT_I4) || (type == VT_I4 && vt == VT_INT)) {
    vt = type;
    return;
  }
  // On failure the old value stays, since it is replaced after a successful conversion.
  if (HRESULT hr = VariantChangeType(this, this, 0, type); FAILED(hr)) throw _com_error(hr);
}
