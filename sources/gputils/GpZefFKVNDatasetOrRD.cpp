#include "sources/gputils/GpZefFKVNDatasetOrRD.h"

#include "core/com_check.h"
#include "sources/GpZefHostObjects.h"

namespace gputils {

namespace {
constexpr const char* kSource = "sources\\gputils\\GpZefFKVNDatasetOrRD";

void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }
}  // namespace

win::ComPtr<host::IGPDataType> GpFKVNDatasetOrRD::createDataType() {
  return makeCompositeDataType({makeDataType(host::CLSID_DEDatasetType), makeDataType(host::CLSID_DERasterDatasetType)});
}

win::ComPtr<host::IGPDomain> GpFKVNDatasetOrRD::createDomain() {
  return win::queryInterface<host::IGPDomain>(makeDatasetsDomain({host::kFeatureClassType, host::kTableType,
                                                                  host::kRasterCatalogType, host::kRasterDatasetType,
                                                                  host::kRelationshipClassType}));
}

win::ComPtr<host::IGPValue> GpFKVNDatasetOrRD::createValue() { return makeEmptyValue(); }

win::ComPtr<IUnknown> GpFKVNDatasetOrRD::getDatasetObject(GpParameterContext& context) {
  win::ComPtr<host::IGPValue> value = getValue(context);
  if (!value) return nullptr;
  win::ComPtr<IUnknown> decoded;
  if (decodeDataset(context, value.get(), decoded)) return decoded;
  return getRasterDataset(value.get());
}

win::ComPtr<host::IDataElement> GpFKVNDatasetOrRD::getDataElement(GpParameterContext& context) {
  return dataElementOf(context);
}

win::ComPtr<IUnknown> GpFKVNDatasetOrRD::getRasterDataset(host::IGPValue* value) {
  win::ComPtr<host::IDataElement> element = gpzef::queryOptional<host::IDataElement>(value);
  if (!element) return nullptr;
  win::ComPtr<host::IGPUtilities> utilities = gpzef::createHostObject<host::IGPUtilities>(host::CLSID_GPUtilities);
  win::ComPtr<host::IHostName> name;
  check(win::require(utilities)->CreateName(element.get(), name.put()), __LINE__);
  if (!name) return nullptr;
  win::ComPtr<IUnknown> opened;
  check(name->Open(opened.put()), __LINE__);
  win::ComPtr<host::IHostDataset> raster = gpzef::queryOptional<host::IHostDataset>(opened);
  if (!raster) return nullptr;
  win::ComPtr<host::IHostName> fullName;
  check(raster->get_FullName(fullName.put()), __LINE__);
  win::ComPtr<host::IHostRasterDatasetName> rasterName =
      gpzef::queryOptional<host::IHostRasterDatasetName>(fullName);
  if (!rasterName) return nullptr;
  win::ComPtr<IUnknown> behind;
  check(rasterName->get_BackingDataset(behind.put()), __LINE__);
  return behind;
}

}  // namespace gputils
