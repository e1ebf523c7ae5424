#include "sources/domains/GpZefDomainConventions.h"

#include "core/exception.h"
#include "sources/GpZefHostObjects.h"
#include "sources/domains/GpZefDomainStream.h"
#include "sources/gputils/GpZefParameterContext.h"

namespace wo_utils {

HRESULT runMemberCheck(host::IGPMessage** out, const std::function<HRESULT(host::IGPMessage*)>& tests) {
  if (!out) return E_POINTER;
  *out = nullptr;
  win::ComPtr<host::IGPMessage> message;
  try {
    message = gpzef::createHostObject<host::IGPMessage>(host::CLSID_GPMessage);
  } catch (...) {
    return E_FAIL;
  }
  if (!message) return E_FAIL;
  *out = win::ComPtr<host::IGPMessage>(message).detach();
  return guardMemberCheck(message.get(), [&] { return tests(message.get()); });
}

HRESULT guardMemberCheck(host::IGPMessage* message, const std::function<HRESULT()>& tests) {
  try {
    try {
      return tests();
    } catch (const decore::RootException& error) {
      gputils::setMessage(message, gputils::kMessageError, error.getFullText(false));
      return S_FALSE;
    }
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT reject(host::IGPMessage* message, const char16_t* text) {
  gputils::setMessage(message, gputils::kMessageError, 1, text);
  return S_FALSE;
}

HRESULT makeFilterList(host::IHostArray** filters, const std::vector<CLSID>& classes) {
  if (!filters) return E_POINTER;
  *filters = nullptr;
  try {
    win::ComPtr<host::IHostArray> list = gpzef::createHostObject<host::IHostArray>(host::CLSID_HostArray);
    win::require(list);
    for (const CLSID& filter : classes) list->Add(gpzef::createHostUnknown(filter).get());
    *filters = list.detach();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT version_only_state::load(IStream* stream) {
  std::uint16_t version = 0;
  return getU16(stream, version) && version <= 1 ? S_OK : E_FAIL;
}

HRESULT version_only_state::save(IStream* stream, BOOL) {
  putU16(stream, 1);
  return S_OK;
}

}  // namespace wo_utils
