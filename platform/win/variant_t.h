// _variant_t: a VARIANT that owns what it holds (its text, its object) and
// clears it when destroyed, as the COM support library's wrapper does. Only
// the forms the system builds exist: text and 32-bit unsigned integers; a
// row value the host fills in is converted in place with ChangeType.
#pragma once

#include "platform/win/variant.h"

class _variant_t : public VARIANT {
 public:
  _variant_t() noexcept { VariantInit(this); }
  // VT_BSTR with a copy of the text; a null text gives a null BSTR. A failed
  // allocation throws _com_error(E_OUTOFMEMORY).
  _variant_t(const WCHAR* text);
  // VT_UI4.
  _variant_t(ULONG value) noexcept;
  // A deep copy (VariantCopy); its failure throws _com_error.
  _variant_t(const VARIANT& other);
  _variant_t(const _variant_t& other) : _variant_t(static_cast<const VARIANT&>(other)) {}
  _variant_t& operator=(const _variant_t& other);
  ~_variant_t() { VariantClear(this); }

  // Takes over what source holds and leaves it VT_EMPTY.
  void Attach(VARIANT& source) noexcept;
  // In place. A failed conversion raises _com_error without error
  // information: a conversion sets none.
  void ChangeType(VARTYPE vt);
};
