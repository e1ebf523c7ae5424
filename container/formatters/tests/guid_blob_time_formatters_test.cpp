/*
 * Checks the GUID, blob and time formatters by building each from its identifier, feeding it small
 * columns and reading back values, flags and field descriptions. Flags set on one formatter reach
 * another through mergeParams, while compareParams leaves its reason in the left-hand formatter's
 * last message. Conversion either returns false for a column it can't take or fills a destination
 * that the tests reuse between calls.
 */
#include "container/formatters/guid_blob_time_formatters.h"

#include <gtest/gtest.h>

#include "container/formatters/tests/formatter_test_support.h"
#include "core/datetime.h"
#include "core/tests/test_text.h"

using namespace formatter_test;

namespace {

std::string message(const Formatter& formatter) { return decore::toUtf8(formatter->getLastMessage().c_str()); }

Formatter withOffset(std::uint32_t offset) {
  Formatter formatter = byGuid(kStrGuidFormatterGuid, 2304);
  formatter->setFieldParams(false, static_cast<std::int32_t>(offset), GUID_NULL, 38);
  return formatter;
}

}  // namespace

TEST(GuidFormatter, TypeCompareAndMerge) {
  Formatter guid = byGuid(kStrGuidFormatterGuid, 2304);
  EXPECT_EQ(guid->getFieldType(), kVekGuid);
  guid->setGlobalIdFlag(true);
  EXPECT_EQ(guid->getFieldType(), kVekGlobalId);
  guid->setGlobalIdFlag(false);
  EXPECT_EQ(guid->getFieldType(), kVekGuid);

  EXPECT_EQ(withOffset(4)->compareParams(withOffset(0).get()), -1);
  Formatter none = withOffset(0);
  EXPECT_EQ(none->compareParams(withOffset(0).get()), 0);
  Formatter four = withOffset(4);
  EXPECT_EQ(four->compareParams(withOffset(4).get()), 0);
  // The message is read after this call, so it belongs to the comparison with offset 8 and not to
  // the equal one before it.
  EXPECT_EQ(four->compareParams(withOffset(8).get()), -1);
  EXPECT_EQ(message(four), "different offsets");

  Formatter global = withOffset(0);
  global->setGlobalIdFlag(true);
  global->setFieldParams(true, 0, GUID_NULL, 38);
  // The merge carries over both the global id flag and the nullable flag, although this formatter
  // had neither.
  ASSERT_EQ(none->mergeParams(global.get()), 0);
  EXPECT_EQ(none->getFlags(), kFlagGlobalId | kFlagNullable);

  VekFieldInfo info;
  none->getFieldInfo(&info);
  EXPECT_EQ(info.type, 17);
  EXPECT_EQ(info.valueSize, 16);
  EXPECT_EQ(info.secondSize, -1);
}

// 32 hexadecimal digits and a terminator, in characters of the page: 66
// bytes in UTF-16.
TEST(GuidFormatter, ConvertStoredDigits) {
  Formatter formatter = byGuid(kStrGuidFormatterGuid, 2304);
  std::vector<std::u16string> store;
  // The rows hold 32 digits, 31 digits, nothing, a braced and hyphenated form, 32 characters
  // ending in a non-digit, and null. Only the first fits.
  VekColumn source =
      textColumn({u"6b2e5c341a2b4c3d8e9fa0b1c2d3e4f5", u"6b2e5c341a2b4c3d8e9fa0b1c2d3e4f", u"",
                  u"{6b2e5c34-1a2b-4c3d-8e9f-a0b1c2d3}", u"6b2e5c341a2b4c3d8e9fa0b1c2d3e4fz", std::nullopt},
                 store);
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  ASSERT_TRUE(converted.hasNullBytes());
  const auto guids = valuesOf<GUID>(converted);
  ASSERT_TRUE(guids[0].has_value());
  // Digits are taken in reading order: 8 for the first field, 4 each for the next two, then 16 for
  // the eight single bytes.
  EXPECT_TRUE(
      IsEqualGUID(*guids[0], GUID{0x6b2e5c34, 0x1a2b, 0x4c3d, {0x8e, 0x9f, 0xa0, 0xb1, 0xc2, 0xd3, 0xe4, 0xf5}}));
  // A text that is no GUID becomes a null row; it doesn't make the conversion fail.
  for (std::size_t i = 1; i < guids.size(); ++i) EXPECT_FALSE(guids[i].has_value()) << i;

  source = textColumn({u"00000000000000000000000000000001"}, store);
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  // The destination still had null bytes from the conversion before, so this also checks that they
  // are dropped.
  EXPECT_FALSE(converted.hasNullBytes());

  // Starting from 5 shows that getValue overwrites the variant with null, even for a row that
  // convertColumn can read.
  decore::gis_variant_t value = 5;
  EXPECT_EQ(formatter->getValue(&source, value), 0u);
  EXPECT_NE(value.IsNull(), nullptr);
}

TEST(BlobFormatter, SharesTheBytes) {
  Formatter formatter = byGuid(kStrBlobFormatterGuid, 2304);
  const Bytes bytes = {1, 2, 3};
  VekColumn source = entryColumn(kVekBlob, bytes);
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  EXPECT_EQ(converted.type, kVekBlob);
  EXPECT_EQ(converted.values(), source.values());
  std::vector<std::u16string> store;
  VekColumn text = textColumn({u"x"}, store);
  EXPECT_FALSE(formatter->convertColumn(&text, &converted));

  VekFieldInfo info;
  // The result is -1 although the structure is filled in, so the return value doesn't tell whether
  // info can be used.
  EXPECT_EQ(formatter->getFieldInfo(&info), -1);
  EXPECT_EQ(info.type, 11);
  EXPECT_EQ(info.valueSize, -1);
}

TEST(TimeFormatter, SecondsAndMilliseconds) {
  Formatter formatter = byGuid(kTimeTimeFormatterGuid, 2304);
  VekColumn source =
      columnOf<VekTimeRecord>(kVekDateTime, {VekTimeRecord{86400, 250, 0}, std::nullopt, VekTimeRecord{-1, 999, 0}});
  VekColumn converted;
  ASSERT_TRUE(formatter->convertColumn(&source, &converted));
  EXPECT_EQ(converted.type, kVekDateTime);
  const auto values = valuesOf<std::int64_t>(converted);
  // Seconds times 1000 plus the milliseconds: 86400 * 1000 + 250 = 86400250, and -1 * 1000 + 999 =
  // -1. The millisecond part counts forward for negative seconds too.
  EXPECT_EQ(values, (std::vector<std::optional<std::int64_t>>{86400250, std::nullopt, -1}));

  Formatter other = byGuid(kTimeTimeFormatterGuid, 2304);
  other->setTimeFlag(true);
  ASSERT_EQ(formatter->mergeParams(other.get()), 0);
  EXPECT_EQ(formatter->getFlags(), kFlagMillisecs);
  VekFieldInfo info;
  formatter->getFieldInfo(&info);
  EXPECT_EQ(info.valueSize, 8);
  // Source and result both have the type kVekDateTime, so the row size has to tell them apart.
  EXPECT_FALSE(formatter->convertColumn(&converted, &source)) << "8-byte rows hold no records";
}
