// Parameters: what the tool describes through the edit interface, and the
// value the dialog puts in.
#include "platform/host/gp/gp_objects.h"

namespace host {

namespace {
// Stores what describes a parameter, together with its current value, in one object that is
// written through IGPParameterEdit and read through IGPParameter. The setters go through small
// helpers that replace one field and do not compare it with the others. The exception is
// put_Value, which also resets the validation mark, so the mark has to be set after the value it
// belongs to.
template <class T>
HRESULT putObject(std::string_view call, win::ComPtr<T>& field, T* object) {
  // Needs the host:: prefix because the parameter named call hides the function. A null object is
  // not refused, unlike in addMember: it empties the field.
  return host::call(call, [&] {
    field = win::ComPtr<T>(object);
    return S_OK;
  });
}

// Stores the number as given, without comparing it with the direction or parameter type constants.
HRESULT putNumber(std::string_view call, LONG& field, LONG number) {
  return callWith(call, [&] { return argumentText(number); }, [&] {
    field = number;
    return S_OK;
  });
}

// Keeps its own copy of the text, so the caller may free the BSTR afterwards.
HRESULT putText(std::string_view call, std::u16string& field, BSTR text) {
  return callWith(call, [&] { return argumentText(text); }, [&] {
    field = bstrText(text);
    return S_OK;
  });
}

template <class T>
HRESULT getObject(std::string_view call, const win::ComPtr<T>& field, T** out) {
  return callOut(call, out, [&] { return handOut(field, out); });
}
}  // namespace

HRESULT ParameterObject::get_Name(BSTR* name) { return getText("IGPParameter.get_Name", name, name_); }
HRESULT ParameterObject::get_DisplayName(BSTR* label) {
  return getText("IGPParameter.get_DisplayName", label, label_);
}
HRESULT ParameterObject::get_Direction(LONG* direction) {
  return getValue("IGPParameter.get_Direction", direction, direction_);
}
HRESULT ParameterObject::get_DataType(IGPDataType** dataType) {
  return getObject("IGPParameter.get_DataType", dataType_, dataType);
}
HRESULT ParameterObject::get_ParameterType(LONG* type) { return getValue("IGPParameter.get_ParameterType", type, type_); }
HRESULT ParameterObject::get_ParameterDependencies(IHostStringArray** names) {
  return getObject("IGPParameter.get_ParameterDependencies", dependencies_, names);
}
HRESULT ParameterObject::get_Domain(IGPDomain** domain) { return getObject("IGPParameter.get_Domain", domain_, domain); }
HRESULT ParameterObject::get_Value(IGPValue** value) { return getObject("IGPParameter.get_Value", value_, value); }
HRESULT ParameterObject::get_HasBeenValidated(VARIANT_BOOL* validated) {
  return getValue("IGPParameter.get_HasBeenValidated", validated, variantBool(validated_));
}

HRESULT ParameterObject::put_Name(BSTR name) { return putText("IGPParameterEdit.put_Name", name_, name); }
HRESULT ParameterObject::put_DisplayName(BSTR label) {
  return putText("IGPParameterEdit.put_DisplayName", label_, label);
}
HRESULT ParameterObject::put_Direction(LONG direction) {
  return putNumber("IGPParameterEdit.put_Direction", direction_, direction);
}
HRESULT ParameterObject::put_DataType(IGPDataType* dataType) {
  return putObject("IGPParameterEdit.put_DataType", dataType_, dataType);
}
HRESULT ParameterObject::put_ParameterType(LONG type) {
  return putNumber("IGPParameterEdit.put_ParameterType", type_, type);
}
HRESULT ParameterObject::put_ParameterDependencies(IHostStringArray* names) {
  return putObject("IGPParameterEdit.put_ParameterDependencies", dependencies_, names);
}
HRESULT ParameterObject::put_Domain(IGPDomain* domain) {
  return putObject("IGPParameterEdit.put_Domain", domain_, domain);
}
HRESULT ParameterObject::put_Value(IGPValue* value) {
  HRESULT hr = putObject("IGPParameterEdit.put_Value", value_, value);
  // Clears the mark only once the new value is stored; a failed call leaves the old value and its
  // mark together. Putting the same value again, or null, clears it as well. Marking first and
  // putting the value second therefore reads back as not validated.
  if (SUCCEEDED(hr)) validated_ = false;
  return hr;
}
HRESULT ParameterObject::put_HasBeenValidated(VARIANT_BOOL validated) {
  return call("IGPParameterEdit.put_HasBeenValidated", [&] {
    // Compares with VARIANT_FALSE, not VARIANT_TRUE, which is -1: a caller that passes a plain 1
    // for true still sets the mark.
    validated_ = validated != VARIANT_FALSE;
    return S_OK;
  });
}

}  // namespace host
