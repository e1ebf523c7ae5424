/*
 * Checks shape_arrays_t, which keeps a shape as separate arrays of part starts, x, y, M and Z, and
 * turns it into byte records and shp_t buffers. The first tests pin the storage: offsets, sizes,
 * and when an allocator is called. The later ones compare written bytes with records put together
 * by hand, or read them back through shp_t. fill() gives each array its own range of values, so a
 * swapped axis or an M in the place of a Z shows up in the result.
 */
#include "core/shape_arrays.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <list>
#include <vector>

#include "core/tests/shape_bytes.h"

namespace {

using decore::bbox_t;
using decore::extent_t;
using decore::shape_arrays_t;
using decore::shp_t;
using shape_bytes::bytesOf;
using shape_bytes::Record;

// Records every call; hands out heap blocks that it keeps.
class CountingAllocator : public decore::shape_arrays_allocator_t {
 public:
  // One logged call; a free carries no size, so its bytes are 0.
  struct Call {
    bool alloc;
    shape_arrays_t* owner;
    std::uint32_t bytes;
    bool operator==(const Call&) const = default;
  };

  void* alloc(shape_arrays_t* owner, std::uint32_t bytes) override {
    calls.push_back({true, owner, bytes});
    // The count is in doubles, so a request for 1604 bytes gets 1604 doubles, more than enough
    // room. The block stays in the list after a free, which makes its address valid as long as the
    // allocator lives.
    return blocks.emplace_back(bytes).data();
  }
  // Only logs the call. The owner is the one thing that tells which block is meant.
  void free(shape_arrays_t* owner) override { calls.push_back({false, owner, 0}); }

  std::vector<Call> calls;
  std::list<std::vector<double>> blocks;  // doubles: 8-byte aligned
};

const BYTE* byteAt(const void* pointer) { return static_cast<const BYTE*>(pointer); }

// x = i, y = 10 + i, M = 20 + i, Z = 30 + i, and limits to match.
void fill(shape_arrays_t& shape) {
  for (std::uint32_t i = 0; i < shape.pointCount(); ++i) {
    shape.xs[i] = i;
    shape.ys[i] = 10.0 + i;
    // Shapes of two dimensions have neither array, and those of three have M only.
    if (shape.ms) shape.ms[i] = 20.0 + i;
    if (shape.zs) shape.zs[i] = 30.0 + i;
  }
  // A shape without points would otherwise get -1 as its upper limit.
  double last = shape.pointCount() ? shape.pointCount() - 1.0 : 0;
  shape.xmin = 0, shape.xmax = last;
  shape.ymin = 10, shape.ymax = 10 + last;
  shape.mmin = 20, shape.mmax = 20 + last;
  shape.zmin = 30, shape.zmax = 30 + last;
}

TEST(ShapeArraysTest, StorageLayout) {
  shape_arrays_t polygon(5, 2, 10, false, 2);
  // Two part starts of 4 bytes and ten points of two doubles: 8 + 160 = 168. The x values follow
  // the starts at byte 8 and the y values come 80 bytes later, at 88.
  EXPECT_EQ(polygon.capacity, 168u);
  EXPECT_EQ(polygon.reserved, -1);
  EXPECT_EQ(polygon.partStart(0), 0u);
  EXPECT_EQ(byteAt(polygon.xs), byteAt(polygon.parts) + 8);
  EXPECT_EQ(byteAt(polygon.ys), byteAt(polygon.parts) + 88);
  EXPECT_EQ(polygon.zs, nullptr);
  EXPECT_EQ(polygon.ms, nullptr);
  EXPECT_EQ(polygon.partTypes, nullptr);
  EXPECT_EQ(polygon.dimensions(), 2u);

  // 4 + 16 bytes fit the object's own block; one dimension more does not.
  shape_arrays_t point(1, 1, 1, false, 2);
  EXPECT_EQ(point.capacity, 20u);
  EXPECT_GE(byteAt(point.parts), byteAt(&point));
  EXPECT_LT(byteAt(point.parts), byteAt(&point + 1));
  shape_arrays_t measured(21, 1, 1, false, 3);
  EXPECT_EQ(measured.capacity, 28u);
  EXPECT_EQ(measured.dimensions(), 3u);
  // The third dimension is M, so Z values exist only with four.
  EXPECT_EQ(measured.zs, nullptr);

  // x, y, M, Z, after the part starts and part types.
  shape_arrays_t full(13, 3, 2, true, 4);
  // Three starts and three part types take 12 bytes each, then come four arrays of two doubles, 16
  // bytes each: offsets 24, 40, 56 and 72, ending at 88.
  EXPECT_EQ(full.capacity, 24u + 64u);
  EXPECT_EQ(byteAt(full.partTypes), byteAt(full.parts) + 12);
  EXPECT_EQ(byteAt(full.xs), byteAt(full.parts) + 24);
  EXPECT_EQ(byteAt(full.ys), byteAt(full.parts) + 40);
  EXPECT_EQ(byteAt(full.ms), byteAt(full.parts) + 56);
  EXPECT_EQ(byteAt(full.zs), byteAt(full.parts) + 72);
  EXPECT_EQ(full.dimensions(), 4u);

  // Goes back to the small block inside the object, with one part and no points, but keeps the
  // shape type.
  full.reset();
  EXPECT_EQ(full.capacity, 20u);
  EXPECT_EQ(full.partCount(), 1u);
  EXPECT_EQ(full.pointCount(), 0u);
  EXPECT_EQ(full.shapeType, 13u);
}

TEST(ShapeArraysTest, AllocatorIsUsedOnlyForNewStorage) {
  CountingAllocator allocator;
  using Call = CountingAllocator::Call;
  {
    shape_arrays_t shape(3, 1, 100, false, 2, &allocator);
    // One part start and 100 points of two doubles: 4 + 1600 bytes.
    EXPECT_EQ(allocator.calls, (std::vector<Call>{{true, &shape, 1604}}));
    // This needs only 164 bytes. The null allocator is ignored, as the block kept still has to go
    // back to the allocator it came from.
    shape.reserve(1, 10, false, 2, nullptr);  // fits: reused
    EXPECT_EQ(allocator.calls.size(), 1u);
    EXPECT_EQ(shape.allocator, &allocator);
    EXPECT_EQ(shape.capacity, 1604u);
    // 4 + 3200 bytes no longer fit. The old block is freed before the new one is requested, so the
    // two are not held together.
    shape.reserve(1, 200, false, 2, &allocator);
    EXPECT_EQ(allocator.calls, (std::vector<Call>{{true, &shape, 1604}, {false, &shape, 0}, {true, &shape, 3204}}));
    shape.reserve(1, 300, false, 2, nullptr);  // freed through the old allocator, then the heap
    EXPECT_EQ(allocator.calls.size(), 4u);
    EXPECT_EQ(shape.allocator, nullptr);
    EXPECT_EQ(shape.capacity, 4804u);
    shape.reserve(1, 400, false, 2, &allocator);
    // Gives the block back and returns to the object's own 20 bytes, so the destructor has nothing
    // left to free through the allocator.
    shape.release();
    EXPECT_EQ(allocator.calls.back(), (Call{false, &shape, 0}));
    EXPECT_EQ(shape.allocator, nullptr);
    EXPECT_EQ(shape.capacity, 20u);
  }
  EXPECT_EQ(allocator.calls.size(), 6u);  // nothing more on destruction
}

// Sizes follow the type, not the arrays, which hold four dimensions in each case. A polygon has 44
// bytes of type, box and two counts, so 2 parts and 10 points make 44 + 8 + 160 = 212. Z and M
// each add a range of 16 bytes and 8 bytes per point: type 18 with 3 points is 40 + 48 + 40 + 40 =
// 168. A shape without points, or of a type the writer doesn't lay out, is the 4-byte type word
// alone.
TEST(ShapeArraysTest, RecordSizes) {
  struct Case {
    std::uint32_t type, parts, points, size;
  };
  const Case cases[] = {
      {5, 2, 10, 212},  {3, 1, 2, 80},   {1, 1, 1, 20},   {21, 1, 1, 28},  {11, 1, 1, 36},
      {8, 1, 3, 88},    {28, 1, 3, 128}, {18, 1, 3, 168}, {23, 1, 2, 112}, {13, 1, 2, 144},
      {15, 2, 3, 180},  {5, 1, 0, 4},    {9, 1, 1, 4},    {10, 1, 2, 4},   {19, 1, 2, 4},
      {20, 1, 2, 4},    {31, 1, 3, 4},   {32, 1, 3, 4},   {0, 1, 1, 4},    {50, 1, 2, 4},
  };
  for (const Case& c : cases) {
    shape_arrays_t shape(c.type, c.parts, c.points, false, 4);
    EXPECT_EQ(shape.recordSize(), c.size) << "type " << c.type;
  }
}

TEST(ShapeArraysTest, PolygonRecordBytes) {
  shape_arrays_t shape(5, 2, 7, false, 2);
  fill(shape);
  // The second part starts at point 4, which leaves parts of four and three points.
  shape.parts[1] = 4;
  std::vector<BYTE> record(shape.recordSize());
  EXPECT_EQ(shape.writeRecord(record.data()), 164u);
  Record expected;
  // After the type come the box as xmin, ymin, xmax, ymax, the part count, the point count and the
  // part starts.
  expected.u32(5).f64(0).f64(10).f64(6).f64(16).u32(2).u32(7).u32(0).u32(4);
  // The record pairs x with y point by point, while the arrays keep them apart.
  for (int i = 0; i < 7; ++i) expected.f64(i).f64(10 + i);
  EXPECT_EQ(record, expected.bytes);
}

// The record puts Z before M, the reverse of their order in storage. Each has its minimum and
// maximum first and its values after them, so the 30s come before the 20s.
TEST(ShapeArraysTest, ZMPolylineRecordBytes) {
  shape_arrays_t shape(13, 1, 2, false, 4);
  fill(shape);
  std::vector<BYTE> record(shape.recordSize());
  shape.writeRecord(record.data());
  EXPECT_EQ(record, Record()
                        .u32(13)
                        .f64(0).f64(10).f64(1).f64(11)
                        .u32(1).u32(2).u32(0)
                        .f64(0).f64(10).f64(1).f64(11)
                        .f64(30).f64(31).f64(30).f64(31)
                        .f64(20).f64(21).f64(20).f64(21)
                        .bytes);
}

// A point record has no box, counts or ranges, just the type and its coordinates.
TEST(ShapeArraysTest, PointRecordBytes) {
  shape_arrays_t shape(11, 1, 1, false, 4);
  fill(shape);
  std::vector<BYTE> record(shape.recordSize());
  shape.writeRecord(record.data());
  EXPECT_EQ(record, Record().u32(11).f64(0).f64(10).f64(30).f64(20).bytes);

  // Changes the type over the same four-dimensional arrays: the Z value drops out and the record
  // shrinks from 36 to 28 bytes.
  shape.shapeType = 21;
  record.assign(shape.recordSize(), 0);
  shape.writeRecord(record.data());
  EXPECT_EQ(record, Record().u32(21).f64(0).f64(10).f64(20).bytes);

  shape_arrays_t none(3, 1, 0, false, 2);
  // The filler proves that all four bytes are written: a polyline without points becomes a record
  // of type 0, not 3.
  std::vector<BYTE> empty(4, 0xAA);
  EXPECT_EQ(none.writeRecord(empty.data()), 4u);
  EXPECT_EQ(empty, Record().u32(0).bytes);
}

TEST(ShapeArraysTest, RecordsReadBackAsShapeBuffers) {
  for (std::uint32_t type : {1u, 21u, 11u, 8u, 28u, 18u, 3u, 5u, 23u, 25u, 13u, 15u}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    bool point = type == 1 || type == 21 || type == 11;
    std::uint32_t points = point ? 1 : 5;
    // Two parts are asked for even where the type has none; the reader must then report a part
    // count of 0.
    shape_arrays_t shape(type, 2, points, false, 4);
    fill(shape);
    shape.parts[1] = 3;
    std::vector<BYTE> record(shape.recordSize());
    shape.writeRecord(record.data());

    shp_t read;
    read.assignBytes(record.data(), static_cast<std::uint32_t>(record.size()));
    ASSERT_EQ(read.shapeType(), type);
    // The loop below indexes by this count, so a mismatch has to stop the test here.
    ASSERT_EQ(read.pointCount(), points);
    bool multipoint = type == 8 || type == 28 || type == 18;
    EXPECT_EQ(read.partCount(), point || multipoint ? 0u : 2u);
    if (read.parts()) {
      EXPECT_EQ(read.part(1), 3u);
    }
    for (std::uint32_t i = 0; i < points; ++i) {
      EXPECT_EQ(read.x(i), shape.x(i));
      EXPECT_EQ(read.y(i), shape.y(i));
      if (read.hasZ()) {
        EXPECT_EQ(read.z(i), shape.z(i));
      }
      if (read.hasM()) {
        EXPECT_EQ(read.m(i), shape.m(i));
      }
    }
    bbox_t box = read.getExtent();
    EXPECT_EQ(box.xmin, shape.xmin);
    EXPECT_EQ(box.ymax, shape.ymax);
    if (read.hasZ()) {
      EXPECT_EQ(box.zmax, shape.zmax);
    }
    if (read.hasM()) {
      EXPECT_EQ(box.mmin, shape.mmin);
    }
  }
}

TEST(ShapeArraysTest, ToShpCopiesPointsAndParts) {
  shape_arrays_t shape(3, 2, 5, false, 2);
  fill(shape);
  shape.parts[1] = 2;
  shp_t line = shape.toShp();
  EXPECT_EQ(line.shapeType(), 3u);
  EXPECT_EQ(line.partCount(), 2u);
  EXPECT_EQ(line.part(0), 0u);
  EXPECT_EQ(line.part(1), 2u);
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(line.x(i), shape.x(i));
    EXPECT_EQ(line.y(i), shape.y(i));
  }
  // The box stays not computed until asked for.
  std::vector<BYTE> bytes = bytesOf(line);
  std::vector<BYTE> notComputed = Record().notComputed(4).bytes;
  // Byte 4 follows the type word, so this compares the four doubles of the box.
  EXPECT_TRUE(std::equal(notComputed.begin(), notComputed.end(), bytes.begin() + 4));
  // Now the box comes from the points: x runs from 0 to 4 and y starts at 10.
  bbox_t box = line.getExtent();
  EXPECT_EQ(box.xmax, 4);
  EXPECT_EQ(box.ymin, 10);
}

// toShp for a type with Z or M must fill the Z and M values (from the
// arrays, or NaN where the arrays have none), never leave them undefined.
TEST(ShapeArraysTest, ToShpFillsZAndMValues) {
  shape_arrays_t full(13, 1, 2, false, 4);
  fill(full);
  EXPECT_EQ(bytesOf(full.toShp()), Record()
                                       .u32(13)
                                       .notComputed(4)
                                       .u32(1).u32(2).u32(0)
                                       .f64(0).f64(10).f64(1).f64(11)
                                       .notComputed(2).f64(30).f64(31)
                                       .notComputed(2).f64(20).f64(21)
                                       .bytes);

  // The type has Z and M but the arrays hold only x and y. Each section is then four not-computed
  // doubles, two for the range and two for the points.
  shape_arrays_t flat(13, 1, 2, false, 2);
  fill(flat);
  EXPECT_EQ(bytesOf(flat.toShp()), Record()
                                       .u32(13)
                                       .notComputed(4)
                                       .u32(1).u32(2).u32(0)
                                       .f64(0).f64(10).f64(1).f64(11)
                                       .notComputed(4)
                                       .notComputed(4)
                                       .bytes);

  shape_arrays_t point(11, 1, 1, false, 4);
  fill(point);
  EXPECT_EQ(bytesOf(point.toShp()), Record().u32(11).f64(0).f64(10).f64(30).f64(20).bytes);

  // A multipatch's part types too: copied, or 0.
  shape_arrays_t patch(32, 1, 1, true, 4);
  fill(patch);
  patch.partTypes[0] = 3;
  EXPECT_EQ(bytesOf(patch.toShp()),
            Record().u32(32).notComputed(4).u32(1).u32(1).u32(0).u32(3).f64(0).f64(10).notComputed(2).f64(30).bytes);
  shape_arrays_t untyped(32, 1, 1, false, 2);
  fill(untyped);
  EXPECT_EQ(
      bytesOf(untyped.toShp()),
      Record().u32(32).notComputed(4).u32(1).u32(1).u32(0).u32(0).f64(0).f64(10).notComputed(2).notComputed(1).bytes);
}

TEST(ShapeArraysTest, ExtentForms) {
  shape_arrays_t shape(3, 1, 2, false, 2);
  extent_t normal;
  normal.state = bbox_t::kNormal;
  normal.xmin = 1, normal.ymin = 2, normal.xmax = 3, normal.ymax = 4;
  shape.setExtent(normal);
  EXPECT_TRUE(shape.getExtent() == normal);
  // A 2-D extent says nothing about Z and M, so their limits open to the widest range.
  EXPECT_EQ(shape.zmin, -DBL_MAX);
  EXPECT_EQ(shape.mmax, DBL_MAX);

  // A default extent is empty. It is stored as inverted limits, with each minimum above its
  // maximum.
  extent_t empty;
  shape.setExtent(empty);
  EXPECT_EQ(shape.xmin, DBL_MAX);
  EXPECT_EQ(shape.mmax, -DBL_MAX);
  EXPECT_EQ(shape.getExtent().state, bbox_t::kEmpty);

  extent_t everything;
  everything.state = bbox_t::kEverything;
  shape.setExtent(everything);
  extent_t read = shape.getExtent();
  EXPECT_EQ(read.state, bbox_t::kEverything);
  EXPECT_EQ(read.xmin, 0);  // coordinates not taken stay 0

  extent_t other;
  // A state that setExtent doesn't handle leaves the extent set before it in place.
  other.state = 7;
  shape.setExtent(other);  // changes nothing
  EXPECT_EQ(shape.getExtent().state, bbox_t::kEverything);

  shape.setExtent(normal);
  shape.shapeType = 13;  // only the 2-D types have a normal extent
  EXPECT_EQ(shape.getExtent().state, bbox_t::kUndefined);
  // Type 0 reads as empty even though normal limits are still stored.
  shape.shapeType = 0;
  EXPECT_EQ(shape.getExtent().state, bbox_t::kEmpty);
}

TEST(ShapeArraysTest, TransformIntoCallerArrays) {
  shape_arrays_t source(3, 2, 3, false, 4);
  fill(source);
  source.parts[1] = 1;
  double xs[3], ys[3];
  std::uint32_t parts[2];
  {
    shape_arrays_t target(1, 1, 100, false, 2);  // its own storage goes
    // Scales by 2, then shifts x by 1 and y by -1. The last point (2, 12) lands on (5, 23), and
    // the limits move along: ymin 10 becomes 19.
    target.transformInto(source, xs, ys, parts, 2, 1, -1);
    EXPECT_EQ(target.shapeType, 3u);
    EXPECT_EQ(target.reserved, -1);
    EXPECT_EQ(target.partCount(), 2u);
    EXPECT_EQ(target.partStart(1), 1u);
    EXPECT_EQ(target.parts, parts);
    EXPECT_EQ(target.x(2), 5);
    EXPECT_EQ(target.y(2), 23);
    EXPECT_EQ(target.dimensions(), 2u);
    EXPECT_EQ(target.xmax, 5);
    EXPECT_EQ(target.ymin, 19);
    // Z and M limits are copied unscaled, though the target has only two dimensions.
    EXPECT_EQ(target.zmax, source.zmax);
    EXPECT_EQ(target.mmin, source.mmin);
    // The caller's arrays are never freed, not even by a reserve that
    // needs new storage.
    target.reserve(1, 1, false, 2, nullptr);
    // 20 bytes is the object's own block, so the caller's arrays are left behind and not reused as
    // capacity.
    EXPECT_EQ(target.capacity, 20u);
    // Scale 1 without a shift copies the points as they are, and target again points at the
    // caller's arrays when it is destroyed.
    target.transformInto(source, xs, ys, parts, 1, 0, 0);
  }
  // Read after target is gone: the arrays on the stack still hold the copied values.
  EXPECT_EQ(xs[1], 1);
}

}  // namespace
