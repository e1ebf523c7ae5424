// _variant_t: a VARIANT that clears itself, as the COM support library
// hands out row values. ChangeType raises _com_error where the platform's
// conversion fails.
#pragma once

#include "platform/win/variant.h"

class _variant_t : public VARIANT {
 public:
  _variant_t() noexcept { VariantInit(this); }
  ~_variant_t() { VariantClear(this); }
  _variant_t(const _variant_t&) = delete;
  _variant_t& operator=(const _variant_t&) = delete;

  // In place.
  void ChangeType(VARTYPE vt);
  void Clear() { VariantClear(this); }
};
