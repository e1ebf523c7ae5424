// Error information: an object describing the last failure, kept per thread.
// SetErrorInfo takes a reference (and drops the one held before);
// GetErrorInfo hands the held reference to the caller and clears the slot.
// A thread's slot is released when the thread ends.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

// {1CF2B120-547D-101B-8E65-08002B2BD119}
inline constexpr IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// The operations the system reads; the help file and context are not kept.
struct IErrorInfo : IUnknown {
  static constexpr const IID& iid = IID_IErrorInfo;

  virtual HRESULT GetGUID(GUID* guid) = 0;
  // The caller frees the BSTR; null when the text is empty.
  virtual HRESULT GetSource(BSTR* source) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;

 protected:
  ~IErrorInfo() = default;
};

// S_OK; a null info clears the slot.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// S_OK with the info, or S_FALSE and null when the slot is empty.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

namespace win {
// A new error information object holding one reference (the stand-in of
// CreateErrorInfo and its setters). Null texts are empty.
IErrorInfo* createErrorInfo(REFGUID guid, LPCWSTR source, LPCWSTR description);
}  // namespace win
