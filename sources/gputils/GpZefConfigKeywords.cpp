#include "sources/gputils/GpZefConfigKeywords.h"

#include "core/com_check.h"
#include "sources/GpZefFunctionUtils.h"
#include "sources/GpZefHostObjects.h"
#include "sources/gputils/GpZefParameterList.h"

namespace gputils {

namespace {
constexpr const char* kSource = "sources\\gputils\\GpZefConfigKeywords";

void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }
}  // namespace

const decore::str_t GpConfigKeywords::defaultKeyword;

win::ComPtr<host::IGPDataType> GpConfigKeywords::createDataType() {
  return gpzef::createHostObject<host::IGPDataType>(host::CLSID_GPStringType);
}

win::ComPtr<host::IGPDomain> GpConfigKeywords::createDomain() {
  return gpzef::createHostObject<host::IGPDomain>(host::CLSID_GPStringListDomain);
}

win::ComPtr<host::IGPValue> GpConfigKeywords::createValue() {
  win::ComPtr<host::IGPStringValue> value = gpzef::createHostObject<host::IGPStringValue>(host::CLSID_GPString);
  check(win::require(value)->put_Value(defaultKeyword.bstr()), __LINE__);
  return win::queryInterface<host::IGPValue>(value);
}

decore::str_t GpConfigKeywords::getKeyword(GpParameterContext& context) {
  win::ComPtr<host::IGPValue> value = getValue(context);
  if (!value) return defaultKeyword;
  VARIANT_BOOL empty = VARIANT_TRUE;
  check(value->get_IsEmpty(&empty), __LINE__);
  if (empty != VARIANT_FALSE) return defaultKeyword;
  win::ComPtr<host::IGPStringValue> text = win::queryInterface<host::IGPStringValue>(value);
  if (!text) return defaultKeyword;
  decore::str_t keyword = gpzef::checkedText([&](BSTR* out) { return text->get_Value(out); }, kSource, __LINE__);
  return decore::str_t(keyword.toMultiByte());
}

void GpConfigKeywords::refreshKeywords(GpParameterContext& context) {
  win::ComPtr<host::IGPParameter> parameter = getParameter(context);
  win::ComPtr<host::IGPDomain> domain;
  check(win::require(parameter)->get_Domain(domain.put()), __LINE__);
  win::ComPtr<host::IGPStringListDomain> list =
      gpzef::queryOptional<host::IGPStringListDomain>(domain);
  check(win::require(list)->ClearStrings(), __LINE__);
  check(list->AddString(defaultKeyword.bstr(), defaultKeyword.bstr()), __LINE__);
  for (const decore::str_t& dependency : dependencies()) addKeywordsOf(context, dependency, list.get());
}

void GpConfigKeywords::addKeywordsOf(GpParameterContext& context, const decore::str_t& dependency,
                                     host::IGPStringListDomain* list) {
  int index = owner() ? owner()->indexOf(dependency) : -1;
  if (index < 0) return;
  win::ComPtr<host::IGPValue> value = context.valueAt(static_cast<unsigned>(index));
  win::ComPtr<host::IDataElement> element = gpzef::queryOptional<host::IDataElement>(value);
  win::ComPtr<IUnknown> source = gpzef::getConfigKeywords(element.get(), context.utilities());
  win::ComPtr<host::IHostName> name = gpzef::queryOptional<host::IHostName>(source);
  win::ComPtr<IUnknown> opened;
  if (!name || win::failedQuietly(name->Open(opened.put())) || !opened) return;
  win::ComPtr<host::IHostConfigKeywords> keywords = win::queryInterface<host::IHostConfigKeywords>(opened);
  win::ComPtr<host::IHostKeywordEnum> items;
  if (!keywords || win::failedQuietly(keywords->get_ConfigurationKeywords(items.put())) || !items) return;
  if (win::failedQuietly(items->Reset())) return;
  win::ComPtr<host::IHostKeyword> item;
  while (items->Next(item.put()) == S_OK) {
    decore::str_t keyword =
        gpzef::checkedText([&](BSTR* out) { return win::require(item)->get_Name(out); }, kSource, __LINE__);
    check(list->AddString(keyword.bstr(), keyword.bstr()), __LINE__);
  }
}

}  // namespace gputils
