// The host's geoprocessing framework as the tools meet it: the function
// interface that a tool implements, and the objects the host hands a tool
// or lets it create: utilities, the function factory, arrays, the message
// list and its messages, the environment manager. The cancel tracker is the
// catalog's IHostTrackCancel.
//
// Conventions as in catalog_interfaces.h: each interface carries its IID
// and the name the call script knows it by; operations are named; out
// pointers receive the caller's own reference; booleans are VARIANT_BOOL.
#pragma once

#include "platform/host/catalog_interfaces.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"
#include "platform/win/variant.h"

namespace host {

struct IGPDataType;
struct IGPDomain;
struct IGPEnvironmentManager;
struct IGPMessage;
struct IGPMessages;
struct IGPValue;
struct IHostArray;

// Message types. A message list made with AddEmptyMessages holds empty ones.
constexpr LONG kMessageEmpty = 0;
constexpr LONG kMessageInformative = 1;
constexpr LONG kMessageWarning = 50;
constexpr LONG kMessageError = 100;
constexpr LONG kMessageAbort = 200;

// Severities of a message list: the worst of its messages.
constexpr LONG kSeverityNone = 0;
constexpr LONG kSeverityWarning = 1;
constexpr LONG kSeverityError = 2;  // an error or an abort

struct IGPMessage : IUnknown {
  static constexpr IID iid = {0x93D8ACCB, 0x3A6E, 0x4FA2, {0xB2, 0x83, 0x19, 0x7E, 0xE5, 0xD0, 0xE3, 0x34}};
  static constexpr const char* name = "IGPMessage";
  virtual HRESULT put_Type(LONG type) = 0;
  virtual HRESULT get_Type(LONG* type) = 0;
  virtual HRESULT put_ErrorCode(LONG code) = 0;
  virtual HRESULT get_ErrorCode(LONG* code) = 0;
  virtual HRESULT put_Description(BSTR text) = 0;
  virtual HRESULT get_Description(BSTR* text) = 0;
  // True for the type kMessageError only.
  virtual HRESULT IsError(VARIANT_BOOL* error) = 0;

 protected:
  ~IGPMessage() = default;
};
inline constexpr CLSID CLSID_GPMessage = {0xFD0BB2D3, 0x6C4E, 0x43AF, {0xB0, 0x84, 0xA8, 0x06, 0xA6, 0xC8, 0xE6, 0x6E}};

struct IGPMessages : IUnknown {
  static constexpr IID iid = {0x0696AA9D, 0xC26B, 0x4A3E, {0x89, 0xB7, 0x37, 0x63, 0xEA, 0x11, 0xF1, 0x6C}};
  static constexpr const char* name = "IGPMessages";
  // Appends a copy of the message.
  virtual HRESULT Add(IGPMessage* message) = 0;
  virtual HRESULT AddWarning(BSTR text) = 0;
  virtual HRESULT AddAbort(BSTR text) = 0;
  virtual HRESULT AddError(LONG code, BSTR text) = 0;
  virtual HRESULT AddMessage(BSTR text) = 0;
  // Appends count empty messages, one for each parameter of a validation.
  virtual HRESULT AddEmptyMessages(LONG count) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  // The list's own message, which the caller may change; E_INVALIDARG for
  // an index out of range.
  virtual HRESULT GetMessage(LONG index, IGPMessage** message) = 0;
  // kSeverityNone, kSeverityWarning or kSeverityError.
  virtual HRESULT get_MaxSeverity(LONG* severity) = 0;

 protected:
  ~IGPMessages() = default;
};
inline constexpr CLSID CLSID_GPMessages = {0x6D59957C, 0xEAD2, 0x491B, {0x96, 0x3C, 0x2C, 0x41, 0xFE, 0xB7, 0x9C, 0x2F}};

// An array of objects: a tool's parameters, the values passed to validate
// and execute, a domain's browse filters.
struct IHostArray : IUnknown {
  static constexpr IID iid = {0xAAFB54D9, 0xAAF8, 0x11D2, {0x87, 0xF3, 0x00, 0x00, 0xF8, 0x75, 0x17, 0x20}};
  static constexpr const char* name = "IHostArray";
  virtual HRESULT get_Count(LONG* count) = 0;
  // E_INVALIDARG for an index out of range.
  virtual HRESULT get_Element(LONG index, IUnknown** element) = 0;
  virtual HRESULT Add(IUnknown* element) = 0;

 protected:
  ~IHostArray() = default;
};
inline constexpr CLSID CLSID_HostArray = {0x8F2B6061, 0xAB00, 0x11D2, {0x87, 0xF4, 0x00, 0x00, 0xF8, 0x75, 0x17, 0x20}};

// An array of texts, made by CLSID_HostStringArray and filled through its
// edit interface.
struct IHostStringArray : IUnknown {
  static constexpr IID iid = {0x18A45BA8, 0x1266, 0x11D1, {0x86, 0xAD, 0x00, 0x00, 0xF8, 0x75, 0x17, 0x20}};
  static constexpr const char* name = "IHostStringArray";
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get_Element(LONG index, BSTR* text) = 0;

 protected:
  ~IHostStringArray() = default;
};

struct IHostStringArrayEdit : IUnknown {
  static constexpr IID iid = {0x0C39CB39, 0xFD27, 0x49DA, {0x89, 0xD2, 0xFC, 0x3F, 0x01, 0x70, 0x64, 0xF9}};
  static constexpr const char* name = "IHostStringArrayEdit";
  virtual HRESULT Add(BSTR text) = 0;

 protected:
  ~IHostStringArrayEdit() = default;
};
inline constexpr CLSID CLSID_HostStringArray = {
    0x583CADF9, 0x039F, 0x4E85, {0xA7, 0xC1, 0xE2, 0x34, 0x19, 0x3A, 0x71, 0x51}};

struct IGPEnvironmentManager : IUnknown {
  static constexpr IID iid = {0x47DD54E8, 0xBB17, 0x4A6F, {0xAD, 0x59, 0xA7, 0xFF, 0x88, 0x85, 0xD1, 0x37}};
  static constexpr const char* name = "IGPEnvironmentManager";
  // Whether a tool may replace an output that exists.
  virtual HRESULT get_OverwriteOutput(VARIANT_BOOL* overwrite) = 0;

 protected:
  ~IGPEnvironmentManager() = default;
};

// What the host does for a tool with values and the catalog. Values that
// name catalog items are data elements (parameter_interfaces.h); a catalog
// path may separate its parts with "/" or "\".
struct IGPUtilities : IUnknown {
  static constexpr IID iid = {0x32F06B8F, 0xA395, 0x4F4E, {0xB2, 0x4F, 0x52, 0xBB, 0xEF, 0x06, 0xA0, 0x36}};
  static constexpr const char* name = "IGPUtilities";
  // Forgets what the host knows of an output value's dataset; nothing here.
  virtual HRESULT RefreshOutput(IGPValue* value) = 0;
  // The workspace, feature dataset, class, raster dataset or band that the
  // value names; E_INVALIDARG when it names none.
  virtual HRESULT OpenDataset(IGPValue* value, IUnknown** dataset) = 0;
  // The name object of what a data element (or a value) names: its Open
  // gives the object back. Null when it names nothing in a korvane.
  virtual HRESULT CreateName(IUnknown* element, IHostName** name) = 0;
  // The same for a catalog path.
  virtual HRESULT CreateNameFromCatalogPath(BSTR path, IHostName** name) = 0;
  // The value of an element of a parameter array: a parameter's value, or
  // the element itself when it is a value.
  virtual HRESULT UnpackParameterValue(IUnknown* element, IGPValue** value) = 0;
  // The workspace, feature dataset or class that the value names, and the
  // query filter that goes with it (always null here). E_INVALIDARG for a
  // raster dataset or band, which no table stands for, and for nothing.
  virtual HRESULT DecodeDataset(IGPValue* value, IUnknown** dataset, IUnknown** queryFilter) = 0;
  // A new data element for what the value names; null when it names
  // nothing.
  virtual HRESULT MakeDataElement(IGPValue* value, IUnknown** element) = 0;
  // True when the parameter's value has not changed since the host last
  // validated it, so that it need not be checked again.
  virtual HRESULT HasBeenValidated(IUnknown* parameter, VARIANT_BOOL* validated) = 0;
  // Makes the value the value of the parameter.
  virtual HRESULT PackParameterValue(IGPValue* value, IUnknown* parameter) = 0;
  // Whether the catalog item (or folder) that the value names exists;
  // thorough is recorded only: every answer here looks at the catalog.
  virtual HRESULT Exists(IGPValue* value, VARIANT_BOOL thorough, VARIANT_BOOL* exists) = 0;

 protected:
  ~IGPUtilities() = default;
};
inline constexpr CLSID CLSID_GPUtilities = {0x59E42101, 0x2F33, 0x4B6D, {0x8C, 0xEE, 0xEE, 0xD9, 0xD9, 0x8D, 0x19, 0x57}};

struct IGPFunctionFactory : IUnknown {
  static constexpr IID iid = {0x669E0215, 0xB827, 0x4130, {0x90, 0x14, 0xDF, 0x1A, 0x53, 0xC6, 0x88, 0x05}};
  static constexpr const char* name = "IGPFunctionFactory";
  // The function name object of a tool: an IHostName whose text is the
  // tool's name (its Open is not served here).
  virtual HRESULT GetFunctionName(BSTR toolName, IHostName** functionName) = 0;

 protected:
  ~IGPFunctionFactory() = default;
};
inline constexpr CLSID CLSID_GPFunctionFactory = {
    0x4BA98DFB, 0x1425, 0x4B7B, {0xB3, 0x30, 0xDC, 0x74, 0x60, 0x65, 0x80, 0xFA}};

// A geoprocessing tool, as the host's dialogs and its run of a tool see it.
struct IGPFunction : IUnknown {
  static constexpr IID iid = {0x371DD95A, 0x3B31, 0x4BCB, {0x84, 0x29, 0x51, 0xC0, 0xB7, 0xD4, 0x04, 0xEE}};
  static constexpr const char* name = "IGPFunction";
  virtual HRESULT getName(BSTR* name) = 0;
  virtual HRESULT getDisplayName(BSTR* name) = 0;
  // An array of the tool's parameters (IGPParameter).
  virtual HRESULT getParameterInfo(IHostArray** parameters) = 0;
  virtual HRESULT getNullObject(IUnknown** object) = 0;
  virtual HRESULT getFunctionNameObject(IHostName** name) = 0;
  virtual HRESULT getHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT getHelpContext(LONG* helpContext) = 0;
  virtual HRESULT getMetadataFile(BSTR* metadataFile) = 0;
  virtual HRESULT getEmptyVariant(IUnknown* ignored, VARIANT* value) = 0;
  // values: the array of parameters, one per parameter, as the dialog
  // holds them; messages receives one message per parameter.
  virtual HRESULT validate(IHostArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                           IGPMessages** messages) = 0;
  virtual HRESULT execute(IHostArray* values, IHostTrackCancel* trackCancel, IGPEnvironmentManager* environment,
                          IGPMessages* messages) = 0;

 protected:
  ~IGPFunction() = default;
};

}  // namespace host
