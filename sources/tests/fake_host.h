// Host objects of the tests' own, for what a korvane cannot be made to
// answer: a spatial reference reporting a text size of the test's choice,
// an extent of any kind, a geometry definition whose true is not the
// host's, and a workspace with one geographic table holding them. What no
// test asks for answers E_NOTIMPL.
#pragma once

#include <cmath>
#include <string>

#include "platform/host/com_object.h"
#include "platform/host/data_interfaces.h"

namespace host_fake {

class SpatialReference final
    : public host::ComObject<SpatialReference, host::IHostSpatialReference, host::IVornSpatialReference> {
 public:
  explicit SpatialReference(LONG exportSize) : exportSize_(exportSize) {}
  int exports = 0;

  HRESULT get_ExportSize(LONG* bytes) override {
    *bytes = exportSize_;
    return S_OK;
  }
  HRESULT ExportText(LONG bytes, WCHAR* buffer) override {
    ++exports;
    return E_NOTIMPL;
  }
  HRESULT get_HasXYResolutionInfo(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_HasZResolutionInfo(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_HasMResolutionInfo(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetXYResolutionInfo(double*, double*, double*) override { return E_NOTIMPL; }
  HRESULT GetZResolutionInfo(double*, double*) override { return E_NOTIMPL; }
  HRESULT GetMResolutionInfo(double*, double*) override { return E_NOTIMPL; }
  HRESULT GetXYDomain(double*, double*, double*, double*) override { return E_NOTIMPL; }
  HRESULT GetZDomain(double*, double*) override { return E_NOTIMPL; }
  HRESULT GetMDomain(double*, double*) override { return E_NOTIMPL; }

 private:
  LONG exportSize_;
};

struct EnvelopeValues {
  LONG kind = host::kEnvelopeKind;
  double xmin = 1, ymin = 2, xmax = 3, ymax = 4;
  double zmin = NAN, zmax = NAN, mmin = NAN, mmax = NAN;
};

class Envelope final : public host::ComObject<Envelope, host::IHostEnvelope> {
 public:
  explicit Envelope(EnvelopeValues values) : v_(values) {}
  HRESULT get_Kind(LONG* kind) override {
    *kind = v_.kind;
    return S_OK;
  }
  HRESULT GetCoords(double* xmin, double* ymin, double* xmax, double* ymax) override {
    *xmin = v_.xmin, *ymin = v_.ymin, *xmax = v_.xmax, *ymax = v_.ymax;
    return S_OK;
  }
  HRESULT GetZBounds(double* zmin, double* zmax) override {
    *zmin = v_.zmin, *zmax = v_.zmax;
    return S_OK;
  }
  HRESULT GetMBounds(double* mmin, double* mmax) override {
    *mmin = v_.mmin, *mmax = v_.mmax;
    return S_OK;
  }

 private:
  EnvelopeValues v_;
};

// Answers HasZ and HasM with the words given.
class GeometryDef final : public host::ComObject<GeometryDef, host::IHostGeometryDef> {
 public:
  GeometryDef(VARIANT_BOOL hasZ, VARIANT_BOOL hasM) : hasZ_(hasZ), hasM_(hasM) {}
  HRESULT get_HasZ(VARIANT_BOOL* hasZ) override {
    *hasZ = hasZ_;
    return S_OK;
  }
  HRESULT get_HasM(VARIANT_BOOL* hasM) override {
    *hasM = hasM_;
    return S_OK;
  }
  HRESULT get_GeometryType(LONG*) override { return E_NOTIMPL; }
  HRESULT get_GridCount(LONG*) override { return E_NOTIMPL; }
  HRESULT get_GridSize(LONG, double*) override { return E_NOTIMPL; }
  HRESULT get_SpatialReference(host::IHostSpatialReference**) override { return E_NOTIMPL; }

 private:
  VARIANT_BOOL hasZ_, hasM_;
};

// A geographic table with a spatial reference and an extent, either of
// which may be null.
class GeoTable final : public host::ComObject<GeoTable, host::IHostTable, host::IGeoDataset> {
 public:
  GeoTable(win::ComPtr<host::IHostSpatialReference> reference, win::ComPtr<host::IHostEnvelope> extent)
      : reference_(std::move(reference)), extent_(std::move(extent)) {}

  HRESULT get_SpatialReference(host::IHostSpatialReference** reference) override {
    return host::handOut(reference_, reference);
  }
  HRESULT get_Extent(host::IHostEnvelope** extent) override { return host::handOut(extent_, extent); }
  HRESULT FindField(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_Fields(host::IHostFields**) override { return E_NOTIMPL; }
  HRESULT get_Indexes(host::IHostIndexes**) override { return E_NOTIMPL; }
  HRESULT AddIndex(host::IHostIndex*) override { return E_NOTIMPL; }
  HRESULT get_HasOID(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_OIDFieldName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_RowCount(host::IHostQueryFilter*, LONG*) override { return E_NOTIMPL; }
  HRESULT Search(host::IHostQueryFilter*, VARIANT_BOOL, host::IHostCursor**) override { return E_NOTIMPL; }
  HRESULT Select(host::IHostQueryFilter*, LONG, LONG, host::IWorkspace*, host::IHostSelectionSet**) override {
    return E_NOTIMPL;
  }

 private:
  win::ComPtr<host::IHostSpatialReference> reference_;
  win::ComPtr<host::IHostEnvelope> extent_;
};

// Opens its one table under any name.
class Workspace final : public host::ComObject<Workspace, host::IWorkspace, host::IHostTableOpener> {
 public:
  explicit Workspace(win::ComPtr<host::IHostTable> table) : table_(std::move(table)) {}

  HRESULT OpenTable(BSTR, host::IHostTable** table) override { return host::handOut(table_, table); }
  HRESULT OpenFeatureClass(BSTR, host::IHostFeatureClass**) override { return E_NOTIMPL; }
  HRESULT get_Datasets(LONG, host::IHostDatasetEnum**) override { return E_NOTIMPL; }
  HRESULT get_PathName(BSTR*) override { return E_NOTIMPL; }

 private:
  win::ComPtr<host::IHostTable> table_;
};

}  // namespace host_fake
