// CGpZefFKVNsDomain: file korvanes themselves, by their path: one whose
// last four characters (after trailing white space is removed) are ".kvn",
// compared exactly. The dataset parameters of the two tools make one
// through COM. It holds no state: its stream is the version 1 alone.
#pragma once

#include "sources/domains/GpZefDomainConventions.h"
#include "sources/domains/IGpZefFKVNDatasetsDomain.h"

class CGpZefFKVNsDomain : public wo_utils::stateless_domain<CGpZefFKVNsDomain, &CLSID_GpZefFKVNsDomain> {
 public:
  // "The value is not a file korvane" for another path; a value that is no
  // data element makes the check fail (E_FAIL), as does a path that cannot
  // be read (its HRESULT).
  HRESULT checkMember(host::IGPValue* value, host::IGPMessage** message) override;
  HRESULT get_Filters(host::IHostArray** filters) override;
};
