// The shape formatter, one class for the 32-bit (SHAPE) and the 64-bit
// (SHAPE64) coordinate form: a shape field stored as integer grid
// coordinates, with its grid, shape type, extent in grid units and a few
// statistics; and the raster formatter, a raster field stored as 32-bit
// integers or as text, with its description.
//
// Shape class part, after the common head (vek_formatter.h). Has-Z and
// has-M are the Z and M flags of the shape type from format version 2304
// on, and false below; flag bit 5 is set before the head is written when
// the field has Z from version 2304 on.
//   Vluint7   shape type, when flag bit 4 is set: the full code from
//             version 2304, its general type below
//   Vluint7   largest part count
//   Vluint7   largest point count
//   8 x 4     precision, XY grid size, X origin, Y origin (IEEE doubles)
//   8 or 4    x 4: X minimum, Y minimum, X maximum, Y maximum in grid
//             units: 8 bytes each in the 64-bit form, else the low 4 bytes
//   8 x 4     with Z: Z grid size, Z origin, Z minimum, Z maximum
//   8 x 2     with M: M minimum, M maximum
// Example: a version-512 SHAPE point field (type 1), at most 1 part and 1
// point, precision 15, grid 0.5 from (10, 20), extent (0, 0) - (8, 6):
//   12 | 16 GUID bytes | 34 (general type 52) | 01 01 | the doubles 15.0 0.5
//   10.0 20.0 | 00 00 00 00  00 00 00 00  08 00 00 00  06 00 00 00
//
// Raster class part, after the common head:
//   Vluint7   maximum size
//   Vluint7   the description's flags word
//   Vluint7   number of characters of the description text, then the
//             characters as UTF-16LE, no terminator
//   Vluint7   byte length of the spatial reference, then its bytes
#pragma once

#include "container/formatters/vek_formatter.h"

namespace zefdb_utils {

class CShpShpFormatter final : public VekFormatter {
 public:
  CShpShpFormatter(const GUID& guid, std::uint32_t codePage, bool is64);

  std::uint32_t getFieldType() const override { return kVekShape; }
  void setShapeParams(shapeParmStruct params) override;
  bool getShapeParams(shapeParmStruct* params) const override;
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  std::int32_t compareParams(const IVekFormatter9x0* other) override;
  std::int32_t mergeParams(const IVekFormatter9x0* other) override;
  std::uint32_t getParamsSize() const override;
  void writeParams(BYTE* out) override;
  std::int32_t readParams(ParamReader& in, const GUID* physFieldGuid) override;
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;

 private:
  void deriveZM() const;
  std::uint32_t storedShapeType() const;
  std::uint32_t flagsToWrite() const;
  void convertShape(decore::shp_t& shape) const;

  shapeParmStruct params_{};
  mutable bool hasZ_ = false;
  mutable bool hasM_ = false;
};

class CRasterFormatter final : public VekFormatter {
 public:
  CRasterFormatter(const GUID& guid, std::uint32_t codePage) : VekFormatter(guid, codePage) {}

  std::uint32_t getFieldType() const override { return kVekRaster; }
  void setRasterParams(rasterParmStruct params) override { params_ = params; }
  bool getRasterParams(rasterParmStruct* params) const override;
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  // A raster field never compares equal, nor merges.
  std::int32_t compareParams(const IVekFormatter9x0*) override { return -1; }
  std::int32_t mergeParams(const IVekFormatter9x0*) override { return -1; }
  std::uint32_t getParamsSize() const override;
  void writeParams(BYTE* out) override;
  std::int32_t readParams(ParamReader& in, const GUID* physFieldGuid) override;
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;

 private:
  bool holdsIntegers() const { return params_.flags == 1; }

  rasterParmStruct params_;
};

}  // namespace zefdb_utils
