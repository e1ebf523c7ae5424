// What a catalog path names. A path is a folder of the file system,
// possibly a korvane's folder (a name ending in ".kvn" holding a korvane),
// and below a korvane:
//   K.kvn\NAME          a feature dataset or dataset of the top level
//   K.kvn\FD\NAME       a dataset of the feature dataset FD
//   K.kvn\RASTER\Band_1 the band of a raster dataset
// Parts are separated by "/" or "\" alike; names are looked up as the
// korvane's catalog looks them up. The canonical path of an item is the
// korvane's folder followed by "\" and each name as the catalog holds it,
// the form in which the host writes catalog paths.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/host_objects.h"

namespace host {

struct CatalogItem {
  enum class Kind { Nothing, Folder, Workspace, FeatureDataset, Dataset, RasterBand };
  Kind kind = Kind::Nothing;
  win::ComPtr<Workspace> workspace;  // from Workspace on
  DatasetInfo dataset;                // a feature dataset, a dataset, or the raster of a band
  std::u16string canonicalPath;       // empty for Nothing

  bool inKorvane() const { return workspace.get() != nullptr; }
  // The dataset type a data element of the item reports: 2 for a korvane,
  // 13 for a band, else the dataset's; 0 outside a korvane.
  LONG datasetType() const;
  // The workspace, feature dataset, class, raster dataset or band object;
  // null outside a korvane.
  win::ComPtr<IHostDataset> object() const;
};

// Korvanes that cannot be opened count as folders; a catalog that fails to
// read throws.
CatalogItem resolveCatalogPath(std::u16string_view path);

// The catalog path of a value: a data element's, else the value's text;
// empty for anything else.
std::u16string catalogPathOf(IUnknown* value);

}  // namespace host
