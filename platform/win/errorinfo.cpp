#include "platform/win/errorinfo.h"

#include <new>
#include <optional>

#include "platform/win/bstr.h"
#include "platform/win/hresult.h"
#include "platform/win/interlocked.h"

namespace {

std::u16string textOf(LPCWSTR text) { return text ? text : u""; }

// Null for the empty text, as the platform hands them out.
HRESULT copyOut(const std::u16string& text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (text.empty()) return S_OK;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

class ErrorInfo final : public IErrorInfo, public ICreateErrorInfo, public IErrorList {
 public:
  ErrorInfo() = default;
  ErrorInfo(REFGUID guid, LPCWSTR source, LPCWSTR description, std::optional<std::vector<std::u16string>> texts)
      : guid_(guid), source_(textOf(source)), description_(textOf(description)), texts_(std::move(texts)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IErrorInfo)) {
      *object = static_cast<IErrorInfo*>(this);
    } else if (IsEqualGUID(iid, IID_ICreateErrorInfo)) {
      *object = static_cast<ICreateErrorInfo*>(this);
    } else if (IsEqualGUID(iid, IErrorList::iid) && texts_) {
      *object = static_cast<IErrorList*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG Release() override {
    LONG left = InterlockedDecrement(&count_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_INVALIDARG;
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* source) override { return copyOut(source_, source); }
  HRESULT GetDescription(BSTR* description) override { return copyOut(description_, description); }
  HRESULT GetHelpFile(BSTR* helpFile) override { return copyOut(helpFile_, helpFile); }
  HRESULT GetHelpContext(DWORD* helpContext) override {
    if (!helpContext) return E_INVALIDARG;
    *helpContext = helpContext_;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPCWSTR source) override { return assign(source_, source); }
  HRESULT SetDescription(LPCWSTR description) override { return assign(description_, description); }
  HRESULT SetHelpFile(LPCWSTR helpFile) override { return assign(helpFile_, helpFile); }
  HRESULT SetHelpContext(DWORD helpContext) override {
    helpContext_ = helpContext;
    return S_OK;
  }

  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(texts_->size());
    return S_OK;
  }
  HRESULT get_Text(LONG index, BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= texts_->size()) return E_INVALIDARG;
    *text = SysAllocStringLen((*texts_)[index].data(), static_cast<UINT>((*texts_)[index].size()));
    return *text ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~ErrorInfo() = default;

  static HRESULT assign(std::u16string& field, LPCWSTR text) {
    field = textOf(text);
    return S_OK;
  }

  volatile LONG count_ = 1;
  GUID guid_ = GUID_NULL;
  std::u16string source_;
  std::u16string description_;
  std::u16string helpFile_;
  DWORD helpContext_ = 0;
  std::optional<std::vector<std::u16string>> texts_;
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

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = new (std::nothrow) ErrorInfo();
  return *info ? S_OK : E_OUTOFMEMORY;
}

namespace win {
IErrorInfo* createErrorInfo(REFGUID guid, LPCWSTR source, LPCWSTR description) {
  return new ErrorInfo(guid, source, description, std::nullopt);
}

IErrorInfo* createErrorListInfo(REFGUID guid, LPCWSTR source, LPCWSTR description,
                                std::vector<std::u16string> texts) {
  return new ErrorInfo(guid, source, description, std::move(texts));
}
}  // namespace win
