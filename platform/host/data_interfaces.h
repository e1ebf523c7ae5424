// The host's data interfaces: fields and their geometry and raster
// definitions, spatial references with their tolerances and text form,
// extents, and the reading side (query filters, cursors, rows, selections)
// with the objects that row values hold (shapes, memory blobs, rasters).
// Conventions as in catalog_interfaces.h.
//
// Row values, by field type: SmallInteger VT_I2; Integer and OID VT_I4;
// Single VT_R4; Double VT_R8; String VT_BSTR; Date VT_DATE; GUID and
// GlobalID VT_BSTR in the braced form; Geometry, Blob and Raster VT_UNKNOWN
// (IHostShapeExport, IHostMemoryBlob, IHostRasterValue); a null value is
// VT_NULL.
#pragma once

#include "platform/host/catalog_interfaces.h"

namespace host {

struct IHostGeometryDef;
struct IHostRasterDef;
struct IHostSpatialReference;
struct IHostEnvelope;
struct IHostRow;

struct IHostField : IUnknown {
  static constexpr IID iid = {0x5CD9EA7E, 0x3943, 0x4F15, {0xA9, 0xEB, 0x26, 0x7A, 0xFA, 0xBE, 0xF7, 0x2E}};
  static constexpr const char* name = "IHostField";
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Type(LONG* type) = 0;  // HostFieldType
  virtual HRESULT get_IsNullable(VARIANT_BOOL* nullable) = 0;
  // Characters of a String field; 0 for other types.
  virtual HRESULT get_Length(LONG* length) = 0;
  virtual HRESULT get_Precision(LONG* precision) = 0;
  virtual HRESULT get_Scale(LONG* scale) = 0;
  // Null but for a Geometry field.
  virtual HRESULT get_GeometryDef(IHostGeometryDef** definition) = 0;

 protected:
  ~IHostField() = default;
};

struct IField2 : IHostField {
  using parent = IHostField;
  static constexpr IID iid = {0x9905A7D7, 0xE2FD, 0x4088, {0xAB, 0x84, 0x00, 0xC3, 0xA6, 0x46, 0xD3, 0x92}};
  static constexpr const char* name = "IField2";
  // Null but for a Raster field.
  virtual HRESULT get_RasterDef(IHostRasterDef** definition) = 0;

 protected:
  ~IField2() = default;
};

struct IHostRasterDef : IUnknown {
  static constexpr IID iid = {0x525FE791, 0x79DB, 0x4B61, {0xB3, 0xB5, 0x2F, 0xEC, 0xAA, 0x7E, 0x9F, 0x50}};
  static constexpr const char* name = "IHostRasterDef";
  virtual HRESULT get_IsManaged(VARIANT_BOOL* managed) = 0;
  virtual HRESULT get_Description(BSTR* description) = 0;
  virtual HRESULT get_SpatialReference(IHostSpatialReference** reference) = 0;

 protected:
  ~IHostRasterDef() = default;
};

struct IHostGeometryDef : IUnknown {
  static constexpr IID iid = {0x82081D32, 0xCE52, 0x4C02, {0x95, 0x63, 0xBB, 0xA2, 0x6A, 0xF2, 0xB7, 0x5F}};
  static constexpr const char* name = "IHostGeometryDef";
  virtual HRESULT get_GeometryType(LONG* geometryType) = 0;
  virtual HRESULT get_HasZ(VARIANT_BOOL* hasZ) = 0;
  virtual HRESULT get_HasM(VARIANT_BOOL* hasM) = 0;
  // The spatial index grid: its levels and the cell size of each.
  virtual HRESULT get_GridCount(LONG* count) = 0;
  // E_INVALIDARG for a level out of range.
  virtual HRESULT get_GridSize(LONG level, double* size) = 0;
  virtual HRESULT get_SpatialReference(IHostSpatialReference** reference) = 0;

 protected:
  ~IHostGeometryDef() = default;
};

// Coordinates are stored on a grid: x = false X + n / XY scale, and so on;
// the resolution is 1 / scale. The domain is the range the grid covers.
struct IHostSpatialReference : IUnknown {
  static constexpr IID iid = {0xFA21731D, 0x0C11, 0x4E80, {0xA6, 0xCC, 0x29, 0x67, 0x8E, 0xC7, 0xA5, 0xE1}};
  static constexpr const char* name = "IHostSpatialReference";
  virtual HRESULT get_HasXYResolutionInfo(VARIANT_BOOL* has) = 0;
  virtual HRESULT get_HasZResolutionInfo(VARIANT_BOOL* has) = 0;
  virtual HRESULT get_HasMResolutionInfo(VARIANT_BOOL* has) = 0;
  virtual HRESULT GetXYResolutionInfo(double* falseX, double* falseY, double* scale) = 0;
  virtual HRESULT GetZResolutionInfo(double* falseZ, double* scale) = 0;
  virtual HRESULT GetMResolutionInfo(double* falseM, double* scale) = 0;
  virtual HRESULT GetXYDomain(double* xmin, double* xmax, double* ymin, double* ymax) = 0;
  virtual HRESULT GetZDomain(double* zmin, double* zmax) = 0;
  virtual HRESULT GetMDomain(double* mmin, double* mmax) = 0;

 protected:
  ~IHostSpatialReference() = default;
};

// Offered by every spatial reference; a status of 0 means that no tolerance
// was given (the value then is 0).
struct IHostSRTolerance : IUnknown {
  static constexpr IID iid = {0xBFE16A3A, 0xD6CD, 0x42A7, {0x87, 0x2A, 0x37, 0x41, 0xE5, 0x50, 0x7C, 0xDC}};
  static constexpr const char* name = "IHostSRTolerance";
  virtual HRESULT get_XYToleranceValid(LONG* status) = 0;
  virtual HRESULT get_ZToleranceValid(LONG* status) = 0;
  virtual HRESULT get_MToleranceValid(LONG* status) = 0;
  virtual HRESULT get_XYTolerance(double* tolerance) = 0;
  virtual HRESULT get_ZTolerance(double* tolerance) = 0;
  virtual HRESULT get_MTolerance(double* tolerance) = 0;

 protected:
  ~IHostSRTolerance() = default;
};

// The text form of a spatial reference, as UTF-16 with its terminator.
struct IVornSpatialReference : IUnknown {
  static constexpr IID iid = {0xE78F2CD0, 0xC9B2, 0x11D1, {0xBC, 0x93, 0x00, 0x00, 0xF8, 0x75, 0xBC, 0xCE}};
  static constexpr const char* name = "IVornSpatialReference";
  // Bytes of the text and its terminator.
  virtual HRESULT get_ExportSize(LONG* bytes) = 0;
  // Writes at most bytes bytes of the text and its terminator, zero-filling
  // what is left of them.
  virtual HRESULT ExportText(LONG bytes, WCHAR* buffer) = 0;

 protected:
  ~IVornSpatialReference() = default;
};

// Offered instead of a text form by a spatial reference whose coordinate
// system is unknown (its text is empty).
struct IHostUnknownCoordinateSystem : IUnknown {
  static constexpr IID iid = {0xB6EA1E3B, 0x15E5, 0x11D2, {0xAA, 0xCD, 0x00, 0xC0, 0x4F, 0xA3, 0x3C, 0x20}};
  static constexpr const char* name = "IHostUnknownCoordinateSystem";

 protected:
  ~IHostUnknownCoordinateSystem() = default;
};

// Offered by feature classes.
struct IGeoDataset : IUnknown {
  static constexpr IID iid = {0x34C20004, 0x4D3C, 0x11D0, {0x92, 0xD8, 0x00, 0x80, 0x5F, 0x7C, 0x28, 0xB0}};
  static constexpr const char* name = "IGeoDataset";
  virtual HRESULT get_SpatialReference(IHostSpatialReference** reference) = 0;
  // The stored extent of the shapes; null while it has none.
  virtual HRESULT get_Extent(IHostEnvelope** extent) = 0;

 protected:
  ~IGeoDataset() = default;
};

// Envelope kinds.
constexpr LONG kEnvelopeKind = 5;

struct IHostEnvelope : IUnknown {
  static constexpr IID iid = {0xB0B846E3, 0x13E3, 0x492E, {0xA6, 0x9D, 0xBC, 0x9C, 0x30, 0x1B, 0x33, 0xBA}};
  static constexpr const char* name = "IHostEnvelope";
  virtual HRESULT get_Kind(LONG* kind) = 0;
  virtual HRESULT GetCoords(double* xmin, double* ymin, double* xmax, double* ymax) = 0;
  // NaN when the shapes have no Z (or no M).
  virtual HRESULT GetZBounds(double* zmin, double* zmax) = 0;
  virtual HRESULT GetMBounds(double* mmin, double* mmax) = 0;

 protected:
  ~IHostEnvelope() = default;
};

// Load modes of a class: 1 normal, 2 loading (the extent is kept by
// UpdateExtent only).
struct IHostLoadMode : IUnknown {
  static constexpr IID iid = {0xF9F5EB37, 0x8C06, 0x4262, {0x8B, 0x5F, 0x4B, 0x7E, 0xD4, 0x3E, 0x96, 0x28}};
  static constexpr const char* name = "IHostLoadMode";
  virtual HRESULT SetMode(LONG mode) = 0;

 protected:
  ~IHostLoadMode() = default;
};

// Recomputes and stores a feature class's extent from its shapes.
struct IHostExtentUpdate : IUnknown {
  static constexpr IID iid = {0x208554BA, 0xF55F, 0x43D2, {0xA5, 0xC6, 0x56, 0x5F, 0xA9, 0xC6, 0x31, 0x75}};
  static constexpr const char* name = "IHostExtentUpdate";
  virtual HRESULT UpdateExtent() = 0;

 protected:
  ~IHostExtentUpdate() = default;
};

// Made by CLSID_HostQueryFilter. The field list is field names joined by
// ","; "*" or the empty text asks for every field. Names the table lacks
// are left out of the cursor, which always has the object ID first.
struct IHostQueryFilter : IUnknown {
  static constexpr IID iid = {0xFDFEBD93, 0xED75, 0x11D0, {0x9A, 0x95, 0x08, 0x00, 0x09, 0xEC, 0x73, 0x4B}};
  static constexpr const char* name = "IHostQueryFilter";
  virtual HRESULT put_SubFields(BSTR fields) = 0;
  virtual HRESULT get_SubFields(BSTR* fields) = 0;

 protected:
  ~IHostQueryFilter() = default;
};
inline constexpr CLSID CLSID_HostQueryFilter = {0xFDFEBD95, 0xED75, 0x11D0, {0x9A, 0x95, 0x08, 0x00, 0x09, 0xEC, 0x73, 0x4B}};

struct IHostCursor : IUnknown {
  static constexpr IID iid = {0x20E3A1BC, 0x32D8, 0x4D9A, {0xB5, 0xE8, 0xD7, 0xF8, 0xAD, 0xD7, 0xE8, 0xE3}};
  static constexpr const char* name = "IHostCursor";
  virtual HRESULT get_Fields(IHostFields** fields) = 0;
  virtual HRESULT FindField(BSTR name, LONG* index) = 0;
  // S_OK with null after the last row.
  virtual HRESULT NextRow(IHostRow** row) = 0;

 protected:
  ~IHostCursor() = default;
};

struct IHostRow : IUnknown {
  static constexpr IID iid = {0xC0F1A56A, 0xE1CD, 0x45F3, {0x8B, 0x49, 0xCB, 0xA1, 0xC4, 0x9E, 0x71, 0xC7}};
  static constexpr const char* name = "IHostRow";
  virtual HRESULT get_OID(LONG* oid) = 0;
  virtual HRESULT get_Fields(IHostFields** fields) = 0;
  // The value of the cursor's field at index (see the table above);
  // E_INVALIDARG out of range.
  virtual HRESULT get_Value(LONG index, VARIANT* value) = 0;

 protected:
  ~IHostRow() = default;
};

struct IHostSelectionSet : IUnknown {
  static constexpr IID iid = {0xF32504D1, 0xF277, 0x456D, {0xA0, 0x9E, 0xE9, 0xEC, 0x97, 0xC5, 0xAF, 0x8E}};
  static constexpr const char* name = "IHostSelectionSet";
  // Object IDs the table lacks are kept but deliver no row.
  virtual HRESULT AddList(LONG count, LONG* oids) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  // The selected rows in object-ID order.
  virtual HRESULT Search(IHostQueryFilter* filter, VARIANT_BOOL recycling, IHostCursor** cursor) = 0;

 protected:
  ~IHostSelectionSet() = default;
};

// Export options: bit 0x400 asks for the shape record with its header words
// (the stored form); every form the host writes is that one, so the option
// bits change nothing but can be refused through the call script.
struct IHostShapeExport : IUnknown {
  static constexpr IID iid = {0x8E6A3705, 0x746E, 0x46D8, {0xA5, 0xF6, 0xE6, 0xB9, 0x4B, 0xDC, 0x7D, 0xBF}};
  static constexpr const char* name = "IHostShapeExport";
  // Bytes of the shape record; 0 for an empty shape.
  virtual HRESULT get_ExportSize(LONG* bytes) = 0;
  // The record's type word.
  virtual HRESULT get_ShapeType(LONG* type) = 0;
  // bytes: in the buffer's size, out the bytes written; E_INVALIDARG when
  // the record does not fit.
  virtual HRESULT ExportShape(LONG options, LONG* bytes, BYTE* buffer) = 0;

 protected:
  ~IHostShapeExport() = default;
};

struct IHostMemoryBlob : IUnknown {
  static constexpr IID iid = {0x1D70C5F5, 0xA386, 0x47D6, {0x8A, 0x39, 0xB8, 0x6E, 0x38, 0x6A, 0x10, 0xB9}};
  static constexpr const char* name = "IHostMemoryBlob";
  virtual HRESULT get_Size(ULONG* bytes) = 0;
  // VT_ARRAY | VT_UI1 holding a copy of the bytes.
  virtual HRESULT ExportToVariant(VARIANT* bytes) = 0;

 protected:
  ~IHostMemoryBlob() = default;
};

// The raster a Raster value stands for; its name offers
// IRasterDatasetNameEx.
struct IHostRasterValue : IUnknown {
  static constexpr IID iid = {0xCDFA4B75, 0x4777, 0x41CA, {0x9A, 0x34, 0x4E, 0xAE, 0xAB, 0x59, 0x75, 0x77}};
  static constexpr const char* name = "IHostRasterValue";
  virtual HRESULT get_RasterDatasetName(IUnknown** datasetName) = 0;

 protected:
  ~IHostRasterValue() = default;
};

struct IRasterDatasetNameEx : IUnknown {
  static constexpr IID iid = {0x0E3CD5E5, 0x1A84, 0x4C91, {0x9F, 0x64, 0x1B, 0xEB, 0x6A, 0xD2, 0xC8, 0x58}};
  static constexpr const char* name = "IRasterDatasetNameEx";
  virtual HRESULT get_ID(LONG* id) = 0;
  virtual HRESULT get_NameString(BSTR* name) = 0;

 protected:
  ~IRasterDatasetNameEx() = default;
};

}  // namespace host
