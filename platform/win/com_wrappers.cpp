#include "platform/win/com_wrappers.h"

#include "platform/win/errorinfo.h"

void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID iid) {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK) info = nullptr;
  throw _com_error(hr, info);
}

namespace win {

bool failedQuietly(HRESULT hr) {
  if (SUCCEEDED(hr)) return false;
  SetErrorInfo(0, nullptr);
  return true;
}

}  // namespace win
