// CGpZefFKVNRasterDatasetsDomain: raster datasets, inside a file korvane or
// not. Only the host makes one, by its class identifier. It holds no state:
// its stream is the version 1 alone (01 00).
#pragma once

#include "sources/domains/GpZefDomainConventions.h"
#include "sources/domains/IGpZefFKVNDatasetsDomain.h"

class CGpZefFKVNRasterDatasetsDomain
    : public wo_utils::stateless_domain<CGpZefFKVNRasterDatasetsDomain, &CLSID_GpZefFKVNRasterDatasetsDomain> {
 public:
  // "The value is not a raster dataset (cannot get IDEDataset interface)"
  // for a value that is no dataset, "The value is not a raster dataset" for
  // one of another type.
  HRESULT checkMember(host::IGPValue* value, host::IGPMessage** message) override;
  HRESULT get_Filters(host::IHostArray** filters) override;
};
