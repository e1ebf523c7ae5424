// The host's catalog interfaces: the workspace of a file korvane, its
// datasets and their enumerations, feature datasets, tables and feature
// classes with their fields and attribute indexes, names, configuration
// keywords and the storage switch of a class (IFileKVNClassImpl).
//
// Each interface carries its IID (iid) and the name under which the call
// script (call_script.h) knows its calls. Operations are named; the host's
// order of them is of no concern here. Out pointers receive a reference of
// the caller's own; a missing object is S_OK with null unless a method says
// otherwise. Boolean answers are VARIANT_BOOL, true being -1.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"
#include "platform/win/variant.h"

namespace host {

// Dataset type codes.
constexpr LONG kDatasetAny = 1;  // asks for every top-level dataset
constexpr LONG kWorkspaceDataset = 2;
constexpr LONG kFeatureDatasetType = 4;
constexpr LONG kFeatureClassType = 5;
constexpr LONG kTableType = 10;
constexpr LONG kRelationshipClassType = 11;
constexpr LONG kRasterDatasetType = 12;
constexpr LONG kRasterBandType = 13;
constexpr LONG kRasterCatalogType = 16;

// Field type codes.
enum HostFieldType : LONG {
  kFieldSmallInteger = 0,
  kFieldInteger = 1,
  kFieldSingle = 2,
  kFieldDouble = 3,
  kFieldString = 4,
  kFieldDate = 5,
  kFieldOID = 6,
  kFieldGeometry = 7,
  kFieldBlob = 8,
  kFieldRaster = 9,
  kFieldGUID = 10,
  kFieldGlobalID = 11,
};

// Geometry types of a feature class.
constexpr LONG kGeometryPoint = 1;
constexpr LONG kGeometryMultipoint = 2;
constexpr LONG kGeometryPolyline = 3;
constexpr LONG kGeometryPolygon = 4;

struct IHostDataset;
struct IHostDatasetEnum;
struct IHostFeatureDataset;
struct IHostFields;
struct IHostIndex;
struct IHostIndexes;
struct IHostName;
struct IHostTable;
struct IHostFeatureClass;

struct IWorkspace : IUnknown {
  static constexpr IID iid = {0xD4803EE1, 0x79F4, 0x11D0, {0x97, 0xFC, 0x00, 0x80, 0xC7, 0xF7, 0x94, 0x81}};
  static constexpr const char* name = "IWorkspace";
  // kDatasetAny: the top-level datasets in catalog order; another type code:
  // the datasets of that type anywhere in the workspace.
  virtual HRESULT get_Datasets(LONG type, IHostDatasetEnum** datasets) = 0;
  // The korvane's folder.
  virtual HRESULT get_PathName(BSTR* path) = 0;

 protected:
  ~IWorkspace() = default;
};

// The workspace's table opener. A name the catalog does not hold gives null;
// a feature class opened as a table is served, a table opened as a feature
// class gives null.
struct IHostTableOpener : IUnknown {
  static constexpr IID iid = {0x144638D5, 0x3EE6, 0x4489, {0xAF, 0x95, 0xB4, 0xCB, 0x21, 0xC7, 0x42, 0xBA}};
  static constexpr const char* name = "IHostTableOpener";
  virtual HRESULT OpenTable(BSTR name, IHostTable** table) = 0;
  virtual HRESULT OpenFeatureClass(BSTR name, IHostFeatureClass** featureClass) = 0;

 protected:
  ~IHostTableOpener() = default;
};

struct IHostDataset : IUnknown {
  static constexpr IID iid = {0x2D04C042, 0x7766, 0x11D0, {0xB7, 0x7D, 0x00, 0x80, 0x5F, 0x7C, 0xED, 0x21}};
  static constexpr const char* name = "IHostDataset";
  virtual HRESULT get_Name(BSTR* name) = 0;
  // The dataset's name object: IHostName (Open gives the dataset back),
  // IHostDatasetName and IHostCompressionStatus.
  virtual HRESULT get_FullName(IHostName** fullName) = 0;
  virtual HRESULT get_Type(LONG* type) = 0;
  virtual HRESULT get_Workspace(IWorkspace** workspace) = 0;

 protected:
  ~IHostDataset() = default;
};

// Next gives S_OK with null after the last dataset.
struct IHostDatasetEnum : IUnknown {
  static constexpr IID iid = {0x232DA3C8, 0x2D94, 0x4767, {0xBF, 0x80, 0x3E, 0xE9, 0xDC, 0x36, 0xF8, 0x2C}};
  static constexpr const char* name = "IHostDatasetEnum";
  virtual HRESULT Next(IHostDataset** dataset) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IHostDatasetEnum() = default;
};

struct IHostFeatureDataset : IUnknown {
  static constexpr IID iid = {0xD4803EE3, 0x79F4, 0x11D0, {0x97, 0xFC, 0x00, 0x80, 0xC7, 0xF7, 0x94, 0x81}};
  static constexpr const char* name = "IHostFeatureDataset";
  virtual HRESULT get_Name(BSTR* name) = 0;
  // The member feature classes in catalog order.
  virtual HRESULT get_Subsets(IHostDatasetEnum** members) = 0;

 protected:
  ~IHostFeatureDataset() = default;
};

// What tables and feature classes share.
struct IHostClass : IUnknown {
  static constexpr IID iid = {0xFCB01CB5, 0x9F0B, 0x11D0, {0xBE, 0xC7, 0x00, 0x80, 0x5F, 0x7C, 0x42, 0x68}};
  static constexpr const char* name = "IHostClass";
  // The position of a field, compared exactly; -1 when absent.
  virtual HRESULT FindField(BSTR name, LONG* index) = 0;
  virtual HRESULT get_Fields(IHostFields** fields) = 0;
  // A snapshot of the attribute indexes; it offers IClone.
  virtual HRESULT get_Indexes(IHostIndexes** indexes) = 0;
  // Stores the index. E_INVALIDARG for an empty or taken name, no fields or
  // a field the class lacks.
  virtual HRESULT AddIndex(IHostIndex* index) = 0;
  virtual HRESULT get_HasOID(VARIANT_BOOL* hasOID) = 0;
  virtual HRESULT get_OIDFieldName(BSTR* name) = 0;

 protected:
  ~IHostClass() = default;
};

struct IHostQueryFilter;
struct IHostCursor;
struct IHostSelectionSet;

struct IHostTable : IHostClass {
  using parent = IHostClass;
  static constexpr IID iid = {0x48E7CC2F, 0x4FF8, 0x4540, {0xBB, 0x84, 0xA5, 0x18, 0x49, 0xD4, 0x97, 0x75}};
  static constexpr const char* name = "IHostTable";
  // Every row; a filter's field list does not change the count.
  virtual HRESULT get_RowCount(IHostQueryFilter* filter, LONG* count) = 0;
  // Rows in object-ID order with the filter's fields (all without filter).
  // recycling true hands out one row object that every step refills.
  virtual HRESULT Search(IHostQueryFilter* filter, VARIANT_BOOL recycling, IHostCursor** cursor) = 0;
  // An empty selection to which object IDs are added; the filter must be
  // null (no where-clauses are served), kind and option are recorded only.
  virtual HRESULT Select(IHostQueryFilter* filter, LONG kind, LONG option, IWorkspace* workspace,
                         IHostSelectionSet** selection) = 0;

 protected:
  ~IHostTable() = default;
};

struct IHostFeatureClass : IHostTable {
  using parent = IHostTable;
  static constexpr IID iid = {0xD4803EE6, 0x79F4, 0x11D0, {0x97, 0xFC, 0x00, 0x80, 0xC7, 0xF7, 0x94, 0x81}};
  static constexpr const char* name = "IHostFeatureClass";
  virtual HRESULT get_ShapeType(LONG* geometryType) = 0;
  virtual HRESULT get_ShapeFieldName(BSTR* name) = 0;
  // Null for a class outside any feature dataset.
  virtual HRESULT get_FeatureDataset(IHostFeatureDataset** featureDataset) = 0;

 protected:
  ~IHostFeatureClass() = default;
};

// Offered by the relationship classes that IWorkspace.get_Datasets gives
// for kRelationshipClassType (relationship_classes.h); the origin class is
// the one on the primary-key side.
struct IHostRelationshipClass : IUnknown {
  static constexpr IID iid = {0x22B00693, 0x8895, 0x11D2, {0x8A, 0x0D, 0x00, 0x60, 0x97, 0xAF, 0xF4, 0x4E}};
  static constexpr const char* name = "IHostRelationshipClass";
  virtual HRESULT get_OriginClass(IUnknown** originClass) = 0;
  virtual HRESULT get_OriginPrimaryKey(BSTR* fieldName) = 0;
  virtual HRESULT get_Container(IUnknown** container) = 0;

 protected:
  ~IHostRelationshipClass() = default;
};

struct IClone : IUnknown {
  static constexpr IID iid = {0x9BFF8AEB, 0xE415, 0x11D0, {0x94, 0x3C, 0x08, 0x00, 0x09, 0xEE, 0xBE, 0xCB}};
  static constexpr const char* name = "IClone";
  virtual HRESULT cloneObject(IClone** copy) = 0;
  virtual HRESULT assignFrom(IClone* source) = 0;
  virtual HRESULT isEqualTo(IClone* other, VARIANT_BOOL* equal) = 0;
  virtual HRESULT isIdenticalTo(IClone* other, VARIANT_BOOL* identical) = 0;

 protected:
  ~IClone() = default;
};

struct IHostField;

// A field list; the one made by CLSID_HostFields is editable.
struct IHostFields : IUnknown {
  static constexpr IID iid = {0x6B2072E3, 0x23F7, 0x11D1, {0x89, 0xD8, 0x00, 0x60, 0x97, 0xAF, 0xF4, 0x4E}};
  static constexpr const char* name = "IHostFields";
  virtual HRESULT get_FieldCount(LONG* count) = 0;
  // E_INVALIDARG for an index out of range.
  virtual HRESULT get_Field(LONG index, IHostField** field) = 0;
  // Compared exactly; -1 when absent.
  virtual HRESULT FindField(BSTR name, LONG* index) = 0;

 protected:
  ~IHostFields() = default;
};

struct IHostFieldsEdit : IUnknown {
  static constexpr IID iid = {0x6B2072E4, 0x23F7, 0x11D1, {0x89, 0xD8, 0x00, 0x60, 0x97, 0xAF, 0xF4, 0x4E}};
  static constexpr const char* name = "IHostFieldsEdit";
  virtual HRESULT AddField(IHostField* field) = 0;

 protected:
  ~IHostFieldsEdit() = default;
};
inline constexpr CLSID CLSID_HostFields = {0xF94F7535, 0x9FDF, 0x11D0, {0xBE, 0xC7, 0x00, 0x80, 0x5F, 0x7C, 0x42, 0x68}};

struct IHostIndexes : IUnknown {
  static constexpr IID iid = {0x2063FD03, 0x4CE0, 0x11D1, {0x89, 0xDB, 0x00, 0x60, 0x97, 0xAF, 0xF4, 0x4E}};
  static constexpr const char* name = "IHostIndexes";
  virtual HRESULT get_IndexCount(LONG* count) = 0;
  virtual HRESULT get_Index(LONG index, IHostIndex** hostIndex) = 0;

 protected:
  ~IHostIndexes() = default;
};

// An attribute index; one made by CLSID_HostIndex is edited before it is
// added to a class.
struct IHostIndex : IUnknown {
  static constexpr IID iid = {0x2063FD02, 0x4CE0, 0x11D1, {0x89, 0xDB, 0x00, 0x60, 0x97, 0xAF, 0xF4, 0x4E}};
  static constexpr const char* name = "IHostIndex";
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_IsUnique(VARIANT_BOOL* unique) = 0;
  virtual HRESULT get_IsAscending(VARIANT_BOOL* ascending) = 0;
  virtual HRESULT get_Fields(IHostFields** fields) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT put_IsUnique(VARIANT_BOOL unique) = 0;
  virtual HRESULT put_IsAscending(VARIANT_BOOL ascending) = 0;
  virtual HRESULT put_Fields(IHostFields* fields) = 0;

 protected:
  ~IHostIndex() = default;
};
inline constexpr CLSID CLSID_HostIndex = {0x826E2701, 0x4DA6, 0x11D1, {0x88, 0x24, 0x00, 0x00, 0xF8, 0x77, 0x76, 0x2D}};

// A name: Open gives the object it names.
struct IHostName : IUnknown {
  static constexpr IID iid = {0x4BA33331, 0xD55F, 0x11D1, {0x88, 0x82, 0x00, 0x00, 0xF8, 0x77, 0x76, 0x2D}};
  static constexpr const char* name = "IHostName";
  virtual HRESULT get_NameString(BSTR* text) = 0;
  virtual HRESULT Open(IUnknown** object) = 0;

 protected:
  ~IHostName() = default;
};

// The name of a workspace (its Open gives the workspace).
struct IHostWorkspaceName : IUnknown {
  static constexpr IID iid = {0xFADD975C, 0xE36F, 0x11D1, {0xAA, 0x81, 0x00, 0xC0, 0x4F, 0xA3, 0x3A, 0x15}};
  static constexpr const char* name = "IHostWorkspaceName";
  virtual HRESULT get_PathName(BSTR* path) = 0;

 protected:
  ~IHostWorkspaceName() = default;
};

// The name of a dataset.
struct IHostDatasetName : IUnknown {
  static constexpr IID iid = {0x89E75917, 0xC287, 0x11D1, {0xAA, 0x77, 0x00, 0xC0, 0x4F, 0xA3, 0x3A, 0x15}};
  static constexpr const char* name = "IHostDatasetName";
  virtual HRESULT get_WorkspaceName(IHostName** workspaceName) = 0;

 protected:
  ~IHostDatasetName() = default;
};

// Offered by the name object of a raster dataset: the class whose rows hold
// the raster's blocks, which is what compressing the raster compresses.
struct IHostRasterDatasetName : IUnknown {
  static constexpr IID iid = {0x5F9195B9, 0xD40D, 0x4015, {0xB0, 0xBE, 0x15, 0x3D, 0x0D, 0x8E, 0x2C, 0x75}};
  static constexpr const char* name = "IHostRasterDatasetName";
  virtual HRESULT get_BackingDataset(IUnknown** dataset) = 0;

 protected:
  ~IHostRasterDatasetName() = default;
};

// Offered by a dataset's name object.
struct IHostCompressionStatus : IUnknown {
  static constexpr IID iid = {0x94D5BD59, 0x176B, 0x44EC, {0xB5, 0x95, 0x0F, 0x42, 0x3F, 0x9D, 0xC8, 0x27}};
  static constexpr const char* name = "IHostCompressionStatus";
  virtual HRESULT get_IsCompressed(VARIANT_BOOL* compressed) = 0;

 protected:
  ~IHostCompressionStatus() = default;
};

struct IHostKeyword : IUnknown {
  static constexpr IID iid = {0xC772D400, 0x55DF, 0x47AA, {0xAC, 0xE5, 0x6F, 0xCE, 0x96, 0x1F, 0x71, 0x90}};
  static constexpr const char* name = "IHostKeyword";
  virtual HRESULT get_Name(BSTR* name) = 0;

 protected:
  ~IHostKeyword() = default;
};

// Next gives S_OK with an item, S_FALSE and null after the last.
struct IHostKeywordEnum : IUnknown {
  static constexpr IID iid = {0x177252F1, 0x0428, 0x4B3C, {0x80, 0x51, 0xC9, 0x4D, 0x62, 0xF7, 0xBF, 0xED}};
  static constexpr const char* name = "IHostKeywordEnum";
  virtual HRESULT Next(IHostKeyword** keyword) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IHostKeywordEnum() = default;
};

// The configuration keywords of a workspace, offered by the workspace.
struct IHostConfigKeywords : IUnknown {
  static constexpr IID iid = {0x9E8F5C35, 0x7888, 0x4DF9, {0x86, 0x2C, 0x9D, 0xD7, 0x4E, 0xFF, 0x90, 0x62}};
  static constexpr const char* name = "IHostConfigKeywords";
  virtual HRESULT get_ConfigurationKeywords(IHostKeywordEnum** keywords) = 0;

 protected:
  ~IHostConfigKeywords() = default;
};

// The cancel tracker handed to long host operations: Continue answers
// VARIANT_FALSE once the user cancelled.
struct IHostTrackCancel : IUnknown {
  static constexpr IID iid = {0x1B1D2808, 0x8203, 0x4EDF, {0xB1, 0xCC, 0xD4, 0xD0, 0x4B, 0x15, 0x94, 0xD2}};
  static constexpr const char* name = "IHostTrackCancel";
  virtual HRESULT Continue(VARIANT_BOOL* goOn) = 0;

 protected:
  ~IHostTrackCancel() = default;
};

// The storage switch of a table or feature class.
//   compress VARIANT_TRUE: name is the base path B of a written container;
//     every file of B's folder named B's file name, ".", and more (B.zef,
//     B.zei, B.zef.prj, the side indexes, the schema description) is taken
//     into the korvane's folder, the class is marked compressed and its
//     attribute indexes are dropped. E_INVALIDARG without B.zef. The rows
//     stay where they are.
//   compress VARIANT_FALSE: name is the class's own name; the class is
//     marked uncompressed under the keyword (empty: the default one; else
//     one of the workspace's, or E_INVALIDARG) and the files it took over
//     are deleted.
// The tracker (may be null, else IHostTrackCancel) is polled before each
// step; a cancel gives E_ABORT. Any failure leaves the korvane as it was.
struct IFileKVNClassImpl : IUnknown {
  static constexpr IID iid = {0xABFF4C26, 0xEFF8, 0x47BC, {0xA7, 0xFF, 0x18, 0xA2, 0xE7, 0x0E, 0x23, 0x78}};
  static constexpr const char* name = "IFileKVNClassImpl";
  virtual HRESULT ReplaceDataFile(BSTR name, VARIANT_BOOL compress, BSTR keyword, IUnknown* trackCancel) = 0;

 protected:
  ~IFileKVNClassImpl() = default;
};

// The workspace factory of file korvanes.
struct IHostWorkspaceFactory : IUnknown {
  static constexpr IID iid = {0xD29CD15F, 0x3014, 0x11D4, {0x81, 0x41, 0x00, 0xC0, 0x4F, 0x68, 0x62, 0x38}};
  static constexpr const char* name = "IHostWorkspaceFactory";
  // True for a folder whose name ends in ".kvn" and that holds a korvane
  // database; nothing is opened for writing.
  virtual HRESULT IsWorkspace(BSTR folder, VARIANT_BOOL* isWorkspace) = 0;
  virtual HRESULT OpenFromFile(BSTR folder, IWorkspace** workspace) = 0;

 protected:
  ~IHostWorkspaceFactory() = default;
};
inline constexpr CLSID CLSID_HostWorkspaceFactory = {0x71FE75F0, 0xEA0C, 0x4406, {0x87, 0x3E, 0xB7, 0xD5, 0x37, 0x48, 0xAE, 0x7E}};

}  // namespace host
