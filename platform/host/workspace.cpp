// The workspace of a file korvane, its dataset enumerations and its feature
// datasets.
#include "platform/host/host_objects.h"
#include "platform/host/raster_objects.h"
#include "platform/host/relationship_objects.h"
#include "platform/win/bstr.h"
#include "platform/win/codepage.h"

namespace host {

BSTR allocBstr(std::u16string_view text) {
  BSTR result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!result) throw std::bad_alloc();
  return result;
}

BSTR utf8ToBstr(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {  // most texts: widened as they are, without a conversion pass
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    if (!result) throw std::bad_alloc();
    for (std::size_t i = 0; i < text.size(); ++i) result[i] = static_cast<WCHAR>(text[i]);
    return result;
  }
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (!result) throw std::bad_alloc();
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result, length);
  return result;
}

HRESULT getText(std::string_view name, BSTR* out, std::u16string_view text) {
  return callOut(name, out, [&] {
    *out = allocBstr(text);
    return S_OK;
  });
}

std::u16string bstrText(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

win::ComPtr<IWorkspace> openWorkspace(const std::filesystem::path& folder, bool readOnly) {
  registerHostClasses();
  return makeAs<IWorkspace, Workspace>(Korvane::open(folder, readOnly));
}

win::ComPtr<IHostDataset> Workspace::datasetObject(const DatasetInfo& info) {
  win::ComPtr<Workspace> self(this);
  if (info.type == kFeatureDatasetType) return makeAs<IHostDataset, FeatureDataset>(self, info);
  if (info.type == kRasterDatasetType) return makeAs<IHostDataset, RasterObject>(self, info, RasterObject::Part::Dataset);
  return makeAs<IHostDataset, ClassObject>(self, info);
}

HRESULT Workspace::get_Datasets(LONG type, IHostDatasetEnum** datasets) {
  return callOutWith(
      "IWorkspace.get_Datasets", [&] { return argumentText(type); }, datasets,
      [&] {
        if (type == kRelationshipClassType) {
          *datasets = relationshipClassEnum(win::ComPtr<Workspace>(this)).detach();
          return S_OK;
        }
        std::vector<DatasetInfo> chosen;
        for (DatasetInfo& info : korvane_->datasets()) {
          if (type == kDatasetAny ? info.featureDataset == 0 : info.type == type) chosen.push_back(std::move(info));
        }
        *datasets = make<DatasetEnum>(win::ComPtr<Workspace>(this), std::move(chosen)).detach();
        return S_OK;
      });
}

HRESULT Workspace::get_PathName(BSTR* path) {
  return getText("IWorkspace.get_PathName", path, korvane_->folder().u16string());
}

HRESULT Workspace::OpenTable(BSTR name, IHostTable** table) {
  return callOutWith(
      "IHostTableOpener.OpenTable", [&] { return argumentText(name); }, table,
      [&] {
        std::optional<DatasetInfo> info = korvane_->findDataset(bstrText(name));
        if (info && info->type != kFeatureDatasetType)
          *table = make<ClassObject>(win::ComPtr<Workspace>(this), *info).detach();
        return S_OK;
      });
}

HRESULT Workspace::OpenFeatureClass(BSTR name, IHostFeatureClass** featureClass) {
  return callOutWith(
      "IHostTableOpener.OpenFeatureClass", [&] { return argumentText(name); }, featureClass,
      [&] {
        std::optional<DatasetInfo> info = korvane_->findDataset(bstrText(name));
        if (info && info->type == kFeatureClassType) {
          *featureClass = make<ClassObject>(win::ComPtr<Workspace>(this), *info).detach();
        }
        return S_OK;
      });
}

HRESULT Workspace::get_Name(BSTR* name) {
  return getText("IHostDataset.get_Name", name, korvane_->folder().filename().u16string());
}

HRESULT Workspace::get_FullName(IHostName** fullName) {
  return callOut("IHostDataset.get_FullName", fullName, [&] {
    *fullName = make<WorkspaceNameObject>(win::ComPtr<Workspace>(this)).detach();
    return S_OK;
  });
}

HRESULT Workspace::get_Type(LONG* type) { return getValue("IHostDataset.get_Type", type, kWorkspaceDataset); }

HRESULT Workspace::get_Workspace(IWorkspace** workspace) {
  return callOut("IHostDataset.get_Workspace", workspace, [&] {
    *workspace = this;
    AddRef();
    return S_OK;
  });
}

HRESULT Workspace::get_ConfigurationKeywords(IHostKeywordEnum** keywords) {
  return callOut("IHostConfigKeywords.get_ConfigurationKeywords", keywords, [&] {
    *keywords = make<KeywordEnumObject>(korvane_->keywords()).detach();
    return S_OK;
  });
}

HRESULT DatasetEnum::Next(IHostDataset** dataset) {
  return callOut("IHostDatasetEnum.Next", dataset, [&] {
    if (next_ < datasets_.size()) *dataset = workspace_->datasetObject(datasets_[next_++]).detach();
    return S_OK;
  });
}

HRESULT DatasetEnum::Reset() {
  return call("IHostDatasetEnum.Reset", [&] {
    next_ = 0;
    return S_OK;
  });
}

HRESULT FeatureDataset::get_Name(BSTR* name) { return getText("IHostFeatureDataset.get_Name", name, info_.name); }

HRESULT FeatureDataset::get_Subsets(IHostDatasetEnum** members) {
  return callOut("IHostFeatureDataset.get_Subsets", members, [&] {
    std::vector<DatasetInfo> chosen;
    for (DatasetInfo& info : workspace_->korvane()->datasets()) {
      if (info.featureDataset == info_.id) chosen.push_back(std::move(info));
    }
    *members = make<DatasetEnum>(workspace_, std::move(chosen)).detach();
    return S_OK;
  });
}

HRESULT FeatureDataset::get_FullName(IHostName** fullName) {
  return callOut("IHostDataset.get_FullName", fullName, [&] {
    *fullName = make<DatasetNameObject>(workspace_, info_.id, info_.name).detach();
    return S_OK;
  });
}

HRESULT FeatureDataset::get_Type(LONG* type) { return getValue("IHostDataset.get_Type", type, kFeatureDatasetType); }

HRESULT FeatureDataset::get_Workspace(IWorkspace** workspace) {
  return callOut("IHostDataset.get_Workspace", workspace, [&] { return handOut(workspace_, workspace); });
}

}  // namespace host
