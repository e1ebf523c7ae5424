#include "platform/host/raster_objects.h"

namespace host {

HRESULT RasterObject::get_Name(BSTR* name) {
  return getText("IHostDataset.get_Name", name, part_ == Part::Band ? kRasterBandName : raster_.name);
}

HRESULT RasterObject::get_FullName(IHostName** fullName) {
  return callOut("IHostDataset.get_FullName", fullName, [&] {
    *fullName = make<DatasetNameObject>(workspace_, raster_.id, raster_.name, kRasterDatasetType).detach();
    return S_OK;
  });
}

HRESULT RasterObject::get_Type(LONG* type) {
  return getValue("IHostDataset.get_Type", type, part_ == Part::Band ? kRasterBandType : kRasterDatasetType);
}

HRESULT RasterObject::get_Workspace(IWorkspace** workspace) {
  return callOut("IHostDataset.get_Workspace", workspace, [&] { return handOut(workspace_, workspace); });
}

}  // namespace host
