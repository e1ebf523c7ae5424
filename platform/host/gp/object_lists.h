// The element calls of the framework's list objects (arrays, composites,
// message lists, string lists): a copy out of the element at an index,
// E_INVALIDARG for an index out of range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/com_object.h"
#include "platform/host/host_call.h"
#include "platform/host/host_objects.h"

namespace host {

template <class T, class I>
HRESULT handOutAt(std::string_view call, const std::vector<win::ComPtr<T>>& items, LONG index, I** out) {
  return callOutWith(call, [&] { return argumentText(index); }, out, [&] {
    if (index < 0 || index >= static_cast<LONG>(items.size())) return E_INVALIDARG;
    return handOut(items[index], out);
  });
}

inline HRESULT handOutTextAt(std::string_view call, const std::vector<std::u16string>& texts, LONG index, BSTR* out) {
  if (index < 0 || index >= static_cast<LONG>(texts.size())) {
    if (out) *out = nullptr;
    return out ? E_INVALIDARG : E_POINTER;
  }
  return getText(call, out, texts[index]);
}

// Appends a member; E_POINTER for none.
template <class T>
HRESULT addMember(std::string_view call, std::vector<win::ComPtr<T>>& items, T* member) {
  return host::call(call, [&] {
    if (!member) return E_POINTER;
    items.emplace_back(member);
    return S_OK;
  });
}

}  // namespace host
