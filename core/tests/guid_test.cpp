#include "core/guid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/tests/test_text.h"

namespace {

using decore::guid_t;
using decore::str_t;

constexpr GUID kSample = {0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};

bool sameBytes(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

TEST(GuidTest, EveryWrittenForm) {
  guid_t value(kSample);
  EXPECT_EQ(value.toString(), str_t(u"{6b2e5c34-1a2b-4c3d-8e9f-a0b1c2d3e4f5}"));
  EXPECT_EQ(value.toHex32(), str_t(u"6b2e5c341a2b4c3d8e9fa0b1c2d3e4f5"));
  char narrow[37];
  EXPECT_EQ(value.toNarrowText(narrow), 36);
  EXPECT_STREQ(narrow, "6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4F5");
  EXPECT_EQ(utils::Guid(kSample).toString(), str_t(u"{6b2e5c34-1a2b-4c3d-8e9f-a0b1c2d3e4f5}"));
  EXPECT_EQ(utils::guidToString(kSample), str_t(u"{6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4F5}"));

  // Leading zeros of every field.
  const GUID small = {0x1, 0x2, 0x3, {0, 1, 2, 3, 4, 5, 6, 7}};
  EXPECT_EQ(guid_t(small).toString(), str_t(u"{00000001-0002-0003-0001-020304050607}"));
  EXPECT_EQ(guid_t().toHex32(), str_t(u"00000000000000000000000000000000"));
}

TEST(GuidTest, VariantReaderAcceptsTheBracedAndPlainFormsOnly) {
  EXPECT_TRUE(sameBytes(guid_t(str_t(u"{6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4F5}")), kSample));
  EXPECT_TRUE(sameBytes(guid_t(str_t(u"6b2e5c34-1a2b-4c3d-8e9f-a0b1c2d3e4f5")), kSample));
  // Whatever follows the last field is not read.
  EXPECT_TRUE(sameBytes(guid_t(str_t(u"{6b2e5c34-1a2b-4c3d-8e9f-a0b1c2d3e4f5 and more")), kSample));
  EXPECT_TRUE(sameBytes(guid_t(guid_t(kSample).toString()), kSample));

  const char16_t* malformed[] = {
      u"{6B2E5C3-1A2B-4C3D-8E9F-A0B1C2D3E4F5}",   // 7-digit first group
      u"{6B2E5C34-1A2B-4C3D-8E9FA0B1C2D3E4F5}",   // missing separator
      u"{6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4}",    // short last group
      u"{6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4G5}",  // not a digit
      u"6B2E5C341A2B4C3D8E9FA0B1C2D3E4F5",        // the 32-digit form
      u"",
  };
  for (const char16_t* text : malformed) {
    EXPECT_TRUE(sameBytes(guid_t(str_t(text)), GUID_NULL)) << decore::toUtf8(text);
  }
}

TEST(GuidTest, Hex32RoundTripAndPartialFailure) {
  GUID read = kSample;
  EXPECT_TRUE(guid_t::fromHex32("00000000000000000000000000000000", read));
  EXPECT_TRUE(sameBytes(read, GUID_NULL));

  EXPECT_TRUE(guid_t::fromHex32(guid_t(kSample).toHex32().toMultiByte(), read));
  EXPECT_TRUE(sameBytes(read, kSample));
  EXPECT_TRUE(guid_t::fromHex32("6B2E5C341A2B4C3D8E9FA0B1C2D3E4F5", read));
  EXPECT_TRUE(sameBytes(read, kSample));

  // Fails at the first non-digit; the fields before it are stored.
  GUID partial = GUID_NULL;
  EXPECT_FALSE(guid_t::fromHex32("123456789abcX", partial));
  EXPECT_EQ(partial.Data1, 0x12345678u);
  EXPECT_EQ(partial.Data2, 0x9abc);
  EXPECT_EQ(partial.Data3, 0);
  EXPECT_FALSE(guid_t::fromHex32("6b2e5c341a2b4c3d8e9fa0b1c2d3e4f", partial));
  EXPECT_EQ(partial.Data4[6], 0xE4);
  EXPECT_EQ(partial.Data4[7], 0);
}

TEST(GuidTest, ParameterGuidReader) {
  utils::Guid fromEmpty{str_t()};
  EXPECT_TRUE(fromEmpty.isNull());

  utils::Guid shortFields(str_t(u"{1-2-3-0405-060708090A0B}"));
  EXPECT_EQ(shortFields.Data1, 1u);
  EXPECT_EQ(shortFields.Data2, 2);
  EXPECT_EQ(shortFields.Data3, 3);
  const BYTE tail[8] = {4, 5, 6, 7, 8, 9, 0x0A, 0x0B};
  EXPECT_EQ(std::memcmp(shortFields.Data4, tail, 8), 0);
  EXPECT_FALSE(shortFields.isNull());

  // The COM text reads back.
  EXPECT_TRUE(sameBytes(utils::Guid(utils::guidToString(kSample)), kSample));

  const char16_t* malformed[] = {
      u"1-2-3-0405-060708090A0B}",     // no leading brace
      u"{1-2-3-405-060708090A0B}",     // a 3-digit pair of bytes
      u"{1-2-3-0405-060708090A0B}x",   // a character after the brace
      u"{123456789-2-3-0405-060708090A0B}",  // 9 digits
      u"{1-2-3-0405-060708090A0B",     // no closing brace
  };
  for (const char16_t* text : malformed) {
    try {
      utils::Guid guid{str_t(text)};
      ADD_FAILURE() << "accepted " << decore::toUtf8(text);
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Incorrect GUID format.");
    }
  }

  // parseGuid zeroes first and keeps what it read before the fault.
  GUID partial = kSample;
  EXPECT_EQ(utils::parseGuid(str_t(u"{abc-12x"), partial), -1);
  EXPECT_EQ(partial.Data1, 0xABCu);
  EXPECT_EQ(partial.Data2, 0x12);
  EXPECT_EQ(partial.Data3, 0);
}

TEST(GuidTest, Comparisons) {
  // guid_t orders its bytes in memory order, utils::Guid its 32-bit words.
  const GUID low = {0x000000FF, 0, 0, {}};
  const GUID high = {0x00000100, 0, 0, {}};
  EXPECT_TRUE(guid_t(high) < guid_t(low));  // byte 0: 0x00 < 0xFF
  EXPECT_TRUE(utils::Guid(low) < utils::Guid(high));
  EXPECT_FALSE(utils::Guid(high) < utils::Guid(high));
  EXPECT_TRUE(guid_t(kSample) == guid_t(kSample));
  EXPECT_TRUE(guid_t(kSample) != guid_t());
  EXPECT_TRUE(utils::Guid(kSample) == utils::Guid(kSample));
  EXPECT_TRUE(utils::Guid(kSample) != utils::Guid());
}

}  // namespace
