// What the host hands a tool's run (the cancel tracker and the environment
// manager) and the small objects that only have to be there: function
// names and browse filters.
#include "platform/host/gp/gp_objects.h"

namespace host {

HRESULT TrackCancelObject::Continue(VARIANT_BOOL* goOn) {
  if (!goOn) return E_POINTER;
  return call("IHostTrackCancel.Continue", [&] {
    ++polls_;
    *goOn = variantBool(goOnFor_ < 0 || polls_ <= goOnFor_);
    return S_OK;
  });
}

HRESULT EnvironmentManagerObject::get_OverwriteOutput(VARIANT_BOOL* overwrite) {
  return getValue("IGPEnvironmentManager.get_OverwriteOutput", overwrite, variantBool(overwrite_));
}

HRESULT FunctionFactoryObject::GetFunctionName(BSTR toolName, IHostName** functionName) {
  return callOutWith("IGPFunctionFactory.GetFunctionName", [&] { return argumentText(toolName); }, functionName,
                     [&] {
                       *functionName = make<FunctionNameObject>(bstrText(toolName)).detach();
                       return S_OK;
                     });
}

HRESULT FunctionNameObject::get_NameString(BSTR* text) { return getText("IHostName.get_NameString", text, toolName_); }

HRESULT FunctionNameObject::Open(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return E_NOTIMPL;
}

HRESULT BrowseFilterObject::GetClassID(CLSID* clsid) { return getValue("IPersist.GetClassID", clsid, clsid_); }

}  // namespace host
