/*
 * Finds out what a path names by walking its parts from the left until a folder opens as a
 * korvane, then looking up the remaining names in its catalog. The resulting CatalogItem holds the
 * workspace, so the korvane stays available to object() for as long as the item lives. Paths that
 * meet no korvane can only be a folder or nothing. catalogPathOf supplies such a path from a value
 * object.
 */
#include "platform/host/gp/catalog_path.h"

#include <system_error>
#include <vector>

#include "platform/host/gp/parameter_interfaces.h"
#include "platform/host/korvane_errors.h"
#include "platform/host/raster_objects.h"
#include "platform/win/bstr.h"
#include "platform/win/file_io.h"

namespace host {

namespace {

// Empty parts are dropped, so "/data//K.kvn\Roads\" gives data, K.kvn and Roads. The leading
// separator is lost as well; resolveCatalogPath puts it back.
std::vector<std::u16string> partsOf(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::u16string part;
  for (char16_t c : path) {
    if (c == u'/' || c == u'\\') {
      if (!part.empty()) parts.push_back(std::move(part));
      // A moved-from string has no guaranteed content, so it is cleared before the next part.
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// The suffix respects case, and a name that is only ".kvn" does not count. The size test also
// keeps the subtraction from wrapping around.
bool endsInKvn(const std::u16string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, u".kvn") == 0; }

std::shared_ptr<Korvane> openKorvane(const std::u16string& folder) {
  std::string native = win::nativePath(folder.c_str());
  if (!Korvane::holdsKorvane(native)) return nullptr;
  try {
    return Korvane::open(native, false);
  } catch (const KorvaneError&) {
    return nullptr;  // held by a writer that keeps it locked, or changed meanwhile
  }
}

// The item below an open korvane, from the names after its folder.
CatalogItem itemInKorvane(win::ComPtr<Workspace> workspace, const std::u16string& folder,
                          const std::vector<std::u16string>& names) {
  CatalogItem item;
  item.workspace = std::move(workspace);
  item.canonicalPath = folder;
  if (names.empty()) {
    item.kind = CatalogItem::Kind::Workspace;
    return item;
  }
  Korvane& korvane = *item.workspace->korvane();
  std::optional<DatasetInfo> first = korvane.findDataset(names[0]);
  // A member of a feature dataset must be addressed through it, so its name alone names nothing.
  // The empty item returned here also lets go of the workspace.
  if (!first || first->featureDataset != 0 || names.size() > 2) return {};
  // The name comes from the catalog, not from the path, and is read before first is moved from.
  item.canonicalPath += u"\\" + first->name;
  if (names.size() == 1) {
    item.kind = first->type == kFeatureDatasetType ? CatalogItem::Kind::FeatureDataset : CatalogItem::Kind::Dataset;
    item.dataset = std::move(*first);
    return item;
  }
  if (first->type == kRasterDatasetType && names[1] == kRasterBandName) {
    item.kind = CatalogItem::Kind::RasterBand;
    item.canonicalPath += u"\\" + names[1];
    item.dataset = std::move(*first);
    return item;
  }
  // The lookup covers the whole korvane, so the test below must confirm that the dataset found
  // belongs to this feature dataset.
  std::optional<DatasetInfo> member = korvane.findDataset(names[1]);
  if (first->type != kFeatureDatasetType || !member || member->featureDataset != first->id) return {};
  item.kind = CatalogItem::Kind::Dataset;
  item.canonicalPath += u"\\" + member->name;
  item.dataset = std::move(*member);
  return item;
}

}  // namespace

LONG CatalogItem::datasetType() const {
  switch (kind) {
    case Kind::Workspace: return kWorkspaceDataset;
    case Kind::FeatureDataset:
    case Kind::Dataset: return dataset.type;
    // For a band, dataset describes the raster that holds it, so its type would be the wrong
    // answer.
    case Kind::RasterBand: return kRasterBandType;
    default: return 0;
  }
}

win::ComPtr<IHostDataset> CatalogItem::object() const {
  switch (kind) {
    case Kind::Workspace: return workspace->as<IHostDataset>();
    case Kind::FeatureDataset:
    case Kind::Dataset: return workspace->datasetObject(dataset);
    case Kind::RasterBand: return makeAs<IHostDataset, RasterObject>(workspace, dataset, RasterObject::Part::Band);
    default: return nullptr;
  }
}

CatalogItem resolveCatalogPath(std::u16string_view path) {
  std::vector<std::u16string> parts = partsOf(path);
  std::u16string folder = !path.empty() && (path[0] == u'/' || path[0] == u'\\') ? u"/" : u"";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
    folder += parts[i];
    // A folder with the suffix that does not open as a korvane is passed through like other
    // folders, and the search goes on below it.
    if (!endsInKvn(parts[i])) continue;
    if (std::shared_ptr<Korvane> korvane = openKorvane(folder)) {
      registerHostClasses();
      // This answer is final: a name missing from the korvane gives Nothing, without a try as a
      // folder. "\data\K.kvn\roads" arrives here with folder "/data/K.kvn" and the one name roads.
      return itemInKorvane(make<Workspace>(std::move(korvane)), folder,
                           std::vector<std::u16string>(parts.begin() + i + 1, parts.end()));
    }
  }
  std::error_code error;
  CatalogItem item;
  // With the error code, a failed file system query does not throw and leaves the item as Nothing.
  if (!path.empty() && std::filesystem::is_directory(win::nativePath(std::u16string(path).c_str()), error)) {
    item.kind = CatalogItem::Kind::Folder;
    item.canonicalPath = path;
  }
  return item;
}

std::u16string catalogPathOf(IUnknown* value) {
  if (!value) return {};
  BSTR text = nullptr;
  win::ComPtr<IUnknown> object(value);
  // The data element is tried first, since an object can offer both interfaces and the catalog
  // path is to win over the text.
  if (win::ComPtr<IDataElement> element = object.as<IDataElement>()) {
    element->get_CatalogPath(&text);
  } else if (win::ComPtr<IGPValue> plain = object.as<IGPValue>()) {
    plain->GetAsText(&text);
  }
  // The string takes its own copy before the BSTR is freed.
  std::u16string result = bstrText(text);
  SysFreeString(text);
  return result;
}

}  // namespace host
