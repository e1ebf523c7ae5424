// The serialized parameters of every formatter class: golden bytes of the
// layouts in the family headers, and one table of configured formatters,
// each written, read back by a fresh formatter of its class and version,
// and written again.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

#include "container/formatters/dbl_formatters.h"
#include "container/formatters/guid_blob_time_formatters.h"
#include "container/formatters/int_formatters.h"
#include "container/formatters/shape_raster_formatters.h"
#include "container/formatters/string_formatters.h"
#include "container/formatters/tests/formatter_test_support.h"
#include "core/exception.h"
#include "core/tests/test_text.h"

using namespace formatter_test;

namespace {

Bytes doubleBytes(double value) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

StringParams stringParams(std::uint32_t nullLength, char16_t nullChar, std::uint32_t beforeLength, char16_t before,
                          std::uint32_t afterLength, char16_t after, std::uint32_t codePage = 0,
                          std::uint32_t caseRule = 0) {
  StringParams params{};
  params.codePage = codePage;
  params.nullLength = nullLength;
  std::memcpy(params.nullValue, &nullChar, 2);
  params.beforeLength = beforeLength;
  std::memcpy(params.beforeChar, &before, 2);
  params.afterLength = afterLength;
  std::memcpy(params.afterChar, &after, 2);
  params.caseRule = caseRule;
  return params;
}

shapeParmStruct shapeParams(std::int32_t type, bool is64) {
  shapeParmStruct params{};
  params.is64 = is64;
  params.shapeType = type;
  params.maxPartCount = 3;
  params.maxPointCount = 200;
  params.precision = 15;
  params.gridSize = 0.5;
  params.originX = 10;
  params.originY = 20;
  params.gridSizeZ = 0.25;
  params.originZ = -5;
  params.mmin = 1;
  params.mmax = 9;
  params.zmin = 0;
  params.zmax = 40;
  params.xmin = 0;
  params.ymin = 0;
  params.xmax = 8;
  params.ymax = 6;
  return params;
}

}  // namespace

// ---------------------------------------------------------------------------
// Golden bytes
// ---------------------------------------------------------------------------

TEST(FormatterParams, IntegerNullValueOnlyInTheOldFormat) {
  Formatter old = byGuid(kI32I32FormatterGuid, 512);
  old->setIntNullValue(-1);
  EXPECT_EQ(toHex(paramsOf(*old)), toHex(headed(0x06, hex("FF FF FF FF 0A"))));

  Formatter wide = byGuid(kI64I64FormatterGuid, 512);
  wide->setIntNullValue(0x0102030405060708);
  EXPECT_EQ(toHex(paramsOf(*wide)), toHex(headed(0x06, hex("08 07 06 05 04 03 02 01 14"))));

  Formatter current = byGuid(kI32I32FormatterGuid, 2304);
  current->setIntNullValue(-1);
  EXPECT_EQ(current->getFlags(), kFlagCarried);
  current->setFieldParams(true, 0, GUID_NULL, 10);
  EXPECT_EQ(toHex(paramsOf(*current)), toHex(headed(0x06, hex("0A"))));
}

TEST(FormatterParams, OffsetOnlyWhenNotZero) {
  Formatter formatter = byGuid(kI32I16FormatterGuid, 2304);
  formatter->setFieldParams(false, 4, GUID_NULL, 5);
  EXPECT_EQ(toHex(paramsOf(*formatter)), toHex(headed(0x03, hex("04 05"))));
  formatter->setFieldParams(false, 0, GUID_NULL, 5);
  EXPECT_EQ(formatter->getFlags(), kFlagCarried);
  EXPECT_EQ(toHex(paramsOf(*formatter)), toHex(headed(0x02, hex("05"))));
}

TEST(FormatterParams, DoubleNullValueAndPrecision) {
  Formatter old = byGuid(kDblDblFormatterGuid, 512);
  old->setDblNullValue(1.5);
  old->setDblParam(3);
  old->setFieldParams(true, 0, GUID_NULL, 15);
  EXPECT_EQ(toHex(paramsOf(*old)), toHex(headed(0x06, hex("00 00 00 00 00 00 F8 3F 0F 03"))));

  Formatter current = byGuid(kDblFixFormatterGuid, 2304);
  current->setDblNullValue(1.5);
  current->setDblParam(7);
  current->setFieldParams(true, 0, GUID_NULL, 10);
  EXPECT_EQ(toHex(paramsOf(*current)), toHex(headed(0x06, hex("0A 07"))));
}

TEST(FormatterParams, TextCharacterSizeNullAndPadCharacters) {
  Formatter none = byGuid(kStrStrFormatterGuid, 512);
  none->setStringParams(stringParams(0, 0, 0, 0, 0, 0));
  none->setFieldParams(false, 0, GUID_NULL, 20);
  EXPECT_EQ(toHex(paramsOf(*none)), toHex(headed(0x00, hex("14"))));

  // The null value is no part of the newer format.
  Formatter current = byGuid(kStrStrFormatterGuid, 2304);
  current->setStringParams(stringParams(2, u'\x01', 0, 0, 0, 0));
  EXPECT_EQ(current->getFlags(), 0u);
  current->setFieldParams(true, 0, GUID_NULL, 20);
  EXPECT_EQ(toHex(paramsOf(*current)), toHex(headed(0x04, hex("14"))));

  Formatter right = byGuid(kStrStrFormatterGuid, 2304);
  right->setStringParams(stringParams(0, 0, 2, u' ', 0, 0));
  EXPECT_EQ(right->getFlags(), kFlagCharSize | kFlagRightJustified);
  right->setFieldParams(false, 0, GUID_NULL, 20);
  EXPECT_EQ(toHex(paramsOf(*right)), toHex(Bytes{0xA0, 0x40} + kNullGuidBytes + hex("02 20 00 14")));

  // Own code page 1252, null value '*', left-justified with '_', upper case.
  Formatter old = byGuid(kStrStrFormatterGuid, 512);
  old->setStringParams(stringParams(1, u'*', 0, 0, 1, u'_', 1252, 0x100));
  old->setFieldParams(true, 0, GUID_NULL, 3);
  EXPECT_EQ(old->getFlags(), kFlagNullable | kFlagOwnCodePage | kFlagCharSize | 0x100 | kFlagLeftJustified);
  EXPECT_EQ(old->getCodePage(), 1252u);
  EXPECT_EQ(toHex(paramsOf(*old)), toHex(Bytes{0xAC, 0x22} + kNullGuidBytes + hex("E4 09 01 2A 00 5F 03")));
}

TEST(FormatterParams, IntegerToTextStoresPlainTextBelow2304) {
  for (std::uint32_t version : {512u, 2304u}) {
    Formatter formatter = byPair(version, u"INT32", u"STRING");
    SpecInfo info{};
    Bytes buffer(formatter->getSerializedSize());
    formatter->serialize(&info, buffer.data());
    EXPECT_TRUE(IsEqualGUID(info.formatterGuid, version == 2304 ? kI32StrFormatterGuid : kStrStrFormatterGuid));
  }
}

TEST(FormatterParams, BlobKeepsOnlyTheNullableFlag) {
  Formatter blob = byGuid(kStrBlobFormatterGuid, 2304);
  blob->setFieldParams(true, 8, GUID_NULL, 0);
  blob->setGlobalIdFlag(true);
  EXPECT_EQ(blob->getFlags(), 0x5u);
  EXPECT_EQ(toHex(paramsOf(*blob)), toHex(headed(0x04, {})));
  EXPECT_EQ(blob->getFlags(), kFlagNullable);
}

TEST(FormatterParams, DateTimeMillisecondsAndSize) {
  Formatter time = byGuid(kTimeTimeFormatterGuid, 2304);
  time->setTimeFlag(true);
  time->setFieldParams(false, 0, GUID_NULL, 8);
  EXPECT_EQ(toHex(paramsOf(*time)), toHex(headed(0x20, hex("08"))));
}

TEST(FormatterParams, GuidHeadAlone) {
  Formatter guid = byPair(2304, u"STRING", u"GlobalID");
  guid->setFieldParams(true, 4, GUID_NULL, 38);
  EXPECT_EQ(toHex(paramsOf(*guid)), toHex(headed(0x15, hex("04"))));
}

TEST(FormatterParams, ShapeZPartAndExtentWidth) {
  const Bytes doubles = doubleBytes(15) + doubleBytes(0.5) + doubleBytes(10) + doubleBytes(20);
  const Bytes extent32 = hex("00 00 00 00  00 00 00 00  08 00 00 00  06 00 00 00");
  const Bytes extent64 =
      hex("00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  08 00 00 00 00 00 00 00"
          "  06 00 00 00 00 00 00 00");
  const Bytes zPart = doubleBytes(0.25) + doubleBytes(-5) + hex("00 00 00 00 00 00 00 00  28 00 00 00 00 00 00 00");
  constexpr std::int32_t kPolylineZ = 10;

  Formatter current = byGuid(kShapeFormatterGuid, 2304);
  current->setShapeParams(shapeParams(kPolylineZ, false));
  EXPECT_EQ(toHex(paramsOf(*current)), toHex(headed(0x32, hex("0A 03 C8 01") + doubles + extent32 + zPart)));
  EXPECT_EQ(current->getFlags(), 0x32u);

  Formatter old = byGuid(kShapeFormatterGuid, 512);
  old->setShapeParams(shapeParams(kPolylineZ, false));
  EXPECT_EQ(toHex(paramsOf(*old)), toHex(headed(0x12, hex("32 03 C8 01") + doubles + extent32)));

  Formatter wide = byGuid(kShape64FormatterGuid, 512);
  wide->setShapeParams(shapeParams(1, true));
  EXPECT_EQ(toHex(paramsOf(*wide)), toHex(headed(0x12, hex("34 03 C8 01") + doubles + extent64)));
}

TEST(FormatterParams, RasterDescription) {
  Formatter raster = byGuid(kRasterFormatterGuid, 2304);
  const BYTE reference[] = {0xAB, 0xCD};
  raster->setRasterParams({1, decore::str_t(u"abc"), decore::blob_t(reference, 2)});
  raster->setFieldParams(false, 0, GUID_NULL, 4);
  EXPECT_EQ(toHex(paramsOf(*raster)), toHex(headed(0x00, hex("04 01 03 61 00 62 00 63 00 02 AB CD"))));
}

TEST(FormatterParams, DescriptionThenParameters) {
  Formatter formatter = byGuid(kI32I32FormatterGuid, 2304);
  EXPECT_EQ(formatter->getSerializedSize(), formatter->getParamsSize());
  Bytes buffer(formatter->getSerializedSize());
  SpecInfo info{};
  formatter->serialize(&info, buffer.data());
  EXPECT_EQ(info.params, buffer.data());
  EXPECT_EQ(info.descriptionLength, 0);

  const Bytes name = hex("69 00 64 00");  // "id"
  formatter->setParamBlob(name.data(), 4);
  buffer.assign(formatter->getSerializedSize(), 0);
  formatter->serialize(&info, buffer.data());
  EXPECT_EQ(info.description, buffer.data());
  EXPECT_EQ(Bytes(info.description, info.description + info.descriptionLength), name);
  EXPECT_EQ(info.params, buffer.data() + 4);
  EXPECT_EQ(info.paramsLength, static_cast<std::int32_t>(formatter->getParamsSize()));
  EXPECT_TRUE(IsEqualGUID(info.formatterGuid, kI32I32FormatterGuid));
}

// A factory formatter has no code page yet: its description is the field
// name in UTF-16LE as the pipeline gives it, which a new page must keep.
TEST(FormatterParams, NewCodePageKeepsTheName) {
  Formatter formatter = byPair(2304, u"INT32", u"INT32");
  const Bytes name = hex("4E 00 E4 00 6D 00");  // "Näm"
  formatter->setParamBlob(name.data(), 6);
  formatter->setCodePage(1252);
  EXPECT_EQ(toHex(formatter->getDescription()), "4E E4 6D");
  formatter->setCodePage(1023);
  EXPECT_EQ(toHex(formatter->getDescription()), toHex(name));
  try {
    formatter->setCodePage(0);
    ADD_FAILURE() << "no exception";
  } catch (const decore::RootException& failure) {
    EXPECT_EQ(decore::toUtf8(failure.getMessage().c_str()), "codePage is undefined");
  }
}

// ---------------------------------------------------------------------------
// Written, read back, written again
// ---------------------------------------------------------------------------

TEST(FormatterParams, EveryClassReadsBackWhatItWrites) {
  struct Case {
    const char* name;
    GUID guid;
    std::function<void(VekFormatter&)> configure;
  };
  const BYTE reference[] = {1, 2, 3};
  const Case cases[] = {
      {"INT32 nullable at an offset", kI32I32FormatterGuid,
       [](VekFormatter& f) {
         f.setIntNullValue(-7);
         f.setFieldParams(true, 4, GUID_NULL, 7);
       }},
      {"INT16", kI32I16FormatterGuid, [](VekFormatter& f) { f.setFieldParams(false, 0, GUID_NULL, 5); }},
      {"date kept as INT32", kI32DateV2FormatterGuid, [](VekFormatter& f) { f.setIntNullValue(0x7FFFFFFF); }},
      {"OID", kI32OidFormatterGuid, [](VekFormatter&) {}},
      {"INT64 nullable", kI64I64FormatterGuid,
       [](VekFormatter& f) {
         f.setIntNullValue(INT64_MIN);
         f.setFieldParams(true, 0, GUID_NULL, 20);
       }},
      {"text INT16", kStrI16FormatterGuid, [](VekFormatter& f) { f.setIntNullValue(3); }},
      {"text INT32", kStrI32FormatterGuid, [](VekFormatter& f) { f.setFieldParams(false, 2, GUID_NULL, 9); }},
      {"text OID", kStrOidFormatterGuid, [](VekFormatter&) {}},
      {"text INT64", kStrI64FormatterGuid, [](VekFormatter& f) { f.setIntNullValue(-1); }},
      {"FLOAT64 nullable", kDblDblFormatterGuid,
       [](VekFormatter& f) {
         f.setDblNullValue(-0.0);
         f.setDblParam(12);
         f.setFieldParams(true, 8, GUID_NULL, 15);
       }},
      {"FLOAT32", kDblFixFormatterGuid, [](VekFormatter& f) { f.setDblParam(3); }},
      {"text FLOAT64", kStrDblFormatterGuid, [](VekFormatter& f) { f.setDblNullValue(1e300); }},
      {"text FLOAT32", kStrFixFormatterGuid, [](VekFormatter& f) { f.setDblParam(-1); }},
      {"text, own page, right-justified", kStrStrFormatterGuid,
       [](VekFormatter& f) {
         f.setStringParams(stringParams(2, u'\x01', 2, u'0', 0, 0, 1252, 0x300));
         f.setFieldParams(true, 0, GUID_NULL, 255);
       }},
      {"text, left-justified", kStrStrFormatterGuid,
       [](VekFormatter& f) {
         f.setStringParams(stringParams(0, 0, 0, 0, 2, u' '));
         f.setFieldParams(false, 2, GUID_NULL, 30);
       }},
      {"text of doubles", kDblStrFormatterGuid, [](VekFormatter& f) { f.setFieldParams(true, 0, GUID_NULL, 12); }},
      {"text of INT64", kI64StrFormatterGuid,
       [](VekFormatter& f) { f.setStringParams(stringParams(2, u'-', 0, 0, 0, 0)); }},
      {"text of INT32", kI32StrFormatterGuid,
       [](VekFormatter& f) {
         f.setStringParams(stringParams(2, 0x2603, 2, u' ', 0, 0));
         f.setFieldParams(true, 0, GUID_NULL, 10);
       }},
      {"GlobalID at an offset", kStrGuidFormatterGuid,
       [](VekFormatter& f) {
         f.setGlobalIdFlag(true);
         f.setFieldParams(true, 6, GUID_NULL, 38);
       }},
      {"blob", kStrBlobFormatterGuid, [](VekFormatter& f) { f.setFieldParams(true, 4, GUID_NULL, 256); }},
      {"date-time", kTimeTimeFormatterGuid,
       [](VekFormatter& f) {
         f.setTimeFlag(true);
         f.setFieldParams(true, 0, GUID_NULL, 8);
       }},
      {"shape with Z and M", kShapeFormatterGuid,
       [](VekFormatter& f) {
         f.setShapeParams(shapeParams(decore::kShapePolyline | decore::kShapeHasZ | decore::kShapeHasM, false));
       }},
      {"shape without parameters", kShapeFormatterGuid, [](VekFormatter&) {}},
      {"SHAPE64 with Z", kShape64FormatterGuid, [](VekFormatter& f) { f.setShapeParams(shapeParams(11, true)); }},
      {"raster of text", kRasterFormatterGuid,
       [&](VekFormatter& f) {
         f.setRasterParams({2, decore::str_t(u"band 1"), decore::blob_t(reference, 3)});
         f.setFieldParams(true, 0, GUID_NULL, 1024);
       }},
  };
  for (const Case& c : cases) {
    for (std::uint32_t version : {512u, 2304u}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      Formatter written = byGuid(c.guid, version);
      c.configure(*written);
      const Bytes params = paramsOf(*written);
      Formatter read = readBack(*written, params);
      EXPECT_EQ(toHex(paramsOf(*read)), toHex(params));
      EXPECT_EQ(read->getFlags(), written->getFlags());
      if (!IsEqualGUID(c.guid, kRasterFormatterGuid)) {
        EXPECT_EQ(written->compareParams(read.get()), 0) << decore::toUtf8(written->getLastMessage().c_str());
      }
      // Every prefix is cut off.
      for (std::size_t size = 0; size < params.size(); ++size) {
        Formatter cut = byGuid(c.guid, version);
        ParamReader in(params.data(), size);
        EXPECT_EQ(thrownText([&] { cut->readParams(in, nullptr); }), "readParams: end of parameters") << size;
      }
    }
  }
}

TEST(FormatterParams, TheGivenPhysicalFieldGuidWins) {
  Formatter written = byGuid(kI32I32FormatterGuid, 2304);
  const GUID stored = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  const GUID given = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  written->setFieldParams(false, 0, stored, 10);
  const Bytes params = paramsOf(*written);
  Formatter read = byGuid(kI32I32FormatterGuid, 2304);
  ParamReader in(params.data(), params.size());
  read->readParams(in, &given);
  EXPECT_EQ(in.left(), 0u);
  EXPECT_TRUE(IsEqualGUID(*read->getPhysFieldGuid(), given));
}

TEST(FormatterParams, CorruptedNumbersAndRefusedFields) {
  Bytes flags(11, 0xFF);
  flags.back() = 0x01;
  Formatter formatter = byGuid(kI32I32FormatterGuid, 2304);
  ParamReader in(flags.data(), flags.size());
  EXPECT_EQ(thrownText([&] { formatter->readParams(in, nullptr); }), "readVluint7: corrupted value");

  // A nullable old-format text field whose page gives no character size.
  const Bytes params = headed(0x04, hex("14"));
  Formatter text = byGuid(kStrStrFormatterGuid, 512, 0);
  ParamReader noPage(params.data(), params.size());
  EXPECT_THROW(text->readParams(noPage, nullptr), decore::RootException);
  Formatter sized = byGuid(kStrStrFormatterGuid, 512, 1023);
  const Bytes zeroSize = headed(0x24, hex("00 01 14"));
  ParamReader zero(zeroSize.data(), zeroSize.size());
  EXPECT_EQ(sized->readParams(zero, nullptr), -1);
}
