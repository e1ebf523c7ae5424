// CGpZefFKVNRasterDatasetsDomain: raster datasets, inside a file korvane or
// not. Only the host makes one, by its class identifier. It holds no state:
// its stream is the version 1 alone (01 00).
#pragma once

#include "platform/atl/com_object.h"
#include "sources/domains/GpZefDomainConventions.h"
#include "sources/domains/IGpZefFKVNDatasetsDomain.h"
#include "sources/domains/WoCloneImpl.h"

class CGpZefFKVNRasterDatasetsDomain
    : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
      public ATL::CComCoClass<CGpZefFKVNRasterDatasetsDomain, &CLSID_GpZefFKVNRasterDatasetsDomain>,
      public wo_utils::clone_impl<CGpZefFKVNRasterDatasetsDomain>,
      public wo_utils::persist_stream_impl<CGpZefFKVNRasterDatasetsDomain>,
      public wo_utils::filter_info_impl,
      public host::IGPDomain,
      public wo_utils::xml_serialize_impl,
      public wo_utils::version_only_state {
 public:
  using ComMap = ATL::ComInterfaceMap<host::IGPDomain, host::IClone, IPersistStream, host::IGxFilterInfo>;

  // "The value is not a raster dataset (cannot get IDEDataset interface)"
  // for a value that is no dataset, "The value is not a raster dataset" for
  // one of another type.
  HRESULT checkMember(host::IGPValue* value, host::IGPMessage** message) override;
  HRESULT get_Filters(host::IHostArray** filters) override;
};
