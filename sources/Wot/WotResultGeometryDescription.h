// The shape field of a feature class and its spatial reference
// (QUERY_DESCRIBE_GEOMETRY): the shape field's name and shape type, the
// dataset's extent, the spatial reference's domain, tolerances and
// resolutions, and the spatial index's grid sizes.
//
// fill records every failure as the result's failed state without
// completing it, exceptions included (folded as a query folds them); the
// getters answer whatever it reached. A missing tolerance is no failure:
// the tolerances are then unknown. Z and M resolutions stay -13.0 for a
// shape type without Z or M. Reading a Z or M extent first has the host
// update its stored extent.
#pragma once

#include <vector>

#include "dataconn/description_results.h"
#include "sources/Wot/WotConnectionImpl.h"

namespace wot_connection {

class CWotResultGeometryDescription : public gpzef::ResultImpl<gpzef::IResultGeometryDescription>,
                                      public CWotConnectionHelper {
 public:
  explicit CWotResultGeometryDescription(CWotConnection& connection) : CWotConnectionHelper(connection) {}

  const WCHAR* getShapeFieldName() override { return shapeFieldName_.c_str(); }
  int getShapeType() override { return shapeType_; }
  decore::bbox_t getExtent() override { return extent_; }
  decore::bbox_t getDomain() override { return domain_; }
  bool getTolerances(double& xy, double& z, double& m) override;
  void getResolutions(double& xy, double& z, double& m) override;
  unsigned getGridCount() override { return static_cast<unsigned>(gridSizes_.size()); }
  double getGridSize(unsigned index) override;

  void fill(const decore::str_t& tableName);

 private:
  // The steps after the connection opened: an outcome that is not ok is a
  // failure met.
  gpzef::QueryOutcome describe();

  decore::str_t tableName_;
  decore::bbox_t extent_;
  decore::bbox_t domain_;
  decore::str_t shapeFieldName_;
  int shapeType_ = 0;
  bool tolerancesKnown_ = false;
  double xyTolerance_ = 0, zTolerance_ = 0, mTolerance_ = 0;
  double xyResolution_ = 0, zResolution_ = 0, mResolution_ = 0;
  std::vector<double> gridSizes_;
};

}  // namespace wot_connection
