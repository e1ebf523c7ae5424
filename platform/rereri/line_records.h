// The records of a line stream (line_reader.h) and, 9.x, the Z, M and ID
// sections after them. Used by the line readers only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/shp.h"
#include "platform/rereri/line_header.h"

namespace zefdb {

class LineRecordDecoder {
 public:
  // `header` must outlive the decoder.
  LineRecordDecoder(const LineFormat& format, LineHeader& header, std::uint32_t generalType);

  // Decodes the non-null record `record` at the reader's position, with
  // its kinds from the mask (9.x). `box` gets the grid box of its coded
  // points (all 0 without any).
  void decode(BitReader& in, std::size_t record, unsigned kinds, decore::shp_t& shape, LineBox& box);
  // Reads only the part count and sizes of a record of a separated stream
  // (which has no kinds), for the part coders' delta bases.
  void skipToPoints(BitReader& in, std::size_t record);
  // Back to the state before the first record: the base point, no totals.
  void restart();

  // After the last record: the header's totals must be what the records
  // held.
  void checkTotals(const BitReader& in) const;

  // 9.x: the Z integers, M values and IDs of the records that have them,
  // in record order, into their shapes. REQUIRES: kinds.size() ==
  // shapes.size().
  void readValueSections(BitReader& in, std::span<const std::uint8_t> kinds, std::span<decore::shp_t> shapes);

 private:
  struct Segment {
    std::uint32_t start;
    std::uint32_t type;
    bool withStart;  // its start point is in the stream, else it is the previous
                     // end
    double ends[4];  // start x, y, end x, y
    std::uint8_t parameters[44];
  };

  // The part count, sizes (into sizes_) and, for a multipatch, part types
  // and tail size; returns the record's points, 0 for an empty record
  // (which keeps its V2 part count in sizes_).
  std::uint32_t readParts(BitReader& in, std::size_t record, unsigned kinds);
  std::uint32_t nextPart(BitReader& in, NumlenDecoder& coder, std::size_t record, const char* field);
  void readSizes(BitReader& in, std::size_t record, std::uint64_t parts, bool curves);
  // `curves`: the record has curve segments, whose ends are not coded.
  void checkSizesFit(const BitReader& in, std::size_t record, std::uint64_t parts, bool curves) const;
  // Each coded point takes at least minPointBits_ of what is left.
  void checkPointsFit(const BitReader& in, std::size_t record, std::uint64_t codedPoints) const;
  void readCurves(BitReader& in, std::size_t record, std::uint32_t points, std::uint32_t count);
  void buildEmpty(std::size_t record, unsigned kinds, decore::shp_t& shape, LineBox& box) const;
  std::uint32_t shapeTypeOf(std::size_t record, unsigned kinds, std::uint64_t parts, std::uint32_t points) const;
  template <bool wide>
  void readPoints(BitReader& in, std::size_t record, std::uint32_t points, BYTE* out, LineBox& box);

  LineFormat format_;
  LineHeader& header_;
  std::uint32_t generalType_;
  unsigned minPointBits_;  // the fewest bits a coded point takes
  std::uint64_t prevX_, prevY_;
  std::uint64_t pointsRead_ = 0, partsRead_ = 0, maxPoints_ = 0, maxParts_ = 0;
  // Per record, reused.
  std::vector<std::uint32_t> sizes_, partTypes_;
  std::uint32_t tailSize_ = 0;
  std::vector<std::uint8_t> tail_;
  std::vector<Segment> segments_;
  std::vector<std::uint8_t> coded_;  // per point of a record with curves
  std::vector<std::int64_t> differences_;
  std::vector<std::uint8_t> nulls_;
};

}  // namespace zefdb
