// _bstr_t: a counted BSTR. Copies share the one BSTR, which is freed with
// the last of them. A wrapper may hold no BSTR at all.
#pragma once

#include <memory>

#include "platform/win/types.h"

class _bstr_t {
 public:
  _bstr_t() noexcept = default;
  // Copies the text; null gives a wrapper without BSTR.
  _bstr_t(const WCHAR* text);
  // copy false takes over the BSTR, which the wrapper then frees.
  _bstr_t(BSTR text, bool copy);

  // Null when the wrapper holds no BSTR.
  operator const WCHAR*() const noexcept { return text_.get(); }
  UINT length() const noexcept;

 private:
  std::shared_ptr<OLECHAR> text_;
};
