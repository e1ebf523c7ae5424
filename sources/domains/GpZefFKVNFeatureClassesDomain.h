// CGpZefFKVNFeatureClassesDomain: the feature classes of a file korvane
// (with the filter on, of the wanted compression state). Only the host
// makes one, by its class identifier. Its stream is the base block of
// GpZefFKVNDatasetsDomainImpl.h: with the filter on for uncompressed
// datasets, 02 00 01 00 00.
#pragma once

#include "platform/atl/com_object.h"
#include "sources/domains/GpZefDomainConventions.h"
#include "sources/domains/GpZefFKVNDatasetsDomainImpl.h"
#include "sources/domains/WoCloneImpl.h"

class CGpZefFKVNFeatureClassesDomain
    : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
      public ATL::CComCoClass<CGpZefFKVNFeatureClassesDomain, &CLSID_GpZefFKVNFeatureClassesDomain>,
      public CGpZefFKVNDatasetsDomainImpl,
      public wo_utils::clone_impl<CGpZefFKVNFeatureClassesDomain>,
      public wo_utils::persist_stream_impl<CGpZefFKVNFeatureClassesDomain>,
      public wo_utils::filter_info_impl {
 public:
  using ComMap = ATL::ComInterfaceMap<IGpZefFKVNDatasetsDomain, host::IGPDomain, host::IClone, IPersistStream,
                                      host::IGxFilterInfo>;

  // The base's check, then "The value is not a File korvane feature class"
  // for what the host's data element of the value does not show as a
  // feature class. A value rejected by the base stays rejected.
  HRESULT checkMember(host::IGPValue* value, host::IGPMessage** message) override;
  HRESULT get_Filters(host::IHostArray** filters) override;
  void copyFrom(host::IClone* source) override { CGpZefFKVNDatasetsDomainImpl::copyFrom(source); }
};
