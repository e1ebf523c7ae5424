// gputils::GpFKVNDatasetOrRD: a dataset of a file korvane or a raster
// dataset; the base of the uncompress tool's parameters.
#pragma once

#include "sources/gputils/GpZefDatasetParam.h"

namespace gputils {

class GpFKVNDatasetOrRD : public GpDatasetBase {
 public:
  using GpDatasetBase::GpDatasetBase;

  win::ComPtr<host::IGPDataType> createDataType() override;
  // The datasets domain of feature classes, tables, raster catalogs,
  // raster datasets and relationship classes.
  win::ComPtr<host::IGPDomain> createDomain() override;
  win::ComPtr<host::IGPValue> createValue() override;

  // The first object the utilities decode from the value, else the
  // dataset behind it as a raster dataset (getRasterDataset).
  win::ComPtr<IUnknown> getDatasetObject(GpParameterContext& context);
  win::ComPtr<host::IDataElement> getDataElement(GpParameterContext& context);
  // The class that stands behind a raster dataset value: the value's data
  // element, named by a new utilities object, opened, its name object's
  // backing dataset. None where a step has no object; a failed call
  // throws.
  static win::ComPtr<IUnknown> getRasterDataset(host::IGPValue* value);
};

}  // namespace gputils
