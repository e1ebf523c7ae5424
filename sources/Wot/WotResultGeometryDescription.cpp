/*
 * Reads a feature class's shape field, extent, spatial reference and index grids into members that
 * the getters then hand out. fill runs describe on the connection and records a failure without
 * completing the result, which is left to the query. The steps build on each other: the shape type
 * found first decides how the extent is read and whether Z and M count in the later calls.
 */
#include "sources/Wot/WotResultGeometryDescription.h"

#include <stdexcept>

#include "core/shp.h"
#include "dataconn/result_codes.h"
#include "platform/win/com_wrappers.h"
#include "sources/GpZefDataConnUtils.h"

namespace wot_connection {

namespace {
constexpr double kNoResolution = -13.0;

gpzef::QueryOutcome failure(int code, const WCHAR* text) { return {false, code, text}; }
}  // namespace

// When the tolerances are unknown, the caller's three variables are left untouched.
bool CWotResultGeometryDescription::getTolerances(double& xy, double& z, double& m) {
  if (!tolerancesKnown_) return false;
  xy = xyTolerance_;
  z = zTolerance_;
  m = mTolerance_;
  return true;
}

void CWotResultGeometryDescription::getResolutions(double& xy, double& z, double& m) {
  xy = xyResolution_;
  z = zResolution_;
  m = mResolution_;
}

double CWotResultGeometryDescription::getGridSize(unsigned index) {
  if (index >= gridSizes_.size()) throw std::out_of_range("invalid vector<T> subscript");
  return gridSizes_[index];
}

void CWotResultGeometryDescription::fill(const decore::str_t& tableName) {
  tableName_ = tableName;
  gpzef::QueryOutcome outcome = runOnConnection([&] { return describe(); });
  if (!outcome.ok) setFailed(outcome.code, outcome.text);
}

gpzef::QueryOutcome CWotResultGeometryDescription::describe() {
  win::ComPtr<host::IHostFeatureClass> featureClass = openFeatureClass(tableName_);
  if (!featureClass) return failure(gpzef::result_code::kNotFound, u"Can't open table");
  // The call also fills in shapeFieldName_, so the name stays readable even if a later step fails.
  win::ComPtr<host::IHostGeometryDef> definition = gpzef::getShapeFieldGeometryDef(featureClass.get(), shapeFieldName_);
  shapeType_ = static_cast<int>(gpzef::computeShapeType(featureClass.get(), definition.get()));

  gpzef::QueryOutcome met;
  gpzef::getDatasetExtent(featureClass.get(), shapeType_, extent_, met.ok, met.code, met.text);
  if (!met.ok) return met;
  if (!win::queryInterface<host::IHostFeatureClass>(featureClass)) {
    return failure(gpzef::result_code::kMissingCapability, u"This is not a feature class");
  }
  bool hasZ, hasM;
  decore::shp_t::decodeShapeType(shapeType_, nullptr, &hasZ, &hasM);
  win::ComPtr<host::IHostSpatialReference> reference;
  win::checkCall(
      win::require(win::queryInterface<host::IGeoDataset>(featureClass))->get_SpatialReference(reference.put()));
  if (!reference) return failure(gpzef::result_code::kMissingCapability, u"Feature class has no spatial reference");

  gpzef::getSpatialReferenceDomain(reference.get(), hasZ, hasM, domain_, met.ok);
  // Tolerances get an outcome of their own, so that failing to read them only clears
  // tolerancesKnown_ and the description goes on.
  gpzef::QueryOutcome tolerances;
  gpzef::getTolerances(xyTolerance_, zTolerance_, mTolerance_, reference.get(), hasZ, hasM, tolerances.ok,
                       tolerances.code, tolerances.text);
  tolerancesKnown_ = tolerances.ok;
  // Set before the call because getResolutions leaves the value of an absent dimension alone: a
  // shape type with Z but no M gets a Z resolution and keeps -13.0 for M.
  zResolution_ = mResolution_ = kNoResolution;
  gpzef::getResolutions(xyResolution_, zResolution_, mResolution_, reference.get(), hasZ, hasM, met.ok, met.code,
                        met.text);
  if (!met.ok) return met;

  LONG count = 0;
  win::checkCall(win::require(definition)->get_GridCount(&count));
  for (LONG level = 0; level < count; ++level) {
    double size = 0;
    win::checkCall(definition->get_GridSize(level, &size));
    // Sizes are appended in level order, so getGridSize(0) answers level 0. If a later level
    // fails, the sizes read before it remain.
    gridSizes_.push_back(size);
  }
  return met;
}

}  // namespace wot_connection
