// gputils::GpUncompressFunctionDatasetParam: in_data and out_data of the
// uncompress tool; what the compress tool's parameter takes, but no dataset
// inside a feature dataset alone.
#pragma once

#include "sources/gputils/GpZefFKVNDatasetOrRD.h"

namespace gputils {

class GpUncompressFunctionDatasetParam : public GpFKVNDatasetOrRD {
 public:
  using GpFKVNDatasetOrRD::GpFKVNDatasetOrRD;

  // The dataset check, then "Uncompression of individual feature classes in
  // feature datasets is not allowed" for a dataset inside a feature dataset.
  void validateValue(GpParameterContext& context, host::IGPMessage* message) override;
  // A workspace, a feature dataset, and the datasets or raster datasets of
  // GpFKVNDatasetOrRD.
  win::ComPtr<host::IGPDataType> createDataType() override;
  win::ComPtr<host::IGPDomain> createDomain() override;

  // What the tool uncompresses: the object that getDatasetObject gives as a
  // dataset, else what the utilities open for the value.
  win::ComPtr<host::IHostDataset> getDataset(GpParameterContext& context);
};

}  // namespace gputils
