// The check of a shape record against its byte size: well-formed records
// pass, each kind of fault is refused with its text, a variant refuses a bad
// record, and no mutation of a good record that passes the check makes an
// accessor read past it (the sanitizer build watches the reads).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/shp.h"
#include "core/shp_layout.h"
#include "core/tests/shape_bytes.h"
#include "core/tests/test_text.h"
#include "core/variant.h"

namespace {

using decore::shp_t;
using decore::str_t;
using namespace shape_bytes;

// The message checkRecord throws, or "accepted".
str_t refusal(const shp_t& shape) {
  // Catches only the library's own exception, whose location must name the shape source file. Any
  // other type escapes and fails the test.
  try {
    shape.checkRecord();
  } catch (const decore::Exception& error) {
    EXPECT_EQ(error.getLocation().getFile(), str_t(u"core\\shp"));
    return error.getMessage();
  }
  return u"accepted";
}

// A shape set up on zeroed bytes, so that nothing in it is left to chance.
shp_t blank(std::uint32_t type, std::uint32_t points, std::uint32_t parts, std::uint32_t curves = 0,
            std::uint32_t extra = 0) {
  std::vector<BYTE> bytes(shp_t::bufferSize(type, points, parts, curves, extra));
  shp_t external;
  // Lays the header and counts out directly in the zeroed bytes. This shape still points into the
  // local vector, so the result is rebuilt through fromBytes instead of being returned as it is.
  external.setupExternal(bytes.data(), static_cast<std::uint32_t>(bytes.size()), type, points, parts, curves);
  return fromBytes(bytes);
}

// A polyline (or multipoint) of P points in one part with one segment of
// each given type, starting at points 0, 1, ...
shp_t curvedLine(std::uint32_t type, const std::vector<std::uint32_t>& segmentTypes, std::uint32_t pointCount) {
  std::uint32_t count = static_cast<std::uint32_t>(segmentTypes.size());
  shp_t line = blank(type, pointCount, 1, count);
  // Types go in before the start points: a segment's length depends on its type, so curves(i) can
  // find segment i only when the types before it are set.
  line.setSegmentTypes(segmentTypes.data());
  for (std::uint32_t i = 0; i < count; ++i) decore::putWord(line.curves(i), i);
  return line;
}

// A general multipatch of P points in one part with the given tail.
shp_t multipatch(std::uint32_t type, std::uint32_t pointCount, const std::vector<BYTE>& tail) {
  // Asks for the tail's size as extra room at the end of the buffer, then copies the tail over
  // those last bytes.
  shp_t shape = blank(type, pointCount, 1, 0, static_cast<std::uint32_t>(tail.size()));
  std::memcpy(shape.data() + shape.size() - tail.size(), tail.data(), tail.size());
  return shape;
}

// Three zero words: a tail of 12 bytes without any sections.
const std::vector<BYTE> kEmptyTail = Record().u32(0).u32(0).u32(0).bytes;

std::vector<BYTE> join(std::vector<BYTE> first, const std::vector<BYTE>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

shp_t withWord(shp_t shape, std::uint32_t offset, std::uint32_t value) {
  // Needed before the write, so that the change can't reach the shape the argument was copied
  // from; several cases patch the same original.
  shape.makePrivate();
  decore::putWord(shape.data() + offset, value);
  return shape;
}

shp_t truncated(const shp_t& shape, std::uint32_t size) {
  std::vector<BYTE> bytes = bytesOf(shape);
  // Only the bytes go. The counts in the header stay, so the record now claims more than it holds.
  bytes.resize(size);
  return fromBytes(bytes);
}

shp_t polyline(std::uint32_t type, std::uint32_t pointCount, const std::vector<std::uint32_t>& starts) {
  // One part for each start. The starts are stored as given, so a caller can pass ones that are
  // out of order or past the points.
  shp_t line = blank(type, pointCount, static_cast<std::uint32_t>(starts.size()));
  for (std::size_t i = 0; i < starts.size(); ++i) line.parts()[i] = starts[i];
  return line;
}

TEST(ShpCheckTest, WellFormedRecordsPass) {
  // Some rows mark where the check stops. Type code 7 passes at any size, the unknown segment type
  // 99 passes, and surplus bytes at the end are allowed. In the row with four segments they start
  // at points 0 to 3, so five points are the fewest that give the last one an end.
  const struct {
    std::string name;
    shp_t shape;
  } cases[] = {
      {"the empty shape", shp_t()},
      {"a null record", fromBytes({0, 0, 0, 0})},
      {"a code without a general type, any size", fromBytes({7, 0, 0, 0, 1})},
      {"point", blank(1, 1, 1)},
      {"general point with Z, M and an ID", blank(52 | Z | M | I, 1, 1)},
      {"multipoint with Z and M", blank(18, 3, 0)},
      {"polyline of two parts", polyline(3, 5, {0, 2})},
      {"an empty last part", polyline(3, 5, {0, 5})},
      {"an empty polyline", polyline(3, 0, {0})},
      {"polygon with Z and M", polyline(15, 4, {0})},
      {"curves of every kind", curvedLine(50 | C, {1, 4, 5, 99}, 5)},
      {"curves and IDs", curvedLine(50 | Z | C | I, {1}, 2)},
      {"multipoint with curves", curvedLine(53 | C, {}, 1)},
      {"basic multipatch", blank(31, 3, 1)},
      {"general multipatch", multipatch(54 | Z | M | I, 3, kEmptyTail)},
      {"general multipatch with curves", multipatch(54 | Z | C, 2, kEmptyTail)},
      {"multipatch tail with all sections",
       multipatch(54 | Z, 1,
                  Record().u32(1).fill(0, 12).u32(2).u32(1).u32(9).u32(5).u32(6).u32(2).u32(0).u32(7).u32(8).u32(3)
                      .fill(0xEE, 3).bytes)},
      {"more bytes than the sections need", fromBytes(join(bytesOf(polyline(3, 2, {0})), std::vector<BYTE>(9, 0)))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.shape), str_t(u"accepted")) << c.name;
  }
}

TEST(ShpCheckTest, EachFaultIsRefusedWithItsText) {
  const shp_t line = polyline(3, 2, {0});  // 80 bytes
  // 136 bytes: the curve count at 80, the arc at 84, its parameters at 92.
  const shp_t curved = curvedLine(50 | C, {1}, 2);
  // 144 bytes: the ID count at 120, the IDs at 124, the tail at 132.
  const shp_t general = multipatch(54 | Z | I, 2, kEmptyTail);
  const shp_t basicPatch = blank(32, 2, 1);  // part types at 48
  // The byte in a message is where the failing section starts, not where the record ends. Two
  // counts are chosen to wrap: 0x40000000 part starts of 4 bytes and 0x10000000 points of 16 bytes
  // are both 2^32 bytes, which is 0 in 32 bits and would seem to fit. The segment start 0xFFFFFFFF
  // does the same, as adding 1 for its end point gives 0.
  const struct {
    std::string name;
    shp_t shape;
    std::u16string text;
  } cases[] = {
      {"no type word", fromBytes({3, 0}), u"Corrupted shape record: 2 bytes hold no type word"},
      {"a 44-byte polyline claiming 1000 points", fromBytes(Record().u32(3).notComputed(4).u32(0).u32(1000).bytes),
       u"Corrupted shape record of type 0x00000003: its points, from byte 44, run past its 44 bytes"},
      {"a point without its M value", truncated(blank(21, 1, 1), 20),
       u"Corrupted shape record of type 0x00000015: its coordinates, from byte 4, run past its 20 bytes"},
      {"a point without its ID", truncated(blank(52 | I, 1, 1), 22),
       u"Corrupted shape record of type 0x10000034: its ID, from byte 20, run past its 22 bytes"},
      {"no box", fromBytes(Record().u32(8).f64(0).bytes),
       u"Corrupted shape record of type 0x00000008: its box, from byte 4, run past its 12 bytes"},
      {"no point count", truncated(blank(8, 1, 0), 38),
       u"Corrupted shape record of type 0x00000008: its point count, from byte 36, run past its 38 bytes"},
      {"a part count past the record", withWord(line, 36, 0x40000000),
       u"Corrupted shape record of type 0x00000003: its part starts, from byte 44, run past its 80 bytes"},
      {"a point count that overflows 32 bits", withWord(line, 40, 0x10000000),
       u"Corrupted shape record of type 0x00000003: its points, from byte 48, run past its 80 bytes"},
      {"no room for the Z values", truncated(polyline(13, 2, {0}), 100),
       u"Corrupted shape record of type 0x0000000D: its Z range and values, from byte 80, run past its 100 bytes"},
      {"no room for the M values", truncated(polyline(23, 2, {0}), 100),
       u"Corrupted shape record of type 0x00000017: its M range and values, from byte 80, run past its 100 bytes"},
      {"multipatch part types", truncated(basicPatch, 50),
       u"Corrupted shape record of type 0x00000020: its part types, from byte 48, run past its 50 bytes"},
      {"a part past the points", polyline(3, 3, {0, 4}), u"Corrupted shape record: part 1 starts at point 4 of 3"},
      {"parts out of order", polyline(3, 3, {2, 1}),
       u"Corrupted shape record: part 1 starts at point 1, before part 0 (point 2)"},
      {"no curve count", truncated(curved, 82),
       u"Corrupted shape record of type 0x20000032: its curve count, from byte 80, run past its 82 bytes"},
      {"a curve count past the record", truncated(withWord(curved, 80, 1000), 112),
       u"Corrupted shape record of type 0x20000032: its curve segments, from byte 112, run past its 112 bytes"},
      {"a segment without its parameters", truncated(curved, 100),
       u"Corrupted shape record of type 0x20000032: its curve segments, from byte 92, run past its 100 bytes"},
      {"a segment starting at the last point", withWord(curved, 84, 1),
       u"Corrupted shape record: curve segment 0 of 1 starts at point 1 of 2 and has no end point"},
      {"a segment starting far past the points", withWord(curved, 84, 0xFFFFFFFF),
       u"Corrupted shape record: curve segment 0 of 1 starts at point 4294967295 of 2 and has no end point"},
      {"curves without points", curvedLine(50 | C, {4}, 0),
       u"Corrupted shape record: curve segment 0 of 1 starts at point 0 of 0 and has no end point"},
      {"no ID count", truncated(general, 122),
       u"Corrupted shape record of type 0x90000036: its ID count, from byte 120, run past its 122 bytes"},
      {"no room for the IDs", truncated(general, 128),
       u"Corrupted shape record of type 0x90000036: its IDs, from byte 124, run past its 128 bytes"},
      {"a general multipatch without its tail", truncated(general, 132),
       u"Corrupted shape record of type 0x90000036: its multipatch tail, from byte 132, run past its 132 bytes"},
      {"a tail count past the record", withWord(general, 132, 5),
       u"Corrupted shape record of type 0x90000036: its multipatch tail, from byte 132, run past its 144 bytes"},
      {"an attached buffer of no bytes", [] {
         // Static, because the attached shape is returned from the lambda and must not point at a
         // dead local. An attached buffer of size 0 is refused, unlike the default shape, which
         // passes as empty.
         static BYTE none[1];
         shp_t shape;
         shape.attach(none, 0);
         return shape;
       }(),
       u"Corrupted shape record: 0 bytes hold no type word"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.shape), str_t(c.text.c_str())) << c.name;
  }
}

// A shape is checked both when a variant is constructed from it and when it is assigned. The check
// has to come before the old value is dropped, or the 7 would be lost.
TEST(ShpCheckTest, AVariantRefusesABadShapeAndTakesAGoodOne) {
  shp_t bad = fromBytes(Record().u32(3).notComputed(4).u32(0).u32(1000).bytes);
  EXPECT_THROW(decore::gis_variant_t{bad}, decore::Exception);
  decore::gis_variant_t value(7);
  EXPECT_THROW(value = bad, decore::Exception);
  EXPECT_EQ(value.Get<int>(), 7) << "a refused shape leaves the old value";

  shp_t good = polyline(3, 2, {0});
  value = good;
  EXPECT_EQ(value.Get<shp_t>(), good);
}

// Reads every section through the accessors, as a compressor would.
void readEverything(const shp_t& shape) {
  // Volatile keeps the compiler from dropping the reads below, whose results nothing else uses.
  volatile double sum = 0;
  const std::uint32_t points = shape.pointCount();
  for (std::uint32_t p = 0; p < shape.partCount(); ++p) sum = sum + shape.part(p) + shape.partSize(p);
  // Null for types without part types. The loops below test their section's pointer in the same
  // way, since a type may lack it.
  if (shape.partTypes()) {
    for (std::uint32_t p = 0; p < shape.partCount(); ++p) sum = sum + shape.partType(p);
  }
  for (std::uint32_t i = 0; shape.points() && i < points; ++i) sum = sum + shape.x(i) + shape.y(i);
  for (std::uint32_t i = 0; shape.zs() && i < points; ++i) sum = sum + shape.z(i);
  for (std::uint32_t i = 0; shape.ms() && i < points; ++i) sum = sum + shape.m(i);
  for (std::uint32_t i = 0; shape.ids() && i < points; ++i) sum = sum + shape.id(i);
  for (std::uint32_t i = 0; i < shape.curveCount(); ++i) {
    const BYTE* segment = shape.curves(i);
    // A segment begins with the word for its start point; the type follows at byte 4 and decides
    // how many parameter bytes come after the header.
    std::uint32_t type = decore::getWord(segment + 4);
    for (std::uint32_t b = 0; b < decore::kSegmentHeaderSize + decore::segmentParameterSize(type); ++b) {
      sum = sum + segment[b];
    }
  }
  sum = sum + shape.multipatchTailSize();
  // Computing the extent changes the shape, so it runs on a copy. It also walks the points and
  // curves by its own code, apart from the accessors above.
  shp_t copy = shape;
  try {
    copy.updateExtent();
    sum = sum + copy.getExtent().xmin;
  } catch (const decore::Exception&) {
    // an unknown segment type: refused by the extent, not by the check
  }
}

// Damages good records at random, skips those that the check refuses and reads the rest in full. A
// count that the check lets through by mistake then shows as a read past the block.
TEST(ShpCheckTest, MutatedRecordsThatPassCanBeReadWithoutRunningPastThem) {
  const std::vector<shp_t> originals = {
      blank(21, 1, 1),
      blank(18, 4, 0),
      polyline(13, 6, {0, 2, 4}),
      curvedLine(50 | Z | M | C | I, {1, 4, 5, 7}, 5),
      curvedLine(53 | C, {1}, 3),
      // A tail with all three sections: t1 = 1; t2 = t3 = 1; t4 = 1, b = 0.
      multipatch(54 | Z | M | C | I, 3,
                 Record().u32(1).fill(0, 12).u32(1).u32(1).u32(0).u32(0).u32(1).u32(0).u32(2).u32(0).bytes),
  };
  // An original that failed the check would make its trials meaningless, so this stops the test
  // first.
  for (const shp_t& original : originals) ASSERT_EQ(refusal(original), str_t(u"accepted"));
  const unsigned trials = 3000;
  // A fixed seed, so a failing trial number leads to the same bytes on the next run.
  std::mt19937 random(20240305);
  int accepted = 0;
  for (unsigned trial = 0; trial < trials; ++trial) {
    // With six originals taken in turn, each one gets 500 of the 3000 trials.
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::vector<BYTE> bytes = bytesOf(originals[trial % originals.size()]);
    for (unsigned changes = 1 + random() % 3; changes > 0; --changes) {
      // Picks a whole word, since counts, starts and types are 4 bytes each.
      std::uint32_t at = 4 * (random() % (bytes.size() / 4));
      // Small numbers make plausible counts and starts, while the large ones overflow: 0x40000000
      // times 4 is 0 in 32 bits.
      const std::uint32_t values[] = {0, 1, 2, 3, 5, 0xFFFFFFFF, 0x40000000, static_cast<std::uint32_t>(random())};
      decore::putWord(bytes.data() + at, values[random() % 8]);
    }
    // One trial in four is also cut to a random length, from nothing up to its full size.
    if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));
    // An exact heap block of the record's size, so that a read past it is
    // one past the allocation.
    std::unique_ptr<BYTE[]> block(new BYTE[bytes.size()]);
    // The vector can't serve here: after shrinking it keeps its capacity, and a read past the cut
    // would still fall inside its allocation.
    std::memcpy(block.get(), bytes.data(), bytes.size());
    shp_t shape;
    shape.attach(block.get(), static_cast<std::uint32_t>(bytes.size()));
    try {
      shape.checkRecord();
    } catch (const decore::Exception&) {
      continue;
    }
    ++accepted;
    shp_t own;
    // The record is read twice, once from a buffer filled by assignBytes and once straight from
    // the attached block.
    own.assignBytes(block.get(), static_cast<std::uint32_t>(bytes.size()));
    readEverything(own);
    readEverything(shape);
  }
  // If the check refused nearly everything, the test would pass without reading much.
  EXPECT_GT(accepted, 100) << "the mutations should leave many records valid";
}

}  // namespace
