// Names of workspaces and datasets, configuration keywords, the workspace
// factory, and the classes callers make by CLSID.
#include <mutex>

#include "platform/host/host_objects.h"
#include "platform/win/com_classes.h"
#include "platform/win/file_io.h"

namespace host {

HRESULT WorkspaceNameObject::get_NameString(BSTR* text) {
  return getText("IHostName.get_NameString", text, workspace_->korvane()->folder().u16string());
}

HRESULT WorkspaceNameObject::Open(IUnknown** object) {
  // detach gives the caller the reference of a temporary copy, so workspace_ keeps its own and
  // Open can be called again. The cast settles which interface of the workspace goes out as
  // IUnknown.
  return callOut("IHostName.Open", object, [&] {
    *object = static_cast<IWorkspace*>(win::ComPtr<Workspace>(workspace_).detach());
    return S_OK;
  });
}

// Same text as get_NameString: the path of the korvane's folder.
HRESULT WorkspaceNameObject::get_PathName(BSTR* path) { return get_NameString(path); }

HRESULT DatasetNameObject::get_NameString(BSTR* text) { return getText("IHostName.get_NameString", text, name_); }

// The object holds only the dataset's id and name, so the record is read from the catalog on each
// call and the opened object reflects its state at that moment.
HRESULT DatasetNameObject::Open(IUnknown** object) {
  return callOut("IHostName.Open", object, [&] {
    *object = workspace_->datasetObject(workspace_->korvane()->dataset(dataset_)).detach();
    return S_OK;
  });
}

HRESULT DatasetNameObject::get_WorkspaceName(IHostName** workspaceName) {
  return callOut("IHostDatasetName.get_WorkspaceName", workspaceName, [&] {
    *workspaceName = make<WorkspaceNameObject>(workspace_).detach();
    return S_OK;
  });
}

HRESULT DatasetNameObject::get_IsCompressed(VARIANT_BOOL* compressed) {
  // call is not given the out pointer, as callOut is, so null has to be refused before the lambda
  // writes through it.
  if (!compressed) return E_POINTER;
  return call("IHostCompressionStatus.get_IsCompressed", [&] {
    *compressed = variantBool(workspace_->korvane()->dataset(dataset_).compressed);
    return S_OK;
  });
}

// Makes a ClassObject directly, whereas Open above leaves the choice of object to datasetObject.
HRESULT DatasetNameObject::get_BackingDataset(IUnknown** dataset) {
  return callOut("IHostRasterDatasetName.get_BackingDataset", dataset, [&] {
    *dataset = static_cast<IHostDataset*>(make<ClassObject>(workspace_, workspace_->korvane()->dataset(dataset_)).detach());
    return S_OK;
  });
}

HRESULT KeywordObject::get_Name(BSTR* name) { return getText("IHostKeyword.get_Name", name, name_); }

HRESULT KeywordEnumObject::Next(IHostKeyword** keyword) {
  return callOut("IHostKeywordEnum.Next", keyword, [&] {
    // next_ is the position of the keyword to hand out. With three keywords, three calls succeed
    // and each later one returns S_FALSE until Reset sets the position back to 0.
    if (next_ == keywords_.size()) return S_FALSE;
    *keyword = make<KeywordObject>(keywords_[next_++]).detach();
    return S_OK;
  });
}

HRESULT KeywordEnumObject::Reset() {
  return call("IHostKeywordEnum.Reset", [&] {
    next_ = 0;
    return S_OK;
  });
}

// A folder that is no korvane is an answer, not a failure: the call returns S_OK with the flag
// false.
HRESULT WorkspaceFactoryObject::IsWorkspace(BSTR folder, VARIANT_BOOL* isWorkspace) {
  if (!isWorkspace) return E_POINTER;
  return callWith(
      "IHostWorkspaceFactory.IsWorkspace", [&] { return argumentText(folder); },
      [&] {
        *isWorkspace = variantBool(Korvane::holdsKorvane(win::nativePath(folder)));
        return S_OK;
      });
}

HRESULT WorkspaceFactoryObject::OpenFromFile(BSTR folder, IWorkspace** workspace) {
  return callOutWith(
      "IHostWorkspaceFactory.OpenFromFile", [&] { return argumentText(folder); }, workspace,
      [&] {
        *workspace = openWorkspace(std::filesystem::path(bstrText(folder))).detach();
        return S_OK;
      });
}

namespace {
// T must be makeable without arguments, so objects created by CLSID start out with nothing passed
// in and are set up through their interfaces.
template <class T>
void registerClass(REFCLSID clsid) {
  IClassFactory* factory = win::makeClassFactory([](REFIID iid, void** object) {
    win::ComPtr<T> created = make<T>();
    // QueryInterface takes the caller's own reference and created then drops its one, so an object
    // that lacks the requested interface is destroyed here.
    return created->QueryInterface(iid, object);
  });
  DWORD cookie;
  CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  // COM holds its own reference to a registered factory, so the one from makeClassFactory is given
  // up.
  factory->Release();
}
}  // namespace

void registerHostClasses() {
  static std::once_flag once;
  // Later calls register nothing, and a thread that arrives during the first call waits until all
  // four classes have been through registration.
  std::call_once(once, [] {
    registerClass<QueryFilterObject>(CLSID_HostQueryFilter);
    registerClass<FieldsObject>(CLSID_HostFields);
    registerClass<IndexObject>(CLSID_HostIndex);
    registerClass<WorkspaceFactoryObject>(CLSID_HostWorkspaceFactory);
  });
}

}  // namespace host
