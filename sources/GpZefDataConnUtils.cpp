/*
 * Reads through the host's COM interfaces what a feature class or raster field says about itself:
 * resolutions, tolerances, domain, extent, shape type, raster storage and usable fields. Expected
 * gaps are reported by fail through ok, code and text, while the results of most COM calls go to
 * checkCall. The resolution and tolerance checks are two routines driven by one Grid entry each
 * for XY, Z and M. Apart from getSpatialReferenceDomain nothing here sets ok to true, so a caller
 * has to do that before the call.
 */
#include "sources/GpZefDataConnUtils.h"

#include <cmath>

#include "core/com_check.h"
#include "core/conversions.h"
#include "core/exception.h"
#include "core/shp.h"
#include "platform/win/com_wrappers.h"

namespace gpzef {

namespace {

constexpr const char* kSource = "sources\\GpZefDataConnUtils";
constexpr std::uint32_t kFormatVersion2304 = 2304;

// Being void, it lets a void function report and leave in one statement, return fail(...). The
// codes passed here are 7 for a missing interface or spatial reference, 8 for missing or incorrect
// grid information and 2002 for a raster definition that cannot be read.
void fail(bool& ok, int& code, decore::str_t& text, int failureCode, const WCHAR* failureText) {
  ok = false;
  code = failureCode;
  text = failureText;
}

// Any value but 0 counts, so 1 is set here, while computeShapeType accepts VARIANT_TRUE (-1)
// alone.
bool isSet(VARIANT_BOOL flag) { return flag != VARIANT_FALSE; }

// The texts of one grid's resolution and tolerance checks.
struct GridTexts {
  const WCHAR* noResolution;
  const WCHAR* badResolution;
  const WCHAR* noTolerance;
};
constexpr GridTexts kXYTexts = {u"Feature class has no XY resolution info",
                                u"Feature class has an incorrect XY resolution",
                                u"Feature class has no XY tolerance info"};
constexpr GridTexts kZTexts = {u"Feature class has no Z resolution info",
                               u"Feature class has an incorrect Z resolution",
                               u"Feature class has no Z tolerance info"};
constexpr GridTexts kMTexts = {u"Feature class has no M resolution info",
                               u"Feature class has an incorrect M resolution",
                               u"Feature class has no M tolerance info"};

// One grid of a spatial reference: its precision flag, scale and tolerance.
struct Grid {
  // Members of the host's interfaces, so that gridResolution and gridTolerance run the same steps
  // for each grid. All members of an entry must belong to the same grid.
  HRESULT (host::IHostSpatialReference::*hasResolution)(VARIANT_BOOL*);
  // The XY call has one output more than the Z and M calls, so each entry wraps its own call and
  // returns the scale alone.
  double (*scale)(host::IHostSpatialReference* reference);
  HRESULT (host::IHostSRTolerance::*toleranceValid)(LONG*);
  HRESULT (host::IHostSRTolerance::*tolerance)(double*);
  // A reference: the texts must outlive the grid, as the constants above do.
  const GridTexts& texts;
};
constexpr Grid kXYGrid = {&host::IHostSpatialReference::get_HasXYResolutionInfo,
                          [](host::IHostSpatialReference* reference) {
                            double falseX, falseY, scale;
                            win::checkCall(reference->GetXYResolutionInfo(&falseX, &falseY, &scale));
                            return scale;
                          },
                          &host::IHostSRTolerance::get_XYToleranceValid, &host::IHostSRTolerance::get_XYTolerance,
                          kXYTexts};
constexpr Grid kZGrid = {&host::IHostSpatialReference::get_HasZResolutionInfo,
                         [](host::IHostSpatialReference* reference) {
                           double falseZ, scale;
                           win::checkCall(reference->GetZResolutionInfo(&falseZ, &scale));
                           return scale;
                         },
                         &host::IHostSRTolerance::get_ZToleranceValid, &host::IHostSRTolerance::get_ZTolerance,
                         kZTexts};
constexpr Grid kMGrid = {&host::IHostSpatialReference::get_HasMResolutionInfo,
                         [](host::IHostSpatialReference* reference) {
                           double falseM, scale;
                           win::checkCall(reference->GetMResolutionInfo(&falseM, &scale));
                           return scale;
                         },
                         &host::IHostSRTolerance::get_MToleranceValid, &host::IHostSRTolerance::get_MTolerance,
                         kMTexts};

// False with the failure set when the grid has no resolution or an
// incorrect one.
bool gridResolution(double& resolution, host::IHostSpatialReference* reference, const Grid& grid, bool& ok, int& code,
                    decore::str_t& text) {
  VARIANT_BOOL has = VARIANT_FALSE;
  utils::checkHResult((reference->*grid.hasResolution)(&has), kSource, __LINE__);
  if (!isSet(has)) {
    fail(ok, code, text, 8, grid.texts.noResolution);
    return false;
  }
  double scale = grid.scale(reference);
  // A NaN scale passes, as the host's grids allow it.
  if (scale <= 0) {
    fail(ok, code, text, 8, grid.texts.badResolution);
    return false;
  }
  // A scale of 1000 gives a resolution of 0.001. Zero was refused above, so this does not divide
  // by zero. On the failure paths resolution keeps the caller's value.
  resolution = 1 / scale;
  return true;
}

// Prefers the tolerance the host has stored and otherwise derives one from the scale. It fails
// when there is no valid tolerance and no resolution information to derive it from.
bool gridTolerance(double& tolerance, host::IHostSpatialReference* reference, host::IHostSRTolerance* tolerances,
                   const Grid& grid, bool& ok, int& code, decore::str_t& text) {
  LONG status = 0;
  win::checkCall((tolerances->*grid.toleranceValid)(&status));
  if (status != 0) {
    win::checkCall((tolerances->*grid.tolerance)(&tolerance));
    return true;
  }
  VARIANT_BOOL has = VARIANT_FALSE;
  win::checkCall((reference->*grid.hasResolution)(&has));
  if (!isSet(has)) {
    fail(ok, code, text, 8, grid.texts.noTolerance);
    return false;
  }
  // Twice the resolution: a scale of 1000 gives 0.002, where gridResolution gives 0.001.
  tolerance = 2 / grid.scale(reference);
  return true;
}

// Several host kinds fold into one: 3 and 13 give 50, and 4, 5, 6 and 11 give 51. An unlisted kind
// gives 0, which computeShapeType passes on without reporting an error.
std::uint32_t generalShapeType(LONG geometryType) {
  switch (geometryType) {
    case 1:
      return 52;  // point
    case 2:
      return 53;  // multipoint
    case 3:
    case 13:
      return 50;  // polyline
    case 4:
    case 5:
    case 6:
    case 11:
      return 51;  // polygon
    case 9:
      return 54;  // multipatch
    default:
      return 0;
  }
}

// Fills both flags and also returns whether either is set, which getDatasetExtent uses to decide
// on an update.
bool hasZOrM(std::uint32_t shapeType, bool& hasZ, bool& hasM) {
  decore::shp_t::decodeShapeType(shapeType, nullptr, &hasZ, &hasM);
  return hasZ || hasM;
}

}  // namespace

void checkFeatureClassSpatialReference(double& xy, double& z, double& m, host::IHostTable* table,
                                       std::uint32_t shapeType, bool& ok, int& code, decore::str_t& text) {
  win::ComPtr<host::IGeoDataset> geo = win::queryInterface<host::IGeoDataset>(table);
  if (!geo) return fail(ok, code, text, 7, u"This is not a feature class");
  bool hasZ, hasM;
  // The shape type decides which grids are required: a class without Z is not failed for lacking a
  // Z resolution, and z then keeps the caller's value.
  hasZOrM(shapeType, hasZ, hasM);
  win::ComPtr<host::IHostSpatialReference> reference;
  win::checkCall(geo->get_SpatialReference(reference.put()));
  // The call can succeed and still give no reference, so null is tested apart from the result
  // code.
  if (!reference) return fail(ok, code, text, 7, u"Feature class has no spatial reference");
  getResolutions(xy, z, m, reference.get(), hasZ, hasM, ok, code, text);
}

void getResolutions(double& xy, double& z, double& m, host::IHostSpatialReference* reference, bool wantZ, bool wantM,
                    bool& ok, int& code, decore::str_t& text) {
  win::require(reference);
  // XY is required in every case. The first failing grid ends the work, so code and text describe
  // that one: if Z fails, xy is already written and m is untouched.
  if (!gridResolution(xy, reference, kXYGrid, ok, code, text)) return;
  if (wantZ && !gridResolution(z, reference, kZGrid, ok, code, text)) return;
  if (wantM) gridResolution(m, reference, kMGrid, ok, code, text);
}

void getTolerances(double& xy, double& z, double& m, host::IHostSpatialReference* reference, bool wantZ, bool wantM,
                   bool& ok, int& code, decore::str_t& text) {
  // The tolerances sit on a second interface of the same object. The reference itself is still
  // passed along, because gridTolerance falls back on its scale.
  win::ComPtr<host::IHostSRTolerance> tolerances = win::queryInterface<host::IHostSRTolerance>(reference);
  if (!tolerances) return fail(ok, code, text, 7, u"Feature class has no spatial reference tolerance info");
  if (!gridTolerance(xy, reference, tolerances.get(), kXYGrid, ok, code, text)) return;
  if (wantZ && !gridTolerance(z, reference, tolerances.get(), kZGrid, ok, code, text)) return;
  if (wantM) gridTolerance(m, reference, tolerances.get(), kMGrid, ok, code, text);
}

void getSpatialReferenceDomain(host::IHostSpatialReference* reference, bool wantZ, bool wantM, decore::bbox_t& box,
                               bool& ok) {
  win::require(reference);
  // Undefined until the XY domain has been read, so a call that throws does not leave a box marked
  // as normal with partial coordinates. The Z and M bits likewise follow their own reads.
  box.state = decore::bbox_t::kUndefined;
  win::checkCall(reference->GetXYDomain(&box.xmin, &box.xmax, &box.ymin, &box.ymax));
  box.state = decore::bbox_t::kNormal;
  if (wantZ) {
    win::checkCall(reference->GetZDomain(&box.zmin, &box.zmax));
    box.state |= decore::bbox_t::kHasZ;
  }
  if (wantM) {
    win::checkCall(reference->GetMDomain(&box.mmin, &box.mmax));
    box.state |= decore::bbox_t::kHasM;
  }
  // A call that throws leaves ok as the caller had it.
  ok = true;
}

void getDatasetExtent(host::IHostTable* table, std::uint32_t shapeType, decore::bbox_t& box, bool& ok, int& code,
                      decore::str_t& text) {
  bool hasZ, hasM;
  // Only a class with Z or M has its extent recomputed first; otherwise the stored one is read
  // directly.
  if (hasZOrM(shapeType, hasZ, hasM)) {
    try {
      updateDatasetExtent(table);
    } catch (...) {
      // The stored extent is read as it is.
    }
  }
  win::ComPtr<host::IGeoDataset> geo = win::queryInterface<host::IGeoDataset>(table);
  if (!geo) return fail(ok, code, text, 7, u"This is not a feature class");
  win::ComPtr<host::IHostEnvelope> extent;
  win::checkCall(geo->get_Extent(extent.put()));
  // Without an extent object, box and ok stay as the caller passed them.
  if (!extent) return;
  LONG kind = 0;
  win::checkCall(extent->get_Kind(&kind));
  // Any other kind, 3 for instance, gives an undefined box and is not reported as a failure.
  if (kind != 1 && kind != 2 && kind != 4 && kind != 5 && kind != 6) {
    box.state = decore::bbox_t::kUndefined;
    return;
  }
  box.state = decore::bbox_t::kNormal;
  // The order is xmin, ymin, xmax, ymax here, while GetXYDomain takes both x values first.
  win::checkCall(extent->GetCoords(&box.xmin, &box.ymin, &box.xmax, &box.ymax));
  win::checkCall(extent->GetZBounds(&box.zmin, &box.zmax));
  win::checkCall(extent->GetMBounds(&box.mmin, &box.mmax));
  // The flags follow the bounds and not the shape type: a NaN minimum leaves the flag off, though
  // the bounds are stored either way.
  if (!std::isnan(box.zmin)) box.state |= decore::bbox_t::kHasZ;
  if (!std::isnan(box.mmin)) box.state |= decore::bbox_t::kHasM;
}

void updateDatasetExtent(host::IHostTable* table) {
  win::ComPtr<host::IHostLoadMode> mode = win::queryInterface<host::IHostLoadMode>(table);
  // The mode change is optional. If the host refuses mode 2, the pointer is dropped so that the
  // code below does not set mode 1 for a change that never took place.
  if (mode && win::failedQuietly(mode->SetMode(2))) mode = nullptr;
  if (win::ComPtr<host::IHostExtentUpdate> update = win::queryInterface<host::IHostExtentUpdate>(table)) {
    try {
      win::checkCall(update->UpdateExtent());
    } catch (...) {
      // Mode 1 is set before the error travels on. A failure to set it is ignored here, so the
      // caller sees the error of the update itself.
      if (mode) win::failedQuietly(mode->SetMode(1));
      throw;
    }
  }
  // Also reached when the table has no IHostExtentUpdate, since mode 2 was set before that was
  // known. Here a failure is checked, as there is no earlier error to hide.
  if (mode) win::checkCall(mode->SetMode(1));
}

// Gives 1 for a managed raster, 2 for one that is not, and 0 together with the failure in ok, code
// and text.
int getRasterFieldStorage(host::IHostField* field, bool& ok, int& code, decore::str_t& text) {
  win::ComPtr<host::IField2> field2 = win::queryInterface<host::IField2>(field);
  if (!field2) {
    fail(ok, code, text, 7, u"Cannot get raster field info (IField2 interface)");
    return 0;
  }
  win::ComPtr<host::IHostRasterDef> definition;
  // A failed call and a missing definition are treated alike: both become code 2002.
  if (win::failedQuietly(field2->get_RasterDef(definition.put())) || !definition) {
    fail(ok, code, text, 2002, u"Cannot get raster field info (get_RasterDef)");
    return 0;
  }
  VARIANT_BOOL managed = VARIANT_FALSE;
  if (win::failedQuietly(definition->get_IsManaged(&managed))) {
    fail(ok, code, text, 2002, u"Cannot get raster field info (get_IsManaged)");
    return 0;
  }
  return managed ? 1 : 2;
}

// Goes from the class to the name of its shape field, then to the index, the field and its
// geometry definition. shapeFieldName is an output and is filled before the later steps can fail.
win::ComPtr<host::IHostGeometryDef> getShapeFieldGeometryDef(host::IHostFeatureClass* featureClass,
                                                             decore::str_t& shapeFieldName) {
  win::require(featureClass);
  shapeFieldName =
      utils::bstrtToString(win::getText([&](BSTR* name) { return featureClass->get_ShapeFieldName(name); }));
  LONG index = -1;
  win::checkCall(featureClass->FindField(shapeFieldName.bstr(), &index));
  win::ComPtr<host::IHostFields> fields;
  win::checkCall(featureClass->get_Fields(fields.put()));
  if (!fields) decore::src_location_t(kSource, __LINE__).raise(u"Can't get fields list");
  win::ComPtr<host::IHostField> field;
  win::checkCall(fields->get_Field(index, field.put()));
  win::ComPtr<host::IHostGeometryDef> definition;
  win::checkCall(win::require(field)->get_GeometryDef(definition.put()));
  // Not tested for null here; computeShapeType passes it through require before using it.
  return definition;
}

// The kind comes from the class, the Z and M flags from the field's definition. Geometry type 4
// with Z alone calls makeShapeType with 51, true, false, false, false.
std::uint32_t computeShapeType(host::IHostFeatureClass* featureClass, host::IHostGeometryDef* definition) {
  VARIANT_BOOL hasZ = VARIANT_FALSE, hasM = VARIANT_FALSE;
  win::checkCall(win::require(definition)->get_HasZ(&hasZ));
  win::checkCall(definition->get_HasM(&hasM));
  LONG geometryType = 0;
  win::checkCall(win::require(featureClass)->get_ShapeType(&geometryType));
  // Only the host's own true (all bits set) counts.
  return decore::shp_t::makeShapeType(generalShapeType(geometryType), hasZ == VARIANT_TRUE, hasM == VARIANT_TRUE, false,
                                      false);
}

std::uint32_t getShapeType(host::IHostFeatureClass* featureClass) {
  decore::str_t name;
  // The temporary pointer holds its reference until the whole expression ends, so the raw pointer
  // stays valid throughout computeShapeType.
  return computeShapeType(featureClass, getShapeFieldGeometryDef(featureClass, name).get());
}

bool isFieldTypeSupported(host::IHostField* field, std::uint32_t version, bool geometryExcluded) {
  // A null field is unsupported and not an error, which getSupportedFieldNames relies on.
  if (!field) return false;
  LONG type = -1;
  win::checkCall(field->get_Type(&type));
  switch (type) {
    case host::kFieldSmallInteger:
    case host::kFieldInteger:
    case host::kFieldSingle:
    case host::kFieldDouble:
    case host::kFieldString:
    case host::kFieldDate:
      return true;
    case host::kFieldOID:
    case host::kFieldBlob:
    case host::kFieldRaster:
    case host::kFieldGUID:
    case host::kFieldGlobalID:
      // At version 2303 these five types are left out, from 2304 on they are kept.
      return version >= kFormatVersion2304;
    case host::kFieldGeometry:
      // Depends on the caller's choice alone, whatever the version.
      return !geometryExcluded;
    default:
      return false;
  }
}

// The names keep the host's field order, but a skipped field shifts those after it, so a position
// in the result is not a field index. A null list gives an empty result.
std::vector<decore::str_t> getSupportedFieldNames(host::IHostFields* fields, std::uint32_t version,
                                                  bool geometryExcluded) {
  std::vector<decore::str_t> names;
  if (!fields) return names;
  LONG count = 0;
  win::checkCall(fields->get_FieldCount(&count));
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<host::IHostField> field;
    win::checkCall(fields->get_Field(i, field.put()));
    // A null field is skipped here too, so get_Name runs on an existing field.
    if (!isFieldTypeSupported(field.get(), version, geometryExcluded)) continue;
    names.push_back(utils::bstrtToString(win::getText([&](BSTR* name) { return field->get_Name(name); })));
  }
  return names;
}

}  // namespace gpzef
