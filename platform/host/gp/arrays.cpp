// Arrays of objects and of texts.
#include "platform/host/gp/gp_objects.h"
#include "platform/host/gp/object_lists.h"

namespace host {

HRESULT ArrayObject::get_Count(LONG* count) {
  return getValue("IHostArray.get_Count", count, static_cast<LONG>(elements_.size()));
}

// An index out of range is answered with E_INVALIDARG, as the interface promises; that check is
// left to handOutAt.
HRESULT ArrayObject::get_Element(LONG index, IUnknown** element) {
  return handOutAt("IHostArray.get_Element", elements_, index, element);
}

// Elements go to the end, so the indexes of earlier ones do not shift.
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
  return handOutTextAt("IHostStringArray.get_Element", texts_, index, text);
}

// Texts are kept in the order they were added, and a repeated text gets an index of its own.
HRESULT StringArrayObject::Add(BSTR text) {
  return callWith("IHostStringArrayEdit.Add", [&] { return argumentText(text); }, [&] {
    texts_.push_back(bstrText(text));
    return S_OK;
  });
}

}  // namespace host
