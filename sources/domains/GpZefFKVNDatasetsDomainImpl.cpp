#include "sources/domains/GpZefFKVNDatasetsDomainImpl.h"

#include "core/com_check.h"
#include "core/path.h"
#include "sources/GpZefHostObjects.h"
#include "sources/GpZefPathUtils.h"
#include "sources/domains/GpZefDomainStream.h"

namespace {
constexpr const char* kSource = "sources\\domains\\GpZefFKVNDatasetsDomainImpl";
constexpr std::uint16_t kVersion = 2;

void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }
}  // namespace

HRESULT CGpZefFKVNDatasetsDomainImpl::put_CompressedChecking(VARIANT_BOOL wanted) {
  filter_.checking = true;
  filter_.wantCompressed = wanted;
  return S_OK;
}

HRESULT CGpZefFKVNDatasetsDomainImpl::checkMember(host::IGPValue* value, host::IGPMessage** message) {
  return wo_utils::runMemberCheck(message, [&](host::IGPMessage* verdict) { return checkInKorvane(value, verdict); });
}

HRESULT CGpZefFKVNDatasetsDomainImpl::checkInKorvane(host::IGPValue* value, host::IGPMessage* message) {
  win::ComPtr<host::IGPUtilities> utilities = gpzef::createHostObject<host::IGPUtilities>(host::CLSID_GPUtilities);
  bool isDataset = static_cast<bool>(win::queryInterface<host::IDEDataset>(value));
  bool inside = false;
  win::ComPtr<host::IDataElement> element;
  if (isDataset) {
    element = win::queryInterface<host::IDataElement>(value);
    BSTR text = nullptr;
    HRESULT hr = win::require(element)->get_CatalogPath(&text);
    decore::path_t path = utils::bstrToString(text);
    SysFreeString(text);
    if (FAILED(hr)) return hr;
    gpzef::stripNonFolderParents(path);
    inside = gpzef::hasWorkspaceAncestor(path);
  }
  if (!inside) return wo_utils::reject(message, u"The value is not a File korvane dataset");
  if (!filter_.checking) return S_OK;

  win::ComPtr<host::IHostName> name;
  check(win::require(utilities)->CreateName(element.get(), name.put()), __LINE__);
  win::ComPtr<IUnknown> opened;
  check(win::require(name)->Open(opened.put()), __LINE__);
  win::ComPtr<host::IHostDataset> dataset = win::queryInterface<host::IHostDataset>(opened);
  if (!dataset) return S_OK;
  win::ComPtr<host::IHostName> fullName;
  if (HRESULT hr = dataset->get_FullName(fullName.put()); FAILED(hr)) return hr;
  win::ComPtr<host::IHostCompressionStatus> status =
      gpzef::queryOptional<host::IHostCompressionStatus>(fullName);
  VARIANT_BOOL compressed = VARIANT_FALSE;
  if (!status || FAILED(status->get_IsCompressed(&compressed))) return S_OK;
  if (compressed == filter_.wantCompressed) return S_OK;
  return wo_utils::reject(message, filter_.wantCompressed ? u"Dataset is uncompressed" : u"Dataset is compressed");
}

HRESULT CGpZefFKVNDatasetsDomainImpl::isDirty() { return S_FALSE; }

HRESULT CGpZefFKVNDatasetsDomainImpl::getSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }

HRESULT CGpZefFKVNDatasetsDomainImpl::save(IStream* stream, BOOL) {
  wo_utils::putU16(stream, kVersion);
  wo_utils::putU8(stream, filter_.checking ? 1 : 0);
  wo_utils::putI16(stream, filter_.wantCompressed);
  return S_OK;
}

HRESULT CGpZefFKVNDatasetsDomainImpl::load(IStream* stream) {
  std::uint16_t version = 0;
  if (!wo_utils::getU16(stream, version)) return E_FAIL;
  Filter loaded = filter_;
  HRESULT hr = readFilter(stream, version, loaded);
  if (hr == S_OK) filter_ = loaded;
  return hr;
}

HRESULT CGpZefFKVNDatasetsDomainImpl::readFilter(IStream* stream, std::uint16_t version, Filter& filter) {
  if (version > kVersion) return E_FAIL;
  if (version < kVersion) return S_OK;
  std::uint8_t checking = 0;
  std::int16_t wantCompressed = 0;
  if (!wo_utils::getU8(stream, checking) || !wo_utils::getI16(stream, wantCompressed)) return E_FAIL;
  filter.checking = checking != 0;
  filter.wantCompressed = wantCompressed;
  return S_OK;
}

void CGpZefFKVNDatasetsDomainImpl::copyFrom(host::IClone* source) {
  win::ComPtr<IGpZefFKVNDatasetsDomain> domain = win::queryInterface<IGpZefFKVNDatasetsDomain>(source);
  if (auto* other = dynamic_cast<CGpZefFKVNDatasetsDomainImpl*>(domain.get())) filter_ = other->filter_;
}
