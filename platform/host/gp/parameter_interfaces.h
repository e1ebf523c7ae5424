// The host's parameter model: parameters with their data types, domains and
// values, the data elements that values naming catalog items are, and the
// interfaces that domains implement (the library's domains among them).
// Conventions as in framework_interfaces.h.
//
// Values. A data element value (CLSID_DataElementValue) names a catalog
// item by its path: a korvane folder, and below it a feature dataset, a
// dataset of the korvane's top level or of a feature dataset, or the band
// "Band_1" of a raster dataset. It offers IGPValue, IDataElement,
// IDataElementEdit, IHostDataElementValue and IClone always, IDEDataset when
// the path named a catalog item when it was set (its type: 2 for a korvane,
// else the item's dataset type), and IDEFeatureClass for a feature class.
// A string value (CLSID_GPString) holds a text.
#pragma once

#include "platform/host/gp/framework_interfaces.h"

namespace host {

struct IHostStringArray;

struct IGPValue : IUnknown {
  static constexpr IID iid = {0x64EB6675, 0xE451, 0x4A59, {0xAF, 0x09, 0xDB, 0xF8, 0x94, 0x14, 0x71, 0xB8}};
  static constexpr const char* name = "IGPValue";
  virtual HRESULT get_IsEmpty(VARIANT_BOOL* empty) = 0;
  virtual HRESULT GetAsText(BSTR* text) = 0;

 protected:
  ~IGPValue() = default;
};

struct IGPStringValue : IUnknown {
  static constexpr IID iid = {0x1BF7D29D, 0x36D7, 0x4D5E, {0x97, 0xAB, 0xD0, 0x8D, 0xBD, 0x6F, 0xD3, 0xA1}};
  static constexpr const char* name = "IGPStringValue";
  virtual HRESULT get_Value(BSTR* text) = 0;
  virtual HRESULT put_Value(BSTR text) = 0;

 protected:
  ~IGPStringValue() = default;
};
inline constexpr CLSID CLSID_GPString = {0x6A348533, 0xB667, 0x4A05, {0xAB, 0xB0, 0x00, 0x24, 0x11, 0x0D, 0x17, 0xF0}};

struct IDataElement : IUnknown {
  static constexpr IID iid = {0xE2C87DF0, 0x33D9, 0x4A47, {0x9B, 0x67, 0xFA, 0x54, 0xB2, 0xFD, 0x79, 0x66}};
  static constexpr const char* name = "IDataElement";
  virtual HRESULT get_CatalogPath(BSTR* path) = 0;

 protected:
  ~IDataElement() = default;
};

// Sets the path of a data element value; the value looks it up at once.
struct IDataElementEdit : IUnknown {
  static constexpr IID iid = {0x54B87A95, 0x1BD1, 0x42B6, {0xAD, 0xDF, 0x6D, 0xAB, 0x68, 0xBA, 0x8F, 0x56}};
  static constexpr const char* name = "IDataElementEdit";
  virtual HRESULT put_CatalogPath(BSTR path) = 0;

 protected:
  ~IDataElementEdit() = default;
};
inline constexpr CLSID CLSID_DataElementValue = {
    0xCF0816ED, 0xA6A0, 0x4AC1, {0xB8, 0xF1, 0x19, 0x2B, 0x32, 0x91, 0xA8, 0x53}};

struct IDEDataset : IUnknown {
  static constexpr IID iid = {0x29FBED10, 0xA332, 0x11D5, {0x93, 0x1B, 0x00, 0x80, 0xC7, 0x1A, 0x32, 0x26}};
  static constexpr const char* name = "IDEDataset";
  virtual HRESULT get_DatasetType(LONG* type) = 0;

 protected:
  ~IDEDataset() = default;
};

// Offered by the data element of a feature class.
struct IDEFeatureClass : IUnknown {
  static constexpr IID iid = {0x1FFD96A0, 0x1158, 0x4FB1, {0x90, 0x81, 0x1E, 0x8F, 0x0F, 0x80, 0x17, 0x61}};
  static constexpr const char* name = "IDEFeatureClass";

 protected:
  ~IDEFeatureClass() = default;
};

// Offered by every data element value.
struct IHostDataElementValue : IUnknown {
  static constexpr IID iid = {0xC7B1FC10, 0x308F, 0x4FB5, {0x89, 0x0C, 0x8B, 0x52, 0x93, 0xEA, 0xD0, 0x96}};
  static constexpr const char* name = "IHostDataElementValue";

 protected:
  ~IHostDataElementValue() = default;
};

// The verdict on a candidate value. checkMember hands out a message in
// every case; S_OK accepts, S_FALSE rejects (the message says why).
struct IGPDomain : IUnknown {
  static constexpr IID iid = {0x0948F56F, 0x9A99, 0x4672, {0x95, 0x9E, 0x35, 0x19, 0xF5, 0x67, 0x6A, 0xDD}};
  static constexpr const char* name = "IGPDomain";
  virtual HRESULT checkMember(IGPValue* value, IGPMessage** message) = 0;

 protected:
  ~IGPDomain() = default;
};

// A domain of datasets by their type codes.
struct IGPDatasetDomain : IUnknown {
  static constexpr IID iid = {0x98FD17FD, 0x0943, 0x4513, {0xB0, 0x97, 0x5A, 0xF3, 0xD0, 0x6B, 0x6B, 0x39}};
  static constexpr const char* name = "IGPDatasetDomain";
  virtual HRESULT typeCount(LONG* count) = 0;
  virtual HRESULT typeAt(LONG index, LONG* type) = 0;
  virtual HRESULT addType(LONG type) = 0;
  virtual HRESULT clearTypes() = 0;

 protected:
  ~IGPDatasetDomain() = default;
};

// The filters of a domain's browse dialog, as an array of filter objects.
struct IGxFilterInfo : IUnknown {
  static constexpr IID iid = {0x691BE63C, 0x024F, 0x4958, {0x8F, 0x9B, 0xD8, 0x25, 0x23, 0x42, 0xE9, 0x15}};
  static constexpr const char* name = "IGxFilterInfo";
  virtual HRESULT get_Filters(IHostArray** filters) = 0;
  virtual HRESULT get_BrowseFilters(IHostArray** filters) = 0;

 protected:
  ~IGxFilterInfo() = default;
};

// Filter objects offer IPersist, which names their class.
inline constexpr CLSID CLSID_FeatureClassFilter = {
    0x29C0E38D, 0x06DB, 0x4F58, {0xB1, 0xAE, 0xFC, 0xF6, 0x39, 0x07, 0xE3, 0xE0}};
inline constexpr CLSID CLSID_FeatureDatasetFilter = {
    0x84CC333F, 0xC1CD, 0x457A, {0xBD, 0x0B, 0x1E, 0x45, 0x70, 0x58, 0x88, 0x7F}};
inline constexpr CLSID CLSID_TableFilter = {0xCA2B8CFA, 0x4119, 0x4C43, {0xB5, 0x5D, 0x61, 0xB6, 0x24, 0x20, 0xAC, 0xDE}};
inline constexpr CLSID CLSID_RasterDatasetFilter = {
    0x3D25E36D, 0x7A80, 0x4903, {0xAF, 0x8A, 0x80, 0x10, 0xE3, 0xC1, 0x90, 0x85}};
inline constexpr CLSID CLSID_FileKorvaneFilter = {
    0x2A76401E, 0xE2FB, 0x4732, {0xA7, 0xF1, 0xAC, 0x82, 0x16, 0x38, 0x33, 0x15}};

// The XML form of an object's state.
struct IXMLSerialize : IUnknown {
  static constexpr IID iid = {0xD3FC719F, 0x9DB3, 0x4669, {0xA4, 0x02, 0xB3, 0x44, 0xB3, 0x6F, 0xF5, 0xB8}};
  static constexpr const char* name = "IXMLSerialize";
  virtual HRESULT Serialize(IUnknown* stream) = 0;
  virtual HRESULT Deserialize(IUnknown* stream) = 0;

 protected:
  ~IXMLSerialize() = default;
};

// A domain that accepts what any of its members accepts.
struct IGPCompositeDomain : IUnknown {
  static constexpr IID iid = {0x0C668D45, 0xDB77, 0x4297, {0x82, 0xDC, 0x16, 0x5D, 0x0A, 0x51, 0xBF, 0x51}};
  static constexpr const char* name = "IGPCompositeDomain";
  virtual HRESULT get_DomainCount(LONG* count) = 0;
  virtual HRESULT get_Domain(LONG index, IGPDomain** domain) = 0;

 protected:
  ~IGPCompositeDomain() = default;
};

struct IGPCompositeDomainEdit : IUnknown {
  static constexpr IID iid = {0xC30AFA59, 0x9A68, 0x4ED3, {0xA3, 0xFC, 0xEF, 0x01, 0x01, 0x22, 0xFD, 0x8C}};
  static constexpr const char* name = "IGPCompositeDomainEdit";
  virtual HRESULT AddDomain(IGPDomain* domain) = 0;

 protected:
  ~IGPCompositeDomainEdit() = default;
};
inline constexpr CLSID CLSID_GPCompositeDomain = {
    0xF9AE1125, 0x48EF, 0x412D, {0xAB, 0x8C, 0xAD, 0x91, 0x7F, 0x3D, 0x5F, 0x8E}};

// A list of allowed texts, each with a label: it accepts a string value
// whose text is one of them.
struct IGPStringListDomain : IUnknown {
  static constexpr IID iid = {0x195151EE, 0xDF1C, 0x4793, {0xA8, 0x7C, 0xDC, 0xBE, 0xC6, 0x3F, 0x58, 0x40}};
  static constexpr const char* name = "IGPStringListDomain";
  virtual HRESULT get_StringCount(LONG* count) = 0;
  virtual HRESULT get_String(LONG index, BSTR* text) = 0;
  virtual HRESULT AddString(BSTR text, BSTR label) = 0;
  virtual HRESULT ClearStrings() = 0;

 protected:
  ~IGPStringListDomain() = default;
};
inline constexpr CLSID CLSID_GPStringListDomain = {
    0xA11E0871, 0x6607, 0x4BD4, {0x87, 0xD0, 0x35, 0xE0, 0x18, 0x9A, 0xEE, 0x59}};

// A data type: the kind of value a parameter takes.
struct IGPDataType : IUnknown {
  static constexpr IID iid = {0x617C5108, 0x552D, 0x429D, {0x93, 0xFF, 0x60, 0xF5, 0xE0, 0xEF, 0x5F, 0xB2}};
  static constexpr const char* name = "IGPDataType";
  virtual HRESULT get_Name(BSTR* name) = 0;
  // A value of this type made from a text, as the dialog makes what the
  // user typed into a value.
  virtual HRESULT CreateValue(BSTR text, IGPValue** value) = 0;
  // A new message with the domain's verdict on the value (an empty message
  // without domain). A data element that names nothing in the catalog is
  // left to the parameter's own existence check: the domain is not asked.
  virtual HRESULT ValidateValue(IGPValue* value, IGPDomain* domain, IGPMessage** message) = 0;

 protected:
  ~IGPDataType() = default;
};

// The data types of dataset parameters, and of texts.
inline constexpr CLSID CLSID_DEWorkspaceType = {
    0xDE546F38, 0x3266, 0x48D2, {0xBF, 0xE8, 0x61, 0xFA, 0x0B, 0xAE, 0xF5, 0xD1}};
inline constexpr CLSID CLSID_DEFeatureDatasetType = {
    0xB073022C, 0x969E, 0x4E42, {0xBC, 0xB4, 0x8C, 0xE6, 0x37, 0xCA, 0x23, 0x32}};
inline constexpr CLSID CLSID_DEDatasetType = {0xBEB0C568, 0x681A, 0x49B7, {0xA1, 0x04, 0x99, 0xCF, 0x28, 0x45, 0x01, 0xF4}};
inline constexpr CLSID CLSID_DERasterDatasetType = {
    0x31C46933, 0xB2CF, 0x4226, {0xA7, 0x08, 0xB7, 0x98, 0xDA, 0x44, 0xEA, 0x51}};
inline constexpr CLSID CLSID_GPStringType = {0x33292DAC, 0xA6C4, 0x40E3, {0x89, 0xFA, 0xF2, 0x0F, 0xC4, 0xEC, 0x6E, 0xB9}};

// A data type that takes the values of any of its members; the first
// member makes values from texts.
struct IGPCompositeDataType : IUnknown {
  static constexpr IID iid = {0x607C7149, 0xCFE6, 0x4D53, {0x91, 0x19, 0x03, 0x55, 0x5D, 0xAE, 0x34, 0xB4}};
  static constexpr const char* name = "IGPCompositeDataType";
  virtual HRESULT get_DataTypeCount(LONG* count) = 0;
  virtual HRESULT get_DataType(LONG index, IGPDataType** dataType) = 0;

 protected:
  ~IGPCompositeDataType() = default;
};

struct IGPCompositeDataTypeEdit : IUnknown {
  static constexpr IID iid = {0x616815E5, 0x958D, 0x4A7A, {0xB1, 0x79, 0xF7, 0x4A, 0xFD, 0xFA, 0x8F, 0xC9}};
  static constexpr const char* name = "IGPCompositeDataTypeEdit";
  virtual HRESULT AddDataType(IGPDataType* dataType) = 0;

 protected:
  ~IGPCompositeDataTypeEdit() = default;
};
inline constexpr CLSID CLSID_GPCompositeDataType = {
    0x69E51B7D, 0x0E6E, 0x4EF6, {0x8B, 0xE8, 0x27, 0x5E, 0xB9, 0x28, 0x1E, 0x13}};

// Parameter directions and types.
constexpr LONG kDirectionInput = 0;
constexpr LONG kDirectionOutput = 1;
constexpr LONG kParameterRequired = 0;
constexpr LONG kParameterOptional = 1;
constexpr LONG kParameterDerived = 2;

struct IGPParameter : IUnknown {
  static constexpr IID iid = {0x40EF6D06, 0x4E62, 0x4B3D, {0x98, 0xE6, 0x85, 0xF7, 0xA0, 0x60, 0x77, 0x30}};
  static constexpr const char* name = "IGPParameter";
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_DisplayName(BSTR* label) = 0;
  virtual HRESULT get_Direction(LONG* direction) = 0;
  virtual HRESULT get_DataType(IGPDataType** dataType) = 0;
  virtual HRESULT get_ParameterType(LONG* type) = 0;
  virtual HRESULT get_ParameterDependencies(IHostStringArray** names) = 0;
  virtual HRESULT get_Domain(IGPDomain** domain) = 0;
  virtual HRESULT get_Value(IGPValue** value) = 0;
  virtual HRESULT get_HasBeenValidated(VARIANT_BOOL* validated) = 0;

 protected:
  ~IGPParameter() = default;
};

struct IGPParameterEdit : IUnknown {
  static constexpr IID iid = {0x41EA73EE, 0x8C7F, 0x4EC8, {0xBF, 0x00, 0x1C, 0x5B, 0x11, 0xEF, 0x78, 0x1D}};
  static constexpr const char* name = "IGPParameterEdit";
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT put_DisplayName(BSTR label) = 0;
  virtual HRESULT put_Direction(LONG direction) = 0;
  virtual HRESULT put_DataType(IGPDataType* dataType) = 0;
  virtual HRESULT put_ParameterType(LONG type) = 0;
  virtual HRESULT put_ParameterDependencies(IHostStringArray* names) = 0;
  virtual HRESULT put_Domain(IGPDomain* domain) = 0;
  virtual HRESULT put_Value(IGPValue* value) = 0;
  // The dialog's mark that the value was validated and left unchanged
  // since; a new value clears it.
  virtual HRESULT put_HasBeenValidated(VARIANT_BOOL validated) = 0;

 protected:
  ~IGPParameterEdit() = default;
};
inline constexpr CLSID CLSID_GPParameter = {0x31D06F12, 0x3F00, 0x47F8, {0xA6, 0x57, 0x3A, 0x2E, 0x4E, 0xA8, 0x5F, 0xE2}};

}  // namespace host
