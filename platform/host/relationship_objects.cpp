#include "platform/host/relationship_objects.h"

#include "platform/host/korvane_errors.h"
#include "platform/win/codepage.h"

namespace host {

win::ComPtr<IHostDatasetEnum> relationshipClassEnum(win::ComPtr<Workspace> workspace) {
  std::vector<RelationshipClassInfo> classes = relationshipClasses(*workspace->korvane());
  return makeAs<IHostDatasetEnum, RelationshipClassEnum>(std::move(workspace), std::move(classes));
}

HRESULT RelationshipClassObject::get_OriginClass(IUnknown** originClass) {
  return callOut("IHostRelationshipClass.get_OriginClass", originClass, [&] {
    Korvane& korvane = *workspace_->korvane();
    std::optional<DatasetInfo> origin = korvane.findDataset(info_.origin);
    if (!origin) throwNoSuchDataset(korvane.folder(), win::fromUtf16(info_.origin));
    *originClass = workspace_->datasetObject(*origin).detach();
    return S_OK;
  });
}

HRESULT RelationshipClassObject::get_OriginPrimaryKey(BSTR* fieldName) {
  return getText("IHostRelationshipClass.get_OriginPrimaryKey", fieldName, info_.originPrimaryKey);
}

HRESULT RelationshipClassObject::get_Container(IUnknown** container) {
  return callOut("IHostRelationshipClass.get_Container", container, [&] {
    *container = static_cast<IWorkspace*>(workspace_.get());
    (*container)->AddRef();
    return S_OK;
  });
}

HRESULT RelationshipClassObject::get_Name(BSTR* name) { return getText("IHostDataset.get_Name", name, info_.name); }

HRESULT RelationshipClassObject::get_FullName(IHostName** fullName) {
  return callOut("IHostDataset.get_FullName", fullName,
                 [&] { return failCall(E_NOTIMPL, "a relationship class has no name object"); });
}

HRESULT RelationshipClassObject::get_Type(LONG* type) {
  return getValue("IHostDataset.get_Type", type, kRelationshipClassType);
}

HRESULT RelationshipClassObject::get_Workspace(IWorkspace** workspace) {
  return callOut("IHostDataset.get_Workspace", workspace, [&] { return handOut(workspace_, workspace); });
}

HRESULT RelationshipClassEnum::Next(IHostDataset** dataset) {
  return callOut("IHostDatasetEnum.Next", dataset, [&] {
    if (next_ < classes_.size()) {
      *dataset = makeAs<IHostDataset, RelationshipClassObject>(workspace_, classes_[next_++]).detach();
    }
    return S_OK;
  });
}

HRESULT RelationshipClassEnum::Reset() {
  return call("IHostDatasetEnum.Reset", [&] {
    next_ = 0;
    return S_OK;
  });
}

}  // namespace host
