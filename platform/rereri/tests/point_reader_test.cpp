#include "platform/rereri/point_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/rereri/column_decoders.h"
#include "platform/rereri/tests/golden_streams.h"

namespace zefdb::test {
namespace {

constexpr std::uint8_t Z = PointRecord::kZ, M = PointRecord::kM, ID = PointRecord::kID;

std::vector<std::string> decoded(const Bytes& bytes, std::size_t records, PointStreamOptions options) {
  return describe(decodePointColumn(bytes, records, options));
}

TEST(PointGolden, StreamsDecodeToTheirRecords) {
  for (const PointGolden& g : pointGoldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decoded(g.bytes, g.records.size(), g.options), describe(g.records));
  }
}

// The example's grid integers as the stream holds them, and the same points
// in offset mode from their mean (11, 19), 23 / 2 and 38 / 2 truncated.
TEST(PointGolden, ExampleBasePoints) {
  const PointGolden example = pointGoldens()[0];
  EXPECT_EQ(example.bytes[4], 0x81);  // nulls 1 0, no Z, M or ID, delta mode, x from bit 6
  const Bytes offset = pointStream({kPointV9x, true, example.records});
  BitReader in(offset, "test stream");
  in.getBits(32);  // the block header
  in.getBits(6);
  EXPECT_EQ(in.getBits(32), 11u);
  EXPECT_EQ(in.getBits(32), 19u);
  EXPECT_EQ(decoded(offset, 3, kPointV9x), describe(example.records));
}

TEST(PointTruncation, EveryPrefixOfAGoldenStreamFails) {
  expectEveryPrefixFails(pointGoldens(), [](const Bytes& cut, const PointGolden& g) {
    decodePointColumn(cut, g.records.size(), g.options);
  });
}

Bytes withByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(PointFaults, EachFaultHasItsText) {
  const std::vector<PointRecord> twoKinds{{.x = 1, .y = 1, .z = 2, .flags = Z}, nullPoint()};
  const Bytes zAndNulls = pointStream({kPointV9x, false, twoKinds});
  // Nulls 1 0, Z 1 0: the Z flag's second bit is bit 3 of the header's
  // first byte.
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t records;
    PointStreamOptions options;
    std::string text;
  };
  const std::vector<PointRecord> two{{.x = 1, .y = 1}, {.x = 2, .y = 2}};
  // The coordinates' header in delta mode, at bit 101 (after the block
  // header, the 4 kind bits, the mode and the base point).
  BitPacker delta;
  delta.bit(0).bit(0).bit(0).bit(0).bit(1).bits(1, 32).bits(1, 32).bit(0).bit(0).bit(0).bit(0);
  delta.varUint5(1).varUint5(1).bit(0);
  // The point IDs' header announcing nulls, after the coordinates' header
  // of one class-0 leaf.
  BitPacker idsWithNulls;
  idsWithNulls.bit(0).bit(0).bit(0).bit(1).bit(1).bits(1, 32).bits(1, 32).bit(0);
  coderHeader(idsWithNulls, {true, 0, std::nullopt, {0}}, Layout::v9x);
  coderHeader(idsWithNulls, {false, 0, 1, {1, 127}}, Layout::v9x);
  const Bytes idsHeader = idsWithNulls.align().bytes();
  // V2, two null records: 92 bits, then zero bits to a byte, which read as
  // four records (0 bits of a one-leaf table).
  BitPacker nulls2;
  nulls2.bit(1).bit(0).bit(1).bits(0, 32).bits(0, 32);
  coderHeader(nulls2, {true, 0, std::nullopt, {0}}, Layout::v2);
  nulls2.bit(1).bit(1);
  const std::vector<Case> cases{
      {"POINT64 in V2", hexBytes("03"), 1, {NumlenWidth::bits64, Layout::v2},
       "Corrupt POINT64 column: its coder writes the 9.x layout only, and this container has the V2 layout"},
      {"Z flag 1 1", withByte(zAndNulls, 4, zAndNulls[4] | 8), 2, kPointV9x,
       "Corrupt POINT column: Z flag's second bit at bit 35 is 1, not 0"},
      {"coordinates coder in delta mode", block9x(delta.align().bytes(), {}), 1, kPointV9x,
       "Corrupt POINT column: number-length header at bit 101 is not in offset mode from 0 without nulls"},
      {"point IDs coder with nulls", block9x(idsHeader, {}), 1, kPointV9x,
       "Corrupt POINT column: number-length header at bit 125 is not in a form without nulls"},
      {"more records than the stream holds", pointGoldens()[0].bytes, 10, kPointV9x,
       "Truncated POINT column: 1 bits wanted at bit 160, 0 left"},
      {"fewer records than the stream holds", pointStream({kPointV9x, false, two}), 1, kPointV9x,
       "Corrupt POINT column: padding bits at bit 130 are not zero"},
      {"V2 null bits past the end", nulls2.align().bytes(), 7, kPointV2,
       "Truncated POINT column: 1 bits wanted at bit 96, 0 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(faultText([&] { decodePointColumn(c.bytes, c.records, c.options); }), c.text);
  }
}

// Records (1, 1) with Z and a null: the flag groups (null, Z) 0 1 and 1 0,
// then no bits for the one point and the one Z (one-leaf tables), so the
// values section is the byte 0x06. Its bit 3 flags the null record with Z.
TEST(PointFaults, NullRecordWithOtherKinds) {
  const std::vector<PointRecord> records{{.x = 1, .y = 1, .z = 2, .flags = Z}, nullPoint()};
  Bytes bytes = pointStream({kPointV9x, false, records});
  ASSERT_EQ(bytes.back(), 0x06);
  bytes.back() |= 8;
  bytes[2] += 8;
  EXPECT_EQ(faultText([&] { decodePointColumn(bytes, 2, kPointV9x); }),
            "Corrupt POINT column: record 1 is flagged null along with other kinds (flags 3)");
}

const Guid kPointGuid{0x69, 0xC2, 0x87, 0xB9, 0xEF, 0xFD, 0x90, 0x4B, 0x85, 0xC8, 0x8E, 0xDC, 0x59, 0xF7, 0x11, 0xB9};
const Guid kPoint64Guid{0x4A, 0x6F, 0xE6, 0x13, 0x27, 0x99, 0xC1, 0x43, 0xAC, 0xCE, 0xC7, 0x29, 0x23, 0x1A, 0x46, 0x98};

template <typename T>
T at(const BYTE* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Shapes with the grid integers in the x and y slots, the Z grid integer as
// a double, the M and the ID; a null row the empty shape and its null byte.
TEST(PointColumn, RowsBecomePointShapes) {
  const std::vector<PointRecord> records{{.x = -1, .y = 2, .z = 3, .m = 4.5, .id = 6, .flags = Z | M | ID},
                                         nullPoint(),
                                         {.x = 7, .y = -8, .flags = Z | PointRecord::kZNull},
                                         {.x = 9, .y = 10}};
  const ColumnKind* kind = findColumnKind(kPointGuid);
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(kind->decode, nullptr);
  zefdb_utils::VekColumn column;
  kind->decode(pointStream({kPointV9x, false, records}), records.size(), Layout::v9x, column);
  EXPECT_EQ(column.type, zefdb_utils::kVekShape);
  ASSERT_EQ(column.count, 4u);
  ASSERT_EQ(column.shapes.size(), 4u);
  ASSERT_TRUE(column.hasNullBytes());
  EXPECT_EQ(std::vector<bool>({column.isNull(0), column.isNull(1), column.isNull(2), column.isNull(3)}),
            std::vector<bool>({false, true, false, false}));

  const decore::shp_t& full = column.shapes[0];
  EXPECT_EQ(full.generalType(), decore::kShapePoint);
  EXPECT_TRUE(full.hasZ() && full.hasM() && full.hasIDs());
  const auto* point = reinterpret_cast<const BYTE*>(full.points());
  EXPECT_EQ(at<std::int64_t>(point), -1);
  EXPECT_EQ(at<std::int64_t>(point + 8), 2);
  EXPECT_EQ(full.z(0), 3.0);
  EXPECT_EQ(full.m(0), 4.5);
  EXPECT_EQ(full.id(0), 6u);
  EXPECT_EQ(column.shapes[1].shapeType(), decore::kShapeNull);
  EXPECT_TRUE(column.shapes[2].hasZ());
  EXPECT_FALSE(column.shapes[2].hasM());
  EXPECT_TRUE(std::isnan(column.shapes[2].z(0)));
  EXPECT_EQ(column.shapes[3].shapeType(), 1u);  // the basic point code
  EXPECT_EQ(at<std::int32_t>(reinterpret_cast<const BYTE*>(column.shapes[3].points()) + 8), 10);

  // Without nulls, no null bytes; POINT64 keeps all 64 bits.
  const std::vector<PointRecord> wide{{.x = std::int64_t(1) << 40, .y = -(std::int64_t(1) << 50)}};
  zefdb_utils::VekColumn wideColumn;
  findColumnKind(kPoint64Guid)->decode(pointStream({kPoint64, true, wide}), 1, Layout::v9x, wideColumn);
  EXPECT_FALSE(wideColumn.hasNullBytes());
  const auto* widePoint = reinterpret_cast<const BYTE*>(wideColumn.shapes[0].points());
  EXPECT_EQ(at<std::int64_t>(widePoint), std::int64_t(1) << 40);
  EXPECT_EQ(at<std::int64_t>(widePoint + 8), -(std::int64_t(1) << 50));
}

// Blocks of every kind and layout, each random, through one decoder per
// width and layout, whose storage the blocks reuse; cut and flipped blocks
// leave it sound.
TEST(PointColumnDecoder, BlocksOfEveryShapeThroughOneDecoder) {
  const unsigned trial = 3792;
  std::mt19937_64 random(trial);
  for (const PointStreamOptions options : {kPointV9x, kPointV2, kPoint64}) {
    SCOPED_TRACE("random trial " + std::to_string(trial) + (options.layout == Layout::v2 ? ", V2" : ", 9.x") +
                 (options.width == NumlenWidth::bits64 ? ", POINT64" : ""));
    PointColumnDecoder decoder(options);
    const bool v9x = options.layout == Layout::v9x;
    for (std::size_t rows : {1500, 1, 700, 40}) {
      std::vector<PointRecord> records;
      const unsigned kindsOfBlock = static_cast<unsigned>(random() % 16);
      for (std::size_t i = 0; i < rows; ++i) {
        if ((kindsOfBlock & 1) && random() % 5 == 0) {
          records.push_back(nullPoint());
          continue;
        }
        PointRecord r;
        const std::int64_t spread = std::int64_t(1) << (random() % 40);
        r.x = std::int64_t(random() % spread) - spread / 2;
        r.y = std::int64_t(random() % spread);
        if (options.width == NumlenWidth::bits32) {
          r.x = std::int32_t(r.x);
          r.y = std::int32_t(r.y);
        }
        if (v9x && (kindsOfBlock & 2) && random() % 2) {
          r.flags |= Z;
          if (random() % 4 == 0)
            r.flags |= PointRecord::kZNull;
          else
            r.z = std::int64_t(random() % 100000);
        }
        if (v9x && (kindsOfBlock & 4) && random() % 2) {
          r.flags |= M;
          r.m = random() % 9 == 0 ? std::nan("") : double(std::int64_t(random() % 2000) - 1000) / 8;
        }
        if (v9x && (kindsOfBlock & 8) && random() % 2) {
          r.flags |= ID;
          r.id = static_cast<std::uint32_t>(random());
        }
        records.push_back(r);
      }
      const Bytes bytes = pointStream({options, random() % 2 == 0, records});
      auto decode = [&](const Bytes& b) {
        std::vector<PointRecord> out(records.size());
        decoder.decode(b, out);
        return out;
      };
      if (rows == 40) cutAndFlip(bytes, trial, decode);
      EXPECT_EQ(describe(decode(bytes)), describe(records)) << rows << " rows";
    }
  }
}

}  // namespace
}  // namespace zefdb::test
