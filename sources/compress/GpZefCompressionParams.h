// The compression parameters of one dataset: which source fields (logical
// fields) share one stored column (physical field), which compressor
// compresses each column and with which extended parameters, which
// formatter maps each logical field onto its column, nullability and null
// values, the optional sorting fields, and the format version. Parameter
// selection builds them, the compress drivers hold a copy per dataset, the
// data compressor and the writer glue read them, and every class writes
// itself as an XML element (GpZefCompressionParamsXml.cpp).
//
// Text forms of values, in every extended parameter: booleans "true" and
// "false"; integers in decimal; doubles as "0x" and the 16 upper-case hex
// digits of their bits, high word first (read back from that form or from
// a "C"-locale decimal); GUIDs braced and upper case.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "core/guid.h"
#include "core/str.h"
#include "platform/msxml/msxml.h"
#include "sources/compress/GpZefFieldTypes.h"

namespace gpzefparams {

class XmlElementBuilder {
 public:
  virtual ~XmlElementBuilder() = default;
  // A new element describing the object, attached nowhere. DOM failures
  // are the _com_error of the wrappers; a missing document is E_POINTER.
  virtual IXMLDOMElementPtr build(const IXMLDOMDocumentPtr& document) const = 0;
};

// Extended parameters: names to text values, in case-sensitive order of the
// names. Names come as narrow text in the thread's code page.
class ParametersSet {
 public:
  virtual ~ParametersSet() = default;
  // The names a subclass keeps as fields of its own; set_param refuses them.
  virtual bool isReservedName(const char* name) const { return false; }

  // Stores or replaces the value; with removeWhenEmpty an empty value
  // removes the name instead. A reserved name throws decore::Exception
  // "ParametersSet::set_param: Extended parameter '%s' is already exists"
  // and changes nothing.
  void set_param(const char* name, const decore::str_t& value, bool removeWhenEmpty = false);
  void set_param(const char* name, const WCHAR* value, bool removeWhenEmpty = false) {
    set_param(name, decore::str_t(value), removeWhenEmpty);
  }
  // Exactly a bool: a text or a pointer never lands here.
  template <std::same_as<bool> Bool>
  void set_param(const char* name, Bool value) {
    set_param(name, decore::str_t(value ? "true" : "false"));
  }
  void set_param(const char* name, std::int32_t value);
  void set_param(const char* name, double value);

  bool has_param(const char* name) const;
  // The empty text when absent.
  decore::str_t get_param(const char* name) const;
  // The default when absent, else the value read: a bool is true only for
  // the exact text "true"; an integer as the runtime's _wtoi reads it (no
  // number gives 0); a double by string_utils::toDouble, which throws on a
  // hex form it cannot read.
  decore::str_t get_param(const char* name, const decore::str_t& defaultValue) const;
  template <std::same_as<bool> Bool>
  bool get_param(const char* name, Bool defaultValue) const {
    return has_param(name) ? get_param(name) == "true" : defaultValue;
  }
  std::int32_t get_param(const char* name, std::int32_t defaultValue) const;
  double get_param(const char* name, double defaultValue) const;

  // One attribute per parameter, in the set's order.
  void writeAttributes(const IXMLDOMElementPtr& element) const;

 protected:
  void clearParams() { params_.clear(); }

 private:
  std::map<decore::str_t, decore::str_t> params_;
};

class SortingField : public XmlElementBuilder {
 public:
  SortingField(const decore::str_t& name, bool ascending) : name_(name), ascending_(ascending) {}

  const decore::str_t& getName() const { return name_; }
  bool isAscending() const { return ascending_; }

  IXMLDOMElementPtr build(const IXMLDOMDocumentPtr& document) const override;

 private:
  decore::str_t name_;
  bool ascending_;
};

// One source field. Extended keys that other parts read: "justification"
// ("left" or "right"), "before_char" and "after_char" (a fill character as
// "0x%04X"), "hasmillisecs" (bool).
class LogicalField : public XmlElementBuilder, public ParametersSet {
 public:
  // A type outside -1 and 1 to 14 becomes -1. Name and source name are the
  // name; width, precision, formatter and null value are the type's
  // defaults at the version; nullable.
  LogicalField(std::int32_t type, const decore::str_t& name, std::uint32_t version);

  bool isReservedName(const char* name) const override;

  std::uint32_t getVersion() const { return version_; }
  void setVersion(std::uint32_t version) { version_ = version; }
  std::int32_t getType() const { return type_; }
  const decore::str_t& getName() const { return name_; }
  void setName(const decore::str_t& name) { name_ = name; }
  // The source field's name; the name when no other was set.
  const decore::str_t& getSourceName() const { return sourceName_.isEmpty() ? name_ : sourceName_; }
  void setSourceName(const decore::str_t& name) { sourceName_ = name; }
  std::int32_t getWidth() const { return width_; }
  void setWidth(std::int32_t width) { width_ = width; }
  std::int32_t getPrecision() const { return precision_; }
  void setPrecision(std::int32_t precision) { precision_ = precision; }
  const GUID& getFormatterGuid() const { return formatterGuid_; }
  void setFormatterGuid(const GUID& guid) { formatterGuid_ = guid; }
  const decore::str_t& getFormatterParams() const { return formatterParams_; }
  void setFormatterParams(const decore::str_t& params) { formatterParams_ = params; }
  bool isNullable() const { return nullable_; }
  void setNullable(bool nullable) { nullable_ = nullable; }
  // The value that stands for null, in the text forms above ("0x7FFF").
  const decore::str_t& getNullValue() const { return nullValue_; }
  void setNullValue(const decore::str_t& value) { nullValue_ = value; }

  // The debug text the data compressor quotes:
  // LogicalField(name(A),type(Integer),width(10),formatter({...}),nullable,null(0x7FFFFFFF))
  decore::str_t toString() const;
  IXMLDOMElementPtr build(const IXMLDOMDocumentPtr& document) const override;

 private:
  std::uint32_t version_;
  std::int32_t type_;
  decore::str_t name_;
  decore::str_t sourceName_;
  std::int32_t width_;
  std::int32_t precision_;
  GUID formatterGuid_;
  decore::str_t formatterParams_;
  bool nullable_ = true;
  decore::str_t nullValue_;
};

// A column compressor by its GUID, with its extended parameters (keys and
// defaults in GpZefCompressorsInfo.h).
class Compressor : public XmlElementBuilder, public ParametersSet {
 public:
  // The GUID's default parameters.
  Compressor(const GUID& guid, std::uint32_t version);
  // The default compressor of the field: by shape type for a Shape, by
  // raster kind for a Raster, by type and version otherwise; its default
  // parameters and "zflag" = the field's nullability.
  Compressor(const LogicalField& field, std::uint32_t version, std::uint32_t shapeType, std::int32_t rasterKind);

  bool isReservedName(const char* name) const override;

  const GUID& getGuid() const { return guid_; }
  // Discards every parameter (the geometry ones and "zflag" too) for the
  // new GUID's defaults.
  void setGuid(const GUID& guid);
  std::uint32_t getVersion() const { return version_; }
  void setVersion(std::uint32_t version) { version_ = version; }
  void setDefaultParameters();
  // Takes other's "gridsize" and "gridsizez" (each setting
  // "compressormustbe64bits" to other's), "shiftx" with "shifty" as a
  // pair, "shiftz" and "precision" where other has them and overwrite is
  // set or this compressor lacks them. "gridsizeislocked" stays.
  void mergeGeometryParameters(const Compressor& other, bool overwrite);

  decore::str_t toString() const { return decore::str_t(); }
  IXMLDOMElementPtr build(const IXMLDOMDocumentPtr& document) const override;

 private:
  GUID guid_;
  std::uint32_t version_;
};

// One stored column: its logical fields, in order (the first names the
// column in messages), and its compressor.
class PhysicalField : public XmlElementBuilder {
 public:
  // One logical field and its default compressor.
  PhysicalField(const LogicalField& field, std::uint32_t version, std::uint32_t shapeType, std::int32_t rasterKind);

  std::uint32_t getVersion() const { return version_; }
  // The version of the field, its compressor and every logical field. A
  // lone field whose formatter and compressor are still its type's defaults
  // at the old version takes the new version's defaults for both (the
  // compressor's default parameters, its "zflag" kept, and the default
  // precision): a field built at 512 would otherwise carry into a 2304 run
  // the pair SYMBOL and CStrDblFormatter of a Double, or no formatter at
  // all for an OID or Int64. A pair chosen otherwise is kept.
  void setVersion(std::uint32_t version);

  std::size_t getLogicalFieldCount() const { return logicalFields_.size(); }
  // REQUIRES: index below the count.
  const LogicalField& getLogicalField(std::size_t index) const { return logicalFields_[index]; }
  LogicalField& getLogicalField(std::size_t index) { return logicalFields_[index]; }
  void addLogicalField(const LogicalField& field) { logicalFields_.push_back(field); }
  // Nothing happens for an index not below the count.
  void removeLogicalField(std::size_t index);

  const Compressor& getCompressor() const { return compressor_; }
  Compressor& getCompressor() { return compressor_; }
  void setCompressor(const Compressor& compressor) { compressor_ = compressor; }
  // A lone Float or Double under DOUBLE or FIXED gets its "precision"
  // (GpZefCompressorsInfo.h); anything else keeps it.
  void applyDefaultPrecision();

  // PhysicalField(compressor(),fields(\n\t\tLF[0](...)...))
  decore::str_t toString() const;
  IXMLDOMElementPtr build(const IXMLDOMDocumentPtr& document) const override;

 private:
  void takeDefaultsOfVersion(std::uint32_t version);

  std::uint32_t version_;
  std::vector<LogicalField> logicalFields_;
  Compressor compressor_;
};

class CompressParameters : public XmlElementBuilder {
 public:
  // Every caller passes 512; parameter selection sets 2304 afterwards.
  explicit CompressParameters(std::uint32_t version) : version_(version) {}

  std::uint32_t getVersion() const { return version_; }
  // The version here and, through PhysicalField::setVersion, in every
  // physical field, compressor and logical field.
  void setVersion(std::uint32_t version);

  // REQUIRES for the indexed accessors: the index below the count.
  std::size_t getPhysicalFieldCount() const { return physicalFields_.size(); }
  const PhysicalField& getPhysicalField(std::size_t index) const { return physicalFields_[index]; }
  PhysicalField& getPhysicalField(std::size_t index) { return physicalFields_[index]; }
  void addPhysicalField(const PhysicalField& field) { physicalFields_.push_back(field); }
  std::size_t getSortingFieldCount() const { return sortingFields_.size(); }
  const SortingField& getSortingField(std::size_t index) const { return sortingFields_[index]; }
  void addSortingField(const SortingField& field) { sortingFields_.push_back(field); }

  // The first physical field whose first logical field is a Shape; -1.
  int findShapeField() const;
  // The name of the first logical field of the type, in iteration order;
  // the empty text when there is none.
  decore::str_t findFieldNameByType(std::int32_t type) const;

  // The shape field's geometry parameters from other's (when both have
  // one), then mergeFields. The compress tool passes copyNullability and
  // no overwriteGeometry.
  void merge(const CompressParameters& other, bool copyNullability, bool overwriteGeometry);
  // With copyNullability, every logical field named (case-sensitively) in
  // other takes other's nullability; a name twice in other throws
  // decore::Exception "Compression parameters for field %s are duplicated."
  // before anything changes. Then every physical field's "zflag" becomes
  // whether all its logical fields are nullable, except that without
  // copyNullability a "zflag" already there stays.
  void mergeFields(const CompressParameters& other, bool copyNullability);

  IXMLDOMElementPtr build(const IXMLDOMDocumentPtr& document) const override;

 private:
  std::uint32_t version_;
  std::vector<PhysicalField> physicalFields_;
  std::vector<SortingField> sortingFields_;
};

// Every logical field: physical fields in order, within each its logical
// fields in order; physical fields without any are passed over. Over a
// const set it hands out const fields.
template <class Parameters>
class BasicLogicalFieldIterator {
 public:
  using Field = std::conditional_t<std::is_const_v<Parameters>, const LogicalField, LogicalField>;

  explicit BasicLogicalFieldIterator(Parameters& parameters) : parameters_(parameters) { skipEmptyPhysicalFields(); }

  // Null after the last.
  Field* current() const {
    if (physical_ >= parameters_.getPhysicalFieldCount()) return nullptr;
    return &parameters_.getPhysicalField(physical_).getLogicalField(logical_);
  }
  void next() {
    if (physical_ >= parameters_.getPhysicalFieldCount()) return;
    if (++logical_ >= parameters_.getPhysicalField(physical_).getLogicalFieldCount()) {
      ++physical_;
      logical_ = 0;
      skipEmptyPhysicalFields();
    }
  }

 private:
  void skipEmptyPhysicalFields() {
    while (physical_ < parameters_.getPhysicalFieldCount() &&
           parameters_.getPhysicalField(physical_).getLogicalFieldCount() == 0) {
      ++physical_;
    }
  }

  Parameters& parameters_;
  std::size_t physical_ = 0;
  std::size_t logical_ = 0;
};

using LogicalFieldIterator = BasicLogicalFieldIterator<CompressParameters>;
using ConstLogicalFieldIterator = BasicLogicalFieldIterator<const CompressParameters>;

}  // namespace gpzefparams
