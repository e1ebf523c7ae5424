// Raster datasets of a file korvane and their bands. A raster dataset is a
// catalog record of type kRasterDatasetType whose table of rows holds the
// raster's blocks: the raster object itself is no class, but its name
// object (IHostRasterDatasetName) gives the class over that table, which is
// what the storage switch compresses. Every raster dataset has one band,
// kRasterBandName. A raster catalog (kRasterCatalogType) is a class like a
// table and needs no object of its own.
#pragma once

#include "platform/host/host_objects.h"

namespace host {

inline constexpr const char16_t* kRasterBandName = u"Band_1";

class RasterObject final : public ComObject<RasterObject, IHostDataset> {
 public:
  enum class Part { Dataset, Band };
  RasterObject(win::ComPtr<Workspace> workspace, DatasetInfo raster, Part part)
      : workspace_(std::move(workspace)), raster_(std::move(raster)), part_(part) {}
  HRESULT get_Name(BSTR* name) override;
  // A band's name object is its raster dataset's.
  HRESULT get_FullName(IHostName** fullName) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT get_Workspace(IWorkspace** workspace) override;

 private:
  win::ComPtr<Workspace> workspace_;
  DatasetInfo raster_;
  Part part_;
};

}  // namespace host
