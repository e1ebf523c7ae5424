// The compressor registry and the per-type defaults, each compared whole
// with its table.
#include "sources/compress/GpZefCompressorsInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/guid.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefCompressionParams.h"
#include "sources/compress/tests/failures.h"
#include "sources/compress/tests/xml_reading.h"

using namespace gpzefparams;
namespace info = gpzef::CompressorsInfo;
using compress_tests::attributesOf;

namespace {

GUID guidOf(const char16_t* text) {
  GUID guid;
  EXPECT_EQ(utils::parseGuid(text, guid), 0) << decore::toUtf8(text);
  return guid;
}

std::string nameOrDash(const GUID& guid) {
  return utils::Guid(guid).isNull() ? "-" : decore::toUtf8(info::getName(guid).c_str());
}

struct Row {
  const char16_t* guid;
  const char* name;  // null: the blob kind
  const char* family;
  const char* fieldCounts;  // the counts of 1 to 5 allowed, "any" for every count
  std::int64_t sizeAtWidth255;
};

// The registry as its table gives it: families "text", "shape", "shape64"
// (a 64-bit shape kind) and "noZM" (no Z, M or curves).
const Row kRegistry[] = {
    {u"{0E64875A-36DB-41C6-A3C3-903230C0B589}", "FIXED", "", "1", 8},
    {u"{0EA100F5-6463-4C5C-A2A7-006C6CF187EA}", "RLENUMLEN", "", "1", 4},
    {u"{0F5BEE0B-7929-4836-AE31-688FE185842C}", "LINE", "shape", "1", 0},
    {u"{13E66F4A-9927-43C1-ACCE-C729231A4698}", "POINT64", "shape shape64", "1", 0},
    {u"{1C6E5DB8-9382-4E74-8EFD-D9302C22768D}", "SEPLINE64", "shape shape64 noZM", "1", 0},
    {u"{32342E11-866E-4AF2-83A9-BFCF772DCA71}", "ZIPS", "", "2", 4},
    {u"{6983D415-46F5-4D4C-811A-9F5FD6558C14}", "RANGE", "", "4", 4},
    {u"{7E606015-EC12-4097-BDD6-AACA7AB65561}", "LINE64", "shape shape64", "1", 0},
    {u"{8DF92473-4CD6-4BB5-BE23-9B2B08ED8DBF}", "SYMBOL", "text", "any", 510},
    {u"{9710052E-4565-493D-BDCB-5273C15C0C4C}", "NUMLEN64", "", "1", 8},
    {u"{A5B23CCE-37FD-4338-A8EB-819B301EE4F1}", "DOUBLE", "", "any", 8},
    {u"{AC7853B4-C7DF-471D-925A-21C9D35F96E5}", "RLEWORD", "text", "any", 510},
    {u"{AF2D5381-EEF3-4632-BD25-F8BD21F9755E}", "SEPLINE", "shape noZM", "1", 0},
    {u"{B987C269-FDEF-4B90-85C8-8EDC59F711B9}", "POINT", "shape", "1", 0},
    {u"{C05B437A-F77B-4CF9-841D-B5A0FF2648D8}", "RLESYMBOL", "text", "any", 510},
    {u"{C502389F-F7EA-4F9A-BBED-0DF813B4A516}", "SEPSYMBOL", "text", "any", 510},
    {u"{C682F4E4-5B79-421F-A3CC-1CA9632D5044}", "NUMLEN32", "", "1", 4},
    {u"{CF0843E2-572B-4934-98EF-365150272882}", "RLENUMLEN64", "", "1", 8},
    {u"{D3B0716B-A9EB-4AC1-84ED-2F13F459CCE0}", "FREQWORD", "text", "any", 510},
    {u"{DA04F9E9-58D7-451C-8227-427819ECE1DA}", "WORD", "text", "any", 510},
    {u"{EE15BFD1-B078-48C0-B990-240F3B80D603}", nullptr, "", "any", 255},
    {u"{F247BC09-278F-4D3B-A46E-87781219948E}", "RLEFREQWORD", "text", "any", 510},
    {u"{F782AFFD-58A7-4F88-B920-8C51296B9916}", "BBLINE", "shape noZM", "1", 0},
    {u"{F9D26385-96E4-46EA-8847-D2032C7F9354}", "DATETIME", "", "any", 510},
    {u"{FB77A6C5-84EE-4BF7-BE41-3F634D20D352}", "BBLINE64", "shape shape64 noZM", "1", 0},
};

std::string familyOf(const GUID& guid) {
  std::string family;
  auto add = [&](bool member, const char* name) {
    if (!member) return;
    if (!family.empty()) family += ' ';
    family += name;
  };
  add(info::isStringCompressor(guid), "text");
  add(info::isShapeCompressor(guid), "shape");
  add(info::isShape64Compressor(guid), "shape64");
  add(!info::supportsZM(guid), "noZM");
  return family;
}

std::string fieldCountsOf(const GUID& guid) {
  std::string counts;
  for (std::size_t n = 1; n <= 5; ++n) {
    if (info::isFieldCountAllowed(guid, n)) counts += std::to_string(n);
  }
  return counts == "12345" && info::isFieldCountAllowed(guid, 0) ? "any" : counts;
}

TEST(CompressorsInfo, EveryGuidHasItsRegistryRow) {
  LogicalField text(kFieldString, u"T", kFormatVersion2304);  // width 255
  for (const Row& row : kRegistry) {
    GUID guid = guidOf(row.guid);
    SCOPED_TRACE(decore::toUtf8(row.guid));
    EXPECT_EQ(info::getName(guid), row.name ? decore::str_t(row.name) : decore::str_t(row.guid));
    EXPECT_EQ(familyOf(guid), row.family);
    EXPECT_EQ(info::supportsCurves(guid), info::supportsZM(guid));
    EXPECT_EQ(fieldCountsOf(guid), row.fieldCounts);
    EXPECT_EQ(info::getValueSize(guid, text), row.sizeAtWidth255);
  }
}

TEST(CompressorsInfo, UnknownGuidsHaveNoFamilyAndNoSize) {
  const GUID unknown = guidOf(u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
  for (const GUID& guid : {GUID_NULL, unknown}) {
    EXPECT_EQ(familyOf(guid), "");
    EXPECT_EQ(fieldCountsOf(guid), "any");
    EXPECT_TRUE(info::supportsCurves(guid));
    EXPECT_EQ(info::getName(guid), utils::guidToString(guid));
    EXPECT_EQ(compress_tests::failureOf([&] { info::getValueSize(guid, LogicalField(kFieldInteger, u"A", 512)); }),
              "Unknown compressor's GUID '" + decore::toUtf8(utils::guidToString(guid).c_str()) + "'");
  }
}

TEST(CompressorsInfo, ValueSizesFollowTheFieldWidth) {
  LogicalField blob(kFieldBlob, u"B", kFormatVersion2304);
  EXPECT_EQ(blob.getWidth(), 0);
  EXPECT_EQ(info::getValueSize(guidOf(u"{EE15BFD1-B078-48C0-B990-240F3B80D603}"), blob), 0);
  LogicalField unbounded(kFieldString, u"T", kFormatVersion2304);
  unbounded.setWidth(2147483647);
  EXPECT_EQ(info::getValueSize(guidOf(u"{D3B0716B-A9EB-4AC1-84ED-2F13F459CCE0}"), unbounded), 512)
      << "an unbounded text takes at most 256 characters, two bytes each";
}

// The default compressor of every type code from -1 to 15, by name.
std::vector<std::string> defaultCompressors(std::uint32_t version) {
  std::vector<std::string> names;
  for (std::int32_t type = -1; type <= 15; ++type) names.push_back(nameOrDash(getDefaultCompressorGuid(type, version)));
  return names;
}

TEST(CompressorsInfo, DefaultCompressorOfEveryTypeAtBothVersions) {
  const std::string blob = "{EE15BFD1-B078-48C0-B990-240F3B80D603}";
  // Codes -1, 0, then 1 SmallInt to 14 GlobalID, then 15.
  EXPECT_EQ(defaultCompressors(512),
            (std::vector<std::string>{"-", "-", "NUMLEN32", "NUMLEN32", "FIXED", "SYMBOL", "FREQWORD", blob,
                                      "NUMLEN32", "-", "-", "-", "SYMBOL", "SYMBOL", "NUMLEN32", "SYMBOL", "-"}));
  EXPECT_EQ(defaultCompressors(2304),
            (std::vector<std::string>{"-", "-", "NUMLEN32", "NUMLEN32", "DOUBLE", "DOUBLE", "FREQWORD", blob,
                                      "DATETIME", "-", "-", "-", "NUMLEN64", "SYMBOL", "NUMLEN32", "SYMBOL", "-"}));
  EXPECT_EQ(defaultCompressors(4096), defaultCompressors(2304)) << "the test is: at least 2304";
}

TEST(CompressorsInfo, ShapeAndRasterDefaults) {
  struct Case {
    std::uint32_t shapeType;
    const char* expected;
  };
  const Case cases[] = {
      {1, "POINT"},  {11, "POINT"}, {21, "POINT"}, {52, "POINT"}, {52 | 0x80000000u, "POINT"},
      {3, "LINE"},   {5, "LINE"},   {8, "LINE"},   {31, "LINE"},  {50, "LINE"},
      {51, "LINE"},  {53, "LINE"},  {54, "LINE"},  {0, "-"},      {2, "-"},
      {55, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameOrDash(getDefaultShapeCompressorGuid(c.shapeType)), c.expected) << c.shapeType;
  EXPECT_EQ(nameOrDash(getDefaultRasterCompressorGuid(1)), "NUMLEN32");
  EXPECT_EQ(nameOrDash(getDefaultRasterCompressorGuid(2)), "FREQWORD");
  EXPECT_EQ(nameOrDash(getDefaultRasterCompressorGuid(0)), "-");
  EXPECT_EQ(nameOrDash(getDefaultRasterCompressorGuid(3)), "-");
}

// The extended parameters a new compressor starts with, in their order.
std::vector<std::string> defaultsOf(const char16_t* guid) {
  IXMLDOMDocumentPtr document = compress_tests::newDocument();
  std::vector<std::string> attributes = attributesOf(Compressor(guidOf(guid), kFormatVersion2304).build(document).get());
  attributes.erase(attributes.begin());  // the type
  return attributes;
}

TEST(CompressorsInfo, DefaultParametersOfEveryCompressor) {
  using List = std::vector<std::string>;
  const List numlen32 = {"baseonflag=false", "baseonvalue=0x0", "fulltableflag=false", "multbyflag=false",
                         "multbyvalue=0x1",  "repeatbit=false", "zflag=true",          "zvalue=0x7FFFFFFF"};
  const List numlen64 = {"baseonflag=false", "baseonvalue=0x0", "fulltableflag=false", "multbyflag=false",
                         "multbyvalue=0x1",  "repeatbit=false", "zflag=true",          "zvalue=0x7FFFFFFFFFFFFFFF"};
  const List rleNumlen = {"baseonflag=false", "baseonvalue=0x0", "rlebaseonflag=false", "rlebaseonvalue=0x0",
                          "zflag=true",       "zvalue=0x7FFFFFFF"};
  const List rleNumlen64 = {"baseonflag=false", "baseonvalue=0x0", "rlebaseonflag=false", "rlebaseonvalue=0x0",
                            "zflag=true",       "zvalue=0x7FFFFFFFFFFFFFFF"};
  const List symbol = {"atomsize=2", "autoparams=true", "repeatflag=false", "zflag=true", "zvalue=0x0001"};
  const List rleSymbol = {"atomsize=2", "rlebaseonflag=false", "rlebaseonvalue=0x0", "zflag=true", "zvalue=0x0001"};
  const List point = {"autoparams=true",  "baseoncenterflag=false", "centerx=0x0000000000000000",
                      "centery=0x0000000000000000", "nullsonlyflag=false", "precision=15"};
  const List line = {"autoparams=true", "firstpointbasedonflag=false", "firstpointx=0x0000000000000000",
                     "firstpointy=0x0000000000000000", "firstprevflag=false", "precision=15"};
  const List sepLine = {"firstpointbasedonflag=false", "firstpointx=0x0000000000000000",
                        "firstpointy=0x0000000000000000", "firstprevflag=false"};
  struct Case {
    const char16_t* guid;
    List expected;
  };
  const Case cases[] = {
      {u"{C682F4E4-5B79-421F-A3CC-1CA9632D5044}", numlen32},
      {u"{9710052E-4565-493D-BDCB-5273C15C0C4C}", numlen64},
      {u"{0EA100F5-6463-4C5C-A2A7-006C6CF187EA}", rleNumlen},
      {u"{CF0843E2-572B-4934-98EF-365150272882}", rleNumlen64},
      {u"{8DF92473-4CD6-4BB5-BE23-9B2B08ED8DBF}", symbol},
      {u"{DA04F9E9-58D7-451C-8227-427819ECE1DA}", symbol},
      {u"{C502389F-F7EA-4F9A-BBED-0DF813B4A516}", {"atomsize=2", "repeatflag=false", "zflag=true", "zvalue=0x0001"}},
      {u"{C05B437A-F77B-4CF9-841D-B5A0FF2648D8}", rleSymbol},
      {u"{AC7853B4-C7DF-471D-925A-21C9D35F96E5}", rleSymbol},
      {u"{D3B0716B-A9EB-4AC1-84ED-2F13F459CCE0}",
       {"atomsize=2", "repeatflag=false", "separateflag=false", "separatevalue=0x0001", "threshold=2", "zflag=true",
        "zvalue=0x0001"}},
      {u"{F247BC09-278F-4D3B-A46E-87781219948E}",
       {"atomsize=2", "rlebaseonflag=false", "rlebaseonvalue=0x0", "separateflag=false", "separatevalue=0x0001",
        "threshold=2", "zflag=true", "zvalue=0x0001"}},
      {u"{B987C269-FDEF-4B90-85C8-8EDC59F711B9}", point},
      {u"{13E66F4A-9927-43C1-ACCE-C729231A4698}", point},
      {u"{0F5BEE0B-7929-4836-AE31-688FE185842C}", line},
      {u"{7E606015-EC12-4097-BDD6-AACA7AB65561}", line},
      {u"{AF2D5381-EEF3-4632-BD25-F8BD21F9755E}", sepLine},
      {u"{1C6E5DB8-9382-4E74-8EFD-D9302C22768D}", sepLine},
      {u"{F782AFFD-58A7-4F88-B920-8C51296B9916}", sepLine},
      {u"{FB77A6C5-84EE-4BF7-BE41-3F634D20D352}", sepLine},
      {u"{A5B23CCE-37FD-4338-A8EB-819B301EE4F1}", {"precision=15", "zflag=false", "zvalue=0x7FFFFFFFFFFFFFFF"}},
      {u"{0E64875A-36DB-41C6-A3C3-903230C0B589}", {"precision=7", "zflag=false", "zvalue=0x7FFFFFFF"}},
      {u"{F9D26385-96E4-46EA-8847-D2032C7F9354}", {"zflag=false", "zvalue=0x7FFFFFFFFFFFFFFF"}},
      {u"{32342E11-866E-4AF2-83A9-BFCF772DCA71}", {"zflag=true", "zvalue=0x7FFFFFFF"}},
      {u"{6983D415-46F5-4D4C-811A-9F5FD6558C14}", {}},
      {u"{EE15BFD1-B078-48C0-B990-240F3B80D603}", {}},
      {u"{00000000-0000-0000-0000-000000000000}", {}},
      {u"{01234567-89AB-CDEF-0123-456789ABCDEF}", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(defaultsOf(c.guid), c.expected) << decore::toUtf8(c.guid);
}

TEST(CompressorsInfo, SettingTheGuidDiscardsEveryParameter) {
  Compressor compressor(guidOf(u"{0F5BEE0B-7929-4836-AE31-688FE185842C}"), kFormatVersion2304);
  compressor.set_param("gridsize", 0.001);
  compressor.set_param("zflag", true);
  compressor.setGuid(guidOf(u"{A5B23CCE-37FD-4338-A8EB-819B301EE4F1}"));
  EXPECT_FALSE(compressor.has_param("gridsize"));
  EXPECT_EQ(compressor.get_param("zflag"), u"false");
  EXPECT_EQ(compressor.get_param("precision"), u"15");
}

TEST(CompressorsInfo, DefaultPrecisionOfALoneFloatingPointField) {
  const GUID kDouble = guidOf(u"{A5B23CCE-37FD-4338-A8EB-819B301EE4F1}");
  const GUID kFixed = guidOf(u"{0E64875A-36DB-41C6-A3C3-903230C0B589}");
  const GUID kSymbol = guidOf(u"{8DF92473-4CD6-4BB5-BE23-9B2B08ED8DBF}");
  struct Case {
    std::int32_t type;
    GUID compressor;
    bool secondField;
    const char* expected;  // "precision" afterwards; "" when absent
  };
  const Case cases[] = {
      {kFieldFloat, kDouble, false, "7"},   {kFieldDouble, kDouble, false, "15"}, {kFieldFloat, kFixed, false, "3"},
      {kFieldDouble, kFixed, false, "5"},   {kFieldInteger, kDouble, false, "99"}, {kFieldDouble, kFixed, true, "99"},
      {kFieldDouble, kSymbol, false, ""},
  };
  for (const Case& c : cases) {
    LogicalField field(c.type, u"F", kFormatVersion2304);
    PhysicalField physical(field, kFormatVersion2304, 0, 0);
    Compressor compressor(c.compressor, kFormatVersion2304);
    if (compressor.has_param("precision")) compressor.set_param("precision", 99);
    physical.setCompressor(compressor);
    if (c.secondField) physical.addLogicalField(field);
    physical.applyDefaultPrecision();
    EXPECT_EQ(physical.getCompressor().get_param("precision"), decore::str_t(c.expected))
        << c.type << " " << nameOrDash(c.compressor);
  }
}

}  // namespace
