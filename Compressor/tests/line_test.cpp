#include "Compressor/line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "core/variant.h"
#include "platform/rereri/tests/stream_builder.h"
#include "testsupport/shapes.h"
#include "testsupport/streams.h"

using namespace testsupport;
using namespace zefdb_utils;
using zefdb::test::BitPacker;

namespace {

const double kNaN = std::nan("");

// Shapes as the pipeline hands them: one variant per row, empty for a null.
class ShapeColumn final : public IVekDataAccessor {
 public:
  explicit ShapeColumn(const std::vector<std::optional<decore::shp_t>>& rows) {
    for (const auto& row : rows) cells_.push_back(row ? decore::gis_variant_t(*row) : decore::gis_variant_t());
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return static_cast<std::uint32_t>(cells_.size()); }
  void reset() override { position_ = 0; }
  bool next() override { return ++position_ < cells_.size(); }
  bool getValue(decore::gis_variant_t* out) override {
    *out = cells_[position_];
    return cells_[position_].IsNull() != nullptr;
  }

 private:
  std::vector<decore::gis_variant_t> cells_;
  std::size_t position_ = 0;
};

using Rows = std::vector<std::optional<decore::shp_t>>;

decore::shp_t line(std::vector<double> xy, std::vector<std::uint32_t> parts = {0}) {
  ShapeRecipe recipe;
  recipe.xy = std::move(xy);
  recipe.parts = std::move(parts);
  return makeShape(recipe);
}

template <typename Coder>
Bytes compressRows(Coder& coder, const Rows& rows, Layout layout) {
  ShapeColumn column(rows);
  return compressed(coder, &column, layout);
}

// The text of the decore::Exception, its location and line, or "written".
template <typename Coder>
std::string outcome(Coder& coder, const Rows& rows, Layout layout, Bytes* written = nullptr) {
  try {
    Bytes bytes = compressRows(coder, rows, layout);
    if (written) *written = bytes;
  } catch (const decore::Exception& e) {
    return decore::toUtf8(e.getMessage().c_str()) + " @ " + decore::toUtf8(e.getLocation().getFile().c_str()) +
           ":" + std::to_string(e.getLocation().getLine());
  }
  return "written";
}

std::string hexOf(const Bytes& bytes) { return toHex(bytes); }

// The 9.x block of one section pair built by hand.
Bytes block9x(const BitPacker& header, const BitPacker& values) {
  return zefdb::test::block9x(header.bytes(), values.bytes());
}

}  // namespace

// ---------------------------------------------------------------------------
// Golden streams
// ---------------------------------------------------------------------------

// All differences 0: the point classes are one leaf, a code of no bits, so
// the records hold only their part sizes, 2 and 1, coded in offset mode
// from their mean 1: class 1 (code 0) and class 0 (code 1).
TEST(Line, V2TwoSingleShapes) {
  const Rows rows = {line({10, 20, 10, 20}), line({10, 20})};
  auto expected = [](bool withNull) {
    BitPacker bits;
    if (withNull) bits.bit(1).bit(0); else bits.bit(0);
    bits.bit(0).bit(0).bit(1);                      // firstPrevFlag, firstPointBasedOnFlag, single part
    bits.bits(10, 32).bits(20, 32);                 // base point
    bits.varUint5(3).varUint5(2);                   // points, most points
    bits.bits(4, 3).varUint5(0).bits(2, 2);         // point coder: offset, mean 0
    bits.varUint5(1).varUint5(1).bits(0, 1);        // one leaf: class 0
    bits.bit(0).bit(0).bit(1).varUint5(1).bit(0).bit(1);  // part sizes: offset, mean 1
    bits.varUint5(2).varUint5(1).bits(1, 2).bits(2, 2).bits(1, 1).bits(0, 1);
    if (withNull) bits.bit(0);
    bits.bit(0);                                    // size 2: class 1
    if (withNull) bits.bit(1);                      // the null record
    if (withNull) bits.bit(0);
    bits.bit(1);                                    // size 1: class 0
    bits.align();
    return bits.bytes();
  };
  VekLineCompressor coder;
  coder.gridSize = 1;
  EXPECT_EQ(hexOf(compressRows(coder, rows, Layout::v2)), hexOf(expected(false)));
  const Rows withNull = {rows[0], std::nullopt, rows[1]};
  EXPECT_EQ(hexOf(compressRows(coder, withNull, Layout::v2)), hexOf(expected(true)));
}

// A NaN point: one count of class 127, written as its code twice, and the
// header gives class 127's leaf position.
TEST(Line, NineXNaNPoint) {
  BitPacker header, values;
  header.bits(0, 6).bit(0).bit(0).bit(1);          // no nulls, Z, M, IDs, curves, multipatch; flags; single part
  header.bits(10, 32).bits(20, 32).varUint5(3);
  header.bit(0).bit(1).varUint5(1);                // class 127 at leaf position 1
  header.bit(1).varUint5(0).bit(0);
  header.varUint5(2).varUint5(7).bit(1).bit(1).bits(0, 7).bits(127, 7);
  header.bit(0).bit(0).bit(1).varUint5(3).bit(0);  // part sizes: offset, mean 3
  header.varUint5(1).varUint5(1).bits(0, 1);
  header.align();
  values.bit(0).bit(0).bit(1).bit(1).bit(0).bit(0).align();
  VekLineCompressor coder;
  coder.gridSize = 1;
  const Rows rows = {line({10, 20, kNaN, 0, 10, 20})};
  EXPECT_EQ(hexOf(compressRows(coder, rows, Layout::v9x)), hexOf(block9x(header, values)));
}

// x differences of 2^33 and more than 2^31: class 132 and its 32 further
// bits, the base point in two words each.
TEST(Line, Wide64BitDifference) {
  BitPacker header, values;
  header.bits(0, 6).bit(0).bit(0).bit(1);
  header.bits(0, 32).bits(0, 32).bits(0, 32).bits(0, 32).varUint5(2);
  header.bit(0).bit(0).bit(1).varUint5(0).bit(0);
  header.varUint5(2).varUint5(8).bit(1).bit(1).bits(0, 8).bits(132, 8);
  header.bit(0).bit(0).bit(1).varUint5(2).bit(0).varUint5(1).varUint5(1).bits(0, 1);
  header.align();
  values.bit(0).bit(0).bit(1).bits(0, 32).bit(0).align();
  VekLine64Compressor coder;
  coder.gridSize = 1;
  const Rows rows = {line({0, 0, 0x1p33, 0})};
  EXPECT_EQ(hexOf(compressRows(coder, rows, Layout::v9x)), hexOf(block9x(header, values)));
}

// Also an empty block, the only one a separated kind takes.
TEST(Line, AllNullBlocks) {
  const Rows cases[] = {{}, {std::nullopt, std::nullopt}, {decore::shp_t()}};
  for (const Rows& rows : cases) {
    for (IVekCompressor* coder : {static_cast<IVekCompressor*>(new VekLineCompressor),
                                  static_cast<IVekCompressor*>(new VekLine64Compressor),
                                  static_cast<IVekCompressor*>(new VekSepLineCompressor)}) {
      if (!rows.empty() && dynamic_cast<VekSepLineCompressor*>(coder) != nullptr) {
        coder->release();
        continue;
      }
      const bool v2Refused = dynamic_cast<VekLine64Compressor*>(coder) != nullptr;
      EXPECT_EQ(hexOf(compressRows(*coder, rows, Layout::v9x)), "03 00 00 00 03");
      if (!v2Refused) {
        EXPECT_EQ(hexOf(compressRows(*coder, rows, Layout::v2)), "03");
      }
      coder->release();
    }
  }
}

// The record table: the count, each record's byte offset (from the block's
// first byte) and for BBLINE its box; s1 adds the finished table as u16
// words to the header bytes after it.
TEST(Line, SeparatedTables) {
  const Rows rows = {line({1, 2, 4, -3}), line({}, {}), line({-7, 5, 2, 2, 9, 9})};
  for (Layout layout : kLayouts) {
    for (bool box : {false, true}) {
      for (bool wide : {false, true}) {
        if (wide && layout == Layout::v2) continue;
        IVekCompressor* coder = wide ? (box ? static_cast<IVekCompressor*>(new VekBBox64Compressor)
                                             : new VekSepLine64Compressor)
                                     : (box ? static_cast<IVekCompressor*>(new VekBBoxCompressor)
                                            : new VekSepLineCompressor);
        coder->getParamSet()->gridSize = 1;
        const std::string name = std::string(layoutName(layout)) + (box ? " box" : " offsets") + (wide ? " 64" : "");
        const Bytes bytes = compressRows(*coder, rows, layout);
        coder->release();
        const std::size_t at = layout == Layout::v9x ? 4 : 0;
        const std::size_t entry = box ? (wide ? 36 : 20) : 4;
        auto u32 = [&](std::size_t offset) {
          std::uint32_t v;
          std::memcpy(&v, &bytes[offset], 4);
          return v;
        };
        auto corner = [&](std::size_t offset) -> std::int64_t {
          if (!wide) return static_cast<std::int32_t>(u32(offset));
          std::int64_t v;
          std::memcpy(&v, &bytes[offset], 8);
          return v;
        };
        ASSERT_GT(bytes.size(), at + 4 + 3 * entry) << name;
        EXPECT_EQ(u32(at), 3u) << name;
        std::uint32_t previous = static_cast<std::uint32_t>(at + 4 + 3 * entry);
        for (std::size_t r = 0; r < 3; ++r) {
          const std::uint32_t offset = u32(at + 4 + r * entry);
          if (r == 0)
            EXPECT_GE(offset, previous) << name;
          else
            EXPECT_GT(offset, previous) << name << " row " << r;
          EXPECT_LT(offset, bytes.size()) << name << " row " << r;
          previous = offset;
        }
        if (box) {
          const std::int64_t expected[3][4] = {{1, -3, 4, 2}, {0, 0, 0, 0}, {-7, 2, 9, 9}};
          const std::size_t width = wide ? 8 : 4;
          for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t k = 0; k < 4; ++k)
              EXPECT_EQ(corner(at + 4 + r * entry + 4 + k * width), expected[r][k]) << name << " row " << r;
        }
        if (layout == Layout::v9x) {
          std::uint32_t s1 = 0;
          for (std::size_t i = at + 4 + 3 * entry; i < u32(at + 4); ++i) s1 += bytes[i];
          for (std::size_t i = at; i < at + 4 + 3 * entry; i += 2) s1 += bytes[i] | bytes[i + 1] << 8;
          EXPECT_EQ(bytes[0] | bytes[1] << 8, s1 & 0xFFFF) << name;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------

namespace {

ShapeRecipe specOf(std::uint32_t type, std::uint32_t n) {
  ShapeRecipe recipe;
  recipe.type = type;
  for (std::uint32_t i = 0; i < n; ++i) recipe.xy.insert(recipe.xy.end(), {double(i), double(2 * i)});
  if (decore::shp_t::makeShapeType(type & 0xFF, false, false, false, false) != decore::kShapeMultipoint)
    recipe.parts = {0};
  if ((type & 0xFF) == decore::kShapeMultipatch) {
    recipe.partTypes = {5};
    recipe.tail.assign(12, 0);  // three empty tail sections
  }
  if (type & decore::kShapeHasZ || (type & 0xFF) == decore::kShapeMultipatch) recipe.z.assign(n, 1.5);
  if (type & decore::kShapeHasM) recipe.m.assign(n, 2.5);
  if (type & decore::kShapeHasIDs) recipe.ids.assign(n, 7);
  return recipe;
}

std::vector<std::uint8_t> arcParameters() {
  std::vector<std::uint8_t> bytes(20, 0);
  const double onCircle[2] = {0.5, 3};
  std::memcpy(bytes.data(), onCircle, 16);
  return bytes;
}

}  // namespace

// The separated kinds refuse, in the system's words, what their streams
// cannot hold, testing a shape in the order Z, M, IDs, curves, multipatch;
// nothing is written. The other kinds write the same rows.
TEST(Line, SeparatedRefusals) {
  using decore::kShapeHasCurves;
  using decore::kShapeHasIDs;
  using decore::kShapeHasM;
  using decore::kShapeHasZ;
  ShapeRecipe curved = specOf(decore::kShapePolyline | kShapeHasCurves, 3);
  curved.curves = {{0, decore::kSegmentCircularArc, arcParameters()}};
  struct Case {
    const char* name;
    Rows rows;
    const char* v9x;
    const char* v2;
  };
  const std::string prefix = "\"Separated Lines/Box\" compressor does not support";
  const Case cases[] = {
      {"null", {line({1, 1}), std::nullopt}, " Null values @ Compressor\\line:667", " @ Compressor\\line:379"},
      {"Z and M", {makeShape(specOf(decore::kShapePolyline | kShapeHasZ | kShapeHasM, 2))},
       " Z's @ Compressor\\line:703", nullptr},
      {"M and IDs", {makeShape(specOf(decore::kShapePolyline | kShapeHasM | kShapeHasIDs, 2))},
       " M's @ Compressor\\line:709", nullptr},
      {"IDs", {makeShape(specOf(decore::kShapePolygon | kShapeHasIDs, 2))}, " PointOid @ Compressor\\line:715",
       nullptr},
      {"curves", {makeShape(curved)}, " Curves @ Compressor\\line:722", nullptr},
      {"multipatch", {makeShape(specOf(decore::kShapeMultipatch, 3))}, " Multipatch @ Compressor\\line:730", nullptr},
      // The basic multipatch codes have Z.
      {"basic multipatch", {makeShape(specOf(31, 3))}, " Z's @ Compressor\\line:703", nullptr},
      // A record without points is not tested.
      {"empty Z shape", {line({1, 1}), makeShape(specOf(decore::kShapePolyline | kShapeHasZ, 0))}, nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    for (bool wide : {false, true}) {
      for (bool box : {false, true}) {
        VekGenLineCompressor* coder = wide ? (box ? static_cast<VekGenLineCompressor*>(new VekBBox64Compressor)
                                                  : new VekSepLine64Compressor)
                                           : (box ? static_cast<VekGenLineCompressor*>(new VekBBoxCompressor)
                                                  : new VekSepLineCompressor);
        coder->gridSize = coder->gridSizeZ = 1;
        const std::string name = std::string(c.name) + (wide ? " 64" : "") + (box ? " box" : "");
        EXPECT_EQ(outcome(*coder, c.rows, Layout::v9x), c.v9x ? prefix + c.v9x : "written") << name;
        if (!wide) {
          EXPECT_EQ(outcome(*coder, c.rows, Layout::v2), c.v2 ? prefix + c.v2 : "written") << name;
        }
        coder->release();
      }
      VekLineCompressor plain;
      VekLine64Compressor plain64;
      for (VekGenLineCompressor* coder : {static_cast<VekGenLineCompressor*>(&plain),
                                          static_cast<VekGenLineCompressor*>(&plain64)}) {
        coder->gridSize = coder->gridSizeZ = 1;
        EXPECT_EQ(outcome(*coder, c.rows, Layout::v9x), "written") << c.name;
      }
    }
  }
}

// A refused block leaves the stream as it was handed over.
TEST(Line, RefusalsWriteNothing) {
  const Rows rows = {line({1, 1}), makeShape(specOf(decore::kShapePolyline | decore::kShapeHasZ, 2))};
  StreamPtr stream = newStream(Layout::v9x);
  stream->rewind();
  VekSepLineCompressor sepline;
  sepline.gridSize = 1;
  ShapeColumn column(rows);
  EXPECT_THROW(sepline.compress(&column, Layout::v9x, stream.get()), decore::Exception);
  EXPECT_EQ(stream->getFinalLength(), 0u);
  for (IVekCompressor* coder : {static_cast<IVekCompressor*>(new VekLine64Compressor),
                                static_cast<IVekCompressor*>(new VekSepLine64Compressor),
                                static_cast<IVekCompressor*>(new VekBBox64Compressor)}) {
    coder->getParamSet()->firstPointBasedOnFlag = 0;
    EXPECT_EQ(outcome(*coder, rows, Layout::v2), "Line64Compressor in V2 does not supported @ Compressor\\line:112");
    // Not even the parameter block was touched.
    EXPECT_EQ(coder->getParamSet()->firstPointBasedOnFlag, 0);
    coder->release();
  }
  VekLineCompressor coder;
  coder.gridSize = 1;
  EXPECT_EQ(outcome(coder, rows, Layout::v9x), "no gridSizeZ @ Compressor\\line:755");
}

// SEPLINE and BBLINE carry firstPointBasedOnFlag 1 whatever the parameter
// said, and every kind firstPrevFlag 0; the parameter block keeps them.
TEST(Line, ForcedFlags) {
  const Rows rows = {line({1, 1, 2, 2})};
  for (Layout layout : kLayouts) {
    VekSepLineCompressor sepline;
    sepline.gridSize = 1;
    sepline.firstPrevFlag = 1;
    const Bytes bytes = compressRows(sepline, rows, layout);
    const std::size_t flags = (layout == Layout::v9x ? 4 : 0) + 8;
    const std::uint32_t flagBit = layout == Layout::v9x ? 7 : 2;
    EXPECT_EQ(bytes[flags + flagBit / 8] >> (flagBit % 8) & 1, 1) << layoutName(layout);
    EXPECT_EQ(bytes[flags + (flagBit - 1) / 8] >> ((flagBit - 1) % 8) & 1, 0) << layoutName(layout);
    EXPECT_EQ(sepline.firstPointBasedOnFlag, 1);
    EXPECT_EQ(sepline.firstPrevFlag, 0);
  }
}

// The same shapes through a typed array and through variants give one
// stream.
TEST(Line, TypedArrayEqualsVariants) {
  ShapeRecipe z = specOf(decore::kShapePolyline | decore::kShapeHasZ | decore::kShapeHasM, 4);
  z.z = {1, kNaN, 3, 4};
  const std::vector<decore::shp_t> shapes = {line({1, 1, 5, 9}), decore::shp_t(), makeShape(z),
                                             line({3, 3, 4, 4, 7, 7}, {0, 1})};
  Rows rows;
  for (const auto& shape : shapes) rows.push_back(shape.shapeType() ? std::optional(shape) : std::nullopt);
  for (Layout layout : kLayouts) {
    VekLineCompressor coder;
    coder.gridSize = 0.5;
    coder.gridSizeZ = 0.25;
    CGenTypeAccessor<decore::shp_t> typed(shapes.data(), static_cast<std::uint32_t>(shapes.size()));
    EXPECT_EQ(hexOf(compressed(coder, &typed, layout)), hexOf(compressRows(coder, rows, layout)))
        << layoutName(layout);
  }
}

// ---------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------

// A grid value beyond 32 bits used to wrap (2^31 became -2^31 + 1): the
// 32-bit kinds refuse it, naming the row; the 64-bit kinds store it.
TEST(Line, GridValueBeyond32BitsRefused) {
  struct Case {
    double x, y;
    const char* axis;
  };
  const Case cases[] = {{0x1p31, 0, "x"}, {0, -0x1p31 - 1, "y"}, {std::numeric_limits<double>::infinity(), 0, "x"}};
  for (const Case& c : cases) {
    const Rows rows = {line({0, 0}), line({1, 1, c.x, c.y})};
    for (Layout layout : kLayouts) {
      VekLineCompressor coder;
      coder.gridSize = 1;
      const std::string text = outcome(coder, rows, layout);
      EXPECT_NE(text.find(std::string("the ") + c.axis + " coordinate"), std::string::npos) << text;
      EXPECT_NE(text.find("of point 1 in row 1 has no 32-bit grid value"), std::string::npos) << text;
    }
    VekLine64Compressor wide;
    wide.gridSize = 1;
    const std::string text = outcome(wide, rows, Layout::v9x);
    EXPECT_EQ(text, std::isinf(c.x) ? text : "written");
  }
  // The largest and smallest 32-bit values are kept.
  VekLineCompressor coder;
  coder.gridSize = 1;
  EXPECT_EQ(outcome(coder, {line({0x1p31 - 1, -0x1p31})}, Layout::v9x), "written");
}

// V2 has no null code for points: a NaN coordinate is refused, naming its
// row and point.
TEST(Line, NaNCoordinateInV2Refused) {
  VekLineCompressor coder;
  coder.gridSize = 1;
  const std::string text = outcome(coder, {line({0, 0}), line({1, 1, 2, kNaN})}, Layout::v2);
  EXPECT_NE(text.find("point 1 in row 1 has a NaN coordinate"), std::string::npos) << text;
}

// Segment types without parameters in the shape record have no stored
// form; two segments from one point cannot be told apart from one.
TEST(Line, CurveFaults) {
  ShapeRecipe recipe = specOf(decore::kShapePolyline | decore::kShapeHasCurves, 4);
  recipe.curves = {{1, 2, {}}};
  VekLineCompressor coder;
  coder.gridSize = 1;
  std::string text = outcome(coder, {makeShape(recipe)}, Layout::v9x);
  EXPECT_NE(text.find("curve segment 0 of row 0 has the type 2"), std::string::npos) << text;
  // V2 writes no curves, so it takes them.
  EXPECT_EQ(outcome(coder, {makeShape(recipe)}, Layout::v2), "written");
  recipe.curves = {{1, decore::kSegmentCircularArc, arcParameters()}, {1, decore::kSegmentCircularArc, arcParameters()}};
  text = outcome(coder, {makeShape(recipe)}, Layout::v9x);
  EXPECT_NE(text.find("curve segments 0 and 1 of row 0 both start at point 1"), std::string::npos) << text;
}

// A shape with points but no parts is one part of all its points in both
// layouts: it writes what the same shape with the part list {0} writes.
TEST(Line, PointsWithoutPartsAreOnePart) {
  for (std::uint32_t type : {decore::kShapePolyline, decore::kShapeMultipoint}) {
    ShapeRecipe recipe = specOf(type, 3);
    recipe.parts.clear();
    const Rows without = {makeShape(recipe), line({0, 0, 1, 1}, {0, 1})};
    const Rows with = {line(recipe.xy, {0}), line({0, 0, 1, 1}, {0, 1})};
    for (Layout layout : kLayouts) {
      VekLineCompressor coder;
      coder.gridSize = 1;
      EXPECT_EQ(hexOf(compressRows(coder, without, layout)), hexOf(compressRows(coder, with, layout)))
          << type << " " << layoutName(layout);
    }
  }
  // A multipatch would lack its part types.
  ShapeRecipe patch = specOf(decore::kShapeMultipatch, 3);
  patch.parts.clear();
  patch.partTypes.clear();
  VekLineCompressor coder;
  coder.gridSize = coder.gridSizeZ = 1;
  const std::string text = outcome(coder, {makeShape(patch)}, Layout::v9x);
  EXPECT_NE(text.find("row 0: a multipatch of 3 points has no parts"), std::string::npos) << text;
}

// Records that reach the compressor through a typed array were checked by
// no variant: counts and part starts that do not fit are refused before
// anything reads them (ASan would see a read out of bounds).
TEST(Line, CorruptedRecordsRefused) {
  struct Case {
    const char* name;
    std::size_t offset;  // a word of the record, overwritten
    std::uint32_t value;
    const char* text;
  };
  const Case cases[] = {
      {"part count beyond the record", 36, 1000, "run past"},
      {"point count beyond the record", 40, 1u << 28, "run past"},
      {"negative part start", 48, 0xFFFFFFFF, "part 1 starts at point 4294967295 of 4"},
      {"part start beyond the points", 48, 5, "part 1 starts at point 5 of 4"},
      {"first part not at point 0", 44, 1, "its first part starts at point 1, not 0"},
  };
  for (const Case& c : cases) {
    std::vector<decore::shp_t> shapes = {line({0, 0, 1, 1, 2, 2, 3, 3}, {0, 2})};
    std::memcpy(shapes[0].data() + c.offset, &c.value, 4);
    for (Layout layout : kLayouts) {
      VekLineCompressor coder;
      coder.gridSize = 1;
      CGenTypeAccessor<decore::shp_t> typed(shapes.data(), 1);
      try {
        compressed(coder, &typed, layout);
        ADD_FAILURE() << c.name << ": written";
      } catch (const decore::Exception& e) {
        const std::string text = decore::toUtf8(e.getMessage().c_str());
        EXPECT_NE(text.find(c.text), std::string::npos) << c.name << ": " << text;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Stream size
// ---------------------------------------------------------------------------

namespace {

// Records what the compressor allocated beside the stream it writes to.
class SizedStream final : public VekBitStream {
 public:
  SizedStream() : inner_(createBufStream(true)) {}
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  bool rewind() override { return inner_->rewind(); }
  void allocate(std::uint32_t n) override {
    allocated = n;
    inner_->allocate(n);
  }
  void putOnes(std::uint32_t n) override { inner_->putOnes(n); }
  void putBit(std::uint32_t v) override { inner_->putBit(v); }
  void putBits(std::uint32_t v, std::uint32_t n) override { inner_->putBits(v, n); }
  void putBytesReversed(const std::uint8_t* p) override { inner_->putBytesReversed(p); }
  void putDword(std::uint32_t v) override { inner_->putDword(v); }
  void putTwoDwords(std::uint32_t a, std::uint32_t b) override { inner_->putTwoDwords(a, b); }
  void putBits64(std::uint64_t v, std::uint32_t n) override { inner_->putBits64(v, n); }
  void putBytes(const std::uint8_t* p, std::uint32_t n) override { inner_->putBytes(p, n); }
  void putVarUint5(std::uint32_t v) override { inner_->putVarUint5(v); }
  void putVarUint7(std::uint32_t v) override { inner_->putVarUint7(v); }
  void putVarUint5x64(std::uint64_t v) override { inner_->putVarUint5x64(v); }
  void alignToByte() override { inner_->alignToByte(); }
  std::uint32_t alignAndSum() override { return inner_->alignAndSum(); }
  void setHeader(std::uint16_t a, std::uint16_t b) override { inner_->setHeader(a, b); }
  void putZeroBytes(std::uint32_t n) override { inner_->putZeroBytes(n); }
  std::uint32_t getByteLength() override { return inner_->getByteLength(); }
  void writeAt(std::uint32_t offset, const std::uint8_t* p, std::uint32_t n) override { inner_->writeAt(offset, p, n); }
  void finish() override { inner_->finish(); }

  std::uint32_t written() const { return inner_->getFinalLength(); }
  std::uint32_t allocated = 0;

 private:
  StreamPtr inner_;
};

}  // namespace

// Z and M coders write the mode with fewer value bits whatever its table
// costs, so the size is taken from what they write: every block fits the
// room it asked for, without the stream's spare 100 bytes. The columns come
// close: each Z and M difference of another class, and few points.
TEST(Line, StreamFitsItsEstimate) {
  std::vector<Rows> blocks;
  for (std::uint32_t n : {2u, 9u, 40u, 130u}) {
    ShapeRecipe recipe = specOf(decore::kShapePolyline | decore::kShapeHasZ | decore::kShapeHasM | decore::kShapeHasIDs, n);
    for (std::uint32_t i = 0; i < n; ++i) {
      const double far = std::ldexp(1.0, int(i % 60)) * (i % 2 ? -1 : 1);
      recipe.xy[2 * i] = far;
      recipe.xy[2 * i + 1] = -far / 3;
      recipe.z[i] = i % 3 == 0 ? kNaN : far * 1.25;
      recipe.m[i] = far / 7 + i;
      recipe.ids[i] = i * 2654435761u;
    }
    blocks.push_back({makeShape(recipe)});
    blocks.push_back({makeShape(recipe), std::nullopt, makeShape(specOf(decore::kShapePolyline, 0))});
  }
  for (const Rows& rows : blocks) {
    for (bool wide : {false, true}) {
      VekLineCompressor narrow;
      VekLine64Compressor wider;
      VekGenLineCompressor& coder = wide ? static_cast<VekGenLineCompressor&>(wider) : narrow;
      coder.gridSize = wide ? 1 : 0x1p30;
      coder.gridSizeZ = 1e-3;
      coder.precision = 15;
      SizedStream stream;
      stream.rewind();
      ShapeColumn column(rows);
      coder.compress(&column, Layout::v9x, &stream);
      EXPECT_LE(stream.written(), stream.allocated + 4) << rows.size() << " rows, wide " << wide;
    }
  }
}

TEST(Line, FactoryKinds) {
  struct Case {
    GUID guid;
    bool separated, withBox, wide;
  };
  const Case cases[] = {
      {{0x0F5BEE0B, 0x7929, 0x4836, {0xAE, 0x31, 0x68, 0x8F, 0xE1, 0x85, 0x84, 0x2C}}, false, false, false},
      {{0xAF2D5381, 0xEEF3, 0x4632, {0xBD, 0x25, 0xF8, 0xBD, 0x21, 0xF9, 0x75, 0x5E}}, true, false, false},
      {{0xF782AFFD, 0x58A7, 0x4F88, {0xB9, 0x20, 0x8C, 0x51, 0x29, 0x6B, 0x99, 0x16}}, true, true, false},
      {{0x7E606015, 0xEC12, 0x4097, {0xBD, 0xD6, 0xAA, 0xCA, 0x7A, 0xB6, 0x55, 0x61}}, false, false, true},
      {{0x1C6E5DB8, 0x9382, 0x4E74, {0x8E, 0xFD, 0xD9, 0x30, 0x2C, 0x22, 0x76, 0x8D}}, true, false, true},
      {{0xFB77A6C5, 0x84EE, 0x4BF7, {0xBE, 0x41, 0x3F, 0x63, 0x4D, 0x20, 0xD3, 0x52}}, true, true, true},
  };
  for (const Case& c : cases) {
    IVekCompressor* made = createCompressor(c.guid);
    auto* coder = dynamic_cast<VekGenLineCompressor*>(made);
    ASSERT_NE(coder, nullptr);
    EXPECT_EQ(coder->separated, c.separated);
    EXPECT_EQ(coder->withBox, c.withBox);
    EXPECT_EQ(coder->wide, c.wide);
    EXPECT_EQ(dynamic_cast<VekLine64Compressor*>(made) != nullptr, c.wide);
    made->release();
  }
}
