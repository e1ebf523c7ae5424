#include "sources/domains/GpZefFKVNDatasetsDomain.h"

#include <iterator>

#include "core/com_check.h"
#include "sources/domains/GpZefDomainStream.h"
#include "sources/GpZefHostObjects.h"

namespace {
constexpr const char* kSource = "sources\\domains\\GpZefFKVNDatasetsDomain";
constexpr std::uint16_t kVersion = 3;
constexpr LONG kAnyType = 1;
}  // namespace

HRESULT CGpZefFKVNDatasetsDomain::checkMember(host::IGPValue* value, host::IGPMessage** message) {
  HRESULT inKorvane = CGpZefFKVNDatasetsDomainImpl::checkMember(value, message);
  if (FAILED(inKorvane)) return inKorvane;
  return wo_utils::guardMemberCheck(*message, [&] {
    win::ComPtr<host::IDEDataset> dataset = win::queryInterface<host::IDEDataset>(value);
    if (!dataset) return wo_utils::reject(*message, u"Invalid input (cannot get IDEDataset interface)");
    LONG type = 0;
    utils::checkHResult(dataset->get_DatasetType(&type), kSource, __LINE__);
    if (types_.count(type) == 0) return wo_utils::reject(*message, u"Invalid input");
    return inKorvane;
  });
}

HRESULT CGpZefFKVNDatasetsDomain::typeCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(types_.size());
  return S_OK;
}

HRESULT CGpZefFKVNDatasetsDomain::typeAt(LONG index, LONG* type) {
  if (!type) return E_POINTER;
  if (index < 0 || index >= static_cast<LONG>(types_.size())) return E_INVALIDARG;
  *type = *std::next(types_.begin(), index);
  return S_OK;
}

HRESULT CGpZefFKVNDatasetsDomain::addType(LONG type) {
  types_.insert(type);
  return S_OK;
}

HRESULT CGpZefFKVNDatasetsDomain::clearTypes() {
  types_.clear();
  return S_OK;
}

HRESULT CGpZefFKVNDatasetsDomain::get_Filters(host::IHostArray** filters) {
  auto has = [&](LONG type) { return types_.count(kAnyType) || types_.count(type); };
  std::vector<CLSID> classes;
  if (has(host::kFeatureClassType)) classes.push_back(host::CLSID_FeatureClassFilter);
  if (has(host::kFeatureDatasetType)) classes.push_back(host::CLSID_FeatureDatasetFilter);
  if (has(host::kTableType)) classes.push_back(host::CLSID_TableFilter);
  if (has(host::kRasterDatasetType)) classes.push_back(host::CLSID_RasterDatasetFilter);
  return wo_utils::makeFilterList(filters, classes);
}

HRESULT CGpZefFKVNDatasetsDomain::save(IStream* stream, BOOL clearDirty) {
  wo_utils::putU16(stream, kVersion);
  wo_utils::putU16(stream, static_cast<std::uint16_t>(types_.size()));
  for (LONG type : types_) wo_utils::putI32(stream, type);
  return CGpZefFKVNDatasetsDomainImpl::save(stream, clearDirty);
}

HRESULT CGpZefFKVNDatasetsDomain::load(IStream* stream) {
  std::uint16_t version = 0;
  if (!wo_utils::getU16(stream, version) || version > kVersion) return E_FAIL;
  std::set<LONG> types;
  Filter filter = this->filter();
  HRESULT hr = S_OK;
  if (version == kVersion) {
    std::int16_t count = 0;
    if (!wo_utils::getI16(stream, count)) return E_FAIL;
    for (std::int16_t i = 0; i < count; ++i) {
      std::int32_t type = 0;
      if (!wo_utils::getI32(stream, type)) return E_FAIL;
      types.insert(type);
    }
    std::uint16_t baseVersion = 0;
    if (!wo_utils::getU16(stream, baseVersion)) return E_FAIL;
    hr = readFilter(stream, baseVersion, filter);
  } else {
    types = {host::kFeatureClassType, host::kTableType};
    hr = readFilter(stream, version, filter);
  }
  if (hr != S_OK) return hr;
  types_ = std::move(types);
  setFilter(filter);
  return S_OK;
}

void CGpZefFKVNDatasetsDomain::copyFrom(host::IClone* source) {
  CGpZefFKVNDatasetsDomainImpl::copyFrom(source);
  auto* other = dynamic_cast<CGpZefFKVNDatasetsDomain*>(source);
  if (other && other != this) types_ = other->types_;
}
