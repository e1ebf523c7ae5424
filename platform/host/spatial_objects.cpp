// Spatial references with their tolerances and text form, and envelopes.
#include <algorithm>
#include <cstring>

#include "platform/host/host_objects.h"

namespace host {

namespace {
LONG toleranceStatus(const std::optional<double>& tolerance) { return tolerance ? 1 : 0; }
double toleranceValue(const std::optional<double>& tolerance) { return tolerance.value_or(0); }
}  // namespace

bool SpatialReferenceObject::offers(REFIID iid) const {
  return !IsEqualGUID(iid, IHostUnknownCoordinateSystem::iid) || info_.text.empty();
}

HRESULT SpatialReferenceObject::get_HasXYResolutionInfo(VARIANT_BOOL* has) {
  return getValue("IHostSpatialReference.get_HasXYResolutionInfo", has, variantBool(info_.hasXY));
}

HRESULT SpatialReferenceObject::get_HasZResolutionInfo(VARIANT_BOOL* has) {
  return getValue("IHostSpatialReference.get_HasZResolutionInfo", has, variantBool(info_.hasZ));
}

HRESULT SpatialReferenceObject::get_HasMResolutionInfo(VARIANT_BOOL* has) {
  return getValue("IHostSpatialReference.get_HasMResolutionInfo", has, variantBool(info_.hasM));
}

HRESULT SpatialReferenceObject::GetXYResolutionInfo(double* falseX, double* falseY, double* scale) {
  if (!falseX || !falseY || !scale) return E_POINTER;
  return call("IHostSpatialReference.GetXYResolutionInfo", [&] {
    *falseX = info_.falseX;
    *falseY = info_.falseY;
    *scale = info_.xyScale;
    return S_OK;
  });
}

HRESULT SpatialReferenceObject::GetZResolutionInfo(double* falseZ, double* scale) {
  if (!falseZ || !scale) return E_POINTER;
  return call("IHostSpatialReference.GetZResolutionInfo", [&] {
    *falseZ = info_.falseZ;
    *scale = info_.zScale;
    return S_OK;
  });
}

HRESULT SpatialReferenceObject::GetMResolutionInfo(double* falseM, double* scale) {
  if (!falseM || !scale) return E_POINTER;
  return call("IHostSpatialReference.GetMResolutionInfo", [&] {
    *falseM = info_.falseM;
    *scale = info_.mScale;
    return S_OK;
  });
}

HRESULT SpatialReferenceObject::GetXYDomain(double* xmin, double* xmax, double* ymin, double* ymax) {
  if (!xmin || !xmax || !ymin || !ymax) return E_POINTER;
  return call("IHostSpatialReference.GetXYDomain", [&] {
    *xmin = info_.xmin;
    *xmax = info_.xmax;
    *ymin = info_.ymin;
    *ymax = info_.ymax;
    return S_OK;
  });
}

HRESULT SpatialReferenceObject::GetZDomain(double* zmin, double* zmax) {
  if (!zmin || !zmax) return E_POINTER;
  return call("IHostSpatialReference.GetZDomain", [&] {
    *zmin = info_.zmin;
    *zmax = info_.zmax;
    return S_OK;
  });
}

HRESULT SpatialReferenceObject::GetMDomain(double* mmin, double* mmax) {
  if (!mmin || !mmax) return E_POINTER;
  return call("IHostSpatialReference.GetMDomain", [&] {
    *mmin = info_.mmin;
    *mmax = info_.mmax;
    return S_OK;
  });
}

HRESULT SpatialReferenceObject::get_XYToleranceValid(LONG* status) {
  return getValue("IHostSRTolerance.get_XYToleranceValid", status, toleranceStatus(info_.xyTolerance));
}

HRESULT SpatialReferenceObject::get_ZToleranceValid(LONG* status) {
  return getValue("IHostSRTolerance.get_ZToleranceValid", status, toleranceStatus(info_.zTolerance));
}

HRESULT SpatialReferenceObject::get_MToleranceValid(LONG* status) {
  return getValue("IHostSRTolerance.get_MToleranceValid", status, toleranceStatus(info_.mTolerance));
}

HRESULT SpatialReferenceObject::get_XYTolerance(double* tolerance) {
  return getValue("IHostSRTolerance.get_XYTolerance", tolerance, toleranceValue(info_.xyTolerance));
}

HRESULT SpatialReferenceObject::get_ZTolerance(double* tolerance) {
  return getValue("IHostSRTolerance.get_ZTolerance", tolerance, toleranceValue(info_.zTolerance));
}

HRESULT SpatialReferenceObject::get_MTolerance(double* tolerance) {
  return getValue("IHostSRTolerance.get_MTolerance", tolerance, toleranceValue(info_.mTolerance));
}

HRESULT SpatialReferenceObject::get_ExportSize(LONG* bytes) {
  return getValue("IVornSpatialReference.get_ExportSize", bytes,
                  static_cast<LONG>((info_.text.size() + 1) * sizeof(WCHAR)));
}

HRESULT SpatialReferenceObject::ExportText(LONG bytes, WCHAR* buffer) {
  return callWith(
      "IVornSpatialReference.ExportText", [&] { return argumentText(bytes); },
      [&] {
        if (!buffer) return E_POINTER;
        if (bytes < 0) return E_INVALIDARG;
        // What is not text is the terminator and the zero fill.
        std::size_t copied = std::min<std::size_t>(bytes, info_.text.size() * sizeof(WCHAR));
        std::memcpy(buffer, info_.text.data(), copied);
        std::memset(reinterpret_cast<BYTE*>(buffer) + copied, 0, static_cast<std::size_t>(bytes) - copied);
        return S_OK;
      });
}

HRESULT EnvelopeObject::get_Kind(LONG* kind) { return getValue("IHostEnvelope.get_Kind", kind, kEnvelopeKind); }

HRESULT EnvelopeObject::GetCoords(double* xmin, double* ymin, double* xmax, double* ymax) {
  if (!xmin || !ymin || !xmax || !ymax) return E_POINTER;
  return call("IHostEnvelope.GetCoords", [&] {
    *xmin = extent_.xmin;
    *ymin = extent_.ymin;
    *xmax = extent_.xmax;
    *ymax = extent_.ymax;
    return S_OK;
  });
}

HRESULT EnvelopeObject::GetZBounds(double* zmin, double* zmax) {
  if (!zmin || !zmax) return E_POINTER;
  return call("IHostEnvelope.GetZBounds", [&] {
    *zmin = extent_.zmin;
    *zmax = extent_.zmax;
    return S_OK;
  });
}

HRESULT EnvelopeObject::GetMBounds(double* mmin, double* mmax) {
  if (!mmin || !mmax) return E_POINTER;
  return call("IHostEnvelope.GetMBounds", [&] {
    *mmin = extent_.mmin;
    *mmax = extent_.mmax;
    return S_OK;
  });
}

}  // namespace host
