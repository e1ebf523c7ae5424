/*
 * Finds fields in a parameter set and carries settings over from another set. merge pairs the two
 * shape fields and merges their grid parameters, then leaves the rest to mergeFields, which pairs
 * logical fields by name and afterwards settles the "zflag" of the compressors from the
 * nullability the fields then have.
 */
#include <map>

#include "core/exception.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzefparams {

void CompressParameters::setVersion(std::uint32_t version) {
  version_ = version;
  for (PhysicalField& field : physicalFields_) field.setVersion(version);
}

int CompressParameters::findShapeField() const {
  for (std::size_t i = 0; i < physicalFields_.size(); ++i) {
    const PhysicalField& field = physicalFields_[i];
    // Just the first logical field is looked at, so a Shape behind another field does not count.
    if (field.getLogicalFieldCount() > 0 && field.getLogicalField(0).getType() == kFieldShape) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

decore::str_t CompressParameters::findFieldNameByType(std::int32_t type) const {
  for (ConstLogicalFieldIterator it(*this); it.current(); it.next()) {
    if (it.current()->getType() == type) return it.current()->getName();
  }
  return decore::str_t();
}

void CompressParameters::merge(const CompressParameters& other, bool copyNullability, bool overwriteGeometry) {
  int from = other.findShapeField(), to = findShapeField();
  if (from >= 0 && to >= 0) {
    physicalFields_[static_cast<std::size_t>(to)].getCompressor().mergeGeometryParameters(
        other.physicalFields_[static_cast<std::size_t>(from)].getCompressor(), overwriteGeometry);
  }
  mergeFields(other, copyNullability);
}

void CompressParameters::mergeFields(const CompressParameters& other, bool copyNullability) {
  if (copyNullability) {
    std::map<decore::str_t, bool> nullable;
    for (ConstLogicalFieldIterator it(other); it.current(); it.next()) {
      // emplace refuses a name it already holds, so a duplicate in the source throws before
      // nullability changes here; geometry that merge has copied by then stays.
      if (!nullable.emplace(it.current()->getName(), it.current()->isNullable()).second) {
        decore::str_t message;
        message.format(u"Compression parameters for field %s are duplicated.", it.current()->getName().c_str());
        decore::src_location_t(u"sources\\compress\\GpZefCompressionParams", __LINE__).raise(message);
      }
    }
    for (LogicalFieldIterator it(*this); it.current(); it.next()) {
      auto found = nullable.find(it.current()->getName());
      if (found != nullable.end()) it.current()->setNullable(found->second);
    }
  }
  for (PhysicalField& field : physicalFields_) {
    Compressor& compressor = field.getCompressor();
    // Without copied nullability an existing "zflag" stands; with it the flag is worked out anew.
    if (!copyNullability && compressor.has_param("zflag")) continue;
    // One field that is not nullable makes the flag false; a physical field without logical fields
    // gets true.
    bool allNullable = true;
    for (std::size_t i = 0; i < field.getLogicalFieldCount(); ++i) {
      allNullable = allNullable && field.getLogicalField(i).isNullable();
    }
    compressor.set_param("zflag", allNullable);
  }
}

}  // namespace gpzefparams
