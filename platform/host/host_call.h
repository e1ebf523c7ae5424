// The frame of every host call: the call script may fail it or make it hand
// out null; storage faults and other exceptions never cross the interface
// but become an HRESULT with error information whose description is the
// fault's text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/host/call_script.h"
#include "platform/win/hresult.h"

namespace host {

// Thrown inside a host call to end it with hr and the text as its error
// information.
class CallFailure : public std::runtime_error {
 public:
  CallFailure(HRESULT hr, const std::string& text) : std::runtime_error(text), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

// What a host call returns when the korvane met a fault the user can mend
// (a damaged or read-only database): the error information says which.
constexpr HRESULT kUserFault = static_cast<HRESULT>(0x80040301);

// Sets the thread's error information (source "Korvane") and returns hr.
HRESULT failCall(HRESULT hr, std::string_view description);
HRESULT failFromCurrentException();

template <class Body>
HRESULT guarded(Body&& body) {
  try {
    return body();
  } catch (...) {
    return failFromCurrentException();
  }
}

template <class Body>
HRESULT call(std::string_view name, Body&& body) {
  HRESULT hr = script().enter(name);
  return FAILED(hr) ? hr : guarded(body);
}

template <class MakeArgument, class Body>
HRESULT callWith(std::string_view name, MakeArgument&& argument, Body&& body) {
  HRESULT hr = script().enterWith(name, argument);
  return FAILED(hr) ? hr : guarded(body);
}

// For calls that hand out an object: the out pointer is cleared first.
template <class Out, class Body>
HRESULT callOut(std::string_view name, Out** out, Body&& body) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = script().enter(name);
  if (hr == S_FALSE) return S_OK;
  return FAILED(hr) ? hr : guarded(body);
}

template <class MakeArgument, class Out, class Body>
HRESULT callOutWith(std::string_view name, MakeArgument&& argument, Out** out, Body&& body) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = script().enterWith(name, argument);
  if (hr == S_FALSE) return S_OK;
  return FAILED(hr) ? hr : guarded(body);
}

// A call that hands out one value held by the object.
template <class T, class V>
HRESULT getValue(std::string_view name, T* out, const V& value) {
  if (!out) return E_POINTER;
  return call(name, [&] {
    *out = static_cast<T>(value);
    return S_OK;
  });
}

}  // namespace host
