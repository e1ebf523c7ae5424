// Facts about host tables read from the host's objects: spatial-reference
// resolutions, tolerances and domain, the dataset extent, the raster field's
// storage, the shape field and shape type, and which fields a format
// version can store.
//
// The checks share one failure convention, three out parameters: ok, code
// and text. A check that fails sets ok false and fills code and text; one
// that succeeds leaves all three as they were, so callers set ok true
// first. Codes: 7 a missing host capability, 8 missing or invalid
// resolution or tolerance information, 2002 a failing property read of the
// raster check. Host calls that fail unexpectedly raise _com_error (and
// decore::Exception for the precision flags of getResolutions); the calling
// query folds them into its result.
#pragma once

#include <cstdint>
#include <vector>

#include "core/bbox.h"
#include "core/str.h"
#include "platform/host/data_interfaces.h"
#include "platform/win/com_ptr.h"

namespace gpzef {

// The resolutions of a feature class's spatial reference; has Z and has M
// come from the shape-type code. Code 7 for a table that is not a
// geographic dataset or has no spatial reference.
void checkFeatureClassSpatialReference(double& xy, double& z, double& m, host::IHostTable* table,
                                       std::uint32_t shapeType, bool& ok, int& code, decore::str_t& text);

// 1 / scale of each grid; a scale not above 0 fails with code 8, a NaN one
// passes. Z and M only when wanted; outputs of steps that do not run keep
// their values.
void getResolutions(double& xy, double& z, double& m, host::IHostSpatialReference* reference, bool wantZ, bool wantM,
                    bool& ok, int& code, decore::str_t& text);

// The host's tolerance where it holds a valid one, else 2 / scale: twice
// the resolution.
void getTolerances(double& xy, double& z, double& m, host::IHostSpatialReference* reference, bool wantZ, bool wantM,
                   bool& ok, int& code, decore::str_t& text);

// The XY domain, and the Z and M domains when wanted (with their flags);
// ok true. A failing host call leaves the state undefined (0xFFFFFFFF).
void getSpatialReferenceDomain(host::IHostSpatialReference* reference, bool wantZ, bool wantM, decore::bbox_t& box,
                               bool& ok);

// The dataset's stored extent. For a shape type with Z or M it first
// updates the host's extent (updateDatasetExtent) and ignores a failure of
// that. No extent leaves the box as it was; an extent of an abnormal kind
// makes it undefined. ok is not touched but by the code 7 failure.
void getDatasetExtent(host::IHostTable* table, std::uint32_t shapeType, decore::bbox_t& box, bool& ok, int& code,
                      decore::str_t& text);

// Has the host recompute the stored extent of a feature class: load mode 2,
// update, mode 1 again, also when the update fails, whose failure passes
// on. A table that cannot switch modes is updated without.
void updateDatasetExtent(host::IHostTable* table);

// 1 a managed raster, 2 an unmanaged one; 0 with a failure.
int getRasterFieldStorage(host::IHostField* field, bool& ok, int& code, decore::str_t& text);

// The shape field's geometry definition (null when the host has none), its
// name stored into shapeFieldName.
win::ComPtr<host::IHostGeometryDef> getShapeFieldGeometryDef(host::IHostFeatureClass* featureClass,
                                                             decore::str_t& shapeFieldName);

// The shape-type code of the feature class's geometry type with the
// definition's Z and M; 0 for a geometry type without one.
std::uint32_t computeShapeType(host::IHostFeatureClass* featureClass, host::IHostGeometryDef* definition);
std::uint32_t getShapeType(host::IHostFeatureClass* featureClass);

// Host types 0 to 5 always; OID, Blob, Raster, GUID and GlobalID from
// version 2304; Geometry only when geometryExcluded is false. A null field
// is not.
bool isFieldTypeSupported(host::IHostField* field, std::uint32_t version, bool geometryExcluded);
// The names of the supported fields, in order; none for a null list.
std::vector<decore::str_t> getSupportedFieldNames(host::IHostFields* fields, std::uint32_t version,
                                                  bool geometryExcluded);

}  // namespace gpzef
