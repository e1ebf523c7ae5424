/*
 * Narrows the base class's dataset parameter to what the uncompress tool takes, and resolves a
 * value to a dataset by trying the object behind it before opening the value itself.
 */
#include "sources/gputils/GpZefUncompressFunctionParam.h"
#include "sources/GpZefHostObjects.h"

namespace gputils {

void GpUncompressFunctionDatasetParam::validateValue(GpParameterContext& context, host::IGPMessage* message) {
  GpDatasetBase::validateValue(context, message);
  checkFeatureDatasetRule(context, message,
                          u"Uncompression of individual feature classes in feature datasets is not allowed");
}

win::ComPtr<host::IGPDataType> GpUncompressFunctionDatasetParam::createDataType() {
  // The base's type goes in whole, as a composite nested inside this one.
  return makeCompositeDataType({makeDataType(host::CLSID_DEWorkspaceType), makeDataType(host::CLSID_DEFeatureDatasetType),
                                GpFKVNDatasetOrRD::createDataType()});
}

win::ComPtr<host::IGPDomain> GpUncompressFunctionDatasetParam::createDomain() { return makeKorvaneOrDatasetDomain(); }

win::ComPtr<host::IHostDataset> GpUncompressFunctionDatasetParam::getDataset(GpParameterContext& context) {
  win::ComPtr<IUnknown> object = getDatasetObject(context);
  if (win::ComPtr<host::IHostDataset> dataset = gpzef::queryOptional<host::IHostDataset>(object)) {
    return dataset;
  }
  win::ComPtr<host::IGPValue> value = getValue(context);
  // For a required parameter without a value getValue throws, so null here means an optional or
  // derived one whose createValue gives none.
  return value ? openDataset(context, value.get()) : nullptr;
}

}  // namespace gputils
