#include "sources/domains/GpZefFKVNRasterDatasetsDomain.h"

#include "core/com_check.h"
#include "sources/GpZefHostObjects.h"

HRESULT CGpZefFKVNRasterDatasetsDomain::checkMember(host::IGPValue* value, host::IGPMessage** message) {
  return wo_utils::runMemberCheck(message, [&](host::IGPMessage* verdict) {
    win::ComPtr<host::IDEDataset> dataset = win::queryInterface<host::IDEDataset>(value);
    if (!dataset) return wo_utils::reject(verdict, u"The value is not a raster dataset (cannot get IDEDataset interface)");
    LONG type = 0;
    utils::checkHResult(dataset->get_DatasetType(&type), "sources\\domains\\GpZefFKVNRasterDatasetsDomain", __LINE__);
    return type == host::kRasterDatasetType ? S_OK : wo_utils::reject(verdict, u"The value is not a raster dataset");
  });
}

HRESULT CGpZefFKVNRasterDatasetsDomain::get_Filters(host::IHostArray** filters) {
  return wo_utils::makeFilterList(filters, {host::CLSID_RasterDatasetFilter});
}
