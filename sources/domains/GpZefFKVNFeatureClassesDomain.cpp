#include "sources/domains/GpZefFKVNFeatureClassesDomain.h"

#include "core/com_check.h"
#include "sources/GpZefHostObjects.h"

HRESULT CGpZefFKVNFeatureClassesDomain::checkMember(host::IGPValue* value, host::IGPMessage** message) {
  HRESULT inKorvane = CGpZefFKVNDatasetsDomainImpl::checkMember(value, message);
  if (FAILED(inKorvane)) return inKorvane;
  return wo_utils::guardMemberCheck(*message, [&] {
    win::ComPtr<host::IGPUtilities> utilities = gpzef::createHostObject<host::IGPUtilities>(host::CLSID_GPUtilities);
    win::ComPtr<IUnknown> element;
    utils::checkHResult(win::require(utilities)->MakeDataElement(value, element.put()),
                        "sources\\domains\\GpZefFKVNFeatureClassesDomain", __LINE__);
    if (element && win::queryInterface<host::IDEFeatureClass>(element)) return inKorvane;
    return wo_utils::reject(*message, u"The value is not a File korvane feature class");
  });
}

HRESULT CGpZefFKVNFeatureClassesDomain::get_Filters(host::IHostArray** filters) {
  return wo_utils::makeFilterList(filters, {host::CLSID_FeatureClassFilter});
}
