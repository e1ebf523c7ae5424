/*
 * Holds the BSTR in a shared_ptr with SysFreeString as deleter; a failed allocation throws, while
 * null input leaves it empty.
 */
#include "platform/win/bstr_t.h"

#include <new>

#include "platform/win/bstr.h"

_bstr_t::_bstr_t(const WCHAR* text) : _bstr_t(const_cast<BSTR>(text), true) {}

_bstr_t::_bstr_t(BSTR text, bool copy) {
  if (!text) return;
  BSTR owned = copy ? SysAllocString(text) : text;
  if (!owned) throw std::bad_alloc();
  text_.reset(owned, SysFreeString);
}

UINT _bstr_t::length() const noexcept { return SysStringLen(text_.get()); }
