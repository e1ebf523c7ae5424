// What the generated wrappers of COM interfaces do around a call: a failed
// HRESULT becomes a _com_error carrying the thread's error information (the
// failing object's description of the failure), and a call through a
// missing interface pointer a _com_error for E_POINTER. The system calls
// the host's objects this way; its own code catches _com_error where it
// reports host failures.
#pragma once

#include "platform/win/bstr_t.h"
#include "platform/win/com_error.h"
#include "platform/win/com_ptr.h"
#include "platform/win/hresult.h"
#include "platform/win/unknown.h"

// Throws _com_error with hr and the thread's error information, which it
// takes over (the slot is left empty). object and iid name the failing
// call; every host object here sets the thread's error information when it
// fails, so they are not consulted.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID iid);

namespace win {

inline void checkCall(HRESULT hr) {
  if (FAILED(hr)) _com_issue_errorex(hr, nullptr, GUID_NULL);
}

// True when hr is a failure that the caller reports its own way, not as a
// _com_error: the failing object's error information is dropped, lest a
// later failure that sets none be taken for this one.
bool failedQuietly(HRESULT hr);

// The object a call is made through; null raises E_POINTER, without error
// information: no object failed.
template <class T>
T* require(T* object) {
  if (!object) throw _com_error(E_POINTER);
  return object;
}
template <class T>
T* require(const ComPtr<T>& object) {
  return require(object.get());
}

// A text property as the wrappers hand it out: the BSTR that the call
// fills, owned by the result. A failure raises.
template <class Call>
_bstr_t getText(Call&& call) {
  BSTR text = nullptr;
  HRESULT hr = call(&text);
  _bstr_t result(text, false);
  checkCall(hr);
  return result;
}

// The object as I, or empty when it lacks I (E_NOINTERFACE); any other
// failure of QueryInterface raises. A null object raises E_POINTER.
template <class I, class T>
ComPtr<I> queryInterface(T* object) {
  ComPtr<I> result;
  HRESULT hr = require(object)->QueryInterface(I::iid, result.putVoid());
  if (hr == E_NOINTERFACE) return nullptr;
  checkCall(hr);
  return result;
}
template <class I, class T>
ComPtr<I> queryInterface(const ComPtr<T>& object) {
  return queryInterface<I>(object.get());
}

}  // namespace win
