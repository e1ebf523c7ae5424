// The host objects of relationship classes: the enumeration that
// IWorkspace.get_Datasets gives for their dataset type, and the classes,
// which offer IHostRelationshipClass and IHostDataset.
#pragma once

#include "platform/host/host_objects.h"
#include "platform/host/relationship_classes.h"

namespace host {

win::ComPtr<IHostDatasetEnum> relationshipClassEnum(win::ComPtr<Workspace> workspace);

class RelationshipClassObject final : public ComObject<RelationshipClassObject, IHostRelationshipClass, IHostDataset> {
 public:
  RelationshipClassObject(win::ComPtr<Workspace> workspace, RelationshipClassInfo info)
      : workspace_(std::move(workspace)), info_(std::move(info)) {}

  // The origin class's object.
  HRESULT get_OriginClass(IUnknown** originClass) override;
  HRESULT get_OriginPrimaryKey(BSTR* fieldName) override;
  // The workspace.
  HRESULT get_Container(IUnknown** container) override;
  HRESULT get_Name(BSTR* name) override;
  // E_NOTIMPL: a relationship class has no name object here.
  HRESULT get_FullName(IHostName** fullName) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT get_Workspace(IWorkspace** workspace) override;

 private:
  win::ComPtr<Workspace> workspace_;
  RelationshipClassInfo info_;
};

class RelationshipClassEnum final : public ComObject<RelationshipClassEnum, IHostDatasetEnum> {
 public:
  RelationshipClassEnum(win::ComPtr<Workspace> workspace, std::vector<RelationshipClassInfo> classes)
      : workspace_(std::move(workspace)), classes_(std::move(classes)) {}
  HRESULT Next(IHostDataset** dataset) override;
  HRESULT Reset() override;

 private:
  win::ComPtr<Workspace> workspace_;
  std::vector<RelationshipClassInfo> classes_;
  std::size_t next_ = 0;
};

}  // namespace host
