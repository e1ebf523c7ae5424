/*
 * Creates a host object from its class identifier and brings it to the running state, raising
 * _com_error when either step fails.
 */
#include "sources/GpZefHostObjects.h"

#include "platform/win/com_classes.h"

namespace gpzef {

win::ComPtr<IUnknown> createHostUnknown(REFCLSID clsid) {
  win::ComPtr<IUnknown> object;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.putVoid());
  if (FAILED(hr)) _com_issue_errorex(hr, nullptr, IID_IUnknown);
  hr = OleRun(object.get());
  // Unlike the creation failure, this one has an object to pass along, which can supply error
  // details.
  if (FAILED(hr)) _com_issue_errorex(hr, object.get(), IID_IUnknown);
  return object;
}

}  // namespace gpzef
