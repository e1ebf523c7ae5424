#include "container/formatters/formatter_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "container/formatters/string_formatters.h"
#include "container/formatters/tests/formatter_test_support.h"
#include "core/guid.h"
#include "platform/win/codepage.h"

using namespace formatter_test;

namespace {

// The class a factory formatter stores its field under.
std::string storedClass(const Formatter& formatter) {
  if (!formatter) return "none";
  const char* name = formatterClassName(*formatter->getGuid());
  return name ? name : "unknown GUID";
}

}  // namespace

// Every class by the GUID text the container stores, with its value type.
TEST(FormatterFactory, EveryClassByItsGuid) {
  struct Row {
    const char16_t* guid;
    const char* className;
    std::uint32_t type;
  };
  const Row rows[] = {
      {u"{2130173F-A379-465A-88AB-899211653AD9}", "CStrI64Formatter", 3},
      {u"{26232914-6E3E-4518-A33E-317B4F2E6A4A}", "CI64StrFormatter", 7},
      {u"{287572D2-1F91-4309-A4EF-4A91155C0A3B}", "CStrFixFormatter", 5},
      {u"{2BD7759E-4088-4221-B9C6-E8F48CF716DC}", "CStrGuidFormatter", 10},
      {u"{2D4B7961-D8D2-4AF4-8EC9-9EE0A1108795}", "CStrBlobFormatter", 11},
      {u"{311007F4-40B6-418C-8F8C-AB0C96795C94}", "CStrStrFormatter", 7},
      {u"{3638D945-EDB6-4602-8209-04F9D9D156F6}", "CI64I64Formatter", 3},
      {u"{3BF4F155-082C-48AA-A911-E66AB9AE6CDC}", "CShpShpFormatter (SHAPE64)", 8},
      {u"{452B340D-AFE1-4FA7-AB2E-38D0D9CADE05}", "CStrI32Formatter", 2},
      {u"{61C94F03-60A1-46A5-A04E-4D2646B45185}", "CStrDblFormatter", 6},
      {u"{6D7FFA80-AC14-4EA2-8223-84C61F70EF05}", "CStrOidFormatter", 4},
      {u"{7674EA54-B2B0-4363-B0DB-A4A00B8EFF17}", "CI32I16Formatter", 1},
      {u"{7FAC8F2D-7524-4152-A894-1B0B57028810}", "CStrI16Formatter", 1},
      {u"{83C74306-B871-433E-AFE0-9F904D44C555}", "CI32I32Formatter", 2},
      {u"{846CDCA3-4144-4160-A6D3-E1C8D3C343CF}", "CShpShpFormatter (SHAPE)", 8},
      {u"{84E83FB7-C8A5-48F2-96A2-4C412159FF30}", "CRasterFormatter", 16},
      {u"{850B72FE-5423-4BA1-8353-F36F7182AFA7}", "CDblDblFormatter", 6},
      {u"{9E6499A2-AADE-4AED-B9C0-F83D7B743B86}", "CI32DateV2Formatter", 15},
      {u"{DF080BCA-A805-4A58-B675-A7375EE56966}", "CDblFixFormatter", 5},
      {u"{F3AECAF2-9BF9-4AC7-B798-19B525E4DC84}", "CI32StrFormatter", 7},
      {u"{F688983C-CEC0-4625-BF17-F68AD1405B05}", "CTimeTimeFormatter", 9},
      {u"{F7BC9F37-F5F6-42D7-A4F9-055B4101B97C}", "CI32OidFormatter", 4},
      {u"{FAAA9501-DFF5-411C-9985-2BA6E17D42F1}", "CDblStrFormatter", 7},
  };
  for (const Row& row : rows) {
    const GUID guid = utils::Guid(decore::str_t(row.guid));
    EXPECT_STREQ(formatterClassName(guid), row.className);
    for (std::uint32_t version : {512u, 2304u}) {
      Formatter formatter(createFormatterByGuid(version, guid, 1252));
      ASSERT_NE(formatter, nullptr) << row.className;
      EXPECT_EQ(formatter->getFieldType(), row.type) << row.className;
      EXPECT_EQ(formatter->getFormatVersion(), version) << row.className;
      EXPECT_EQ(formatter->getCodePage(), 1252u) << row.className;
      const bool swapped = std::string(row.className) == "CI32StrFormatter" && version != 2304;
      EXPECT_EQ(storedClass(formatter), swapped ? "CStrStrFormatter" : row.className) << version;
    }
  }
  EXPECT_EQ(createFormatterByGuid(512, GUID_NULL, 0), nullptr);
  GUID nearly = kI32I32FormatterGuid;
  nearly.Data4[7] ^= 1;
  EXPECT_EQ(createFormatterByGuid(512, nearly, 0), nullptr);
  EXPECT_EQ(formatterClassName(nearly), nullptr);
}

// The whole type-pair table, each name of a row on its own, and pairs
// around it that the table does not hold.
TEST(FormatterFactory, TypePairTable) {
  struct Row {
    const char16_t* physical;
    const char16_t* logical;
    const char* below2304;  // the class the field is stored under
    const char* from2304;
  };
  const char* none = "none";
  const Row rows[] = {
      {u"INT64", u"INT64", "CI64I64Formatter", "CI64I64Formatter"},
      {u"INT64", u"STRING", "CI64StrFormatter", "CI64StrFormatter"},
      {u"INT32", u"INT16", "CI32I32Formatter", "CI32I16Formatter"},
      {u"INTEGER", u"INT16", "CI32I32Formatter", "CI32I16Formatter"},
      {u"INT32", u"INT32", "CI32I32Formatter", "CI32I32Formatter"},
      {u"INT32", u"INTEGER", "CI32I32Formatter", "CI32I32Formatter"},
      {u"INTEGER", u"INT32", "CI32I32Formatter", "CI32I32Formatter"},
      {u"INTEGER", u"INTEGER", "CI32I32Formatter", "CI32I32Formatter"},
      {u"INT32", u"OID", "CI32OidFormatter", "CI32OidFormatter"},
      {u"INTEGER", u"OID", none, none},
      // Below 2304 the INT32-to-text formatter stores its field as plain text.
      {u"INT32", u"STRING", "CStrStrFormatter", "CI32StrFormatter"},
      {u"INTEGER", u"STRING", "CStrStrFormatter", "CI32StrFormatter"},
      {u"INT32", u"DATETIME", "CI32DateV2Formatter", none},
      {u"INTEGER", u"DATETIME", "CI32DateV2Formatter", none},
      {u"INT32", u"RASTER", none, "CRasterFormatter"},
      {u"INTEGER", u"RASTER", none, "CRasterFormatter"},
      {u"BLOB", u"BLOB", none, "CStrBlobFormatter"},
      {u"STRING", u"STRING", "CStrStrFormatter", "CStrStrFormatter"},
      {u"STRING", u"GUID", "CStrGuidFormatter", "CStrGuidFormatter"},
      {u"STRING", u"GlobalID", "CStrGuidFormatter", "CStrGuidFormatter"},
      {u"STRING", u"BLOB", "CStrBlobFormatter", "CStrBlobFormatter"},
      {u"STRING", u"INT16", "CStrI32Formatter", "CStrI16Formatter"},
      {u"STRING", u"INT32", "CStrI32Formatter", "CStrI32Formatter"},
      {u"STRING", u"INTEGER", "CStrI32Formatter", "CStrI32Formatter"},
      {u"STRING", u"INT64", "CStrI64Formatter", "CStrI64Formatter"},
      {u"STRING", u"OID", "CStrOidFormatter", "CStrOidFormatter"},
      {u"STRING", u"FLOAT32", "CStrDblFormatter", "CStrFixFormatter"},
      {u"STRING", u"FLOAT64", "CStrDblFormatter", "CStrDblFormatter"},
      {u"STRING", u"FIXED", "CStrDblFormatter", "CStrDblFormatter"},
      {u"STRING", u"RASTER", none, "CRasterFormatter"},
      {u"FLOAT64", u"FLOAT64", "CDblDblFormatter", "CDblDblFormatter"},
      {u"FLOAT64", u"FIXED", "CDblDblFormatter", "CDblDblFormatter"},
      {u"FIXED", u"FLOAT64", "CDblDblFormatter", "CDblDblFormatter"},
      {u"FIXED", u"FIXED", "CDblDblFormatter", "CDblDblFormatter"},
      {u"FLOAT64", u"FLOAT32", "CDblDblFormatter", "CDblFixFormatter"},
      {u"FIXED", u"FLOAT32", "CDblDblFormatter", "CDblFixFormatter"},
      {u"FLOAT64", u"STRING", "CDblStrFormatter", "CDblStrFormatter"},
      {u"FIXED", u"STRING", "CDblStrFormatter", "CDblStrFormatter"},
      {u"DOUBLE", u"FLOAT64", "CDblDblFormatter", "CDblDblFormatter"},
      {u"DOUBLE", u"FIXED", "CDblDblFormatter", "CDblDblFormatter"},
      {u"DOUBLE", u"FLOAT32", "CDblDblFormatter", "CDblFixFormatter"},
      {u"DOUBLE", u"STRING", none, none},
      {u"SHAPE", u"SHAPE", "CShpShpFormatter (SHAPE)", "CShpShpFormatter (SHAPE)"},
      {u"SHAPE64", u"SHAPE64", "CShpShpFormatter (SHAPE64)", "CShpShpFormatter (SHAPE64)"},
      {u"SHAPE", u"SHAPE64", none, none},
      {u"DATETIME", u"DATETIME", "CTimeTimeFormatter", "CTimeTimeFormatter"},
      {u"int32", u"INT32", none, none},
      {u"INT32", u"int32", none, none},
      {u"INT64", u"INT32", none, none},
      {u"BLOB", u"STRING", none, none},
      {u"", u"", none, none},
  };
  for (const Row& row : rows) {
    const std::string pair = win::fromUtf16(row.physical) + "/" + win::fromUtf16(row.logical);
    EXPECT_EQ(storedClass(byPair(512, row.physical, row.logical)), row.below2304) << pair << " at 512";
    EXPECT_EQ(storedClass(byPair(2304, row.physical, row.logical)), row.from2304) << pair << " at 2304";
  }
}

TEST(FormatterFactory, PairsSetTheirFlags) {
  EXPECT_EQ(byPair(512, u"STRING", u"GlobalID")->getFieldType(), kVekGlobalId);
  EXPECT_EQ(byPair(2304, u"STRING", u"GUID")->getFieldType(), kVekGuid);
  Formatter text = byPair(512, u"INT32", u"STRING");
  EXPECT_NE(dynamic_cast<CI32StrFormatter*>(text.get()), nullptr);
  EXPECT_EQ(text->getFlags(), kFlagCarried);
  EXPECT_EQ(byPair(2304, u"INT32", u"STRING")->getFlags(), 0u);
  EXPECT_EQ(byPair(4096, u"INT32", u"STRING")->getFlags(), kFlagCarried) << "only exactly 2304 keeps the class";
  EXPECT_EQ(byPair(512, u"INT32", u"INT32")->getCodePage(), 0u);
}

// What the reader asks before it trusts a stored field.
TEST(FormatterFactory, LogicalTypeOfAStoredPair) {
  EXPECT_EQ(std::u16string(logicalTypeOfPair(2304, u"INT32", kI32I16FormatterGuid)), u"INT16");
  EXPECT_EQ(logicalTypeOfPair(512, u"INT32", kI32I16FormatterGuid), nullptr);
  EXPECT_EQ(std::u16string(logicalTypeOfPair(512, u"INT32", kStrStrFormatterGuid)), u"STRING");
  EXPECT_EQ(logicalTypeOfPair(2304, u"INT32", kStrStrFormatterGuid), nullptr);
  EXPECT_EQ(logicalTypeOfPair(2304, u"INT64", kI32I32FormatterGuid), nullptr);
  EXPECT_EQ(std::u16string(logicalTypeOfPair(2304, u"INT32", kRasterFormatterGuid)), u"RASTER");
}
