// The raster field of a feature class (QUERY_DESCRIBE_RASTER): the first
// field of the Raster type, whether its rasters are managed (kind 1) or
// not (kind 2), and its record for the raster formatter: the managed flag,
// the raster definition's description and its spatial reference as a blob
// (WotSpatialReferenceBlob.h).
//
// fill records every failure as the result's failed state without
// completing it, exceptions included.
#pragma once

#include "dataconn/description_results.h"
#include "sources/Wot/WotConnectionImpl.h"

namespace wot_connection {

class CWotResultRasterDescription : public gpzef::ResultImpl<gpzef::IResultRasterDescription>,
                                    public CWotConnectionHelper {
 public:
  explicit CWotResultRasterDescription(CWotConnection& connection) : CWotConnectionHelper(connection) {}

  int getRasterKind() override { return rasterKind_; }
  const gpzef::RasterFieldInfo* getRasterFieldInfo() override { return &info_; }

  void fill(const decore::str_t& tableName);

 private:
  gpzef::QueryOutcome describe();
  gpzef::QueryOutcome fillRasterFieldInfo(host::IHostRasterDef& definition);

  decore::str_t tableName_;
  int rasterKind_ = 0;
  gpzef::RasterFieldInfo info_;
};

}  // namespace wot_connection
