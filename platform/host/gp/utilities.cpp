// The utilities object: values, parameters and the catalog items that
// values name.
#include "platform/host/gp/gp_objects.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

CatalogItem itemOf(IUnknown* value) { return resolveCatalogPath(catalogPathOf(value)); }

[[noreturn]] void throwNothingAt(IUnknown* value, const char* what) {
  throw CallFailure(E_INVALIDARG, std::string(what) + " at \"" + win::fromUtf16(catalogPathOf(value)) + "\"");
}

// The name object of what the item names; null outside a korvane.
win::ComPtr<IHostName> nameOf(const CatalogItem& item) {
  win::ComPtr<IHostName> name;
  if (win::ComPtr<IHostDataset> object = item.object()) {
    if (HRESULT hr = object->get_FullName(name.put()); FAILED(hr)) throw CallFailure(hr, "the name object failed");
  }
  return name;
}

}  // namespace

HRESULT UtilitiesObject::RefreshOutput(IGPValue*) {
  return call("IGPUtilities.RefreshOutput", [] { return S_OK; });
}

HRESULT UtilitiesObject::OpenDataset(IGPValue* value, IUnknown** dataset) {
  return callOut("IGPUtilities.OpenDataset", dataset, [&] {
    win::ComPtr<IHostDataset> object = itemOf(value).object();
    if (!object) throwNothingAt(value, "no dataset");
    *dataset = object.detach();
    return S_OK;
  });
}

HRESULT UtilitiesObject::CreateName(IUnknown* element, IHostName** name) {
  return callOut("IGPUtilities.CreateName", name, [&] {
    *name = nameOf(itemOf(element)).detach();
    return S_OK;
  });
}

HRESULT UtilitiesObject::CreateNameFromCatalogPath(BSTR path, IHostName** name) {
  return callOutWith("IGPUtilities.CreateNameFromCatalogPath", [&] { return argumentText(path); }, name, [&] {
    *name = nameOf(resolveCatalogPath(bstrText(path))).detach();
    return S_OK;
  });
}

HRESULT UtilitiesObject::UnpackParameterValue(IUnknown* element, IGPValue** value) {
  return callOut("IGPUtilities.UnpackParameterValue", value, [&] {
    win::ComPtr<IUnknown> object(element);
    if (win::ComPtr<IGPParameter> parameter = object.as<IGPParameter>()) return parameter->get_Value(value);
    win::ComPtr<IGPValue> plain = object.as<IGPValue>();
    if (!plain) return E_INVALIDARG;
    *value = plain.detach();
    return S_OK;
  });
}

HRESULT UtilitiesObject::DecodeDataset(IGPValue* value, IUnknown** dataset, IUnknown** queryFilter) {
  if (!queryFilter) return E_POINTER;
  *queryFilter = nullptr;
  return callOut("IGPUtilities.DecodeDataset", dataset, [&] {
    CatalogItem item = itemOf(value);
    LONG type = item.datasetType();
    if (type == 0 || type == kRasterDatasetType || type == kRasterBandType) throwNothingAt(value, "no table");
    *dataset = item.object().detach();
    return S_OK;
  });
}

HRESULT UtilitiesObject::MakeDataElement(IGPValue* value, IUnknown** element) {
  return callOut("IGPUtilities.MakeDataElement", element, [&] {
    CatalogItem item = itemOf(value);
    if (item.kind != CatalogItem::Kind::Nothing) {
      *element = static_cast<IGPValue*>(make<DataElementValue>(item.canonicalPath).detach());
    }
    return S_OK;
  });
}

HRESULT UtilitiesObject::HasBeenValidated(IUnknown* parameter, VARIANT_BOOL* validated) {
  if (!validated) return E_POINTER;
  return call("IGPUtilities.HasBeenValidated", [&] {
    *validated = VARIANT_FALSE;
    if (win::ComPtr<IGPParameter> read = win::ComPtr<IUnknown>(parameter).as<IGPParameter>()) {
      return read->get_HasBeenValidated(validated);
    }
    return S_OK;
  });
}

HRESULT UtilitiesObject::PackParameterValue(IGPValue* value, IUnknown* parameter) {
  return call("IGPUtilities.PackParameterValue", [&] {
    win::ComPtr<IGPParameterEdit> edit = win::ComPtr<IUnknown>(parameter).as<IGPParameterEdit>();
    return edit ? edit->put_Value(value) : E_INVALIDARG;
  });
}

HRESULT UtilitiesObject::Exists(IGPValue* value, VARIANT_BOOL, VARIANT_BOOL* exists) {
  if (!exists) return E_POINTER;
  return call("IGPUtilities.Exists", [&] {
    *exists = variantBool(itemOf(value).kind != CatalogItem::Kind::Nothing);
    return S_OK;
  });
}

}  // namespace host
