#include "sources/domains/GpZefFKVNsDomain.h"

#include "core/conversions.h"
#include "platform/win/bstr.h"
#include "sources/GpZefHostObjects.h"

HRESULT CGpZefFKVNsDomain::checkMember(host::IGPValue* value, host::IGPMessage** message) {
  return wo_utils::runMemberCheck(message, [&](host::IGPMessage* verdict) {
    win::ComPtr<host::IDataElement> element = win::queryInterface<host::IDataElement>(value);
    BSTR text = nullptr;
    HRESULT hr = win::require(element)->get_CatalogPath(&text);
    decore::str_t path = utils::bstrToString(text);
    SysFreeString(text);
    if (FAILED(hr)) return hr;
    path.trimRight();
    return path.right(4) == u".kvn" ? S_OK : wo_utils::reject(verdict, u"The value is not a file korvane");
  });
}

HRESULT CGpZefFKVNsDomain::get_Filters(host::IHostArray** filters) {
  return wo_utils::makeFilterList(filters, {host::CLSID_FileKorvaneFilter});
}
