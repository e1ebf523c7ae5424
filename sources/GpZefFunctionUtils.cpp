/*
 * Answers questions about host datasets and message lists for the tool layer, and loads display
 * texts from a string table. Failed host calls mostly go through check or checkedText, which
 * attach this source's name and the line of the call. The module handle is the only shared state:
 * setResourceModule has to run before loadResourceString for texts to come from the chosen module.
 * isDatasetCompressed differs in folding every failure into one exception.
 */
#include "sources/GpZefFunctionUtils.h"

#include "core/com_check.h"
#include "core/exception.h"
#include "sources/GpZefHostObjects.h"

namespace gpzef {

namespace {

constexpr const char* kSource = "sources\\GpZefFunctionUtils";

HMODULE resourceModule = nullptr;

void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }

// The line is passed in so that an error points at the caller's step and not at this helper. A
// null dataset raises from win::require before any name is read.
decore::str_t nameOf(host::IHostDataset* dataset, int line) {
  return checkedText([&](BSTR* name) { return win::require(dataset)->get_Name(name); }, kSource, line);
}

}  // namespace

void setResourceModule(HMODULE module) { resourceModule = module; }

HMODULE getResourceModule() { return resourceModule; }

decore::str_t loadResourceString(UINT id) {
  decore::str_t text;
  text.loadString(id, resourceModule);
  return text;
}

bool hasErrorMessage(host::IGPMessages* messages) {
  if (!messages) return false;
  LONG count = 0;
  check(messages->get_Count(&count), __LINE__);
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<host::IGPMessage> message;
    check(messages->GetMessage(i, message.put()), __LINE__);
    // An empty slot in the list counts as no error and does not end the search.
    if (!message) continue;
    VARIANT_BOOL error = VARIANT_FALSE;
    check(message->IsError(&error), __LINE__);
    if (error != VARIANT_FALSE) return true;
  }
  return false;
}

decore::str_t getDatasetTypeName(IUnknown* object) {
  win::ComPtr<host::IHostDataset> dataset = win::queryInterface<host::IHostDataset>(object);
  LONG type = 0;
  // An object that is no dataset raises here; the empty text is kept for datasets whose type has
  // no word below.
  check(win::require(dataset)->get_Type(&type), __LINE__);
  switch (type) {
    case host::kFeatureDatasetType: return u"feature dataset";
    case host::kFeatureClassType: return u"feature class";
    case host::kTableType: return u"table";
    case host::kRelationshipClassType: return u"relationship class";
    case host::kRasterDatasetType: return u"raster dataset";
    case host::kRasterBandType: return u"raster band";
    case host::kRasterCatalogType: return u"raster catalog";
    default: return {};
  }
}

decore::str_t getDatasetName(IUnknown* object) {
  win::ComPtr<host::IHostDataset> dataset = win::queryInterface<host::IHostDataset>(object);
  win::ComPtr<host::IWorkspace> workspace;
  check(win::require(dataset)->get_Workspace(workspace.put()), __LINE__);
  decore::str_t name =
      checkedText([&](BSTR* path) { return win::require(workspace)->get_PathName(path); }, kSource, __LINE__);
  name += u"\\";

  // A feature dataset has no container level of its own, so its name directly follows the
  // workspace path: P\FD.
  if (auto featureDataset = win::queryInterface<host::IHostFeatureDataset>(object)) {
    return name + checkedText([&](BSTR* text) { return featureDataset->get_Name(text); }, kSource, __LINE__);
  }
  if (auto featureClass = win::queryInterface<host::IHostFeatureClass>(object)) {
    win::ComPtr<host::IHostFeatureDataset> owner;
    check(featureClass->get_FeatureDataset(owner.put()), __LINE__);
    if (owner) name += nameOf(win::queryInterface<host::IHostDataset>(owner).get(), __LINE__) + u"\\";
  } else if (auto related = win::queryInterface<host::IHostRelationshipClass>(object)) {
    win::ComPtr<IUnknown> container;
    check(related->get_Container(container.put()), __LINE__);
    if (container) name += nameOf(win::queryInterface<host::IHostDataset>(container).get(), __LINE__) + u"\\";
  }
  return name + nameOf(dataset.get(), __LINE__);
}

bool isDatasetCompressed(host::IHostDataset* dataset, bool compressed) {
  VARIANT_BOOL flag = VARIANT_FALSE;
  try {
    win::ComPtr<host::IHostName> fullName;
    // The thrown 0 only serves to reach the handler below, which gives missing objects, failed
    // calls and exceptions from the interface query the same message.
    if (!dataset || FAILED(dataset->get_FullName(fullName.put())) || !fullName) throw 0;
    win::ComPtr<host::IHostCompressionStatus> status = fullName.as<host::IHostCompressionStatus>();
    if (!status || FAILED(status->get_IsCompressed(&flag))) throw 0;
  } catch (...) {
    decore::src_location_t(kSource, __LINE__).raise(u"Couldn't check dataset compression status");
  }
  // The flag is first reduced to a bool because VARIANT_TRUE is -1, not 1. An uncompressed dataset
  // asked about with compressed false therefore gives true.
  return (flag != VARIANT_FALSE) == compressed;
}

win::ComPtr<IUnknown> getConfigKeywords(host::IDataElement* element, host::IGPUtilities* utilities) {
  if (!element || !utilities) return nullptr;
  win::ComPtr<host::IHostName> name;
  check(utilities->CreateName(element, name.put()), __LINE__);
  // Second attempt: when the utilities give no name for the element itself, its catalog path is
  // used to make one.
  if (!name) {
    decore::str_t path = checkedText([&](BSTR* text) { return element->get_CatalogPath(text); }, kSource, __LINE__);
    check(utilities->CreateNameFromCatalogPath(path.bstr(), name.put()), __LINE__);
  }
  if (!name) return nullptr;
  // A workspace name is already the answer; a dataset name leads to it through one more call. Any
  // other kind of name gives null.
  if (auto workspaceName = name.as<host::IHostWorkspaceName>()) return win::ComPtr<IUnknown>(workspaceName.get());
  if (auto datasetName = name.as<host::IHostDatasetName>()) {
    win::ComPtr<host::IHostName> workspaceName;
    check(datasetName->get_WorkspaceName(workspaceName.put()), __LINE__);
    return win::ComPtr<IUnknown>(workspaceName.get());
  }
  return nullptr;
}

}  // namespace gpzef
