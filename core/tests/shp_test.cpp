/*
 * Exercises shp_t, a shape record kept as one byte buffer, by comparing results with hand-computed
 * codes, offsets and byte images. Most tests call setup with a type and counts, which fixes the
 * size and the place of each section, then fill in coordinates, and last ask for the extent.
 * Coordinates and box start out as "not computed", and both isEmpty and getExtent depend on that
 * mark. Curve records vary in length, so their types must be set before the later ones can be
 * located. The closing tests cover who owns the buffer, when copies share it, and how records
 * compare.
 */
#include "core/shp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/exception.h"
#include "core/shp_layout.h"
#include "core/tests/shape_bytes.h"
#include "core/tests/test_text.h"

namespace {

using decore::bbox_t;
using decore::shp_t;
using namespace shape_bytes;

// Type codes

TEST(ShpTypeTest, MakeShapeType) {
  struct Case {
    std::uint32_t type;
    bool z, m, curves, ids;
    std::uint32_t code;
  };
  // A basic code comes out whenever one can express the flags, so 52 with Z and M gives 11. Curves
  // or IDs have no basic code and force the general type with modifier bits. Type 0 ignores every
  // flag, and an unknown type such as 60 gives 0.
  const Case cases[] = {
      {0, true, true, true, true, 0},
      {52, false, false, false, false, 1},
      {52, true, false, false, false, 9},
      {52, false, true, false, false, 21},
      {52, true, true, false, false, 11},
      {50, true, true, false, false, 13},
      {51, true, false, false, false, 19},
      {53, false, true, false, false, 28},
      {54, true, false, false, false, 32},
      {54, false, false, false, false, 32},
      {54, false, true, false, false, 31},
      {54, false, false, true, false, 54 | Z | C},
      {54, false, true, false, true, 54 | Z | M | I},
      {50, false, false, true, false, 50 | C},
      {50, true, false, false, true, 50 | Z | I},
      // Basic inputs are mapped to their general type first.
      {3, true, true, false, false, 13},
      {13, false, false, false, false, 3},
      {32, false, false, true, false, 54 | C},
      {2, true, false, false, false, 0},  // a basic code without general type
      {60, false, false, false, false, 0},
  };
  // The pointer difference is the row's index in the table, so a failure names the row that broke.
  for (const Case& c : cases) {
    EXPECT_EQ(shp_t::makeShapeType(c.type, c.z, c.m, c.curves, c.ids), c.code) << "case " << &c - cases;
  }
}

TEST(ShpTypeTest, DecodeShapeType) {
  struct Case {
    std::uint32_t code;
    std::uint32_t general;
    bool z, m, curves, ids;
  };
  // The flags come from the code alone, with no record behind it. Code 18, for example, splits
  // into general type 53 with Z and M, and the unknown code 7 gives type 0 with all flags off.
  const Case cases[] = {
      {0, 0, false, false, false, false},
      {1, 52, false, false, false, false},
      {9, 52, true, false, false, false},
      {21, 52, false, true, false, false},
      {11, 52, true, true, false, false},
      {10, 50, true, false, false, false},
      {25, 51, false, true, false, false},
      {20, 53, true, false, false, false},
      {18, 53, true, true, false, false},
      {32, 54, true, false, false, false},
      {31, 54, true, true, false, false},
      {7, 0, false, false, false, false},
      // Curves rule: a general polyline or polygon without modifier bits.
      {50, 50, false, false, true, false},
      {50 | Z, 50, true, false, true, false},
      {51 | Z | C, 51, true, false, true, false},
      {50 | Z | I, 50, true, false, false, true},
      {50 | decore::kShapeTail3, 50, false, false, false, false},
      {53, 53, false, false, false, false},
      {53 | C, 53, false, false, true, false},
      // A general multipatch always lays out Z.
      {54 | M, 54, true, true, false, false},
      {52 | Z | M | I, 52, true, true, false, true},
  };
  for (const Case& c : cases) {
    std::uint32_t general = 99;
    // Each output starts as the opposite of what is expected, and general as 99, so a decode that
    // leaves one of them unwritten fails, even for an unknown code.
    bool z = !c.z, m = !c.m, curves = !c.curves, ids = !c.ids;
    shp_t::decodeShapeType(c.code, &general, &z, &m, &curves, &ids);
    EXPECT_EQ(general, c.general) << "code " << std::hex << c.code;
    EXPECT_EQ(z, c.z) << "code " << std::hex << c.code;
    EXPECT_EQ(m, c.m) << "code " << std::hex << c.code;
    EXPECT_EQ(curves, c.curves) << "code " << std::hex << c.code;
    EXPECT_EQ(ids, c.ids) << "code " << std::hex << c.code;
  }
  std::uint32_t general = 0;
  // The four flag outputs may be left out when just the general type is wanted.
  shp_t::decodeShapeType(11, &general);
  EXPECT_EQ(general, 52u);
  EXPECT_TRUE(shp_t::isBasicType(0));
  EXPECT_TRUE(shp_t::isBasicType(32));
  // 32 is the highest basic code. A modifier bit also rules a code out, even when its low bits
  // hold a basic code such as 1.
  EXPECT_FALSE(shp_t::isBasicType(33));
  EXPECT_FALSE(shp_t::isBasicType(0x80000001));
}

TEST(ShpTypeTest, TypeAccessorsOfARecord) {
  // hasZ reports bit 31 for general codes, unlike decodeShapeType.
  shp_t multipatch = fromBytes(Record().u32(54 | M).bytes);
  EXPECT_FALSE(multipatch.hasZ());
  EXPECT_TRUE(multipatch.hasM());
  EXPECT_EQ(multipatch.generalType(), 54u);
  // An unknown code comes back unchanged here, whereas decodeShapeType reports 0 for it.
  EXPECT_EQ(fromBytes(Record().u32(7).bytes).generalType(), 7u);
  EXPECT_EQ(fromBytes(Record().u32(15).bytes).generalType(), 51u);
  EXPECT_TRUE(fromBytes(Record().u32(15).bytes).hasZ());
  EXPECT_FALSE(fromBytes(Record().u32(15).bytes).hasCurves());
  // The curves rule applies to records too: a bare 50 counts as having curves, while its basic
  // counterpart 15 for polygons does not.
  EXPECT_TRUE(fromBytes(Record().u32(50).bytes).hasCurves());
  EXPECT_TRUE(fromBytes(Record().u32(53 | I).bytes).hasIDs());
}

TEST(ShpTypeTest, BufferSize) {
  struct Case {
    std::uint32_t type, points, parts, curves, extra, size;
  };
  // The sizes are sums of sections. Type 3 with 5 points and 2 parts takes 44 header bytes, 2 x 4
  // for the part starts and 5 x 16 for the points, which is 132. Z or M adds a 16-byte range and 8
  // bytes a point, except that a single point has no range. Curves add a 4-byte count and 52 bytes
  // for each record. Types 0 and 7 take the type word alone, whatever the counts.
  const Case cases[] = {
      {0, 5, 5, 5, 5, 4},
      {7, 5, 5, 0, 0, 4},
      {1, 1, 1, 0, 0, 20},
      {11, 1, 1, 0, 0, 36},
      {52 | Z | M | I, 1, 1, 0, 0, 40},
      {3, 5, 2, 0, 0, 132},
      {50 | C, 2, 1, 1, 0, 136},
      {13, 2, 1, 0, 0, 144},
      {8, 3, 0, 0, 0, 88},
      {18, 2, 0, 0, 0, 136},
      {32, 3, 1, 0, 0, 140},
      {54 | Z | M | I, 3, 1, 0, 24, 224},
      // A multipoint with curves has room for its count word and records.
      {53 | C, 2, 0, 1, 0, 128},
      // A general multipatch with curves has room for its curve count; the
      // extra bytes cover only the records and the tail.
      {54 | Z | C, 2, 1, 0, 0, 128},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shp_t::bufferSize(c.type, c.points, c.parts, c.curves, c.extra), c.size) << "case " << &c - cases;
  }
}

// Layout fixtures

TEST(ShpLayoutTest, Point) {
  // type 1, x = 1.5, y = -2
  const std::vector<BYTE> expected = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0};
  shp_t point;
  // The size is 4 bytes for the type plus two doubles. The coordinates are NaN until they are set,
  // and that is what isEmpty goes by.
  point.setup(1, 1, 1);
  EXPECT_EQ(point.size(), 20u);
  EXPECT_TRUE(point.isEmpty());  // x not computed yet
  const double xy[] = {1.5, -2};
  point.setPoints(xy);
  EXPECT_EQ(bytesOf(point), expected);
  EXPECT_FALSE(point.isEmpty());
  EXPECT_EQ(point.pointCount(), 1u);
  // A point record stores no counts: it has one point by definition and no parts, although setup
  // was passed a part count of 1.
  EXPECT_EQ(point.partCount(), 0u);
  EXPECT_EQ(point.parts(), nullptr);
  EXPECT_EQ(point.zs(), nullptr);
  EXPECT_EQ(point.curveCount(), 0u);
}

TEST(ShpLayoutTest, GeneralPointWithZMAndID) {
  shp_t point;
  point.setup(52 | Z | M | I, 1, 1);
  const double xs[] = {3}, ys[] = {4}, zs[] = {5}, ms[] = {6};
  const std::uint32_t ids[] = {77};
  point.setXY(xs, ys);
  point.setZs(zs);
  point.setMs(ms);
  point.setIDs(ids);
  EXPECT_EQ(bytesOf(point), Record().u32(52 | Z | M | I).f64(3).f64(4).f64(5).f64(6).u32(77).bytes);
  // The ID follows the type word, x, y, Z and M: 4 + 16 + 8 + 8 = 36.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(point.ids()) - point.data(), 36);
  EXPECT_EQ(point.z(0), 5);
  EXPECT_EQ(point.m(0), 6);
  EXPECT_EQ(point.id(0), 77u);

  // A point stores no box, so the extent is taken from its coordinates and each minimum equals its
  // maximum.
  bbox_t box = point.getExtent();
  EXPECT_EQ(box.state, bbox_t::kNormal | bbox_t::kHasZ | bbox_t::kHasM);
  EXPECT_EQ(box.xmin, 3);
  EXPECT_EQ(box.xmax, 3);
  EXPECT_EQ(box.mmin, 6);
  EXPECT_EQ(box.mmax, 6);
}

TEST(ShpLayoutTest, MultipointWithZAndM) {
  shp_t shape;
  shape.setup(18, 2, 0);
  const double xy[] = {1, 2, -3, 4};
  const double zs[] = {7, -7};
  const double ms[] = {0.5, 0.25};
  shape.setPoints(xy);
  shape.setZs(zs);
  shape.setMs(ms);
  // Until updateExtent runs, the four box doubles hold the not-computed mark. The comparison
  // covers just this prefix of the record, up to the end of the points.
  std::vector<BYTE> header = Record().u32(18).notComputed(4).u32(2).f64(1).f64(2).f64(-3).f64(4).bytes;
  std::vector<BYTE> beforeExtent = bytesOf(shape);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), beforeExtent.begin()));

  // This fills the box and also the Z and M ranges, which sit directly in front of their arrays: Z
  // becomes -7 to 7 and M 0.25 to 0.5.
  shape.updateExtent();
  EXPECT_EQ(bytesOf(shape), Record()
                                .u32(18)
                                .f64(-3).f64(2).f64(1).f64(4)  // xmin ymin xmax ymax
                                .u32(2)
                                .f64(1).f64(2).f64(-3).f64(4)
                                .f64(-7).f64(7).f64(7).f64(-7)
                                .f64(0.25).f64(0.5).f64(0.5).f64(0.25)
                                .bytes);
  EXPECT_EQ(shape.pointCount(), 2u);
  EXPECT_EQ(shape.x(1), -3);
  EXPECT_EQ(shape.m(1), 0.25);
}

TEST(ShpLayoutTest, BasicPolylineAndItsExtent) {
  shp_t line;
  line.setup(3, 2, 1);
  EXPECT_EQ(line.size(), 80u);
  // setup reserves room for the part starts but the caller fills them in, and partSize later reads
  // them.
  line.parts()[0] = 0;
  const double xs[] = {0, 3}, ys[] = {5, -4};
  line.setXY(xs, ys);
  // The stored box is not computed yet: getExtent computes and stores it.
  bbox_t box = line.getExtent();
  EXPECT_EQ(box.state, bbox_t::kNormal);
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.xmax, 3);
  EXPECT_EQ(box.ymin, -4);
  EXPECT_EQ(box.ymax, 5);
  // The box doubles now hold real values, which shows that getExtent wrote its result back into
  // the record.
  EXPECT_EQ(bytesOf(line),
            Record().u32(3).f64(0).f64(-4).f64(3).f64(5).u32(1).u32(2).u32(0).f64(0).f64(5).f64(3).f64(-4).bytes);
  // The last part runs to the end of the points, 2 - 0 = 2, and an index past the last part gives
  // 0.
  EXPECT_EQ(line.partSize(0), 2u);
  EXPECT_EQ(line.partSize(1), 0u);
  EXPECT_EQ(line.curveCount(), 0u);
}

TEST(ShpLayoutTest, GeneralPolylineSectionsFollowTheCurvesRule) {
  // Z and M but no curves bit: by the curves rule the record has curves.
  std::vector<BYTE> buffer(200, 0xAA);
  shp_t line;
  line.setupExternal(buffer.data(), 200, 50 | Z | M, 2, 1, 1);
  // 44 header bytes, 4 for the part start, 32 for the points, 32 each for Z and M with their
  // ranges, 4 for the curve count and 52 for one curve record make 200.
  ASSERT_EQ(shp_t::bufferSize(50 | Z | M, 2, 1, 1), 200u);
  EXPECT_EQ(line.data(), buffer.data());
  const BYTE* base = line.data();
  EXPECT_EQ(reinterpret_cast<const BYTE*>(line.points()) - base, 48);
  // The Z section starts at 80 with its 16-byte range, so the values begin at 96. In the same way
  // M starts at 112 with values at 128, and the curve count at 144 puts the first record at 148.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(line.zs()) - base, 96);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(line.ms()) - base, 128);
  EXPECT_EQ(line.curves(0) - base, 148);
  EXPECT_EQ(line.curveCount(), 1u);

  line.parts()[0] = 0;
  const double xy[] = {0, 0, 1, 0};
  const double zs[] = {1, 2};
  const double ms[] = {3, 4};
  line.setPoints(xy);
  line.setZs(zs);
  line.setMs(ms);
  const std::uint32_t types[] = {decore::kSegmentBezier};
  // This writes the type word of each record. The index of the start point in front of it and the
  // parameters behind it are left to the caller.
  line.setSegmentTypes(types);
  BYTE* segment = line.curves(0);
  decore::putWord(segment, 0);
  // With ends (0,0) and (1,0) and controls (0,1) and (1,1), the curve peaks halfway at 3/8 + 3/8 =
  // 0.75. The points alone would give a box of height 0.
  const double controls[] = {0, 1, 1, 1};
  std::memcpy(segment + 8, controls, sizeof controls);
  line.updateExtent();
  std::vector<BYTE> expected = Record()
                                   .u32(50 | Z | M)
                                   .f64(0).f64(0).f64(1).f64(0.75)  // the curve rises to 0.75
                                   .u32(1).u32(2).u32(0)
                                   .f64(0).f64(0).f64(1).f64(0)
                                   .f64(1).f64(2).f64(1).f64(2)
                                   .f64(3).f64(4).f64(3).f64(4)
                                   .u32(1)
                                   .u32(0).u32(4).f64(0).f64(1).f64(1).f64(1)
                                   .fill(0xAA, 12)  // the rest of the 52 reserved bytes
                                   .bytes;
  EXPECT_EQ(buffer, expected);
  // detach hands back the caller's memory and leaves the shape empty, so the vector remains the
  // one owner of the bytes.
  EXPECT_EQ(line.detach(), buffer.data());
  EXPECT_EQ(line.size(), 0u);
}

TEST(ShpLayoutTest, MultipatchSections) {
  shp_t basic;
  basic.setup(32, 3, 1);
  EXPECT_EQ(basic.size(), 140u);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(basic.partTypes()) - basic.data(), 48);
  // A multipatch has a part type for each part behind the part starts, which moves the points from
  // 48 to 52. Three points end at 100, and the 16-byte Z range puts the values at 116.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(basic.points()) - basic.data(), 52);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(basic.zs()) - basic.data(), 116);
  EXPECT_EQ(basic.multipatchTail(), nullptr);
  EXPECT_EQ(basic.multipatchTailSize(), 0u);

  // General code: an M-count and an ID-count word, then a tail.
  const std::uint32_t type = 54 | Z | M | I;
  shp_t general;
  general.setup(type, 3, 1, 0, 24);
  ASSERT_EQ(general.size(), 224u);
  const BYTE* base = general.data();
  EXPECT_EQ(reinterpret_cast<const BYTE*>(general.zs()) - base, 116);
  // The Z values end at 116 + 3 x 8 = 140. A general multipatch puts a count word before its M
  // section and another before its IDs, and both are already filled in by setup.
  EXPECT_EQ(decore::getWord(base + 140), 3u);  // M count
  EXPECT_EQ(reinterpret_cast<const BYTE*>(general.ms()) - base, 160);
  EXPECT_EQ(decore::getWord(base + 184), 3u);  // ID count
  EXPECT_EQ(reinterpret_cast<const BYTE*>(general.ids()) - base, 188);
  // The three IDs end at 188 + 12 = 200, and the 24 extra bytes passed to setup begin there.
  EXPECT_EQ(general.multipatchTail() - base, 200);

  BYTE* tail = general.data() + 200;
  // The first section has a count of 1 and 12 bytes of data. The other two are empty but still
  // need their zero count words, which gives 16 + 4 + 4 = 24 bytes.
  std::vector<BYTE> sections = Record().u32(1).fill(0x11, 12).u32(0).u32(0).bytes;
  std::memcpy(tail, sections.data(), sections.size());
  EXPECT_EQ(general.multipatchTailSize(), 24u);
  general.updateMultipatchFlags();
  // A tail flag is set just for a section that has entries, so two of the three stay off here.
  EXPECT_EQ(general.shapeType(), type | decore::kShapeTail1);
  EXPECT_EQ(general.pointCount(), 3u);  // the flags change no section

  // A tail with all three sections: 4 + 12 | 4 + 4 + 4 (one part) + 2 x 1 x 4
  // | 4 + 4 + 2 x 4 + 4 + 3 bytes.
  std::vector<BYTE> full = Record().u32(1).fill(0, 12).u32(2).u32(1).u32(9).u32(5).u32(6).u32(2).u32(0).u32(7)
                               .u32(8).u32(3).fill(0xEE, 3).bytes;
  shp_t withTail;
  withTail.setup(54 | Z, 1, 1, 0, static_cast<std::uint32_t>(full.size()));
  // 44 header bytes, 8 for the part's start and type, 16 for the point, 16 for the Z range, 8 for
  // its Z value, and the M and ID count words. Those two words are present although the type has
  // neither M nor IDs.
  const std::uint32_t tailAt = 44 + 8 + 16 + 16 + 8 + 4 + 4;
  ASSERT_EQ(withTail.multipatchTail() - withTail.data(), tailAt);
  std::memcpy(withTail.data() + tailAt, full.data(), full.size());
  // The sections take 16 + 20 + 23 = 59 bytes. The last one ends in 3 single bytes, so a tail need
  // not be a multiple of 4 long.
  EXPECT_EQ(withTail.multipatchTailSize(), full.size());
  withTail.updateMultipatchFlags();
  EXPECT_EQ(withTail.shapeType(), 54 | Z | decore::kShapeTail1 | decore::kShapeTail2 | decore::kShapeTail3);
}

TEST(ShpLayoutTest, MultipointWithCurvesHasRoomForItsCurveSection) {
  // The header writer puts the count word behind the M section; the size
  // must cover it and the records (ASan checks the write).
  shp_t shape;
  shape.setup(53 | C, 2, 0, 1);
  EXPECT_EQ(shape.size(), 128u);
  EXPECT_EQ(shape.curveCount(), 1u);
  // The 40-byte header and two points end at 72, and the count word takes 4 more.
  EXPECT_EQ(shape.curves(0) - shape.data(), 76);
  // The curves bit alone reserves the count word, even when there are no curves, so a reader finds
  // a zero there and not the end of the buffer.
  EXPECT_EQ(shp_t::bufferSize(53 | C, 2, 0, 0), 76u);
  shp_t none;
  none.setup(53 | C, 2, 0, 0);
  EXPECT_EQ(none.curveCount(), 0u);
}

TEST(ShpLayoutTest, GeneralMultipatchWithCurvesHasRoomForItsCurveCount) {
  // writeHeader writes the M count, the curve count and the ID count; the
  // last of them ended 4 bytes past a buffer sized without the curve count
  // (ASan checks the write).
  shp_t shape;
  shape.setup(shp_t::makeShapeType(54, false, false, true, false), 2, 1, 0);
  // The Z section ends at 44 + 8 + 32 + 32 = 116, and three count words follow it. This must be an
  // ASSERT, because the reads below rely on the size.
  ASSERT_EQ(shape.size(), 128u);
  const BYTE* base = shape.data();
  EXPECT_EQ(decore::getWord(base + 116), 0u);  // M count
  EXPECT_EQ(decore::getWord(base + 120), 0u);  // curve count
  EXPECT_EQ(decore::getWord(base + 124), 0u);  // ID count, the last 4 bytes
  EXPECT_EQ(shape.curveCount(), 0u);
}

// Curve segments

shp_t curvedLine(const std::vector<std::uint32_t>& types) {
  // Builds one line through (0,0), (1,0), (2,0) and so on, with one curve segment for each given
  // type. Parameters are zeroed, so a test sets just the ones it needs.
  shp_t line;
  std::uint32_t count = static_cast<std::uint32_t>(types.size());
  line.setup(50, count + 1, 1, count);
  line.parts()[0] = 0;
  std::vector<double> xy;
  for (std::uint32_t i = 0; i <= count; ++i) xy.insert(xy.end(), {double(i), 0});
  line.setPoints(xy.data());
  // The types must be written before the loop, since curves(i) finds a record by adding up the
  // lengths of those in front of it.
  line.setSegmentTypes(types.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    BYTE* segment = line.curves(i);
    decore::putWord(segment, i);
    std::memset(segment + 8, 0, decore::segmentParameterSize(types[i]));
  }
  return line;
}

TEST(ShpCurveTest, RecordsAreLaidOutByTheirTypes) {
  shp_t line = curvedLine({1, 99, 4, 5});
  const BYTE* first = line.curves(0);
  EXPECT_EQ(first - line.data(), 44 + 4 + 5 * 16 + 4);
  // A record is an index word, a type word and its parameters. Type 1 has two doubles and a flag
  // word, so 8 + 20 = 28; type 99 adds a bare 8 to reach 36, and type 4 with four doubles adds 40
  // to reach 76.
  EXPECT_EQ(line.curves(1) - first, 28);
  EXPECT_EQ(line.curves(2) - first, 36);  // type 99 has no parameters
  EXPECT_EQ(line.curves(3) - first, 76);
  EXPECT_EQ(decore::getWord(line.curves(3) + 4), 5u);
  EXPECT_EQ(line.curveCount(), 4u);
}

TEST(ShpCurveTest, ExtentWidensByEverySegment) {
  // Points (0,0) (1,0) (2,0) (3,0): a half circle below the first segment,
  // a Bezier rising over the second, and a complete ellipse at the third.
  shp_t line = curvedLine({1, 4, 5});
  auto putDoubles = [](BYTE* at, std::initializer_list<double> values) {
    for (double v : values) std::memcpy(at, &v, 8), at += 8;
  };
  putDoubles(line.curves(0) + 8, {0.5, -0.5});  // through (0.5, -0.5)
  decore::putWord(line.curves(0) + 24, decore::kArcCounterClockwise);
  // Controls at height 2 lift the curve to 0.75 x 2 = 1.5, the highest value in the box.
  putDoubles(line.curves(1) + 8, {1, 2, 2, 2});
  // The centre is (2.5, 0), the rotation 0, the half axis 1 and the ratio 0.5. The ellipse
  // therefore reaches x = 3.5, beyond the last point at 3, and y = -0.5 at its lowest.
  putDoubles(line.curves(2) + 8, {2.5, 0, 0, 1, 0.5});
  decore::putWord(line.curves(2) + 48, decore::kEllipseComplete);
  bbox_t box = line.getExtent();
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.xmax, 3.5);
  EXPECT_EQ(box.ymin, -0.5);
  EXPECT_DOUBLE_EQ(box.ymax, 1.5);
}

TEST(ShpCurveTest, UnknownSegmentTypeIsRefused) {
  // Its parameter size is unknown: the walk must not guess one and read on.
  shp_t line = curvedLine({4, 7, 1});
  // A try block is used in place of EXPECT_THROW because the message and the location are checked
  // as well. The message counts segments from 0, so the second of the three is segment 1.
  try {
    line.updateExtent();
    FAIL() << "accepted an unknown segment type";
  } catch (const decore::Exception& error) {
    EXPECT_EQ(error.getMessage(), decore::str_t(u"Corrupted shape record: curve segment 1 of 3 has the unknown type 7"));
    EXPECT_EQ(error.getLocation().getFile(), decore::str_t(u"core\\shp"));
  }
  // Nothing was stored.
  double xmin;
  // The stored box starts right behind the 4-byte type word. That address need not be aligned for
  // a double, hence the memcpy.
  std::memcpy(&xmin, line.data() + 4, 8);
  EXPECT_TRUE(std::isnan(xmin));
  // The box is still marked as not computed, so getExtent has to compute it again and runs into
  // the same segment.
  EXPECT_THROW(line.getExtent(), decore::Exception);
}

// Ownership

TEST(ShpBufferTest, EmptyShape) {
  // A default shape has no buffer at all, so the accessors must answer 0, nullptr or an empty box
  // without reading a type word.
  shp_t empty;
  EXPECT_EQ(empty.shapeType(), 0u);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.pointCount(), 0u);
  EXPECT_EQ(empty.points(), nullptr);
  EXPECT_EQ(empty.getExtent().state, bbox_t::kEmpty);
  EXPECT_TRUE(empty.isValid());
}

TEST(ShpBufferTest, CopiesShareOnlyWhenMadeShareable) {
  shp_t original;
  original.setup(1, 1, 1);
  shp_t deep = original;  // setup leaves a private buffer
  // The casts pick the const data(). Asking for writable access could itself separate a shared
  // buffer and spoil the comparison.
  EXPECT_NE(static_cast<const shp_t&>(deep).data(), static_cast<const shp_t&>(original).data());
  original.makeShareable();
  shp_t shared = original;
  EXPECT_EQ(static_cast<const shp_t&>(shared).data(), static_cast<const shp_t&>(original).data());
  // Writable access to a shared buffer copies it first, so the original keeps its NaN.
  shared.points()[0] = 42;
  EXPECT_TRUE(std::isnan(static_cast<const shp_t&>(original).x(0)));
  EXPECT_EQ(static_cast<const shp_t&>(shared).x(0), 42);

  // An external buffer is shared by reference.
  std::vector<BYTE> buffer = Record().u32(1).f64(1).f64(2).fill(0, 28).bytes;
  shp_t external;
  external.attach(buffer.data(), 48);
  shp_t alias = external;
  // Copy-on-write does not apply to attached memory: a write through one shape is seen by the
  // other.
  alias.points()[1] = 5;
  EXPECT_EQ(static_cast<const shp_t&>(external).y(0), 5);
  // Clearing the alias lets go of its reference alone; the other shape can still use the buffer
  // below.
  alias.clear();
  EXPECT_EQ(alias.size(), 0u);
  // The empty record is written into the attached memory, not into a new buffer. The 48 bytes have
  // room for the 44-byte header of type 3.
  external.setEmpty(3);
  EXPECT_EQ(external.data(), buffer.data());
  EXPECT_EQ(decore::getWord(buffer.data()), 3u);

  shp_t owned;
  owned.assignBytes(buffer.data(), 20);
  EXPECT_NE(static_cast<const shp_t&>(owned).data(), buffer.data());
  // The size follows the request downward as well, here from 20 bytes to 8.
  owned.reserveBytes(8);
  EXPECT_EQ(owned.size(), 8u);
  owned.clear();
  EXPECT_EQ(owned.size(), 0u);
}

TEST(ShpBufferTest, ComparisonIsByteOrder) {
  // These bytes are no valid records. Comparison looks at the raw bytes, and when one text is the
  // start of the other, the shorter one sorts first.
  shp_t a = fromBytes({1, 2});
  shp_t b = fromBytes({1, 3});
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(fromBytes({1}) < fromBytes({1, 0}));
  EXPECT_FALSE(fromBytes({1, 0}) < fromBytes({1}));
  EXPECT_FALSE(a < fromBytes({1, 2}));
  EXPECT_TRUE(a == fromBytes({1, 2}));
  EXPECT_TRUE(fromBytes({0x80}) != fromBytes({0x80, 0}));
  EXPECT_TRUE(fromBytes({0x01}) < fromBytes({0xF0}));  // unsigned bytes
}

TEST(ShpBufferTest, SetExtentWritesTheBoxAndRanges) {
  shp_t line;
  line.setup(13, 2, 1);
  bbox_t box;
  box.state = bbox_t::kNormal | bbox_t::kHasZ | bbox_t::kHasM;
  box.xmin = 1, box.xmax = 2, box.ymin = 3, box.ymax = 4, box.zmin = 5, box.zmax = 6, box.mmin = 7, box.mmax = 8;
  line.setExtent(box);
  // The points were never set, so a matching box can only come from the stored values and not from
  // a new computation.
  bbox_t read = line.getExtent();
  EXPECT_TRUE(read == box);

  shp_t point;
  point.setup(1, 1, 1);
  point.setExtent(box);  // points have no stored box
  // For a point record, writing at the box's place would overwrite x and y. The point staying
  // empty shows that x was left alone.
  EXPECT_TRUE(point.isEmpty());
}

}  // namespace
