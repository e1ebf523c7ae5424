#include "platform/win/variant_t.h"

#include "platform/win/com_error.h"
#include "platform/win/hresult.h"

void _variant_t::ChangeType(VARTYPE vt) {
  if (this->vt == vt) return;
  // The two 32-bit integer kinds share their representation.
  if ((vt == VT_INT && this->vt == VT_I4) || (vt == VT_I4 && this->vt == VT_INT)) {
    this->vt = vt;
    return;
  }
  // A conversion sets no error information: the error carries none.
  if (HRESULT hr = VariantChangeType(this, this, 0, vt); FAILED(hr)) throw _com_error(hr);
}
