// CGpZefFKVNsDomain: file korvanes themselves, by their path: one whose
// last four characters (after trailing white space is removed) are ".kvn",
// compared exactly. The dataset parameters of the two tools make one
// through COM. It holds no state: its stream is the version 1 alone.
#pragma once

#include "platform/atl/com_object.h"
#include "sources/domains/GpZefDomainConventions.h"
#include "sources/domains/IGpZefFKVNDatasetsDomain.h"
#include "sources/domains/WoCloneImpl.h"

class CGpZefFKVNsDomain : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
                          public ATL::CComCoClass<CGpZefFKVNsDomain, &CLSID_GpZefFKVNsDomain>,
                          public wo_utils::clone_impl<CGpZefFKVNsDomain>,
                          public wo_utils::persist_stream_impl<CGpZefFKVNsDomain>,
                          public wo_utils::filter_info_impl,
                          public host::IGPDomain,
                          public wo_utils::xml_serialize_impl,
                          public wo_utils::version_only_state {
 public:
  using ComMap = ATL::ComInterfaceMap<host::IGPDomain, host::IClone, IPersistStream, host::IGxFilterInfo>;

  // "The value is not a file korvane" for another path; a value that is no
  // data element makes the check fail (E_FAIL), as does a path that cannot
  // be read (its HRESULT).
  HRESULT checkMember(host::IGPValue* value, host::IGPMessage** message) override;
  HRESULT get_Filters(host::IHostArray** filters) override;
};
