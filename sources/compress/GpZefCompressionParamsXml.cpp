// The XML form of the compression parameters. Nothing reads it back.
//
//   <compress zef_version="2304">
//     <sorting>                                    only with sorting fields
//       <field name="A" sort_ascending="true"/>    one per sorting field
//     </sorting>
//     <physfield>                                  one per physical field
//       <compressor type="{C682F4E4-...}" baseonflag="false" .../>
//       <logicalfield type="2" name="A" nullable="true" null_value="0x7FFFFFFF"/>
//     </physfield>
//   </compress>
//
// "compressor" has its GUID and then its extended parameters in name order.
// "logicalfield" has, in this order, each only when it says something:
//   type              always; the code as unsigned decimal (-1: 4294967295)
//   name              always
//   src_name          the source name differs from the name
//   width             not the type's default width, and not 0
//   precision         not the type's default precision (unsigned decimal)
//   formatter_guid    not the type's default formatter at the field's version
//   formatter_params  not empty
//   nullable          "true", when nullable (absent: not nullable)
//   null_value        nullable and not empty
// and then its extended parameters in name order. No extended name can be
// one of these: set_param refuses them.
#include "core/guid.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzefparams {

namespace {

_variant_t text(const decore::str_t& value) { return _variant_t(value.c_str()); }
_variant_t unsignedNumber(std::int32_t value) { return _variant_t(static_cast<ULONG>(value)); }
_variant_t boolean(bool value) { return _variant_t(value ? u"true" : u"false"); }

}  // namespace

void ParametersSet::writeAttributes(const IXMLDOMElementPtr& element) const {
  for (const auto& [name, value] : params_) element->setAttribute(name.c_str(), text(value));
}

IXMLDOMElementPtr SortingField::build(const IXMLDOMDocumentPtr& document) const {
  IXMLDOMElementPtr field = document->createElement(u"field");
  field->setAttribute(u"name", text(name_));
  field->setAttribute(u"sort_ascending", boolean(ascending_));
  return field;
}

IXMLDOMElementPtr LogicalField::build(const IXMLDOMDocumentPtr& document) const {
  IXMLDOMElementPtr field = document->createElement(u"logicalfield");
  field->setAttribute(u"type", unsignedNumber(type_));
  field->setAttribute(u"name", text(name_));
  if (getSourceName() != name_) field->setAttribute(u"src_name", text(sourceName_));
  if (width_ != getDefaultWidth(type_) && width_ != 0) field->setAttribute(u"width", unsignedNumber(width_));
  if (precision_ != getDefaultPrecision(type_)) field->setAttribute(u"precision", unsignedNumber(precision_));
  if (utils::Guid(formatterGuid_) != utils::Guid(getDefaultFormatterGuid(type_, version_))) {
    field->setAttribute(u"formatter_guid", text(utils::guidToString(formatterGuid_)));
  }
  if (!formatterParams_.isEmpty()) field->setAttribute(u"formatter_params", text(formatterParams_));
  if (nullable_) {
    field->setAttribute(u"nullable", boolean(true));
    if (!nullValue_.isEmpty()) field->setAttribute(u"null_value", text(nullValue_));
  }
  writeAttributes(field);
  return field;
}

IXMLDOMElementPtr Compressor::build(const IXMLDOMDocumentPtr& document) const {
  IXMLDOMElementPtr compressor = document->createElement(u"compressor");
  compressor->setAttribute(u"type", text(utils::guidToString(guid_)));
  writeAttributes(compressor);
  return compressor;
}

IXMLDOMElementPtr PhysicalField::build(const IXMLDOMDocumentPtr& document) const {
  IXMLDOMElementPtr physical = document->createElement(u"physfield");
  physical->appendChild(compressor_.build(document).get());
  for (const LogicalField& field : logicalFields_) physical->appendChild(field.build(document).get());
  return physical;
}

IXMLDOMElementPtr CompressParameters::build(const IXMLDOMDocumentPtr& document) const {
  IXMLDOMElementPtr root = document->createElement(u"compress");
  root->setAttribute(u"zef_version", _variant_t(static_cast<ULONG>(version_)));
  if (!sortingFields_.empty()) {
    IXMLDOMElementPtr sorting = document->createElement(u"sorting");
    for (const SortingField& field : sortingFields_) sorting->appendChild(field.build(document).get());
    root->appendChild(sorting.get());
  }
  for (const PhysicalField& field : physicalFields_) root->appendChild(field.build(document).get());
  return root;
}

}  // namespace gpzefparams
