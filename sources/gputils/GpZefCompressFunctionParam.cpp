/*
 * Defines the dataset parameter of the compress function: the data types it takes, its domain, its
 * empty starting value, and the way from a value to an open host dataset. Validation runs the base
 * checks first and then applies the rule on feature classes in feature datasets. Opening tries a
 * decoded dataset, then a raster dataset, then the general route.
 */
#include "sources/gputils/GpZefCompressFunctionParam.h"

#include "sources/GpZefHostObjects.h"
#include "sources/gputils/GpZefFKVNDatasetOrRD.h"

namespace gputils {

void GpCompressFKVNDataFunctionDatasetParam::validateValue(GpParameterContext& context, host::IGPMessage* message) {
  GpDatasetBase::validateValue(context, message);
  checkFeatureDatasetRule(context, message, u"Compression of individual feature classes in feature datasets is not allowed");
}

win::ComPtr<host::IGPDataType> GpCompressFKVNDataFunctionDatasetParam::createDataType() {
  return makeCompositeDataType({makeDataType(host::CLSID_DEWorkspaceType), makeDataType(host::CLSID_DEFeatureDatasetType),
                                makeDataType(host::CLSID_DEDatasetType), makeDataType(host::CLSID_DERasterDatasetType)});
}

win::ComPtr<host::IGPDomain> GpCompressFKVNDataFunctionDatasetParam::createDomain() {
  return makeKorvaneOrDatasetDomain();
}

win::ComPtr<host::IGPValue> GpCompressFKVNDataFunctionDatasetParam::createValue() { return makeEmptyValue(); }

win::ComPtr<host::IHostDataset> GpCompressFKVNDataFunctionDatasetParam::getDataset(GpParameterContext& context) {
  win::ComPtr<host::IGPValue> value = getValue(context);
  if (!value) return nullptr;
  win::ComPtr<IUnknown> decoded;
  // Once decoding succeeds the other routes are not tried, whatever the query for the interface
  // gives.
  if (decodeDataset(context, value.get(), decoded)) {
    return gpzef::queryOptional<host::IHostDataset>(decoded);
  }
  // Raster datasets have an opening routine of their own, so they must be picked out before the
  // general one.
  if (datasetTypeOf(value.get()) == host::kRasterDatasetType) {
    win::ComPtr<IUnknown> raster = GpFKVNDatasetOrRD::getRasterDataset(value.get());
    return gpzef::queryOptional<host::IHostDataset>(raster);
  }
  return openDataset(context, value.get());
}

win::ComPtr<host::IDataElement> GpCompressFKVNDataFunctionDatasetParam::getDataElement(GpParameterContext& context) {
  return dataElementOf(context);
}

}  // namespace gputils
