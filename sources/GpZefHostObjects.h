// How the tool layer meets host objects.
//
// Making one: CoCreateInstance of the class (no outer object, every
// context, IUnknown), OleRun, then a query for the interface wanted; the
// IUnknown is released. A failed creation or run, and a failed query other
// than E_NOINTERFACE, raise _com_error with that HRESULT; E_NOINTERFACE
// gives an empty pointer.
//
// Calling one: a failed HRESULT goes through utils::checkHResult with the
// caller's source name and line, which throws decore::Exception; a call
// through an empty pointer raises _com_error with E_POINTER (win::require).
#pragma once

#include "core/com_check.h"
#include "core/conversions.h"
#include "core/str.h"
#include "platform/win/bstr.h"
#include "platform/win/com_ptr.h"
#include "platform/win/com_wrappers.h"
#include "platform/win/guid.h"

namespace gpzef {

win::ComPtr<IUnknown> createHostUnknown(REFCLSID clsid);

template <class I>
win::ComPtr<I> createHostObject(REFCLSID clsid) {
  return win::queryInterface<I>(createHostUnknown(clsid));
}

// The object as I: empty for an empty object or one without I; any other
// failure of the query raises.
template <class I, class T>
win::ComPtr<I> queryOptional(T* object) {
  return object ? win::queryInterface<I>(object) : nullptr;
}
template <class I, class T>
win::ComPtr<I> queryOptional(const win::ComPtr<T>& object) {
  return queryOptional<I>(object.get());
}

// The text a host call hands out as a BSTR (call(&text) gives the HRESULT).
template <class Call>
decore::str_t checkedText(Call&& call, const char* source, int line) {
  BSTR text = nullptr;
  HRESULT hr = call(&text);
  decore::str_t result = utils::bstrToString(text);
  SysFreeString(text);
  utils::checkHResult(hr, source, line);
  return result;
}

}  // namespace gpzef
