// The objects of the host's geoprocessing framework. Callers make them by
// CLSID (registerGeoprocessingClasses) or, in tests and in gphost, directly.
//
//   messages.cpp        messages and message lists
//   arrays.cpp          arrays of objects and of texts
//   parameter.cpp       parameters
//   values.cpp          data element values and string values
//   data_types.cpp      data types
//   domains.cpp         composite and string-list domains
//   utilities.cpp       the utilities object
//   run_objects.cpp     cancel tracker, environment manager, function
//                       factory and function names, browse filters
//   gp_classes.cpp      the classes callers make by CLSID
#pragma once

#include <string>
#include <vector>

#include "platform/host/com_object.h"
#include "platform/host/gp/catalog_path.h"
#include "platform/host/gp/framework_interfaces.h"
#include "platform/host/gp/parameter_interfaces.h"
#include "platform/win/persist.h"

namespace host {

// Registers every class of this file and the catalog's in the COM class
// table; once is enough.
void registerGeoprocessingClasses();

class MessageObject final : public ComObject<MessageObject, IGPMessage> {
 public:
  MessageObject() = default;
  MessageObject(LONG type, LONG code, std::u16string text) : type_(type), code_(code), text_(std::move(text)) {}
  LONG type() const { return type_; }
  LONG code() const { return code_; }
  const std::u16string& text() const { return text_; }

  HRESULT put_Type(LONG type) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT put_ErrorCode(LONG code) override;
  HRESULT get_ErrorCode(LONG* code) override;
  HRESULT put_Description(BSTR text) override;
  HRESULT get_Description(BSTR* text) override;
  HRESULT IsError(VARIANT_BOOL* error) override;

 private:
  LONG type_ = kMessageEmpty;
  LONG code_ = 0;
  std::u16string text_;
};

class MessagesObject final : public ComObject<MessagesObject, IGPMessages> {
 public:
  const std::vector<win::ComPtr<MessageObject>>& messages() const { return messages_; }

  HRESULT Add(IGPMessage* message) override;
  HRESULT AddWarning(BSTR text) override;
  HRESULT AddAbort(BSTR text) override;
  HRESULT AddError(LONG code, BSTR text) override;
  HRESULT AddMessage(BSTR text) override;
  HRESULT AddEmptyMessages(LONG count) override;
  HRESULT get_Count(LONG* count) override;
  HRESULT GetMessage(LONG index, IGPMessage** message) override;
  HRESULT get_MaxSeverity(LONG* severity) override;

 private:
  HRESULT append(const char* call, LONG type, LONG code, BSTR text);

  std::vector<win::ComPtr<MessageObject>> messages_;
};

class ArrayObject final : public ComObject<ArrayObject, IHostArray> {
 public:
  HRESULT get_Count(LONG* count) override;
  HRESULT get_Element(LONG index, IUnknown** element) override;
  HRESULT Add(IUnknown* element) override;

 private:
  std::vector<win::ComPtr<IUnknown>> elements_;
};

class StringArrayObject final : public ComObject<StringArrayObject, IHostStringArray, IHostStringArrayEdit> {
 public:
  HRESULT get_Count(LONG* count) override;
  HRESULT get_Element(LONG index, BSTR* text) override;
  HRESULT Add(BSTR text) override;

 private:
  std::vector<std::u16string> texts_;
};

class ParameterObject final : public ComObject<ParameterObject, IGPParameter, IGPParameterEdit> {
 public:
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_DisplayName(BSTR* label) override;
  HRESULT get_Direction(LONG* direction) override;
  HRESULT get_DataType(IGPDataType** dataType) override;
  HRESULT get_ParameterType(LONG* type) override;
  HRESULT get_ParameterDependencies(IHostStringArray** names) override;
  HRESULT get_Domain(IGPDomain** domain) override;
  HRESULT get_Value(IGPValue** value) override;
  HRESULT get_HasBeenValidated(VARIANT_BOOL* validated) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT put_DisplayName(BSTR label) override;
  HRESULT put_Direction(LONG direction) override;
  HRESULT put_DataType(IGPDataType* dataType) override;
  HRESULT put_ParameterType(LONG type) override;
  HRESULT put_ParameterDependencies(IHostStringArray* names) override;
  HRESULT put_Domain(IGPDomain* domain) override;
  HRESULT put_Value(IGPValue* value) override;
  HRESULT put_HasBeenValidated(VARIANT_BOOL validated) override;

 private:
  std::u16string name_, label_;
  LONG direction_ = kDirectionInput;
  LONG type_ = kParameterRequired;
  win::ComPtr<IGPDataType> dataType_;
  win::ComPtr<IHostStringArray> dependencies_;
  win::ComPtr<IGPDomain> domain_;
  win::ComPtr<IGPValue> value_;
  bool validated_ = false;
};

// See parameter_interfaces.h for what it offers.
class DataElementValue final
    : public ComObject<DataElementValue, IGPValue, IDataElement, IDataElementEdit, IDEDataset, IDEFeatureClass,
                       IHostDataElementValue, IClone> {
 public:
  DataElementValue() = default;
  // Looks the path up.
  explicit DataElementValue(std::u16string path);
  bool offers(REFIID iid) const;

  HRESULT get_IsEmpty(VARIANT_BOOL* empty) override;
  HRESULT GetAsText(BSTR* text) override;
  HRESULT get_CatalogPath(BSTR* path) override;
  HRESULT put_CatalogPath(BSTR path) override;
  HRESULT get_DatasetType(LONG* type) override;
  HRESULT cloneObject(IClone** copy) override;
  HRESULT assignFrom(IClone* source) override;
  HRESULT isEqualTo(IClone* other, VARIANT_BOOL* equal) override;
  HRESULT isIdenticalTo(IClone* other, VARIANT_BOOL* identical) override;

  // Copies and comparison of clones (values.cpp): what the value holds,
  // taken as it is, without looking the path up again.
  void assignState(const DataElementValue& other) {
    path_ = other.path_;
    type_ = other.type_;
  }
  bool sameState(const DataElementValue& other) const { return path_ == other.path_; }

 private:
  void setPath(std::u16string path);

  std::u16string path_;
  LONG type_ = 0;  // 0: the path named nothing in a korvane
};

class StringValue final : public ComObject<StringValue, IGPValue, IGPStringValue, IClone> {
 public:
  StringValue() = default;
  explicit StringValue(std::u16string text) : text_(std::move(text)) {}

  HRESULT get_IsEmpty(VARIANT_BOOL* empty) override;
  HRESULT GetAsText(BSTR* text) override;
  HRESULT get_Value(BSTR* text) override;
  HRESULT put_Value(BSTR text) override;
  HRESULT cloneObject(IClone** copy) override;
  HRESULT assignFrom(IClone* source) override;
  HRESULT isEqualTo(IClone* other, VARIANT_BOOL* equal) override;
  HRESULT isIdenticalTo(IClone* other, VARIANT_BOOL* identical) override;

  void assignState(const StringValue& other) { text_ = other.text_; }
  bool sameState(const StringValue& other) const { return text_ == other.text_; }

 private:
  std::u16string text_;
};

// The data types other than the composite: a dataset kind, whose values
// are data elements, or text.
class DataTypeObject final : public ComObject<DataTypeObject, IGPDataType> {
 public:
  enum class Kind { Workspace, FeatureDataset, Dataset, RasterDataset, String };
  explicit DataTypeObject(Kind kind) : kind_(kind) {}
  Kind kind() const { return kind_; }

  HRESULT get_Name(BSTR* name) override;
  HRESULT CreateValue(BSTR text, IGPValue** value) override;
  HRESULT ValidateValue(IGPValue* value, IGPDomain* domain, IGPMessage** message) override;

 private:
  Kind kind_;
};

class CompositeDataTypeObject final
    : public ComObject<CompositeDataTypeObject, IGPDataType, IGPCompositeDataType, IGPCompositeDataTypeEdit> {
 public:
  HRESULT get_Name(BSTR* name) override;
  HRESULT CreateValue(BSTR text, IGPValue** value) override;
  HRESULT ValidateValue(IGPValue* value, IGPDomain* domain, IGPMessage** message) override;
  HRESULT get_DataTypeCount(LONG* count) override;
  HRESULT get_DataType(LONG index, IGPDataType** dataType) override;
  HRESULT AddDataType(IGPDataType* dataType) override;

 private:
  std::vector<win::ComPtr<IGPDataType>> members_;
};

// Asks its members in order: the first that accepts gives the verdict;
// when none does, the last one's message stands. Without members it
// accepts everything.
class CompositeDomainObject final
    : public ComObject<CompositeDomainObject, IGPDomain, IGPCompositeDomain, IGPCompositeDomainEdit> {
 public:
  HRESULT checkMember(IGPValue* value, IGPMessage** message) override;
  HRESULT get_DomainCount(LONG* count) override;
  HRESULT get_Domain(LONG index, IGPDomain** domain) override;
  HRESULT AddDomain(IGPDomain* domain) override;

 private:
  std::vector<win::ComPtr<IGPDomain>> members_;
};

class StringListDomainObject final : public ComObject<StringListDomainObject, IGPDomain, IGPStringListDomain> {
 public:
  static constexpr const char16_t* kNotInList = u"The value is not in the list of allowed values";

  HRESULT checkMember(IGPValue* value, IGPMessage** message) override;
  HRESULT get_StringCount(LONG* count) override;
  HRESULT get_String(LONG index, BSTR* text) override;
  HRESULT AddString(BSTR text, BSTR label) override;
  HRESULT ClearStrings() override;

 private:
  std::vector<std::u16string> texts_;  // the labels are not shown here
};

class UtilitiesObject final : public ComObject<UtilitiesObject, IGPUtilities> {
 public:
  HRESULT RefreshOutput(IGPValue* value) override;
  HRESULT OpenDataset(IGPValue* value, IUnknown** dataset) override;
  HRESULT CreateName(IUnknown* element, IHostName** name) override;
  HRESULT CreateNameFromCatalogPath(BSTR path, IHostName** name) override;
  HRESULT UnpackParameterValue(IUnknown* element, IGPValue** value) override;
  HRESULT DecodeDataset(IGPValue* value, IUnknown** dataset, IUnknown** queryFilter) override;
  HRESULT MakeDataElement(IGPValue* value, IUnknown** element) override;
  HRESULT HasBeenValidated(IUnknown* parameter, VARIANT_BOOL* validated) override;
  HRESULT PackParameterValue(IGPValue* value, IUnknown* parameter) override;
  HRESULT Exists(IGPValue* value, VARIANT_BOOL thorough, VARIANT_BOOL* exists) override;
};

// Answers Continue with true for its first polls, then with false.
class TrackCancelObject final : public ComObject<TrackCancelObject, IHostTrackCancel> {
 public:
  // The polls answered true from now on; 0 cancels at once.
  void cancelAfter(int polls) { goOnFor_ = polls_ + polls; }
  int polls() const { return polls_; }
  HRESULT Continue(VARIANT_BOOL* goOn) override;

 private:
  int polls_ = 0;
  int goOnFor_ = -1;  // -1: never cancels
};

class EnvironmentManagerObject final : public ComObject<EnvironmentManagerObject, IGPEnvironmentManager> {
 public:
  explicit EnvironmentManagerObject(bool overwriteOutput = false) : overwrite_(overwriteOutput) {}
  HRESULT get_OverwriteOutput(VARIANT_BOOL* overwrite) override;

 private:
  bool overwrite_;
};

class FunctionFactoryObject final : public ComObject<FunctionFactoryObject, IGPFunctionFactory> {
 public:
  HRESULT GetFunctionName(BSTR toolName, IHostName** functionName) override;
};

class FunctionNameObject final : public ComObject<FunctionNameObject, IHostName> {
 public:
  explicit FunctionNameObject(std::u16string toolName) : toolName_(std::move(toolName)) {}
  HRESULT get_NameString(BSTR* text) override;
  HRESULT Open(IUnknown** object) override;

 private:
  std::u16string toolName_;
};

// A filter of a browse dialog; its class tells which.
class BrowseFilterObject final : public ComObject<BrowseFilterObject, IPersist> {
 public:
  explicit BrowseFilterObject(const CLSID& clsid) : clsid_(clsid) {}
  HRESULT GetClassID(CLSID* clsid) override;

 private:
  CLSID clsid_;
};

}  // namespace host
