/*
 * Builds LINE blocks from plain test records, decodes them and compares the resulting shapes with
 * those records value by value. A TestLineBlock holds the records and coding choices; its build
 * gives the stream and fills in the record offsets, so offsets may be read only after it. The
 * bytes then go through decodeLineColumn or, for the separated kinds, through SeparatedLineReader
 * as well. The list made by cases() feeds several tests, some of which pick a block by its index.
 * The remaining tests change, shorten or miscount streams and expect them to be refused.
 */
#include "platform/rereri/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/rereri/column_decoders.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/tests/child_process.h"
#include "platform/rereri/tests/line_stream_builder.h"

namespace zefdb::test {
namespace {

using decore::shp_t;
using P = std::pair<std::int64_t, std::int64_t>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A point takes 16 bytes, x in half 0 and y in half 1, so y of point 2 starts at byte 40. The
// bytes are copied out because the array need not be declared as integers.
std::int64_t slot(const shp_t& shape, std::uint32_t point, int half) {
  std::int64_t v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(shape.points()) + 16 * point + 8 * half, 8);
  return v;
}

// Reads the same eight bytes as a double, which is what the end points of curve segments hold in
// place of grid integers.
double slotDouble(const shp_t& shape, std::uint32_t point, int half) {
  double v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(shape.points()) + 16 * point + 8 * half, 8);
  return v;
}

// NaN stands for a missing value and is unequal to itself, so two NaNs have to be matched
// explicitly.
bool sameDouble(double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; }

// The shape holds what the record gave the writer, in grid units.
void expectRecord(const shp_t& shape, const TestRecord& r, std::uint32_t general, Layout layout,
                  const std::string& where) {
  SCOPED_TRACE(where);
  const std::uint32_t n = r.pointCount();
  // A point shape counts one point by its type. The check is an ASSERT because the loops below
  // index the shape by the record's counts.
  ASSERT_EQ(shape.pointCount(), general == decore::kShapePoint ? 1u : n);
  if (r.multipatch) {
    EXPECT_EQ(shape.generalType(), decore::kShapeMultipatch);
  } else {
    EXPECT_EQ(shape.generalType(), general);
  }
  EXPECT_EQ(shape.hasM(), !r.ms.empty());
  EXPECT_EQ(shape.hasIDs(), !r.ids.empty());
  EXPECT_EQ(shape.curveCount(), r.curves.size());
  // Points and multipoints have no parts to compare, so the part list is checked for the other
  // types.
  if (general != decore::kShapeMultipoint && general != decore::kShapePoint && n > 0) {
    ASSERT_EQ(shape.partCount(), r.sizes.size());
    for (std::uint32_t i = 0; i < r.sizes.size(); ++i) EXPECT_EQ(shape.partSize(i), r.sizes[i]) << "part " << i;
  } else if (general != decore::kShapeMultipoint && general != decore::kShapePoint) {
    // An empty record: 9.x codes no part for it, V2 its one part of 0.
    EXPECT_EQ(shape.partCount(), layout == Layout::v9x ? 0u : std::max<std::size_t>(r.sizes.size(), 1));
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    bool raw = false;
    // A curve that starts at point s fixes points s and s + 1, with ends[0] and ends[1] for the
    // first and ends[2] and ends[3] for the second. Where one curve ends on the start of the next,
    // the earlier one is used, so the test data must give both the same coordinates there.
    for (const TestCurve& c : r.curves) {
      if (i == c.start || i == c.start + 1) {
        EXPECT_EQ(slotDouble(shape, i, 0), c.ends[i == c.start ? 0 : 2]) << "point " << i;
        EXPECT_EQ(slotDouble(shape, i, 1), c.ends[i == c.start ? 1 : 3]) << "point " << i;
        raw = true;
        break;
      }
    }
    if (raw) continue;
    // A point coded as nulls is expected to come out as -1, -1 and not as a gap: the point count
    // stays the same.
    const P expected = r.points[i].value_or(P{-1, -1});
    EXPECT_EQ(slot(shape, i, 0), expected.first) << "point " << i;
    EXPECT_EQ(slot(shape, i, 1), expected.second) << "point " << i;
  }
  // The writer takes Z as an optional integer, the shape returns a double, and a null Z is
  // expected as NaN.
  for (std::uint32_t i = 0; i < r.zs.size(); ++i)
    EXPECT_TRUE(sameDouble(shape.z(i), r.zs[i] ? double(*r.zs[i]) : kNaN)) << "z " << i;
  for (std::uint32_t i = 0; i < r.ms.size(); ++i) EXPECT_TRUE(sameDouble(shape.m(i), r.ms[i])) << "m " << i;
  for (std::uint32_t i = 0; i < r.ids.size(); ++i) EXPECT_EQ(shape.id(i), r.ids[i]) << "id " << i;
  for (std::uint32_t i = 0; i < r.partTypes.size(); ++i) EXPECT_EQ(shape.partType(i), r.partTypes[i]);
  if (!r.tail.empty()) {
    ASSERT_EQ(shape.multipatchTailSize(), r.tail.size());
    EXPECT_EQ(std::memcmp(shape.multipatchTail(), r.tail.data(), r.tail.size()), 0);
  }
  // A curve record in the shape is the start point, the type, four bytes each, and then the
  // parameters.
  for (std::uint32_t k = 0; k < r.curves.size(); ++k) {
    const BYTE* record = shape.curves(k);
    std::uint32_t start, type;
    std::memcpy(&start, record, 4);
    std::memcpy(&type, record + 4, 4);
    EXPECT_EQ(start, r.curves[k].start);
    EXPECT_EQ(type, r.curves[k].type);
    // The type decides how many parameter bytes are compared. The test record may hold more than
    // that, such as the 44 bytes of a type that keeps none in the shape.
    const std::uint32_t size = decore::segmentParameterSize(type);
    EXPECT_EQ(std::memcmp(record + 8, r.curves[k].parameters.data(), size), 0) << "segment " << k;
  }
  EXPECT_NO_THROW(shape.checkRecord());
}

LineStreamOptions optionsOf(const TestLineBlock& block, std::uint32_t general = decore::kShapePolyline) {
  return {block.kind, block.layout, general};
}

// The row count is passed in from the records, nulls included; the reader is told it and does not
// choose it.
zefdb_utils::VekColumn decodeColumn(const Bytes& stream, const TestLineBlock& block,
                                    std::uint32_t general = decore::kShapePolyline) {
  zefdb_utils::VekColumn column;
  decodeLineColumn(stream, block.records.size(), optionsOf(block, general), column);
  return column;
}

void expectColumn(const zefdb_utils::VekColumn& column, const TestLineBlock& block,
                  std::uint32_t general = decore::kShapePolyline) {
  ASSERT_EQ(column.type, zefdb_utils::kVekShape);
  ASSERT_EQ(column.count, block.records.size());
  ASSERT_EQ(column.shapes.size(), block.records.size());
  // For a null record only the flag is compared, as there is no shape content to expect.
  for (std::uint32_t r = 0; r < block.records.size(); ++r) {
    EXPECT_EQ(column.isNull(r), block.records[r].null) << "record " << r;
    if (!block.records[r].null)
      expectRecord(column.shapes[r], block.records[r], general, block.layout, "record " + std::to_string(r));
  }
}

// The sizes are not checked against the points here; the caller has to make them add up, as in
// sizes 3 and 2 for five points.
TestRecord shape(std::vector<std::uint32_t> sizes, std::vector<P> points) {
  TestRecord r;
  r.sizes = std::move(sizes);
  for (const P& p : points) r.points.push_back(p);
  return r;
}

TestRecord nullRecord() {
  TestRecord r;
  r.null = true;
  return r;
}

// Lays out segment parameters: the doubles first, then the flags as four bytes, lowest first. Two
// values with flags 8 give 16 bytes and then 8, 0, 0, 0, which is 20 in all.
std::vector<std::uint8_t> doubleBytes(std::initializer_list<double> values, std::uint32_t flags) {
  std::vector<std::uint8_t> bytes;
  for (double v : values) {
    std::uint8_t b[8];
    std::memcpy(b, &v, 8);
    bytes.insert(bytes.end(), b, b + 8);
  }
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(flags >> 8 * i));
  return bytes;
}

// A 9.x block with everything a LINE record can carry: two parts, Z with a
// null on some records, M with a NaN, IDs, a point coded as nulls, curve
// segments (the second starting where the first ends, the third of a type
// without parameters in the shape), a multipatch with a tail, empty and
// null records; part sizes in delta mode.
TestLineBlock everything9x() {
  TestLineBlock b;
  b.baseX = 100;
  b.baseY = -50;
  TestRecord polygon = shape({3, 2}, {{100, -50}, {130, -40}, {90, 7}, {-5, -5}, {1 << 20, 3}});
  polygon.zs = {5, std::nullopt, -7, 0, 12};
  TestRecord measured = shape({4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  measured.ms = {1.5, kNaN, -2.25, 1e300};
  measured.ids = {7, 0xFFFFFFFF, 3, 3};
  // Points are optional values, so this takes the third point away without changing the part size
  // of 4.
  measured.points[2] = std::nullopt;
  TestRecord curved = shape({7}, {{10, 10}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 40}, {50, 41}});
  curved.curves = {{1, 1, {11.5, 12.5, 20.25, 20.5}, doubleBytes({15, 16}, 8)},
                   {2, 4, {0, 0, 30.5, 31.5}, doubleBytes({21, 22, 23, 24}, 0)},
                   {3, 2, {0, 0, 35.75, 36.75}, std::vector<std::uint8_t>(44, 0)}};
  // Four doubles and the flags make 36 bytes; cutting to 32 drops the flags, which this segment
  // type does not have.
  curved.curves[1].parameters.resize(32);
  // The second curve starts at point 2, where the first ends, so its start repeats 20.25, 20.5.
  // The third does the same with the second's end at point 3. Points 1 to 4 of the record are
  // zeros since their real values stand in the ends.
  curved.curves[1].ends[0] = 20.25;
  curved.curves[1].ends[1] = 20.5;
  curved.curves[2].ends[0] = 30.5;
  curved.curves[2].ends[1] = 31.5;
  TestRecord patch = shape({3, 3}, {{0, 0}, {5, 0}, {5, 5}, {9, 9}, {8, 9}, {9, 8}});
  patch.multipatch = true;
  patch.partTypes = {0, 3};
  patch.zs = {1, 2, 3, 4, 5, 6};
  patch.tail = {1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0};
  TestRecord empty;
  // The order matters to a later test, which expects the multipatch at index 5. One null lies
  // between records with data and one comes last.
  b.records = {polygon, nullRecord(), measured, empty, curved, patch, nullRecord()};
  return b;
}

TestLineBlock twoShapesV2(bool withNull) {
  TestLineBlock b;
  b.layout = Layout::v2;
  b.baseX = 10;
  b.baseY = 20;
  // The last shape touches both limits of a signed 32-bit integer. The step in x from -7 to
  // 2147483647 is 2147483654, more than such an integer holds, yet the points must come back
  // exactly.
  b.records = {shape({2}, {{10, 20}, {12, 25}}), shape({3}, {{-7, 0}, {2147483647, -2147483647 - 1}, {0, 0}})};
  // The null goes between the two shapes, so the second one moves to index 2.
  if (withNull) b.records.insert(b.records.begin() + 1, nullRecord());
  return b;
}

struct Case {
  const char* name;
  TestLineBlock block;
};

// Other tests take entries 2, 3, 4 and 8 by index: the V2 block with two parts, V2 SEPLINE, V2
// BBLINE and the first separated 9.x block. New cases belong at the end, or those indices have to
// move along.
std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"V2 LINE, two single-part shapes", twoShapesV2(false)});
  all.push_back({"V2 LINE, a null between them", twoShapesV2(true)});
  {
    TestLineBlock b = twoShapesV2(true);
    b.firstPointBased = false;
    b.records.push_back(shape({1, 2}, {{3, 3}, {4, 4}, {5, 6}}));
    TestRecord empty;
    b.records.push_back(empty);
    b.partCounts.mean = 1;
    b.partSizes = {32, true, 2};
    all.push_back({"V2 LINE, two parts, an empty record, one chain", b});
  }
  for (LineKind kind : {LineKind::sepLine, LineKind::bbLine}) {
    // Starts from the block without a null, because the separated kinds refuse nulls; an empty
    // record takes its place among the edge cases.
    TestLineBlock b = twoShapesV2(false);
    b.kind = kind;
    b.partSizes = {32, true, 3};
    b.records.push_back(shape({1, 1}, {{5, 5}, {-9, 4}}));
    b.records.push_back(TestRecord{});
    all.push_back({kind == LineKind::sepLine ? "V2 SEPLINE" : "V2 BBLINE", b});
  }
  all.push_back({"9.x LINE, every kind of data", everything9x()});
  {
    TestLineBlock b = everything9x();
    b.firstPointBased = false;
    b.partSizes.offset = true;
    b.partSizes.mean = 3;
    b.partCounts.offset = false;
    all.push_back({"9.x LINE, one chain, part counts in delta mode", b});
  }
  {
    TestLineBlock b;
    b.records = {shape({2}, {{1, 2}, {3, 4}}), TestRecord{}, shape({3}, {{0, 0}, {0, 9}, {9, 0}})};
    // The record has Z although no value is present, so the shape is still expected to give three
    // Z values, each NaN.
    b.records[2].zs = {std::nullopt, std::nullopt, std::nullopt};
    all.push_back({"9.x LINE, single parts, Z values all null", b});
  }
  for (LineKind kind : {LineKind::sepLine, LineKind::bbLine, LineKind::sepLine64, LineKind::bbLine64}) {
    TestLineBlock b;
    b.kind = kind;
    b.baseX = 3;
    b.records = {shape({2, 1}, {{1, 2}, {3, 4}, {5, 5}}), TestRecord{}, shape({3}, {{0, 0}, {0, 9}, {9, 0}}),
                 shape({1}, {{-4, 8}})};
    // With the point 0, 9 gone, the box of this record is 0, 0 to 9, 0: a null point must not
    // widen it.
    b.records[2].points[1] = std::nullopt;
    all.push_back({"9.x separated, delta part sizes", b});
  }
  // Single parts: an empty record writes the part size 0 and has no part
  // ("p := the part count when n > 0, 0 when n = 0"), as the sample's
  // "lines with empty shapes" are.
  for (LineKind kind : {LineKind::sepLine, LineKind::bbLine, LineKind::sepLine64, LineKind::bbLine64}) {
    TestLineBlock b;
    b.kind = kind;
    b.records = {shape({2}, {{1, 2}, {3, 4}}), TestRecord{}, shape({1}, {{-4, 8}})};
    all.push_back({"9.x separated, single parts, an empty record", b});
  }
  for (LineKind kind : {LineKind::line64, LineKind::bbLine64}) {
    TestLineBlock b;
    b.kind = kind;
    b.baseX = std::int64_t(1) << 40;
    b.baseY = -(std::int64_t(1) << 35);
    // The steps go past 32 bits in both directions: x moves by 2^33 and then by -(2^62 + 2^33),
    // which still fits a signed 64-bit integer.
    b.records = {shape({3}, {{0, 0}, {std::int64_t(1) << 33, -2147483648LL - 5}, {-(std::int64_t(1) << 62), 7}}),
                 shape({1}, {{std::int64_t(1) << 40, 2147483648LL}})};
    all.push_back({"64-bit differences beyond 2^31", b});
  }
  return all;
}

TEST(LineReader, AllNullBlocks) {
  for (Layout layout : {Layout::v2, Layout::v9x}) {
    // The byte 03 starts with the bits 1, 1, where a block with some nulls starts with 1, 0. The
    // 9.x form has four bytes in front of it that hold its sum, 3.
    const Bytes stream = layout == Layout::v2 ? hexBytes("03") : hexBytes("03 00 00 00 03");
    // The same stream serves both row counts, as an all-null block does not say how many rows it
    // has.
    for (std::size_t rows : {0u, 3u}) {
      zefdb_utils::VekColumn column;
      decodeLineColumn(stream, rows, {LineKind::line, layout}, column);
      ASSERT_EQ(column.count, rows);
      for (std::uint32_t r = 0; r < rows; ++r) EXPECT_TRUE(column.isNull(r));
    }
    // The separated kinds refuse nulls: only an empty block is all null.
    zefdb_utils::VekColumn column;
    decodeLineColumn(stream, 0, {LineKind::sepLine, layout}, column);
    EXPECT_EQ(column.count, 0u);
  }
  zefdb_utils::VekColumn column;
  decodeLineColumn(hexBytes("03 00 00 00 03"), 0, {LineKind::bbLine64, Layout::v9x}, column);
  EXPECT_EQ(column.count, 0u);
}

TEST(LineReader, V2HeadersStartAsTheLayoutSays) {
  // 0 (no nulls), 0 (firstPrevFlag), 1 (firstPointBasedOnFlag), 1 (single
  // part); with a null 1, 0 first, and the null bits 0, 1, 0 before the
  // records.
  EXPECT_EQ(twoShapesV2(false).build()[0] & 0x0F, 0x0C);
  // With the lowest bit first, 1, 0, 0, 1, 1 is 1 + 8 + 16 = 0x19; without a null, 0, 0, 1, 1 is 4
  // + 8 = 0x0C.
  EXPECT_EQ(twoShapesV2(true).build()[0] & 0x1F, 0x19);
  // SEPLINE: the table of 4 + 4 per record bytes first.
  TestLineBlock b = twoShapesV2(false);
  b.kind = LineKind::sepLine;
  const Bytes stream = b.build();
  EXPECT_EQ(stream[0], 2);
  // Compares the low byte of each table entry with the offset, which works while the offsets of
  // this small block stay below 256.
  EXPECT_EQ(stream[4], b.offsets[0]);
  EXPECT_EQ(stream[8], b.offsets[1]);
  // The count and two offsets take 4 + 2 * 4 = 12 bytes, so no record can start earlier.
  EXPECT_GE(b.offsets[0], 12u);
}

TEST(LineReader, ColumnsDecodeToTheirRecords) {
  for (Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Bytes stream = c.block.build();
    zefdb_utils::VekColumn column;
    ASSERT_NO_THROW(column = decodeColumn(stream, c.block));
    expectColumn(column, c.block);
  }
}

TEST(LineReader, RecordsTakeTheCallersShapeType) {
  // The stream does not fix the general type: the same bytes must come out as a polygon or as a
  // multipoint, depending on what the caller asks for.
  TestLineBlock b = twoShapesV2(true);
  expectColumn(decodeColumn(b.build(), b, decore::kShapePolygon), b, decore::kShapePolygon);
  expectColumn(decodeColumn(b.build(), b, decore::kShapeMultipoint), b, decore::kShapeMultipoint);
  TestLineBlock points;
  points.layout = Layout::v2;
  points.records = {shape({1}, {{4, 5}}), shape({1}, {{6, 7}})};
  expectColumn(decodeColumn(points.build(), points, decore::kShapePoint), points, decore::kShapePoint);
  // A point record holds one point.
  EXPECT_NE(faultText([&] { decodeColumn(b.build(), b, decore::kShapePoint); }).find("do not fit shape type 52"),
            std::string::npos);
  // This block has a record with parts of 1 and 2 points, which a multipoint has no way to hold.
  TestLineBlock parts = cases()[2].block;
  EXPECT_NE(faultText([&] { decodeColumn(parts.build(), parts, decore::kShapeMultipoint); }).find("shape type 53"),
            std::string::npos);
}

TEST(LineReader, MultipatchRecordsKeepTheirTail) {
  TestLineBlock b = everything9x();
  const zefdb_utils::VekColumn column = decodeColumn(b.build(), b);
  // Index 5 is the multipatch in the record order of everything9x.
  const shp_t& patch = column.shapes[5];
  EXPECT_EQ(patch.shapeType(), decore::kShapeMultipatch | decore::kShapeHasZ | decore::kShapeTail1);
}

// A 9.x multipatch whose tail claims 4 GiB in a block of a few dozen bytes:
// refused as truncated before anything is allocated for it (the child may
// take 256 MiB only). So are a record whose points cannot all be in the
// bits left and one whose parts cannot.
TEST(LineReader, CountsBeyondTheStreamAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  TestLineBlock patchBlock;
  TestRecord patch = shape({3}, {{0, 0}, {5, 0}, {5, 5}});
  patch.multipatch = true;
  patch.partTypes = {0};
  patch.zs = {1, 2, 3};
  patch.tail = std::vector<std::uint8_t>(24, 0);
  // The record keeps its real 24 bytes, but the size field claims 4294967040, which is the
  // 34359736320 bits in the expected message.
  patch.tailSizeField = 0xFFFFFF00;
  patchBlock.records = {patch};
  TestLineBlock pointsBlock;
  TestRecord line = shape({2}, {{1, 2}, {3, 7}});
  line.sizeField = 0xFFFFFFF0;
  pointsBlock.records = {line};
  // The header's total repeats the record's false count, so the two agree and the refusal has to
  // come from the bits left in the stream.
  pointsBlock.totalPointsField = 0xFFFFFFF0;
  // Parts of one size each, coded in no bits (offset mode from it), but
  // more than the bits left hold points for.
  TestLineBlock partsBlock;
  TestRecord twoParts = shape({1, 1}, {{1, 2}, {3, 4}});
  // 4294967280 parts of one point each need as many points, so the message expected speaks of
  // points here as well.
  twoParts.partCountField = 0xFFFFFFF0;
  partsBlock.records = {twoParts};
  partsBlock.partSizes = {32, true, 1};
  partsBlock.totalPartsField = 0xFFFFFFF0;
  partsBlock.totalPointsField = 0xFFFFFFF0;
  struct Case {
    const char* name;
    TestLineBlock block;
    const char* text;
  };
  for (Case c : {Case{"parts", partsBlock, "Truncated LINE column: record 0: 4294967280 coded points"},
                 Case{"tail", patchBlock, "Truncated LINE column: 34359736320 bits wanted"},
                 Case{"points", pointsBlock, "Truncated LINE column: record 0: 4294967280 coded points"}}) {
    SCOPED_TRACE(c.name);
    const TestLineBlock& block = c.block;
    const std::string text = c.text;
    const Bytes stream = c.block.build();
    // The decoding runs in a child process so that the limit of 256 MiB binds it alone. Its
    // outcome comes back as the exit code, with 0 for the expected refusal.
    const int exit = test_process::runWithMemoryLimit(256 << 20, [&] {
      try {
        zefdb_utils::VekColumn column;
        decodeLineColumn(stream, block.records.size(), optionsOf(block), column);
      } catch (const CorruptStream& e) {
        return std::string(e.what()).find(text) == std::string::npos ? 2 : 0;
      } catch (const std::bad_alloc&) {
        // Running out of memory means that a false count was believed before it was held against
        // the stream.
        return 3;
      }
      return 1;
    });
    EXPECT_EQ(exit, 0) << "1: read, 2: another fault, 3: allocated beyond the stream";
  }
}

TEST(LineReader, SeparatedRecordsReadOneByOne) {
  for (Case& c : cases()) {
    if (c.block.kind == LineKind::line || c.block.kind == LineKind::line64) continue;
    SCOPED_TRACE(c.name);
    const Bytes stream = c.block.build();
    // The column decoded as a whole is the reference for the records read singly; that it matches
    // the test records is checked in another test.
    const zefdb_utils::VekColumn column = decodeColumn(stream, c.block);
    SeparatedLineReader reader(stream, c.block.records.size(), optionsOf(c.block));
    ASSERT_EQ(reader.count(), c.block.records.size());
    // Backwards, so that no record leans on the one read before it.
    for (std::size_t k = reader.count(); k-- > 0;) {
      EXPECT_EQ(reader.offset(k), c.block.offsets[k]);
      EXPECT_TRUE(reader.record(k) == column.shapes[k]) << "record " << k;
    }
    // The box of the coded points, all 0 without any.
    for (std::size_t k = 0; c.block.withBox() && k < reader.count(); ++k) {
      // The first point present sets the box and later ones widen it. Starting from zeros instead
      // would be wrong for a record whose points all lie away from the origin.
      LineBox expected{0, 0, 0, 0};
      bool any = false;
      for (const auto& p : c.block.records[k].points) {
        if (!p) continue;
        expected = any ? LineBox{std::min(expected.xmin, p->first), std::min(expected.ymin, p->second),
                                 std::max(expected.xmax, p->first), std::max(expected.ymax, p->second)}
                       : LineBox{p->first, p->second, p->first, p->second};
        any = true;
      }
      const LineBox box = reader.box(k);
      EXPECT_EQ(box.xmin, expected.xmin) << "record " << k;
      EXPECT_EQ(box.ymin, expected.ymin) << "record " << k;
      EXPECT_EQ(box.xmax, expected.xmax) << "record " << k;
      EXPECT_EQ(box.ymax, expected.ymax) << "record " << k;
    }
    // The count itself is the first index out of range.
    EXPECT_THROW(reader.record(reader.count()), std::out_of_range);
  }
}

TEST(LineReader, EveryCutIsRefused) {
  // Each case gets a trial number of its own, beginning with 2140, so the cases do not share one.
  unsigned trial = 2140;
  for (Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Bytes stream = c.block.build();
    const std::size_t rows = c.block.records.size();
    cutAndFlip(stream, trial++, [&](const Bytes& bytes) {
      zefdb_utils::VekColumn column;
      decodeLineColumn(bytes, rows, optionsOf(c.block), column);
    });
    // Separated blocks are also cut under the record reader. Both opening it and reading each
    // record count as the attempt, since a cut may lie in the table or in a record's own data.
    if (c.block.separated()) {
      expectEveryCutRefused(stream, [&](const Bytes& bytes) {
        SeparatedLineReader reader(bytes, rows, optionsOf(c.block));
        for (std::size_t k = 0; k < rows; ++k) reader.record(k);
      });
    }
  }
}

TEST(LineReader, InconsistentStreamsAreRefused) {
  TestLineBlock sep = cases()[3].block;  // V2 SEPLINE: no sums, so one byte changes one thing
  Bytes offset = sep.build();
  // Byte 8 is the low byte of the second offset: the count takes bytes 0 to 3 and the first offset
  // bytes 4 to 7.
  offset[8] += 1;
  EXPECT_NE(faultText([&] { decodeColumn(offset, sep); }).find("record 1: the record table puts it at byte"),
            std::string::npos);
  TestLineBlock bb = cases()[4].block;
  Bytes box = bb.build();
  // A table entry with a box is the offset and then the box, so xmin of record 0 follows its
  // offset at byte 8. The points are untouched, and the box no longer agrees with them.
  box[8] += 1;  // record 0's xmin
  EXPECT_NE(faultText([&] { decodeColumn(box, bb); }).find("record 0: its box in the record table"), std::string::npos);
  Bytes count = bb.build();
  count[0] = 9;
  EXPECT_NE(faultText([&] { decodeColumn(count, bb); }).find("lists 9 records, the block has 4"), std::string::npos);
  // A 9.x separated table counts in the header sum as u16 words.
  TestLineBlock sep9x = cases()[8].block;
  Bytes sum = sep9x.build();
  // Swapping neighbours leaves a plain sum of bytes unchanged and is noticed only through the
  // words: bytes 32, 0 make the word 32, and swapped they make 8192.
  std::swap(sum[8], sum[9]);
  EXPECT_NE(faultText([&] { decodeColumn(sum, sep9x); }).find("header section byte sum"), std::string::npos);
  // V2 has no 64-bit kinds.
  EXPECT_NE(faultText([&] {
              zefdb_utils::VekColumn column;
              // The byte 03 with no rows is a valid all-null block for V2 LINE, so the refusal
              // comes from the kind and layout together.
              decodeLineColumn(hexBytes("03"), 0, {LineKind::line64, Layout::v2}, column);
            }).find("writes the 9.x layout only"),
            std::string::npos);
  // One record fewer than the block's: its points stay in the header's total.
  TestLineBlock two = twoShapesV2(false);
  const Bytes stream = two.build();
  EXPECT_NE(faultText([&] {
              zefdb_utils::VekColumn column;
              decodeLineColumn(stream, 1, optionsOf(two), column);
            }).find("Corrupt LINE column"),
            std::string::npos);
}

TEST(LineReader, TheContainerRowsDecodeLineKinds) {
  TestLineBlock b = everything9x();
  const Bytes stream = b.build();
  // The LINE row by its GUID.
  const Guid lineGuid = {0x0B, 0xEE, 0x5B, 0x0F, 0x29, 0x79, 0x36, 0x48,
                         0xAE, 0x31, 0x68, 0x8F, 0xE1, 0x85, 0x84, 0x2C};
  const ColumnKind* line = findColumnKind(lineGuid);
  // An ASSERT, because the next lines call through the pointer.
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->decode, nullptr);
  zefdb_utils::VekColumn column;
  // No shape type is passed on this way, and the comparison below expects polylines, its default.
  line->decode(stream, b.records.size(), Layout::v9x, column);
  expectColumn(column, b);
}

}  // namespace
}  // namespace zefdb::test
