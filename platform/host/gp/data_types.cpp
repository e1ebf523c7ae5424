// Data types: they make values from texts and ask a domain about a value.
#include "platform/host/gp/gp_objects.h"
#include "platform/host/gp/object_lists.h"

namespace host {

namespace {

// The domain's verdict, or an empty message when there is no domain or the
// value is a data element that names nothing: that value is the
// parameter's own existence check's to report.
HRESULT askDomain(IGPValue* value, IGPDomain* domain, IGPMessage** message) {
  return callOut("IGPDataType.ValidateValue", message, [&] {
    win::ComPtr<IGPValue> candidate(value);
    // Both halves are needed: a plain text value usually names no catalog item, yet its domain
    // must still be asked. Values that are not data elements also skip the catalog lookup.
    bool namesNothing = candidate.as<IDataElement>() &&
                        resolveCatalogPath(catalogPathOf(value)).kind == CatalogItem::Kind::Nothing;
    if (!domain || namesNothing) {
      *message = makeAs<IGPMessage, MessageObject>().detach();
      return S_OK;
    }
    win::ComPtr<IGPMessage> verdict;
    HRESULT hr = domain->checkMember(value, verdict.put());
    // S_FALSE is not a failure. A domain's refusal therefore reaches the caller as S_OK, with the
    // refusal in the message alone; a domain that gave no message gets an empty one.
    if (FAILED(hr)) return hr;
    *message = verdict ? verdict.detach() : makeAs<IGPMessage, MessageObject>().detach();
    return S_OK;
  });
}

}  // namespace

// The kind serves as the index, so the names must stay in the order of the Kind enumerators.
HRESULT DataTypeObject::get_Name(BSTR* name) {
  static constexpr const char16_t* kNames[] = {u"Workspace", u"Feature Dataset", u"Dataset", u"Raster Dataset",
                                               u"String"};
  return getText("IGPDataType.get_Name", name, kNames[static_cast<int>(kind_)]);
}

// Only String makes a plain text value; the other kinds make a data element from the path, with no
// check here that it names anything.
HRESULT DataTypeObject::CreateValue(BSTR text, IGPValue** value) {
  return callOutWith("IGPDataType.CreateValue", [&] { return argumentText(text); }, value, [&] {
    if (kind_ == Kind::String) {
      *value = makeAs<IGPValue, StringValue>(bstrText(text)).detach();
    } else {
      *value = makeAs<IGPValue, DataElementValue>(bstrText(text)).detach();
    }
    return S_OK;
  });
}

HRESULT DataTypeObject::ValidateValue(IGPValue* value, IGPDomain* domain, IGPMessage** message) {
  return askDomain(value, domain, message);
}

HRESULT CompositeDataTypeObject::get_Name(BSTR* name) { return getText("IGPDataType.get_Name", name, u"Composite"); }

HRESULT CompositeDataTypeObject::CreateValue(BSTR text, IGPValue** value) {
  // The pointer is checked and cleared here because the empty case returns before a member could
  // do it.
  if (!value) return E_POINTER;
  *value = nullptr;
  if (members_.empty()) return E_FAIL;
  // The first member added decides what kind of value a text becomes, so the order of AddDataType
  // calls matters.
  return members_.front()->CreateValue(text, value);
}

// The member types are not consulted; the domain alone judges the value.
HRESULT CompositeDataTypeObject::ValidateValue(IGPValue* value, IGPDomain* domain, IGPMessage** message) {
  return askDomain(value, domain, message);
}

HRESULT CompositeDataTypeObject::get_DataTypeCount(LONG* count) {
  return getValue("IGPCompositeDataType.get_DataTypeCount", count, static_cast<LONG>(members_.size()));
}

HRESULT CompositeDataTypeObject::get_DataType(LONG index, IGPDataType** dataType) {
  return handOutAt("IGPCompositeDataType.get_DataType", members_, index, dataType);
}

HRESULT CompositeDataTypeObject::AddDataType(IGPDataType* dataType) {
  return addMember("IGPCompositeDataTypeEdit.AddDataType", members_, dataType);
}

}  // namespace host
