#include "platform/win/errorinfo.h"

#include <string>

#include "platform/win/bstr.h"
#include "platform/win/hresult.h"
#include "platform/win/unknown_impl.h"

namespace {
class ErrorInfo final : public win::UnknownImpl<IErrorInfo> {
 public:
  ErrorInfo(REFGUID guid, LPCWSTR source, LPCWSTR description)
      : guid_(guid), source_(source ? source : u""), description_(description ? description : u"") {}

  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_INVALIDARG;
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* source) override { return copyOut(source_, source); }
  HRESULT GetDescription(BSTR* description) override { return copyOut(description_, description); }

 private:
  ~ErrorInfo() override = default;

  static HRESULT copyOut(const std::u16string& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (text.empty()) return S_OK;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  GUID guid_;
  std::u16string source_;
  std::u16string description_;
};

// Releases what a thread left in its slot when the thread ends.
struct Slot {
  IErrorInfo* info = nullptr;
  ~Slot() {
    if (info) info->Release();
  }
};

thread_local Slot slot;
}  // namespace

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
  if (info) info->AddRef();
  IErrorInfo* old = slot.info;
  slot.info = info;
  if (old) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = slot.info;
  slot.info = nullptr;
  return *info ? S_OK : S_FALSE;
}

namespace win {
IErrorInfo* createErrorInfo(REFGUID guid, LPCWSTR source, LPCWSTR description) {
  return new ErrorInfo(guid, source, description);
}
}  // namespace win
