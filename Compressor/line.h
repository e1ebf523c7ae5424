// The line compressors (layout in line.cpp): one column of polyline,
// polygon or multipatch shapes of a block. LINE codes all records as one
// bit sequence; SEPLINE puts a table of record offsets in front, each record
// on a byte boundary; BBLINE adds each record's box in grid integers. The
// 64-bit kinds (LINE64, SEPLINE64, BBLINE64) snap to 64-bit grid integers
// and exist in the 9.x layout only. One frame holds the whole algorithm;
// the six classes only set its switches.
//
// Sources: line.cpp (entries, size estimate, stream header),
// lineAnalysis.cpp (the analyses), lineRecords.cpp (the records),
// lineErrors.cpp (the refusals and faults).
#pragma once

#include <cstdint>
#include <vector>

#include "Compressor/BitCompressor.h"
#include "Compressor/double.h"
#include "Compressor/hufftree.h"
#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"
#include "core/shp.h"

namespace zefdb_utils {

class VekGenLineCompressor : public CBaseVekCompressor, public LengthClassWriter {
 public:
  VekGenLineCompressor();

  // One entry of a record's curve segment, as the 9.x record writes it.
  struct CurveEntry {
    std::uint32_t startPoint;
    std::uint32_t index;
    std::uint32_t parameterBytes;
    std::uint32_t type;
  };

  HuffTree pointTree;
  BitCompressor maskCoder;
  VekNL64compressor zCoder;
  VekDblCompressor mCoder;
  VekNL32compressor idCoder;
  VekNL32compressor partTypeCoder;
  VekNL32Base0Compressor partCountCoder;
  VekNL32Base0Compressor partSizeCoder;

  // Left by the last analysis.
  std::uint32_t maskWidth = 0;
  std::uint32_t maxParts = 0;
  std::uint32_t maxPoints = 0;
  std::uint32_t totalParts = 0;
  std::uint32_t totalPoints = 0;
  std::uint32_t nullCount = 0;
  std::uint32_t zCount = 0;
  std::uint32_t zNullCount = 0;
  std::uint32_t mCount = 0;
  std::uint32_t idCount = 0;
  std::uint32_t partTypeCount = 0;
  std::uint32_t curveRecordCount = 0;
  std::uint32_t curveCount = 0;
  std::uint32_t extraBytes = 0;
  std::uint32_t estimatedBits = 0;
  // Entries of pointClasses: coded points and NaN points (9.x).
  std::uint32_t entryCount = 0;
  bool allNull = false;

  // The switches of the kind.
  bool separated = false;
  bool withBox = false;
  bool wide = false;

 protected:
  void compressColumn(IVekDataAccessor* column, Layout layout, VekBitStream* out);

 private:
  // A base point or a box corner pair, in the grid integers of the kind.
  template <typename Int>
  struct GridPoint {
    Int x = 0;
    Int y = 0;
  };

  // What the second pass of an analysis takes from the first.
  struct FirstPass {
    double sumX = 0;
    double sumY = 0;
    std::uint32_t k = 0;
    // The first point that makes the base without firstPointBasedOnFlag.
    const decore::shp_t* firstShape = nullptr;
    std::uint32_t firstPoint = 0;
    std::uint32_t firstRow = 0;
  };

  void compressShapes(const decore::shp_t* records, std::uint32_t count, Layout layout);

  // Analyses
  void resetCounters();
  void firstPassV2(const decore::shp_t* records, std::uint32_t count, FirstPass& first);
  void firstPass9x(const decore::shp_t* records, std::uint32_t count, FirstPass& first);
  void reserveArrays(std::uint32_t count, std::uint32_t partArraysEntries);
  void analyseV2(const decore::shp_t* records, std::uint32_t count, GridPoint<std::int32_t>& base);
  template <typename Int>
  void analyse9x(const decore::shp_t* records, std::uint32_t count, GridPoint<Int>& base);
  void gatherParts(const decore::shp_t& shape, std::uint32_t n, std::uint32_t p);
  template <typename Int>
  GridPoint<Int> snapped(double x, double y, std::uint32_t row, std::uint32_t point) const;
  void buildMask(std::uint32_t count);

  // Size estimate and header
  std::uint32_t capacity(std::uint32_t count, Layout layout) const;
  std::uint32_t tableBytes(std::uint32_t count) const;
  template <typename Int>
  void writeHeader(Layout layout, std::uint32_t count, GridPoint<Int> base);

  // Records
  void writeRecordsV2(const decore::shp_t* records, std::uint32_t count);
  template <typename Int>
  void writeRecords9x(const decore::shp_t* records, std::uint32_t count);
  template <typename Int>
  void writePoints(BitBatch& out, std::uint32_t entries, std::uint32_t& entry);
  void writeCurves(BitBatch& out, const decore::shp_t& shape, std::uint32_t n, const CurveEntry* curves,
                   std::uint32_t c);
  void putTableEntry(std::uint32_t row, std::uint32_t offset);
  std::uint32_t tableWordSum(std::uint32_t count) const;

  ScratchBuffer pointClasses_;   // u32 per entry: class of dx << 16 | class of dy
  ScratchBuffer pointDiffs_;     // per entry: dx, dy in grid integers
  ScratchBuffer recordEntries_;  // u32 per record: its entries
  ScratchBuffer partArrays_;     // partCounts, then partSizes (u32)
  ScratchBuffer recordKinds_;    // a kind byte per record, packed into the mask
  ScratchBuffer zValues_;        // i64 per Z value, then a null flag per Z value
  ScratchBuffer mValues_;        // f64
  ScratchBuffer idValues_;       // u32
  ScratchBuffer partTypeValues_; // u32
  ScratchBuffer curveEntries_;   // CurveEntry, sorted by startPoint per record
  ScratchBuffer boxes_;          // per record: min x, min y, max x, max y
  ScratchBuffer table_;          // the record table while it is built
  std::vector<decore::shp_t> gathered_;

  std::uint32_t* partCounts_ = nullptr;
  std::uint32_t* partSizes_ = nullptr;
  std::uint32_t partCountsWritten_ = 0;
  std::uint32_t partSizesWritten_ = 0;
  double zScale_ = 0;
  // The LengthCodes of pointTree while records are written.
  const void* pointTable_ = nullptr;
  // The mask coder's bits, its header included.
  std::uint32_t maskBits_ = 0;
};

class VekLineCompressor : public VekGenLineCompressor {
 public:
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;
};

class VekSepLineCompressor : public VekLineCompressor {
 public:
  VekSepLineCompressor() { separated = true; }
};

class VekBBoxCompressor : public VekLineCompressor {
 public:
  VekBBoxCompressor() {
    separated = true;
    withBox = true;
  }
};

class VekLine64Compressor : public VekGenLineCompressor {
 public:
  VekLine64Compressor() { wide = true; }
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) override;
};

class VekSepLine64Compressor : public VekLine64Compressor {
 public:
  VekSepLine64Compressor() { separated = true; }
};

class VekBBox64Compressor : public VekLine64Compressor {
 public:
  VekBBox64Compressor() {
    separated = true;
    withBox = true;
  }
};

}  // namespace zefdb_utils
