#include "container/formatters/shape_raster_formatters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace zefdb_utils {

namespace {

// Extents compare as unsigned 64-bit numbers.
std::int64_t unsignedMin(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(b) < static_cast<std::uint64_t>(a) ? b : a;
}
std::int64_t unsignedMax(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(a) < static_cast<std::uint64_t>(b) ? b : a;
}

std::uint32_t generalTypeOf(std::int32_t code) {
  std::uint32_t general = 0;
  decore::shp_t::decodeShapeType(static_cast<std::uint32_t>(code), &general);
  return general;
}

BYTE* putDouble(BYTE* out, double value) { return putRaw(out, &value, sizeof value); }

double getDouble(ParamReader& in) {
  double value;
  in.raw(&value, sizeof value);
  return value;
}

// 8 bytes, or 4 that leave the high half 0.
std::int64_t getExtentValue(ParamReader& in, bool wide) {
  std::uint64_t value = 0;
  in.raw(&value, wide ? 8 : 4);
  return static_cast<std::int64_t>(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shape
// ---------------------------------------------------------------------------

CShpShpFormatter::CShpShpFormatter(const GUID& guid, std::uint32_t codePage, bool is64)
    : VekFormatter(guid, codePage, kFlagCarried) {
  params_.is64 = is64;
}

void CShpShpFormatter::setShapeParams(shapeParmStruct params) {
  params_ = params;
  flags_ |= kFlagShapeParams;
}

bool CShpShpFormatter::getShapeParams(shapeParmStruct* params) const {
  *params = params_;
  return true;
}

std::int32_t CShpShpFormatter::getFieldInfo(VekFieldInfo* info) const {
  VekFormatter::getFieldInfo(info);
  info->shapeType = static_cast<std::int32_t>(generalTypeOf(params_.shapeType));
  return 0;
}

void CShpShpFormatter::deriveZM() const {
  hasZ_ = hasM_ = false;
  if (isNewFormat()) {
    decore::shp_t::decodeShapeType(static_cast<std::uint32_t>(params_.shapeType), nullptr, &hasZ_, &hasM_);
  }
}

std::uint32_t CShpShpFormatter::storedShapeType() const {
  return isNewFormat() ? static_cast<std::uint32_t>(params_.shapeType) : generalTypeOf(params_.shapeType);
}

std::uint32_t CShpShpFormatter::flagsToWrite() const { return isNewFormat() && hasZ_ ? flags_ | kFlagZ64 : flags_; }

std::int32_t CShpShpFormatter::compareParams(const IVekFormatter9x0* other) {
  if (VekFormatter::compareParams(other) != 0) return -1;
  const auto& that = static_cast<const CShpShpFormatter&>(*other);
  // Types compare as stored: below 2304 the general type alone.
  const bool typed = (flags_ & kFlagShapeParams) != 0;
  if (typed != ((that.flags_ & kFlagShapeParams) != 0) || (typed && storedShapeType() != that.storedShapeType())) {
    fail(u"different shape types");
    return -1;
  }
  // NaNs never compare equal.
  const shapeParmStruct& a = params_;
  const shapeParmStruct& b = that.params_;
  const WCHAR* difference = !(a.gridSize == b.gridSize)                            ? u"different gridSize (XY)"
                            : !(a.originX == b.originX)                            ? u"different shifts (X)"
                            : !(a.originY == b.originY)                            ? u"different shifts (Y)"
                            : hasZ_ && that.hasZ_ && !(a.gridSizeZ == b.gridSizeZ) ? u"different gridSize (Z)"
                            : hasZ_ && that.hasZ_ && !(a.originZ == b.originZ)     ? u"different shifts (Z)"
                                                                                   : nullptr;
  if (difference == nullptr) return 0;
  fail(difference);
  return -1;
}

std::int32_t CShpShpFormatter::mergeParams(const IVekFormatter9x0* other) {
  if (compareParams(other) != 0) return -1;
  const auto& that = static_cast<const CShpShpFormatter&>(*other);
  const shapeParmStruct& b = that.params_;
  shapeParmStruct& a = params_;
  flags_ |= that.flags_;
  a.maxPartCount = std::max(a.maxPartCount, b.maxPartCount);
  a.maxPointCount = std::max(a.maxPointCount, b.maxPointCount);
  a.precision = std::max(a.precision, b.precision);
  a.xmin = unsignedMin(a.xmin, b.xmin);
  a.ymin = unsignedMin(a.ymin, b.ymin);
  a.xmax = unsignedMax(a.xmax, b.xmax);
  a.ymax = unsignedMax(a.ymax, b.ymax);
  if (that.hasZ_) {
    if (hasZ_) {
      a.zmin = unsignedMin(a.zmin, b.zmin);
      a.zmax = unsignedMax(a.zmax, b.zmax);
    } else {
      hasZ_ = true;
      a.zmin = b.zmin;
      a.zmax = b.zmax;
    }
  }
  if (that.hasM_) {
    if (hasM_) {
      if (b.mmin < a.mmin || std::isnan(b.mmin)) a.mmin = b.mmin;
      a.mmax = std::max(a.mmax, b.mmax);
    } else {
      hasM_ = true;
      a.mmin = b.mmin;
      a.mmax = b.mmax;
    }
  }
  return 0;
}

std::uint32_t CShpShpFormatter::getParamsSize() const {
  deriveZM();
  // The head with the flags as writeParams writes them.
  std::uint32_t size = headSize() - vluint7Size(flags_) + vluint7Size(flagsToWrite());
  if (flags_ & kFlagShapeParams) size += vluint7Size(storedShapeType());
  size += vluint7Size(params_.maxPartCount) + vluint7Size(params_.maxPointCount);
  size += 4 * 8 + 4 * (params_.is64 ? 8 : 4);
  if (hasZ_) size += 4 * 8;
  if (hasM_) size += 2 * 8;
  return size;
}

void CShpShpFormatter::writeParams(BYTE* out) {
  deriveZM();
  flags_ = flagsToWrite();
  out = writeHead(out);
  if (flags_ & kFlagShapeParams) out = putVluint7(out, storedShapeType());
  out = putVluint7(out, params_.maxPartCount);
  out = putVluint7(out, params_.maxPointCount);
  for (double value : {params_.precision, params_.gridSize, params_.originX, params_.originY}) {
    out = putDouble(out, value);
  }
  for (std::int64_t value : {params_.xmin, params_.ymin, params_.xmax, params_.ymax}) {
    out = putRaw(out, &value, params_.is64 ? 8 : 4);
  }
  if (hasZ_) {
    out = putDouble(out, params_.gridSizeZ);
    out = putDouble(out, params_.originZ);
    out = putRaw(out, &params_.zmin, 8);
    out = putRaw(out, &params_.zmax, 8);
  }
  if (hasM_) {
    out = putDouble(out, params_.mmin);
    putDouble(out, params_.mmax);
  }
}

std::int32_t CShpShpFormatter::readParams(ParamReader& in, const GUID* physFieldGuid) {
  VekFormatter::readParams(in, physFieldGuid);
  if (flags_ & kFlagShapeParams) params_.shapeType = static_cast<std::int32_t>(in.vluint7());
  deriveZM();
  params_.maxPartCount = static_cast<std::uint32_t>(in.vluint7());
  params_.maxPointCount = static_cast<std::uint32_t>(in.vluint7());
  params_.precision = getDouble(in);
  params_.gridSize = getDouble(in);
  params_.originX = getDouble(in);
  params_.originY = getDouble(in);
  params_.xmin = getExtentValue(in, params_.is64);
  params_.ymin = getExtentValue(in, params_.is64);
  params_.xmax = getExtentValue(in, params_.is64);
  params_.ymax = getExtentValue(in, params_.is64);
  if (hasZ_) {
    params_.gridSizeZ = getDouble(in);
    params_.originZ = getDouble(in);
    params_.zmin = getExtentValue(in, (flags_ & kFlagZ64) != 0);
    params_.zmax = getExtentValue(in, (flags_ & kFlagZ64) != 0);
  }
  if (hasM_) {
    params_.mmin = getDouble(in);
    params_.mmax = getDouble(in);
  }
  return 0;
}

// Grid integers back to coordinates. The start point of every curve
// segment and the point after it keep their values; an integer with all
// bits set marks an empty point.
void CShpShpFormatter::convertShape(decore::shp_t& shape) const {
  // The line streams keep no shape type: their records come as polylines.
  // A polygon has their layout, and the field's type says it is one.
  std::uint32_t fieldType = 0, type = 0;
  bool z = false, m = false, curves = false, ids = false;
  decore::shp_t::decodeShapeType(static_cast<std::uint32_t>(params_.shapeType), &fieldType);
  decore::shp_t::decodeShapeType(shape.shapeType(), &type, &z, &m, &curves, &ids);
  if (fieldType == decore::kShapePolygon && type == decore::kShapePolyline)
    storeValue(shape.data(), decore::shp_t::makeShapeType(decore::kShapePolygon, z, m, curves, ids));
  std::vector<std::uint32_t> curveStarts;
  for (std::uint32_t i = 0; i < shape.curveCount(); ++i) {
    curveStarts.push_back(loadValue<std::uint32_t>(shape.curves(i)));
  }
  std::sort(curveStarts.begin(), curveStarts.end());
  auto nextCurve = curveStarts.begin();
  const double scale = 1 / params_.gridSize;
  BYTE* points = reinterpret_cast<BYTE*>(shape.points());
  for (std::uint32_t i = 0; i < shape.pointCount(); ++i) {
    while (nextCurve != curveStarts.end() && *nextCurve + 1 < i) ++nextCurve;
    if (nextCurve != curveStarts.end() && (*nextCurve == i || *nextCurve + 1 == i)) continue;
    BYTE* point = points + 16 * std::size_t(i);
    const std::int64_t x = params_.is64 ? loadValue<std::int64_t>(point) : loadValue<std::int32_t>(point);
    const std::int64_t y = params_.is64 ? loadValue<std::int64_t>(point + 8) : loadValue<std::int32_t>(point + 8);
    const bool empty = x == -1 || y == -1;
    storeValue(point, empty ? decore::kNotComputed : x / scale + params_.originX);
    storeValue(point + 8, empty ? decore::kNotComputed : y / scale + params_.originY);
  }
  if (shape.hasZ()) {
    const double scaleZ = 1 / params_.gridSizeZ;
    BYTE* zs = reinterpret_cast<BYTE*>(shape.zs());
    for (std::uint32_t i = 0; i < shape.pointCount(); ++i) {
      const auto z = loadValue<double>(zs + 8 * std::size_t(i));
      if (!std::isnan(z)) storeValue(zs + 8 * std::size_t(i), z / scaleZ + params_.originZ);
    }
  }
  shape.makeShareable();
}

bool CShpShpFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  if (source->type != kVekShape) return false;
  destination->valueSize = 0;
  if (VekFormatter::convertColumnImpl(source, destination)) return true;
  if (source->count != 0 && source->shapes.size() < source->count) return false;
  destination->shapes = std::move(source->shapes);
  source->shapes.clear();
  if (source->hasNullBytes()) destination->data = source->data;
  for (std::uint32_t i = 0; i < destination->count; ++i) {
    decore::shp_t& shape = destination->shapes[i];
    if (!destination->isNull(i) && shape.pointCount() != 0) convertShape(shape);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Raster
// ---------------------------------------------------------------------------

bool CRasterFormatter::getRasterParams(rasterParmStruct* params) const {
  *params = params_;
  return true;
}

std::int32_t CRasterFormatter::getFieldInfo(VekFieldInfo* info) const {
  VekFormatter::getFieldInfo(info);
  if (holdsIntegers()) {
    info->valueSize = 4;
    info->secondSize = static_cast<std::int32_t>(maxSize_);
  } else {
    info->valueSize = static_cast<std::int32_t>(maxSize_);
  }
  return 0;
}

std::uint32_t CRasterFormatter::getParamsSize() const {
  const std::uint32_t characters = params_.description.length();
  const std::uint32_t bytes = params_.spatialReference.size();
  return headSize() + vluint7Size(maxSize_) + vluint7Size(params_.flags) + vluint7Size(characters) + 2 * characters +
         vluint7Size(bytes) + bytes;
}

void CRasterFormatter::writeParams(BYTE* out) {
  const std::uint32_t characters = params_.description.length();
  const std::uint32_t bytes = params_.spatialReference.size();
  out = writeHead(out);
  out = putVluint7(out, maxSize_);
  out = putVluint7(out, params_.flags);
  out = putVluint7(out, characters);
  out = putRaw(out, params_.description.c_str(), 2 * std::size_t(characters));
  out = putVluint7(out, bytes);
  if (bytes != 0) putRaw(out, params_.spatialReference.data(), bytes);
}

std::int32_t CRasterFormatter::readParams(ParamReader& in, const GUID* physFieldGuid) {
  VekFormatter::readParams(in, physFieldGuid);
  maxSize_ = static_cast<std::uint32_t>(in.vluint7());
  params_.flags = static_cast<std::uint32_t>(in.vluint7());
  const std::uint64_t characters = in.vluint7();
  const BYTE* units = in.take(characters, 2);
  std::u16string text(static_cast<std::size_t>(characters), u'\0');
  if (characters != 0) std::memcpy(text.data(), units, 2 * text.size());
  params_.description = decore::str_t(text.c_str());
  const std::uint64_t bytes = in.vluint7();
  params_.spatialReference = decore::blob_t(in.take(bytes), static_cast<std::uint32_t>(bytes));
  return 0;
}

// The column as it is: 32-bit integers, or text.
bool CRasterFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  if (source->type != (holdsIntegers() ? kVekInt32 : kVekString)) return false;
  shareColumn(*source, destination);
  return true;
}

}  // namespace zefdb_utils
