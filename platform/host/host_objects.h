// The host objects of a file korvane. Each serves its interfaces over the
// korvane's storage (korvane.h); the workspace is the way in
// (host::openWorkspace, or the workspace factory's OpenFromFile).
//
//   workspace.cpp        workspace, dataset enumeration, feature dataset
//   class_object.cpp     tables and feature classes
//   storage_takeover.cpp IFileKVNClassImpl of tables and feature classes
//   field_objects.cpp    field lists, fields, geometry and raster definitions
//   spatial_objects.cpp  spatial references and envelopes
//   cursor_objects.cpp   query filters, cursors, rows, selection sets
//   value_objects.cpp    shapes, memory blobs and rasters held by row values
//   index_objects.cpp    attribute indexes and index lists
//   name_objects.cpp     names, configuration keywords, workspace factory
//   relationship_objects.cpp  relationship classes (relationship_objects.h)
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/catalog.h"
#include "platform/host/com_object.h"
#include "platform/host/host_call.h"
#include "platform/host/data_interfaces.h"
#include "platform/host/korvane.h"

namespace host {

// Opens the korvane in folder as a workspace; throws KorvaneError.
win::ComPtr<IWorkspace> openWorkspace(const std::filesystem::path& folder, bool readOnly = false);
// Registers the classes that callers create by CLSID (query filter, field
// list, index, workspace factory) in the COM class table; once is enough.
void registerHostClasses();

class Workspace final
    : public ComObject<Workspace, IWorkspace, IHostTableOpener, IHostDataset, IHostConfigKeywords> {
 public:
  explicit Workspace(std::shared_ptr<Korvane> korvane) : korvane_(std::move(korvane)) {}
  const std::shared_ptr<Korvane>& korvane() const { return korvane_; }
  // The object of a catalog record: a table, feature class or feature
  // dataset.
  win::ComPtr<IHostDataset> datasetObject(const DatasetInfo& info);

  HRESULT get_Datasets(LONG type, IHostDatasetEnum** datasets) override;
  HRESULT get_PathName(BSTR* path) override;
  HRESULT OpenTable(BSTR name, IHostTable** table) override;
  HRESULT OpenFeatureClass(BSTR name, IHostFeatureClass** featureClass) override;
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_FullName(IHostName** fullName) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT get_Workspace(IWorkspace** workspace) override;
  HRESULT get_ConfigurationKeywords(IHostKeywordEnum** keywords) override;

 private:
  std::shared_ptr<Korvane> korvane_;
};

class DatasetEnum final : public ComObject<DatasetEnum, IHostDatasetEnum> {
 public:
  DatasetEnum(win::ComPtr<Workspace> workspace, std::vector<DatasetInfo> datasets)
      : workspace_(std::move(workspace)), datasets_(std::move(datasets)) {}
  HRESULT Next(IHostDataset** dataset) override;
  HRESULT Reset() override;

 private:
  win::ComPtr<Workspace> workspace_;
  std::vector<DatasetInfo> datasets_;
  std::size_t next_ = 0;
};

class FeatureDataset final : public ComObject<FeatureDataset, IHostFeatureDataset, IHostDataset> {
 public:
  FeatureDataset(win::ComPtr<Workspace> workspace, DatasetInfo info)
      : workspace_(std::move(workspace)), info_(std::move(info)) {}
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_Subsets(IHostDatasetEnum** members) override;
  HRESULT get_FullName(IHostName** fullName) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT get_Workspace(IWorkspace** workspace) override;

 private:
  win::ComPtr<Workspace> workspace_;
  DatasetInfo info_;
};

// A table, or a feature class: only a feature class offers
// IHostFeatureClass, IGeoDataset and IHostExtentUpdate.
class ClassObject final : public ComObject<ClassObject, IHostFeatureClass, IHostDataset, IGeoDataset,
                                           IHostLoadMode, IHostExtentUpdate, IFileKVNClassImpl> {
 public:
  ClassObject(win::ComPtr<Workspace> workspace, DatasetInfo info)
      : workspace_(std::move(workspace)), info_(std::move(info)) {}
  bool offers(REFIID iid) const;

  HRESULT FindField(BSTR name, LONG* index) override;
  HRESULT get_Fields(IHostFields** fields) override;
  HRESULT get_Indexes(IHostIndexes** indexes) override;
  HRESULT AddIndex(IHostIndex* index) override;
  HRESULT get_HasOID(VARIANT_BOOL* hasOID) override;
  HRESULT get_OIDFieldName(BSTR* name) override;
  HRESULT get_RowCount(IHostQueryFilter* filter, LONG* count) override;
  HRESULT Search(IHostQueryFilter* filter, VARIANT_BOOL recycling, IHostCursor** cursor) override;
  HRESULT Select(IHostQueryFilter* filter, LONG kind, LONG option, IWorkspace* workspace,
                 IHostSelectionSet** selection) override;
  HRESULT get_ShapeType(LONG* geometryType) override;
  HRESULT get_ShapeFieldName(BSTR* name) override;
  HRESULT get_FeatureDataset(IHostFeatureDataset** featureDataset) override;
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_FullName(IHostName** fullName) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT get_Workspace(IWorkspace** workspace) override;
  HRESULT get_SpatialReference(IHostSpatialReference** reference) override;
  HRESULT get_Extent(IHostEnvelope** extent) override;
  HRESULT SetMode(LONG mode) override;
  HRESULT UpdateExtent() override;
  HRESULT ReplaceDataFile(BSTR name, VARIANT_BOOL compress, BSTR keyword, IUnknown* trackCancel) override;

  // The fields a filter asks for, as positions; the object ID first.
  std::vector<int> selectedFields(IHostQueryFilter* filter) const;

 private:
  void takeOverContainer(const std::u16string& base, IUnknown* trackCancel);
  void returnToRows(const std::u16string& name, const std::u16string& keyword, IUnknown* trackCancel);

  win::ComPtr<Workspace> workspace_;
  DatasetInfo info_;  // what does not change; storage state is read anew
  LONG mode_ = 1;
};

class FieldObject;

class FieldsObject final : public ComObject<FieldsObject, IHostFields, IHostFieldsEdit> {
 public:
  FieldsObject() = default;
  // The fields of a dataset at the positions given (all when empty).
  FieldsObject(const DatasetInfo& dataset, const std::vector<int>& positions);
  HRESULT get_FieldCount(LONG* count) override;
  HRESULT get_Field(LONG index, IHostField** field) override;
  HRESULT FindField(BSTR name, LONG* index) override;
  HRESULT AddField(IHostField* field) override;
  // The names, in order.
  const std::vector<std::u16string>& names() const { return names_; }

 private:
  std::vector<win::ComPtr<IHostField>> fields_;
  std::vector<std::u16string> names_;
};

class FieldObject final : public ComObject<FieldObject, IField2> {
 public:
  FieldObject(FieldInfo info, std::optional<SpatialReferenceInfo> reference, LONG geometryType)
      : info_(std::move(info)), reference_(std::move(reference)), geometryType_(geometryType) {}
  const FieldInfo& info() const { return info_; }
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT get_IsNullable(VARIANT_BOOL* nullable) override;
  HRESULT get_Length(LONG* length) override;
  HRESULT get_Precision(LONG* precision) override;
  HRESULT get_Scale(LONG* scale) override;
  HRESULT get_GeometryDef(IHostGeometryDef** definition) override;
  HRESULT get_RasterDef(IHostRasterDef** definition) override;

 private:
  FieldInfo info_;
  std::optional<SpatialReferenceInfo> reference_;  // of a Geometry field's class
  LONG geometryType_;
};

class GeometryDefObject final : public ComObject<GeometryDefObject, IHostGeometryDef> {
 public:
  GeometryDefObject(FieldInfo field, std::optional<SpatialReferenceInfo> reference, LONG geometryType)
      : field_(std::move(field)), reference_(std::move(reference)), geometryType_(geometryType) {}
  HRESULT get_GeometryType(LONG* geometryType) override;
  HRESULT get_HasZ(VARIANT_BOOL* hasZ) override;
  HRESULT get_HasM(VARIANT_BOOL* hasM) override;
  HRESULT get_GridCount(LONG* count) override;
  HRESULT get_GridSize(LONG level, double* size) override;
  HRESULT get_SpatialReference(IHostSpatialReference** reference) override;

 private:
  FieldInfo field_;
  std::optional<SpatialReferenceInfo> reference_;
  LONG geometryType_;
};

class RasterDefObject final : public ComObject<RasterDefObject, IHostRasterDef> {
 public:
  explicit RasterDefObject(RasterInfo info) : info_(std::move(info)) {}
  HRESULT get_IsManaged(VARIANT_BOOL* managed) override;
  HRESULT get_Description(BSTR* description) override;
  HRESULT get_SpatialReference(IHostSpatialReference** reference) override;

 private:
  RasterInfo info_;
};

// Offers IHostUnknownCoordinateSystem only when its text is empty.
class SpatialReferenceObject final
    : public ComObject<SpatialReferenceObject, IHostSpatialReference, IHostSRTolerance, IVornSpatialReference,
                       IHostUnknownCoordinateSystem> {
 public:
  explicit SpatialReferenceObject(SpatialReferenceInfo info) : info_(std::move(info)) {}
  bool offers(REFIID iid) const;
  HRESULT get_HasXYResolutionInfo(VARIANT_BOOL* has) override;
  HRESULT get_HasZResolutionInfo(VARIANT_BOOL* has) override;
  HRESULT get_HasMResolutionInfo(VARIANT_BOOL* has) override;
  HRESULT GetXYResolutionInfo(double* falseX, double* falseY, double* scale) override;
  HRESULT GetZResolutionInfo(double* falseZ, double* scale) override;
  HRESULT GetMResolutionInfo(double* falseM, double* scale) override;
  HRESULT GetXYDomain(double* xmin, double* xmax, double* ymin, double* ymax) override;
  HRESULT GetZDomain(double* zmin, double* zmax) override;
  HRESULT GetMDomain(double* mmin, double* mmax) override;
  HRESULT get_XYToleranceValid(LONG* status) override;
  HRESULT get_ZToleranceValid(LONG* status) override;
  HRESULT get_MToleranceValid(LONG* status) override;
  HRESULT get_XYTolerance(double* tolerance) override;
  HRESULT get_ZTolerance(double* tolerance) override;
  HRESULT get_MTolerance(double* tolerance) override;
  HRESULT get_ExportSize(LONG* bytes) override;
  HRESULT ExportText(LONG bytes, WCHAR* buffer) override;

 private:
  SpatialReferenceInfo info_;
};

class EnvelopeObject final : public ComObject<EnvelopeObject, IHostEnvelope> {
 public:
  explicit EnvelopeObject(Extent extent) : extent_(extent) {}
  HRESULT get_Kind(LONG* kind) override;
  HRESULT GetCoords(double* xmin, double* ymin, double* xmax, double* ymax) override;
  HRESULT GetZBounds(double* zmin, double* zmax) override;
  HRESULT GetMBounds(double* mmin, double* mmax) override;

 private:
  Extent extent_;
};

class QueryFilterObject final : public ComObject<QueryFilterObject, IHostQueryFilter> {
 public:
  HRESULT put_SubFields(BSTR fields) override;
  HRESULT get_SubFields(BSTR* fields) override;
  const std::u16string& subFields() const { return subFields_; }

 private:
  std::u16string subFields_ = u"*";
};

class RowObject;
class ShapeObject;

// Rows of one dataset in object-ID order: every row, or the rows of a list
// of object IDs (a selection).
class CursorObject final : public ComObject<CursorObject, IHostCursor> {
 public:
  CursorObject(std::shared_ptr<Korvane> korvane, DatasetInfo dataset, std::vector<int> fields, bool recycling,
               std::optional<std::vector<LONG>> oids);
  ~CursorObject() override;
  HRESULT get_Fields(IHostFields** fields) override;
  HRESULT FindField(BSTR name, LONG* index) override;
  HRESULT NextRow(IHostRow** row) override;

 private:
  std::shared_ptr<Korvane> korvane_;
  DatasetInfo dataset_;
  std::vector<int> fields_;  // positions in the dataset
  std::vector<LONG> types_;  // of the fields
  win::ComPtr<FieldsObject> fieldList_;
  bool recycling_;
  std::unique_ptr<Statement> statement_;
  win::ComPtr<RowObject> recycled_;
};

// A row's values as the storage holds them; get_Value makes each VARIANT
// anew, so that a row refilled by a recycling cursor allocates nothing for
// the values nobody asks for.
class RowObject final : public ComObject<RowObject, IHostRow> {
 public:
  RowObject(std::shared_ptr<Korvane> korvane, win::ComPtr<FieldsObject> fields)
      : korvane_(std::move(korvane)), fields_(std::move(fields)) {}
  // Takes the values of the statement's current row, whose columns are the
  // object ID and then the fields, of the types given.
  void load(const Statement& statement, const std::vector<LONG>& types);
  HRESULT get_OID(LONG* oid) override;
  HRESULT get_Fields(IHostFields** fields) override;
  HRESULT get_Value(LONG index, VARIANT* value) override;

 private:
  struct Cell {
    LONG type = 0;
    bool isNull = true;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text as UTF-8, shapes and blobs
    // A shape handed out before, refilled when nobody holds it any more.
    win::ComPtr<ShapeObject> shape;
  };
  void makeValue(Cell& cell, VARIANT& value);

  std::shared_ptr<Korvane> korvane_;
  win::ComPtr<FieldsObject> fields_;
  LONG oid_ = 0;
  std::vector<Cell> cells_;
};

class SelectionSetObject final : public ComObject<SelectionSetObject, IHostSelectionSet> {
 public:
  explicit SelectionSetObject(win::ComPtr<ClassObject> owner, std::shared_ptr<Korvane> korvane, DatasetInfo dataset)
      : owner_(std::move(owner)), korvane_(std::move(korvane)), dataset_(std::move(dataset)) {}
  HRESULT AddList(LONG count, LONG* oids) override;
  HRESULT get_Count(LONG* count) override;
  HRESULT Search(IHostQueryFilter* filter, VARIANT_BOOL recycling, IHostCursor** cursor) override;

 private:
  win::ComPtr<ClassObject> owner_;
  std::shared_ptr<Korvane> korvane_;
  DatasetInfo dataset_;
  std::vector<LONG> oids_;
};

class ShapeObject final : public ComObject<ShapeObject, IHostShapeExport> {
 public:
  ShapeObject(const void* record, std::size_t size);
  // Takes another record; for an object nobody else holds.
  void refill(const void* record, std::size_t size);
  HRESULT get_ExportSize(LONG* bytes) override;
  HRESULT get_ShapeType(LONG* type) override;
  HRESULT ExportShape(LONG options, LONG* bytes, BYTE* buffer) override;

 private:
  std::vector<BYTE> record_;
};

class MemoryBlobObject final : public ComObject<MemoryBlobObject, IHostMemoryBlob> {
 public:
  MemoryBlobObject(const void* bytes, std::size_t size);
  HRESULT get_Size(ULONG* bytes) override;
  HRESULT ExportToVariant(VARIANT* bytes) override;

 private:
  std::vector<BYTE> bytes_;
};

class RasterValueObject final : public ComObject<RasterValueObject, IHostRasterValue> {
 public:
  RasterValueObject(LONG id, std::u16string name) : id_(id), name_(std::move(name)) {}
  HRESULT get_RasterDatasetName(IUnknown** datasetName) override;

 private:
  LONG id_;
  std::u16string name_;
};

class RasterDatasetNameObject final : public ComObject<RasterDatasetNameObject, IRasterDatasetNameEx> {
 public:
  RasterDatasetNameObject(LONG id, std::u16string name) : id_(id), name_(std::move(name)) {}
  HRESULT get_ID(LONG* id) override;
  HRESULT get_NameString(BSTR* name) override;

 private:
  LONG id_;
  std::u16string name_;
};

class IndexObject final : public ComObject<IndexObject, IHostIndex> {
 public:
  IndexObject() = default;
  IndexObject(const IndexInfo& info, const DatasetInfo& dataset);
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_IsUnique(VARIANT_BOOL* unique) override;
  HRESULT get_IsAscending(VARIANT_BOOL* ascending) override;
  HRESULT get_Fields(IHostFields** fields) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT put_IsUnique(VARIANT_BOOL unique) override;
  HRESULT put_IsAscending(VARIANT_BOOL ascending) override;
  HRESULT put_Fields(IHostFields* fields) override;

 private:
  std::u16string name_;
  bool unique_ = false;
  bool ascending_ = true;
  win::ComPtr<IHostFields> fields_;
};

class IndexesObject final : public ComObject<IndexesObject, IHostIndexes, IClone> {
 public:
  explicit IndexesObject(std::vector<win::ComPtr<IHostIndex>> indexes) : indexes_(std::move(indexes)) {}
  HRESULT get_IndexCount(LONG* count) override;
  HRESULT get_Index(LONG index, IHostIndex** hostIndex) override;
  HRESULT Clone(IClone** copy) override;
  HRESULT Assign(IClone* source) override;
  HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override;
  HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) override;

 private:
  std::vector<win::ComPtr<IHostIndex>> indexes_;
};

class WorkspaceNameObject final : public ComObject<WorkspaceNameObject, IHostName, IHostWorkspaceName> {
 public:
  explicit WorkspaceNameObject(win::ComPtr<Workspace> workspace) : workspace_(std::move(workspace)) {}
  HRESULT get_NameString(BSTR* text) override;
  HRESULT Open(IUnknown** object) override;
  HRESULT get_PathName(BSTR* path) override;

 private:
  win::ComPtr<Workspace> workspace_;
};

// The name of a table, feature class or feature dataset.
class DatasetNameObject final
    : public ComObject<DatasetNameObject, IHostName, IHostDatasetName, IHostCompressionStatus> {
 public:
  DatasetNameObject(win::ComPtr<Workspace> workspace, std::int64_t dataset, std::u16string name)
      : workspace_(std::move(workspace)), dataset_(dataset), name_(std::move(name)) {}
  HRESULT get_NameString(BSTR* text) override;
  HRESULT Open(IUnknown** object) override;
  HRESULT get_WorkspaceName(IHostName** workspaceName) override;
  HRESULT get_IsCompressed(VARIANT_BOOL* compressed) override;

 private:
  win::ComPtr<Workspace> workspace_;
  std::int64_t dataset_;
  std::u16string name_;
};

class KeywordObject final : public ComObject<KeywordObject, IHostKeyword> {
 public:
  explicit KeywordObject(std::u16string name) : name_(std::move(name)) {}
  HRESULT get_Name(BSTR* name) override;

 private:
  std::u16string name_;
};

class KeywordEnumObject final : public ComObject<KeywordEnumObject, IHostKeywordEnum> {
 public:
  explicit KeywordEnumObject(std::vector<std::u16string> keywords) : keywords_(std::move(keywords)) {}
  HRESULT Next(IHostKeyword** keyword) override;
  HRESULT Reset() override;

 private:
  std::vector<std::u16string> keywords_;
  std::size_t next_ = 0;
};

class WorkspaceFactoryObject final : public ComObject<WorkspaceFactoryObject, IHostWorkspaceFactory> {
 public:
  HRESULT IsWorkspace(BSTR folder, VARIANT_BOOL* isWorkspace) override;
  HRESULT OpenFromFile(BSTR folder, IWorkspace** workspace) override;
};

// Text helpers of the objects.
BSTR allocBstr(std::u16string_view text);
BSTR utf8ToBstr(std::string_view text);
// A call that hands out a copy of a text held by the object.
HRESULT getText(std::string_view name, BSTR* out, std::u16string_view text);
std::u16string bstrText(BSTR text);
inline VARIANT_BOOL variantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace host
