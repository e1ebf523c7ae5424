#include "platform/win/com_error.h"

#include "platform/win/format.h"
#include "platform/win/hresult.h"
#include "platform/win/language.h"
#include "platform/win/system_messages.h"

_com_error::_com_error(HRESULT hr, IErrorInfo* info, bool addRef) : hr_(hr), info_(info) {
  if (info_ && addRef) info_->AddRef();
}

_com_error::_com_error(const _com_error& other) : hr_(other.hr_), info_(other.info_), message_(other.message_) {
  if (info_) info_->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) {
  if (this != &other) {
    if (other.info_) other.info_->AddRef();
    if (info_) info_->Release();
    hr_ = other.hr_;
    info_ = other.info_;
    message_ = other.message_;
  }
  return *this;
}

_com_error::~_com_error() {
  if (info_) info_->Release();
}

WORD _com_error::WCode() const {
  auto code = static_cast<DWORD>(hr_);
  return code >= 0x80040200u && code <= 0x8004FFFFu ? static_cast<WORD>(code - 0x80040200u) : 0;
}

IErrorInfo* _com_error::ErrorInfo() const {
  if (info_) info_->AddRef();
  return info_;
}

_bstr_t _com_error::Description() const {
  BSTR text = nullptr;
  if (info_ && FAILED(info_->GetDescription(&text))) text = nullptr;
  return _bstr_t(text, false);
}

_bstr_t _com_error::Source() const {
  BSTR text = nullptr;
  if (info_ && FAILED(info_->GetSource(&text))) text = nullptr;
  return _bstr_t(text, false);
}

::GUID _com_error::GUID() const {
  ::GUID guid = GUID_NULL;
  if (info_ && FAILED(info_->GetGUID(&guid))) guid = GUID_NULL;
  return guid;
}

const WCHAR* _com_error::ErrorMessage() const {
  if (!message_.empty()) return message_.c_str();
  WCHAR buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(hr_), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                                sizeof buffer / sizeof buffer[0], nullptr);
  if (length > 1 && buffer[length - 1] == u'\n') {
    --length;
    if (buffer[length - 1] == u'\r') --length;
  }
  if (length > 0) {
    message_.assign(buffer, length);
  } else if (WCode() != 0) {
    message_ = win::format(u"IDispatch error #%d", static_cast<int>(WCode()));
  } else {
    message_ = win::format(u"Unknown error 0x%0lX", hr_);
  }
  return message_.c_str();
}
