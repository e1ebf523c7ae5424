// Data element values and string values.
#include "platform/host/gp/gp_objects.h"

namespace host {

namespace {
// Identity as COM has it: the same IUnknown.
bool sameObject(IUnknown* a, IUnknown* b) {
  win::ComPtr<IUnknown> first, second;
  if (a) a->QueryInterface(IID_IUnknown, first.putVoid());
  if (b) b->QueryInterface(IID_IUnknown, second.putVoid());
  return first.get() == second.get();
}

template <class T>
HRESULT cloneValue(const T& original, IClone** copy) {
  return callOut("IClone.cloneObject", copy, [&] {
    win::ComPtr<T> clone = make<T>();
    clone->assignState(original);
    *copy = clone.detach();
    return S_OK;
  });
}

// Only from a value of the same class.
template <class T>
HRESULT assignValue(T& target, IClone* source) {
  return call("IClone.assignFrom", [&] {
    auto* other = dynamic_cast<T*>(source);
    if (!other) return E_INVALIDARG;
    target.assignState(*other);
    return S_OK;
  });
}

template <class T>
HRESULT compareValue(const T& value, IClone* other, VARIANT_BOOL* equal) {
  if (!equal) return E_POINTER;
  return call("IClone.isEqualTo", [&] {
    auto* same = dynamic_cast<T*>(other);
    *equal = variantBool(same && value.sameState(*same));
    return S_OK;
  });
}

HRESULT answerIdentity(IUnknown* self, IClone* other, VARIANT_BOOL* identical) {
  if (!identical) return E_POINTER;
  return call("IClone.isIdenticalTo", [&] {
    *identical = variantBool(other && sameObject(self, other));
    return S_OK;
  });
}
}  // namespace

DataElementValue::DataElementValue(std::u16string path) { setPath(std::move(path)); }

void DataElementValue::setPath(std::u16string path) {
  type_ = resolveCatalogPath(path).datasetType();
  path_ = std::move(path);
}

bool DataElementValue::offers(REFIID iid) const {
  if (IsEqualGUID(iid, IDEDataset::iid)) return type_ != 0;
  if (IsEqualGUID(iid, IDEFeatureClass::iid)) return type_ == kFeatureClassType;
  return true;
}

HRESULT DataElementValue::get_IsEmpty(VARIANT_BOOL* empty) {
  return getValue("IGPValue.get_IsEmpty", empty, variantBool(path_.empty()));
}

HRESULT DataElementValue::GetAsText(BSTR* text) { return getText("IGPValue.GetAsText", text, path_); }

HRESULT DataElementValue::get_CatalogPath(BSTR* path) { return getText("IDataElement.get_CatalogPath", path, path_); }

HRESULT DataElementValue::put_CatalogPath(BSTR path) {
  return callWith("IDataElementEdit.put_CatalogPath", [&] { return argumentText(path); }, [&] {
    setPath(bstrText(path));
    return S_OK;
  });
}

HRESULT DataElementValue::get_DatasetType(LONG* type) { return getValue("IDEDataset.get_DatasetType", type, type_); }

HRESULT DataElementValue::cloneObject(IClone** copy) { return cloneValue(*this, copy); }

HRESULT DataElementValue::assignFrom(IClone* source) { return assignValue(*this, source); }

HRESULT DataElementValue::isEqualTo(IClone* other, VARIANT_BOOL* equal) { return compareValue(*this, other, equal); }

HRESULT DataElementValue::isIdenticalTo(IClone* other, VARIANT_BOOL* identical) {
  return answerIdentity(static_cast<IGPValue*>(this), other, identical);
}

HRESULT StringValue::get_IsEmpty(VARIANT_BOOL* empty) {
  return getValue("IGPValue.get_IsEmpty", empty, variantBool(text_.empty()));
}

HRESULT StringValue::GetAsText(BSTR* text) { return getText("IGPValue.GetAsText", text, text_); }

HRESULT StringValue::get_Value(BSTR* text) { return getText("IGPStringValue.get_Value", text, text_); }

HRESULT StringValue::put_Value(BSTR text) {
  return callWith("IGPStringValue.put_Value", [&] { return argumentText(text); }, [&] {
    text_ = bstrText(text);
    return S_OK;
  });
}

HRESULT StringValue::cloneObject(IClone** copy) { return cloneValue(*this, copy); }

HRESULT StringValue::assignFrom(IClone* source) { return assignValue(*this, source); }

HRESULT StringValue::isEqualTo(IClone* other, VARIANT_BOOL* equal) { return compareValue(*this, other, equal); }

HRESULT StringValue::isIdenticalTo(IClone* other, VARIANT_BOOL* identical) {
  return answerIdentity(static_cast<IGPValue*>(this), other, identical);
}

}  // namespace host
