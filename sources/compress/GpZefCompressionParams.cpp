/*
 * Builds logical fields, compressors and physical fields with the defaults that the field type,
 * format version, shape type or raster kind select, and exchanges defaults when the version
 * changes. A physical field gets its compressor from the logical field it is constructed with. A
 * compressor's parameters belong to its GUID: setting the GUID starts them afresh. A version
 * change tells a default from a choice by comparing the present GUIDs with the defaults of the old
 * version, so the old numbers must still be in place at that moment.
 */
#include "sources/compress/GpZefCompressionParams.h"

#include <cstring>

#include "core/int_to_string.h"
#include "sources/compress/GpZefCompressorsInfo.h"

namespace gpzefparams {

namespace {

// Compares with case, so "Type" does not match "type".
bool isNamed(const char* name, std::initializer_list<const char*> names) {
  for (const char* candidate : names) {
    if (std::strcmp(name, candidate) == 0) return true;
  }
  return false;
}

// Anything but 1 to 14 ends as -1, for example 0 or 15; the constructor looks up width, precision,
// formatter and null value with the result.
std::int32_t knownType(std::int32_t type) { return type == -1 || (type >= 1 && type <= 14) ? type : -1; }

bool sameGuid(const GUID& a, const GUID& b) { return utils::Guid(a) == utils::Guid(b); }

}  // namespace

// ---------------------------------------------------------------------------
// LogicalField
// ---------------------------------------------------------------------------

LogicalField::LogicalField(std::int32_t type, const decore::str_t& name, std::uint32_t version)
    : version_(version),
      type_(knownType(type)),
      name_(name),
      sourceName_(name),
      width_(getDefaultWidth(type_)),
      precision_(getDefaultPrecision(type_)),
      formatterGuid_(getDefaultFormatterGuid(type_, version)),
      nullValue_(getDefaultNullValue(type_)) {}

bool LogicalField::isReservedName(const char* name) const {
  return isNamed(name, {"type", "name", "src_name", "width", "precision", "formatter_guid", "formatter_params",
                        "nullable", "null_value"});
}

decore::str_t LogicalField::toString() const {
  decore::str_t text = "LogicalField(name(" + name_ + "),type(" + getFieldTypeName(type_) + ")";
  if (!sourceName_.isEmpty()) text += ",src(" + sourceName_ + ")";
  text += ",width(" + gpzef::intToString(width_) + ")";
  if (precision_ != 0) text += ",prec(" + gpzef::intToString(precision_) + ")";
  text += ",formatter(" + utils::guidToString(formatterGuid_) + ")";
  if (!formatterParams_.isEmpty()) text += ",f_params(" + formatterParams_ + ")";
  // A null value is printed for a nullable field only, even when one is stored.
  if (nullable_) {
    text += ",nullable";
    if (!nullValue_.isEmpty()) text += ",null(" + nullValue_ + ")";
  }
  return text + ")";
}

// ---------------------------------------------------------------------------
// Compressor
// ---------------------------------------------------------------------------

Compressor::Compressor(const GUID& guid, std::uint32_t version) : guid_(guid), version_(version) {
  setDefaultParameters();
}

namespace {
// A free function, because the constructor below needs the GUID as an argument before the object
// exists.
GUID defaultCompressorOf(const LogicalField& field, std::uint32_t version, std::uint32_t shapeType,
                         std::int32_t rasterKind) {
  switch (field.getType()) {
    case kFieldShape: return getDefaultShapeCompressorGuid(shapeType);
    case kFieldRaster: return getDefaultRasterCompressorGuid(rasterKind);
    default: return getDefaultCompressorGuid(field.getType(), version);
  }
}
}  // namespace

Compressor::Compressor(const LogicalField& field, std::uint32_t version, std::uint32_t shapeType,
                       std::int32_t rasterKind)
    : Compressor(defaultCompressorOf(field, version, shapeType, rasterKind), version) {
  // Has to follow the delegated constructor, which clears the parameters and would drop the flag.
  set_param("zflag", field.isNullable());
}

bool Compressor::isReservedName(const char* name) const { return std::strcmp(name, "type") == 0; }

// Discards whatever was set before, "zflag" and the grid included; a caller that wants to keep a
// parameter must read it first and set it again.
void Compressor::setGuid(const GUID& guid) {
  guid_ = guid;
  setDefaultParameters();
}

void Compressor::setDefaultParameters() {
  // Without this, parameters of the previous GUID that the new one lacks would remain.
  clearParams();
  for (const auto& parameter : gpzef::CompressorsInfo::getDefaultParameters(guid_)) {
    set_param(parameter.name, decore::str_t(parameter.value));
  }
}

// Takes a parameter over when the other compressor has it and either overwrite is set or it is
// missing here. What the other side lacks is not removed.
void Compressor::mergeGeometryParameters(const Compressor& other, bool overwrite) {
  auto wanted = [&](const char* name) { return other.has_param(name) && (overwrite || !has_param(name)); };
  auto copyDouble = [&](const char* name) { set_param(name, other.get_param(name, 0.0)); };
  for (const char* gridSize : {"gridsize", "gridsizez"}) {
    if (!wanted(gridSize)) continue;
    copyDouble(gridSize);
    // The mark travels with the grid size it was worked out for; a source without the mark writes
    // false.
    set_param("compressormustbe64bits", other.get_param("compressormustbe64bits", false));
  }
  // The XY shifts move as a pair, so that the origin does not mix two grids. If just "shifty" is
  // missing here, "shiftx" is replaced as well, even without overwrite; a source with one of the
  // two gives neither.
  if (other.has_param("shiftx") && other.has_param("shifty") &&
      (overwrite || !has_param("shiftx") || !has_param("shifty"))) {
    copyDouble("shiftx");
    copyDouble("shifty");
  }
  if (wanted("shiftz")) copyDouble("shiftz");
  if (wanted("precision")) set_param("precision", other.get_param("precision", 0));
}

// ---------------------------------------------------------------------------
// PhysicalField
// ---------------------------------------------------------------------------

PhysicalField::PhysicalField(const LogicalField& field, std::uint32_t version, std::uint32_t shapeType,
                             std::int32_t rasterKind)
    : version_(version), logicalFields_{field}, compressor_(field, version, shapeType, rasterKind) {}

void PhysicalField::removeLogicalField(std::size_t index) {
  // An index past the end is ignored. The last logical field can go too, which leaves the
  // compressor with an empty list.
  if (index < logicalFields_.size()) logicalFields_.erase(logicalFields_.begin() + static_cast<std::ptrdiff_t>(index));
}

void PhysicalField::applyDefaultPrecision() {
  if (logicalFields_.size() != 1) return;
  std::int32_t precision = gpzef::CompressorsInfo::getDefaultPrecision(compressor_.getGuid(), logicalFields_[0].getType());
  // A negative default means there is none to set, and a "precision" already present stays.
  if (precision >= 0) compressor_.set_param("precision", precision);
}

void PhysicalField::setVersion(std::uint32_t version) {
  // Runs before the new number is stored, since it compares against the defaults of the version
  // still held by the field and the compressor. With several logical fields the numbers change and
  // the GUIDs stay.
  if (logicalFields_.size() == 1) takeDefaultsOfVersion(version);
  version_ = version;
  compressor_.setVersion(version);
  for (LogicalField& field : logicalFields_) field.setVersion(version);
}

void PhysicalField::takeDefaultsOfVersion(std::uint32_t version) {
  LogicalField& field = logicalFields_[0];
  std::int32_t type = field.getType();
  // A formatter other than the old default counts as chosen, and then the compressor is left alone
  // too.
  if (!sameGuid(field.getFormatterGuid(), getDefaultFormatterGuid(type, field.getVersion()))) return;
  // A Shape's and a Raster's compressors follow from their shape type and
  // raster kind, the same at every version.
  if (type == kFieldShape || type == kFieldRaster) {
    field.setFormatterGuid(getDefaultFormatterGuid(type, version));
    return;
  }
  GUID oldCompressor = getDefaultCompressorGuid(type, compressor_.getVersion());
  GUID newCompressor = getDefaultCompressorGuid(type, version);
  // Formatter and compressor move together: a chosen compressor also keeps the formatter from
  // changing.
  if (!sameGuid(compressor_.getGuid(), oldCompressor)) return;
  field.setFormatterGuid(getDefaultFormatterGuid(type, version));
  // With the same compressor at both versions its parameters survive; going on would reset them to
  // defaults.
  if (sameGuid(oldCompressor, newCompressor)) return;
  Compressor replacement(newCompressor, version);
  // The replacement starts from its own defaults, so of the old parameters "zflag" alone is
  // carried over.
  if (compressor_.has_param("zflag")) replacement.set_param("zflag", compressor_.get_param("zflag", false));
  compressor_ = replacement;
  // Comes after the assignment because the default precision is looked up by the new compressor's
  // GUID.
  applyDefaultPrecision();
}

decore::str_t PhysicalField::toString() const {
  decore::str_t text = "PhysicalField(compressor(" + compressor_.toString() + ")";
  // Without logical fields the whole "fields" part is left out.
  if (!logicalFields_.empty()) {
    text += ",fields(";
    for (std::size_t i = 0; i < logicalFields_.size(); ++i) {
      text += "\n\t\tLF[" + gpzef::intToString(static_cast<int>(i)) + "](" + logicalFields_[i].toString() + ")";
    }
    text += ")";
  }
  return text + ")";
}

}  // namespace gpzefparams
