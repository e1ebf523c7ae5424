// gputils::GpCompressFKVNDataFunctionDatasetParam: in_data and out_data of
// the compress tool. It takes a korvane, a feature dataset, a feature
// class, a table, a raster catalog or a raster dataset, but no dataset
// inside a feature dataset alone.
#pragma once

#include "sources/gputils/GpZefDatasetParam.h"

namespace gputils {

class GpCompressFKVNDataFunctionDatasetParam : public GpDatasetBase {
 public:
  using GpDatasetBase::GpDatasetBase;

  // The dataset check, then "Compression of individual feature classes in
  // feature datasets is not allowed" for a dataset inside a feature dataset.
  void validateValue(GpParameterContext& context, host::IGPMessage* message) override;
  win::ComPtr<host::IGPDataType> createDataType() override;
  win::ComPtr<host::IGPDomain> createDomain() override;
  win::ComPtr<host::IGPValue> createValue() override;

  // What the tool compresses: the class, feature dataset or workspace that
  // the value names, for a raster dataset the class of its blocks; none
  // without a value or when the host opens nothing.
  win::ComPtr<host::IHostDataset> getDataset(GpParameterContext& context);
  // The data element from which the tool derives its output.
  win::ComPtr<host::IDataElement> getDataElement(GpParameterContext& context);
};

}  // namespace gputils
