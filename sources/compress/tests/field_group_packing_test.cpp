// Packing the logical fields of a group into one value per record.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Compressor/compressor_guids.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefFieldGroupPacking.h"
#include "sources/compress/MemoryTable.h"
#include "sources/compress/tests/failures.h"

using namespace gpzefparams;
using namespace zefdb_utils;
using compress_tests::failureOf;
using decore::gis_variant_t;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Packs the values of field groups into single blobs and compares them byte for byte. The pack
// helper gives each value its own column in a one-row table, runs packFieldGroup and reads the
// result from column 0. Text groups become padded UTF-16 fields with a trailer when some are null;
// integer groups become four-byte slots in which a null is written as a number. A record whose
// fields are all null stays null in both kinds.
struct Member {
  const char16_t* name;
  std::int32_t width;
};

// The first member becomes the physical field's own logical field and the rest are added behind
// it, so the list must not be empty. List order is column order.
PhysicalField groupOf(const GUID& compressor, std::int32_t type, std::initializer_list<Member> members) {
  PhysicalField field(LogicalField(type, members.begin()->name, kFormatVersion2304), kFormatVersion2304, 0, 0);
  field.getLogicalField(0).setWidth(members.begin()->width);
  for (auto m = members.begin() + 1; m != members.end(); ++m) {
    LogicalField logical(type, m->name, kFormatVersion2304);
    logical.setWidth(m->width);
    field.addLogicalField(logical);
  }
  field.setCompressor(Compressor(compressor, kFormatVersion2304));
  return field;
}

// The packed value of one record, through a one-row table.
gis_variant_t pack(const PhysicalField& field, const std::vector<gis_variant_t>& values,
                   const VekParamSet& parameters = {}) {
  MemoryTable table;
  table.resize(static_cast<std::uint32_t>(values.size()), 1);
  for (std::uint32_t c = 0; c < values.size(); ++c) table.putValue(c, 0, values[c]);
  // Source and target are both column 0, so the packed value replaces the first field's own value.
  gpzefcompress::packFieldGroup(table, 0, 0, field, parameters);
  return table.getValue(0, 0);
}

Bytes bytesOf(const gis_variant_t& value) {
  // The value must hold a blob. A record of nulls packs to a null, which tests check with IsNull
  // instead.
  const decore::blob_t& blob = value.Get<decore::blob_t>();
  return Bytes(blob.data(), blob.data() + blob.size());
}

Bytes integers(std::initializer_list<std::int32_t> values) {
  Bytes bytes;
  for (std::int32_t v : values) {
    // Writes the low byte first. The cast to unsigned keeps the shift well defined for negatives:
    // -10 is 0xFFFFFFF6 and becomes F6 FF FF FF.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  return bytes;
}

const gis_variant_t kNull;

TEST(FieldGroupPacking, ATextGroupPadsEveryFieldButTheLastAndFlagsItsNulls) {
  // Widths are in characters: A takes 6 bytes and B takes 4, so C always starts at byte 10. C's
  // width of 4 does not affect the packed length.
  PhysicalField group = groupOf(kWordCompressorGuid, kFieldString, {{u"A", 3}, {u"B", 2}, {u"C", 4}});
  const Bytes expected = {'A', 0, 'B',  0,   0,   0,  // AB padded to 3 characters
                          0,   0, 0,    0,            // the null field
                          'X', 0, 'Y',  0,   'Z', 0,  // the last one unpadded
                          0,   0, 0x02, 0x00};        // atomSize zero bytes, the mask
  // Bit i of the mask stands for field i, so the null B alone gives 0x02. Further down, A and B
  // null give 0x03, B and C null give 0x06.
  EXPECT_EQ(bytesOf(pack(group, {decore::str_t(u"AB"), kNull, decore::str_t(u"XYZ")})), expected);
  EXPECT_EQ(bytesOf(pack(group, {decore::str_t(u"AB"), decore::str_t(u"C"), decore::str_t(u"D")})),
            (Bytes{'A', 0, 'B', 0, 0, 0, 'C', 0, 0, 0, 'D', 0}))
      << "no trailer without nulls";
  EXPECT_EQ(bytesOf(pack(group, {kNull, kNull, decore::str_t(u"Q")})),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'Q', 0, 0, 0, 0x03, 0}));
  EXPECT_EQ(bytesOf(pack(group, {decore::str_t(u"P"), kNull, kNull})),
            (Bytes{'P', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x06, 0}))
      << "a null last field is padded to its start";
  EXPECT_TRUE(pack(group, {kNull, kNull, kNull}).IsNull()) << "all null: null, no trailer";
}

TEST(FieldGroupPacking, TheNullMaskTakesFourBytesPastSixteenFields) {
  PhysicalField group = groupOf(kRleWordCompressorGuid, kFieldString, {{u"T", 1}});
  // Adds 16 fields to the first one. The seventeenth has bit 16, which a two-byte mask cannot
  // hold.
  for (int i = 1; i < 17; ++i) {
    LogicalField logical(kFieldString, u"T", kFormatVersion2304);
    logical.setWidth(1);
    group.addLogicalField(logical);
  }
  std::vector<gis_variant_t> values(17, decore::str_t(u"x"));
  values[16] = kNull;
  Bytes packed = bytesOf(pack(group, values));
  const Bytes trailer = {0, 0, 0x00, 0x00, 0x01, 0x00};  // mask 0x10000
  // Must stop the test on failure, since the next line steps back six bytes from the end.
  ASSERT_GE(packed.size(), trailer.size());
  EXPECT_EQ(Bytes(packed.end() - 6, packed.end()), trailer);
  // Sixteen one-character values take 32 bytes and the null last field adds none, so the total is
  // 38.
  EXPECT_EQ(packed.size(), 16 * 2 + trailer.size());
}

TEST(FieldGroupPacking, IntegerGroupsKeepOneSlotPerField) {
  VekParamSet parameters;
  // Only the low word, 0xFFFFFFF6, shows up in the slots; read as a signed 32-bit number it is
  // -10.
  parameters.intNullValue = static_cast<std::int64_t>(0x80000000FFFFFFF6ull);  // N = -10
  PhysicalField zips = groupOf(kZipsCompressorGuid, kFieldInteger, {{u"A", 10}, {u"B", 10}});
  EXPECT_EQ(bytesOf(pack(zips, {7, kNull}, parameters)), integers({7, -10}));
  EXPECT_EQ(bytesOf(pack(zips, {kNull, 7}, parameters)), integers({-10, 7}));
  EXPECT_EQ(bytesOf(pack(zips, {3, 4}, parameters)), integers({3, 4}));
  // A group with no value at all becomes null rather than two slots of -10.
  EXPECT_TRUE(pack(zips, {kNull, kNull}, parameters).IsNull());

  // Leading nulls keep their slots: the values stay in their fields' places.
  PhysicalField range = groupOf(kRangeCompressorGuid, kFieldInteger, {{u"A", 10}, {u"B", 10}, {u"C", 10}, {u"D", 10}});
  EXPECT_EQ(bytesOf(pack(range, {kNull, kNull, 5, 6}, parameters)), integers({-10, -10, 5, 6}));
  EXPECT_EQ(bytesOf(pack(range, {kNull, kNull, kNull, 6}, parameters)), integers({-10, -10, -10, 6}));
  EXPECT_EQ(bytesOf(pack(range, {kNull, 2, kNull, kNull}, parameters)), integers({-10, 2, -10, -10}));
  EXPECT_EQ(bytesOf(pack(range, {1, kNull, kNull, kNull}, parameters)), integers({1, -10, -10, -10}));
}

TEST(FieldGroupPacking, GroupsOfOtherCompressorsFailAtTheirSecondField) {
  PhysicalField doubles = groupOf(kDoubleCompressorGuid, kFieldDouble, {{u"X", 0}, {u"Y", 0}});
  // The message ends with the field's own description, so the expected text is built from the same
  // field.
  const std::string data = decore::toUtf8(doubles.toString().c_str());
  EXPECT_EQ(failureOf([&] {
              pack(doubles, {1.0, 2.0});
            }),
            "Unknown combined physical field compressor. Field data: " + data);
  // The value of the second field picks the message: 2.0 gives the text above, a null gives this
  // one.
  EXPECT_EQ(failureOf([&] {
              pack(doubles, {1.0, kNull});
            }),
            "Unknown combined physical field compressor (current value is null). Field data: " + data);
  EXPECT_EQ(failureOf([&] { pack(doubles, {kNull, kNull}); }), "no failure") << "nothing is packed";
}

TEST(FieldGroupPacking, ALoneFieldAfterAGroupMovesLeftToItsColumn) {
  PhysicalField group = groupOf(kWordCompressorGuid, kFieldString, {{u"A", 2}, {u"B", 2}});
  PhysicalField lone = groupOf(kNumlen32CompressorGuid, kFieldInteger, {{u"N", 10}});
  MemoryTable table;
  table.resize(3, 2);
  for (std::uint32_t r = 0; r < 2; ++r) {
    table.putValue(0, r, decore::str_t(u"a"));
    table.putValue(1, r, decore::str_t(u"b"));
    table.putValue(2, r, static_cast<int>(r + 40));
  }
  VekParamSet parameters;
  // The group has to go first. It folds columns 0 and 1 into column 0; moving N from column 2 to
  // column 1 before that would overwrite B.
  gpzefcompress::packFieldGroup(table, 0, 0, group, parameters);
  gpzefcompress::packFieldGroup(table, 2, 1, lone, parameters);
  for (std::uint32_t r = 0; r < 2; ++r) {
    EXPECT_EQ(bytesOf(table.getValue(0, r)), (Bytes{'a', 0, 0, 0, 'b', 0}));
    EXPECT_EQ(table.getValue(1, r).Get<int>(), static_cast<int>(r + 40));
  }
}

TEST(FieldGroupPacking, FixedBlobsAreZeroExtendedAndNeverCut) {
  auto bytes = [](const decore::blob_t& blob) { return Bytes(blob.data(), blob.data() + blob.size()); };
  EXPECT_EQ(bytes(gpzefcompress::toFixedBlob(kNull, 3)), (Bytes{0, 0, 0}));
  // The size counts bytes, not characters: "ab" is four bytes of UTF-16 and gets two zero bytes
  // more.
  EXPECT_EQ(bytes(gpzefcompress::toFixedBlob(decore::str_t(u"ab"), 6)), (Bytes{'a', 0, 'b', 0, 0, 0}));
  const std::uint8_t raw[] = {1, 2, 3};
  // Three bytes asked to fit in two stay three, so a caller cannot rely on the result having
  // exactly the requested size.
  EXPECT_EQ(bytes(gpzefcompress::toFixedBlob(decore::blob_t(raw, 3), 2)), (Bytes{1, 2, 3}));
}

}  // namespace
