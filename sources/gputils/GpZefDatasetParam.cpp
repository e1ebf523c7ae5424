#include "sources/gputils/GpZefDatasetParam.h"

#include <algorithm>

#include "core/com_check.h"
#include "core/exception.h"
#include "core/path.h"
#include "sources/GpZefHostObjects.h"
#include "sources/GpZefPathUtils.h"
#include "sources/domains/IGpZefFKVNDatasetsDomain.h"

namespace gputils {

namespace {

constexpr const char* kSource = "sources\\gputils\\GpZefDatasetParam";

void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }

decore::str_t textOf(host::IGPValue* value) {
  return gpzef::checkedText([&](BSTR* text) { return win::require(value)->GetAsText(text); }, kSource, __LINE__);
}

bool exists(GpParameterContext& context, host::IGPValue* value, bool thorough) {
  VARIANT_BOOL found = VARIANT_FALSE;
  check(win::require(context.utilities())->Exists(value, thorough ? VARIANT_TRUE : VARIANT_FALSE, &found), __LINE__);
  return found != VARIANT_FALSE;
}

}  // namespace

GpDatasetBase::GpDatasetBase(const decore::str_t& name, const decore::str_t& label, int parameterType, int direction)
    : GpParameterDef(name, label, parameterType, direction) {}

void GpDatasetBase::setCompressedChecking(bool wantCompressed) {
  compressedChecking_ = true;
  wantCompressed_ = wantCompressed;
}

void GpDatasetBase::validateValue(GpParameterContext& context, host::IGPMessage* message) {
  if (direction() == kInput) {
    checkInput(context, message);
  } else if (direction() == kOutput) {
    checkOutput(context, message);
  }
}

void GpDatasetBase::checkInput(GpParameterContext& context, host::IGPMessage* message) {
  if (!context.notUpdating()) {
    win::ComPtr<IUnknown> element = context.elementAt(static_cast<unsigned>(index()));
    VARIANT_BOOL validated = VARIANT_FALSE;
    check(win::require(context.utilities())->HasBeenValidated(element.get(), &validated), __LINE__);
    if (validated != VARIANT_FALSE) return;
  }
  win::ComPtr<host::IGPValue> value = getValue(context);
  if (!exists(context, value.get(), context.notUpdating())) {
    addError(message, u"Dataset " + textOf(value.get()) + u" does not exist", 1);
  }
}

void GpDatasetBase::checkOutput(GpParameterContext& context, host::IGPMessage* message) {
  win::ComPtr<host::IGPValue> value = getValue(context);
  check(win::require(context.utilities())->RefreshOutput(value.get()), __LINE__);
  if (!exists(context, value.get(), false)) return;
  decore::str_t text = u"Output " + textOf(value.get()) + u" already exists";
  if (!ignoreOverwriteSetting_) {
    if (!context.environment()) decore::src_location_t(kSource, __LINE__).raise(u"Environment manager must be specified");
    VARIANT_BOOL overwrite = VARIANT_FALSE;
    check(context.environment()->get_OverwriteOutput(&overwrite), __LINE__);
    if (overwrite == VARIANT_FALSE) {
      addError(message, text, 1);
      return;
    }
  }
  if (warnIfOutputExists_) addWarning(message, text);
}

win::ComPtr<host::IGPDataType> GpDatasetBase::makeDataType(const CLSID& clsid) {
  return gpzef::createHostObject<host::IGPDataType>(clsid);
}

win::ComPtr<host::IGPDataType> GpDatasetBase::makeCompositeDataType(
    std::initializer_list<win::ComPtr<host::IGPDataType>> members) {
  win::ComPtr<host::IGPCompositeDataTypeEdit> composite =
      gpzef::createHostObject<host::IGPCompositeDataTypeEdit>(host::CLSID_GPCompositeDataType);
  for (const auto& member : members) check(win::require(composite)->AddDataType(member.get()), __LINE__);
  return win::queryInterface<host::IGPDataType>(composite);
}

win::ComPtr<host::IGPDatasetDomain> GpDatasetBase::makeDatasetsDomain(std::initializer_list<LONG> types) const {
  win::ComPtr<host::IGPDatasetDomain> domain =
      gpzef::createHostObject<host::IGPDatasetDomain>(CLSID_GpZefFKVNDatasetsDomain);
  for (LONG type : types) check(win::require(domain)->addType(type), __LINE__);
  if (compressedChecking_) {
    win::ComPtr<IGpZefFKVNDatasetsDomain> filter = win::queryInterface<IGpZefFKVNDatasetsDomain>(domain);
    check(win::require(filter)->put_CompressedChecking(wantCompressed_ ? VARIANT_TRUE : VARIANT_FALSE), __LINE__);
  }
  return domain;
}

win::ComPtr<host::IGPDomain> GpDatasetBase::makeKorvaneOrDatasetDomain() const {
  win::ComPtr<host::IGPDomain> korvanes = gpzef::createHostObject<host::IGPDomain>(CLSID_GpZefFKVNsDomain);
  win::ComPtr<host::IGPDatasetDomain> datasets =
      makeDatasetsDomain({host::kFeatureClassType, host::kFeatureDatasetType, host::kTableType,
                          host::kRasterCatalogType, host::kRasterDatasetType});
  win::ComPtr<host::IGPCompositeDomainEdit> composite =
      gpzef::createHostObject<host::IGPCompositeDomainEdit>(host::CLSID_GPCompositeDomain);
  check(win::require(composite)->AddDomain(korvanes.get()), __LINE__);
  check(composite->AddDomain(win::queryInterface<host::IGPDomain>(datasets).get()), __LINE__);
  return win::queryInterface<host::IGPDomain>(composite);
}

win::ComPtr<host::IGPValue> GpDatasetBase::makeEmptyValue() {
  return win::queryInterface<host::IGPValue>(
      gpzef::createHostObject<host::IDataElementEdit>(host::CLSID_DataElementValue));
}

void GpDatasetBase::checkFeatureDatasetRule(GpParameterContext& context, host::IGPMessage* message,
                                            const decore::str_t& text) {
  win::ComPtr<host::IGPValue> value = getValue(context);
  if (!win::queryInterface<host::IDEDataset>(value)) return;
  win::ComPtr<host::IDataElement> element = win::queryInterface<host::IDataElement>(value);
  decore::path_t path =
      gpzef::checkedText([&](BSTR* text) { return win::require(element)->get_CatalogPath(text); }, kSource, __LINE__);
  if (gpzef::stripNonFolderParents(path)) setMessage(message, kMessageError, 1, text);
}

bool GpDatasetBase::decodeDataset(GpParameterContext& context, host::IGPValue* value,
                                  win::ComPtr<IUnknown>& dataset) {
  win::ComPtr<IUnknown> filter;
  return !win::failedQuietly(
      win::require(context.utilities())->DecodeDataset(value, dataset.put(), filter.put()));
}

win::ComPtr<host::IHostDataset> GpDatasetBase::openDataset(GpParameterContext& context, host::IGPValue* value) {
  win::ComPtr<IUnknown> dataset;
  if (win::failedQuietly(win::require(context.utilities())->OpenDataset(value, dataset.put()))) return nullptr;
  return gpzef::queryOptional<host::IHostDataset>(dataset);
}

std::optional<LONG> GpDatasetBase::datasetTypeOf(host::IGPValue* value) {
  win::ComPtr<host::IDEDataset> dataset = win::queryInterface<host::IDEDataset>(value);
  if (!dataset) return std::nullopt;
  LONG type = 0;
  check(dataset->get_DatasetType(&type), __LINE__);
  return type;
}

win::ComPtr<host::IDataElement> GpDatasetBase::dataElementOf(GpParameterContext& context) {
  constexpr LONG kOwnTypes[] = {host::kWorkspaceDataset, host::kFeatureDatasetType, host::kRasterDatasetType};
  win::ComPtr<host::IGPValue> value = getValue(context);
  if (!value) return nullptr;
  if (std::optional<LONG> type = datasetTypeOf(value.get())) {
    if (std::find(std::begin(kOwnTypes), std::end(kOwnTypes), *type) != std::end(kOwnTypes)) {
      return win::queryInterface<host::IDataElement>(value);
    }
    win::ComPtr<IUnknown> made;
    check(win::require(context.utilities())->MakeDataElement(value.get(), made.put()), __LINE__);
    if (made) return win::queryInterface<host::IDataElement>(made);
  }
  if (win::queryInterface<host::IHostDataElementValue>(value)) return win::queryInterface<host::IDataElement>(value);
  return nullptr;
}

}  // namespace gputils
