// Arrays of objects and of texts.
#include "platform/host/gp/gp_objects.h"

namespace host {

HRESULT ArrayObject::get_Count(LONG* count) {
  return getValue("IHostArray.get_Count", count, static_cast<LONG>(elements_.size()));
}

HRESULT ArrayObject::get_Element(LONG index, IUnknown** element) {
  return callOutWith("IHostArray.get_Element", [&] { return argumentText(index); }, element, [&] {
    if (index < 0 || index >= static_cast<LONG>(elements_.size())) return E_INVALIDARG;
    return handOut(elements_[index], element);
  });
}

HRESULT ArrayObject::Add(IUnknown* element) {
  return call("IHostArray.Add", [&] {
    elements_.emplace_back(element);
    return S_OK;
  });
}

HRESULT StringArrayObject::get_Count(LONG* count) {
  return getValue("IHostStringArray.get_Count", count, static_cast<LONG>(texts_.size()));
}

HRESULT StringArrayObject::get_Element(LONG index, BSTR* text) {
  if (index < 0 || index >= static_cast<LONG>(texts_.size())) {
    if (text) *text = nullptr;
    return text ? E_INVALIDARG : E_POINTER;
  }
  return getText("IHostStringArray.get_Element", text, texts_[index]);
}

HRESULT StringArrayObject::Add(BSTR text) {
  return callWith("IHostStringArrayEdit.Add", [&] { return argumentText(text); }, [&] {
    texts_.push_back(bstrText(text));
    return S_OK;
  });
}

}  // namespace host
