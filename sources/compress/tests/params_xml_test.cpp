// The XML form of the compression parameters, read back element by element
// and attribute by attribute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/formatters/formatter_guids.h"
#include "core/tests/test_text.h"
#include "sources/compress/GpZefCompressionParams.h"
#include "sources/compress/tests/xml_reading.h"

using namespace gpzefparams;
using compress_tests::attributesOf;
using compress_tests::utf8;

namespace {

// Every element below node, one line each: its depth in blanks, its name
// and its attributes in order.
void dump(IXMLDOMNode* node, const std::string& indent, std::vector<std::string>& lines) {
  std::string line = indent + utf8(IXMLDOMNodePtr(node)->getNodeName());
  for (const std::string& attribute : attributesOf(node)) line += " " + attribute;
  lines.push_back(line);
  IXMLDOMNodeListPtr children = IXMLDOMNodePtr(node)->selectNodes(u"*");
  for (IXMLDOMNodePtr child = children->nextNode(); child; child = children->nextNode()) {
    dump(child.get(), indent + "  ", lines);
  }
}

// The parameters written into a new document, as its root, and read back.
std::vector<std::string> written(const XmlElementBuilder& builder) {
  IXMLDOMDocumentPtr document = compress_tests::newDocument();
  IXMLDOMElementPtr root = builder.build(document);
  EXPECT_FALSE(document->getDocumentElement()) << "the builder attaches nothing to the document";
  document->appendChild(root.get());
  std::vector<std::string> lines;
  dump(document->getDocumentElement().get(), "", lines);
  return lines;
}

PhysicalField lone(const LogicalField& field, std::uint32_t version = 512) { return PhysicalField(field, version, 0, 0); }

TEST(ParametersXml, EveryClassWithItsElidedAttributesAbsent) {
  CompressParameters parameters(512);
  parameters.addSortingField(SortingField(u"A", true));
  parameters.addSortingField(SortingField(u"B & C", false));

  parameters.addPhysicalField(lone(LogicalField(kFieldInteger, u"A", 512)));  // as built: four attributes

  LogicalField changed(kFieldDouble, u"D", 512);
  changed.setSourceName(u"SOURCE");
  changed.setWidth(30);
  changed.setPrecision(5);
  changed.setFormatterGuid(zefdb_utils::kDblDblFormatterGuid);
  changed.setFormatterParams(u"p=1");
  changed.setNullValue(u"0x1");
  changed.set_param("justification", u"right");
  changed.set_param("after_char", u"0x0020");
  PhysicalField second = lone(changed);
  second.getCompressor().set_param("gridsize", 0.5);
  parameters.addPhysicalField(second);

  LogicalField defaults(kFieldDouble, u"E", 512);
  defaults.setSourceName(u"E");    // the same as the name
  defaults.setWidth(0);            // 0 is never written
  defaults.setNullable(false);     // no nullable, so no null_value
  LogicalField undefined(-1, u"U", 512);
  undefined.setPrecision(-1);
  PhysicalField group = lone(defaults);
  group.addLogicalField(undefined);
  parameters.addPhysicalField(group);

  EXPECT_EQ(written(parameters),
            (std::vector<std::string>{
                "compress zef_version=512",
                "  sorting",
                "    field name=A sort_ascending=true",
                "    field name=B & C sort_ascending=false",
                "  physfield",
                "    compressor type={C682F4E4-5B79-421F-A3CC-1CA9632D5044} baseonflag=false baseonvalue=0x0 "
                "fulltableflag=false multbyflag=false multbyvalue=0x1 repeatbit=false zflag=true zvalue=0x7FFFFFFF",
                "    logicalfield type=2 name=A nullable=true null_value=0x7FFFFFFF",
                "  physfield",
                "    compressor type={8DF92473-4CD6-4BB5-BE23-9B2B08ED8DBF} atomsize=2 autoparams=true "
                "gridsize=0x3FE0000000000000 repeatflag=false zflag=true zvalue=0x0001",
                "    logicalfield type=4 name=D src_name=SOURCE width=30 precision=5 "
                "formatter_guid={850B72FE-5423-4BA1-8353-F36F7182AFA7} formatter_params=p=1 nullable=true "
                "null_value=0x1 after_char=0x0020 justification=right",
                "  physfield",
                "    compressor type={8DF92473-4CD6-4BB5-BE23-9B2B08ED8DBF} atomsize=2 autoparams=true "
                "repeatflag=false zflag=false zvalue=0x0001",
                "    logicalfield type=4 name=E",
                "    logicalfield type=4294967295 name=U precision=4294967295 nullable=true",
            }));
}

TEST(ParametersXml, TheFormatterIsComparedWithTheDefaultOfTheFieldsVersion) {
  LogicalField newer(kFieldSmallInt, u"S", 2304);
  EXPECT_EQ(written(newer), (std::vector<std::string>{"logicalfield type=1 name=S nullable=true null_value=0x7FFF"}));
  newer.setFormatterGuid(zefdb_utils::kI32I32FormatterGuid);  // the default at 512 only
  EXPECT_EQ(written(newer), (std::vector<std::string>{"logicalfield type=1 name=S "
                                                      "formatter_guid={83C74306-B871-433E-AFE0-9F904D44C555} "
                                                      "nullable=true null_value=0x7FFF"}));
}

TEST(ParametersXml, ASetWithoutFieldsIsALoneRoot) {
  EXPECT_EQ(written(CompressParameters(2304)), (std::vector<std::string>{"compress zef_version=2304"}));
  CompressParameters noSorting(512);
  noSorting.addPhysicalField(lone(LogicalField(kFieldString, u"T", 512)));
  EXPECT_EQ(written(noSorting)[1], "  physfield") << "no sorting element without sorting fields";
}

TEST(ParametersXml, DomFailuresAreComErrorsAndAttachNothing) {
  CompressParameters parameters(512);
  parameters.addPhysicalField(lone(LogicalField(kFieldInteger, u"A", 512)));
  try {
    parameters.build(IXMLDOMDocumentPtr());
    FAIL() << "built without a document";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }

  parameters.getPhysicalField(0).getLogicalField(0).set_param("not a name", u"x");
  IXMLDOMDocumentPtr document = compress_tests::newDocument();
  try {
    parameters.build(document);
    FAIL() << "an attribute that is no XML name was written";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
  }
  EXPECT_EQ(utf8(document->getXml()), "");
}

}  // namespace
