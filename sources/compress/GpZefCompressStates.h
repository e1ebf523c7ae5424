// The three lists of one compression run that the data compressor fills and
// the writer glue reads back: the blocks (runs of records read together),
// one field state per physical field and one shape state per dataset.
#pragma once

#include <cfloat>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/bbox.h"
#include "core/str.h"
#include "dataconn/description_results.h"

namespace gpzefcompress {

// A run of at most the records per block of one named block (of the whole
// table when the name is empty): its first record counts from the block's
// start.
struct BlockInfo {
  decore::str_t name;
  std::uint32_t firstRecord = 0;
  std::uint32_t recordCount = 0;
  bool operator==(const BlockInfo&) const = default;
};

struct DoubleRange {
  double min = DBL_MAX;
  double max = -DBL_MAX;
};

// The compressor's null value ("zflag", "zvalue"): present or not, as text.
struct NullValue {
  bool present = false;
  decore::str_t text;
};

struct FieldState {
  // One per logical field: the smallest and largest double of every block.
  std::vector<DoubleRange> valueRanges;
  NullValue nullValue;
  // Only when the first logical field is a raster.
  std::optional<gpzef::RasterFieldInfo> rasterDescription;
};

// The grid, shape type and extents of a dataset's shape field (the last
// one, when a dataset has several).
struct ShapeState {
  double originX = 0;
  double originY = 0;
  double gridSize = 0;
  double originZ = 0;
  double gridSizeZ = 0;
  std::int32_t shapeType = 0;
  decore::bbox_t extent;
  // Over every block of the run.
  std::uint32_t maxPartCount = 0;
  std::uint32_t maxPointCount = 0;
  // One per block: the box of its shapes, state 0 while it has none.
  std::vector<decore::bbox_t> blockExtents;
};

using BlockList = std::vector<BlockInfo>;
// Per dataset, per physical field.
using FieldStates = std::vector<std::vector<FieldState>>;
// Per dataset.
using ShapeStates = std::vector<ShapeState>;

}  // namespace gpzefcompress
