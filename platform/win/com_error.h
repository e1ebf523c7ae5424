// _com_error: the exception of the COM support library, an HRESULT with
// optional error information. Its text (ErrorMessage) is the system message
// of the code without its final line break; for a code without one,
// "IDispatch error #%d" with WCode() when that is not 0, else
// "Unknown error 0x%0lX" with the code.
#pragma once

#include <string>

#include "platform/win/bstr_t.h"
#include "platform/win/errorinfo.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"

class _com_error {
 public:
  // Keeps info; takes a reference of its own only when addRef is true.
  explicit _com_error(HRESULT hr, IErrorInfo* info = nullptr, bool addRef = false);
  _com_error(const _com_error& other);
  _com_error& operator=(const _com_error& other);
  ~_com_error();

  HRESULT Error() const { return hr_; }
  // hr - 0x80040200 for the codes 0x80040200 to 0x8004FFFF, else 0.
  WORD WCode() const;
  // A new reference, or null.
  IErrorInfo* ErrorInfo() const;
  // From the error information; without text when there is none.
  _bstr_t Description() const;
  _bstr_t Source() const;
  // GUID_NULL without error information.
  ::GUID GUID() const;
  const WCHAR* ErrorMessage() const;

 private:
  HRESULT hr_;
  IErrorInfo* info_;
  mutable std::u16string message_;
};
