// Error information: an object describing the last failure, kept per thread.
// SetErrorInfo takes a reference (and drops the one held before);
// GetErrorInfo hands the held reference to the caller and clears the slot.
// A thread's slot is released when the thread ends.
//
// An object made by CreateErrorInfo is filled through ICreateErrorInfo and
// read through IErrorInfo. One made by win::createErrorListInfo also offers
// IErrorList, the list of texts that the host's own failures carry.
#pragma once

#include <string>
#include <vector>

#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

// {1CF2B120-547D-101B-8E65-08002B2BD119}
inline constexpr IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
// {22F03340-547D-101B-8E65-08002B2BD119}
inline constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

struct IErrorInfo : IUnknown {
  static constexpr IID iid = IID_IErrorInfo;
  static constexpr const char* name = "IErrorInfo";
  virtual HRESULT GetGUID(GUID* guid) = 0;
  // The caller frees the BSTR; null when the text is empty.
  virtual HRESULT GetSource(BSTR* source) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
  static constexpr IID iid = IID_ICreateErrorInfo;
  static constexpr const char* name = "ICreateErrorInfo";
  virtual HRESULT SetGUID(REFGUID guid) = 0;
  // Null texts are empty.
  virtual HRESULT SetSource(LPCWSTR source) = 0;
  virtual HRESULT SetDescription(LPCWSTR description) = 0;
  virtual HRESULT SetHelpFile(LPCWSTR helpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

// The texts of a failure that the host reports as a list.
struct IErrorList : IUnknown {
  static constexpr IID iid = {0xC5B058A3, 0xC789, 0x11D2, {0xAA, 0xEA, 0x00, 0xC0, 0x4F, 0xA3, 0x75, 0x85}};
  static constexpr const char* name = "IErrorList";
  virtual HRESULT get_Count(LONG* count) = 0;
  // E_INVALIDARG for an index out of range; the caller frees the BSTR.
  virtual HRESULT get_Text(LONG index, BSTR* text) = 0;

 protected:
  ~IErrorList() = default;
};

// Offered by objects that set error information when their calls fail:
// S_OK for the interfaces whose failures do, S_FALSE for the others.
struct ISupportErrorInfo : IUnknown {
  static constexpr IID iid = {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
  static constexpr const char* name = "ISupportErrorInfo";
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// S_OK; a null info clears the slot.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// S_OK with the info, or S_FALSE and null when the slot is empty.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
// An empty error information object (one reference, the caller's).
HRESULT CreateErrorInfo(ICreateErrorInfo** info);

namespace win {
// A new error information object holding one reference, filled as
// CreateErrorInfo and its setters would. Null texts are empty.
IErrorInfo* createErrorInfo(REFGUID guid, LPCWSTR source, LPCWSTR description);
// The same, offering IErrorList with the texts.
IErrorInfo* createErrorListInfo(REFGUID guid, LPCWSTR source, LPCWSTR description,
                                std::vector<std::u16string> texts);
}  // namespace win
