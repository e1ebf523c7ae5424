// The document object model as the parameter XML writes it and as the index
// builder and the encoders read their parameter texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/msxml/msxml.h"
#include "platform/win/com_classes.h"
#include "platform/win/hresult.h"

namespace {

// An empty _bstr_t may convert to a null pointer, from which a u16string must not be built.
std::u16string text(const _bstr_t& value) {
  const WCHAR* chars = value;
  return chars ? std::u16string(chars) : std::u16string();
}

IXMLDOMDocumentPtr newDocument() {
  IXMLDOMDocumentPtr document;
  // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void.
  EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IXMLDOMDocument::iid,
                             document.putVoid()),
            S_OK);
  EXPECT_EQ(OleRun(document.get()), S_OK);
  return document;
}

IXMLDOMDocumentPtr loaded(const char16_t* xml) {
  IXMLDOMDocumentPtr document = newDocument();
  // The message cuts each UTF-16 unit to a char, which is readable for ASCII text; the parsed text
  // is not affected.
  EXPECT_EQ(document->loadXML(xml), VARIANT_TRUE) << std::string(xml, xml + std::char_traits<char16_t>::length(xml));
  return document;
}

// name=value of every attribute, in order.
std::vector<std::u16string> attributesOf(IXMLDOMNode* node) {
  std::vector<std::u16string> out;
  // Callers may pass the pointer of a temporary, such as nextNode().get(): it lives until the end
  // of the full expression, past this call.
  IXMLDOMNamedNodeMapPtr attributes = IXMLDOMNodePtr(node)->getAttributes();
  for (LONG i = 0; i < attributes->getLength(); ++i) {
    IXMLDOMNodePtr attribute = attributes->getItem(i);
    out.push_back(text(attribute->getNodeName()) + u"=" + text(attribute->getText()));
  }
  return out;
}

// S_OK stands for a call that threw nothing, so expecting E_FAIL also catches a call that wrongly
// succeeds. Exceptions of other types pass through to gtest.
HRESULT failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

TEST(XmlDom, BuildsElementsWithAttributesInTheirOrder) {
  IXMLDOMDocumentPtr document = newDocument();
  IXMLDOMElementPtr root = document->createElement(u"compress");
  root->setAttribute(u"zef_version", _variant_t(ULONG{2304}));
  IXMLDOMElementPtr child = document->createElement(u"field");
  child->setAttribute(u"name", _variant_t(u"A & <B>"));
  // The largest 32-bit unsigned value; a conversion by way of a signed type would write -1.
  child->setAttribute(u"type", _variant_t(ULONG{4294967295u}));
  child->setAttribute(u"name", _variant_t(u"C\"D"));  // replaced in its place
  EXPECT_EQ(text(root->appendChild(child.get())->getNodeName()), u"field");
  // root has a child by now but is itself still loose, so the document has no element.
  EXPECT_FALSE(document->getDocumentElement()) << "nothing is below the document yet";
  document->appendChild(root.get());

  // name stays before type although it was set again last, and the quote in its value is written
  // as &quot;.
  EXPECT_EQ(text(document->getXml()),
            u"<compress zef_version=\"2304\"><field name=\"C&quot;D\" type=\"4294967295\"/></compress>");
  // Read through the attribute nodes, the same value comes back without escapes.
  EXPECT_EQ(attributesOf(child.get()), (std::vector<std::u16string>{u"name=C\"D", u"type=4294967295"}));
  EXPECT_EQ(text(document->getDocumentElement()->getNodeName()), u"compress");
}

TEST(XmlDom, RefusesWhatNoDocumentCanHold) {
  IXMLDOMDocumentPtr document = newDocument();
  IXMLDOMElementPtr root = document->createElement(u"a");
  IXMLDOMElementPtr inner = document->createElement(u"b");
  root->appendChild(inner.get());
  document->appendChild(root.get());

  // A digit is allowed in a name but not at its start.
  EXPECT_EQ(failureOf([&] { document->createElement(u"1a"); }), E_FAIL);
  EXPECT_EQ(failureOf([&] { document->createElement(u""); }), E_FAIL);
  EXPECT_EQ(failureOf([&] { root->setAttribute(u"a b", _variant_t(u"x")); }), E_FAIL);
  EXPECT_EQ(failureOf([&] { inner->appendChild(root.get()); }), E_FAIL) << "a node under its own child";
  // The document already has a as its element, so a second one is refused.
  EXPECT_EQ(failureOf([&] { document->appendChild(document->createElement(u"second").get()); }), E_FAIL);
  IXMLDOMDocumentPtr other = newDocument();
  // A node of another document's tree has its own code, E_INVALIDARG, unlike the E_FAIL of the
  // refusals above.
  EXPECT_EQ(failureOf([&] { other->appendChild(root.get()); }), E_INVALIDARG);
  // Thrown by Ptr's operator-> on the empty pointer, before createElement is entered.
  EXPECT_EQ(failureOf([&] { IXMLDOMDocumentPtr()->createElement(u"a"); }), E_POINTER);

  // failureOf keeps the code alone, so the description needs a try block of its own.
  try {
    document->createElement(u"a b");
    FAIL() << "an invalid name was taken";
  } catch (const _com_error& e) {
    EXPECT_EQ(text(e.Description()), u"The element name is not a valid XML name.");
  }
  EXPECT_EQ(text(document->getXml()), u"<a><b/></a>") << "the failed calls changed nothing";
}

TEST(XmlDom, LoadsOnlyWellFormedText) {
  // pugixml itself refuses the unclosed <a> and the mismatched </b>. The empty text, the bare
  // text, the two elements, the text before <a/> and the doubled attribute pass its fragment
  // parser and fall to wellFormed.
  for (const char16_t* bad : {u"", u"CENSUS-16", u"<a>", u"<a/><b/>", u"x<a/>", u"<a x='1' x='2'/>", u"<a></b>"}) {
    IXMLDOMDocumentPtr document = newDocument();
    EXPECT_EQ(document->loadXML(bad), VARIANT_FALSE) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
    EXPECT_FALSE(document->getDocumentElement());
  }
  // The line break after the declaration is whitespace and must not count as text beside the
  // element.
  IXMLDOMDocumentPtr document = loaded(u"<?xml version=\"1.0\"?>\r\n<params>CENSUS-16</params>");
  EXPECT_EQ(text(document->getDocumentElement()->getText()), u"CENSUS-16");
}

TEST(XmlDom, SelectsFieldsAndParamsAsTheIndexBuilderReadsThem) {
  IXMLDOMDocumentPtr document = loaded(
      u"<index><fields><field name=\"CITY\" extra=\"1\"/><field guid=\"{00000000-0000-0000-0000-000000000001}\"/>"
      u"</fields><other><fields/></other><params kind=\"x\">CENSUS-<b>16</b></params></index>");
  // Two elements match; the first in document order is the one with two field children, the other
  // is empty.
  IXMLDOMNodePtr fields = document->selectSingleNode(u"//fields");
  ASSERT_TRUE(fields);
  IXMLDOMNodeListPtr list = fields->selectNodes(u"./field");
  ASSERT_EQ(list->getLength(), 2);
  // Two calls to nextNode use up the list, so the third gives an empty pointer. Index 2 is just
  // past the last valid one, 1.
  EXPECT_EQ(attributesOf(list->nextNode().get()), (std::vector<std::u16string>{u"name=CITY", u"extra=1"}));
  EXPECT_EQ(attributesOf(list->nextNode().get()),
            (std::vector<std::u16string>{u"guid={00000000-0000-0000-0000-000000000001}"}));
  EXPECT_FALSE(list->nextNode());
  EXPECT_FALSE(list->getItem(2));

  IXMLDOMNodePtr params = document->selectSingleNode(u"//params");
  // The text runs on across the b element, while the xml below keeps its tags.
  EXPECT_EQ(text(params->getText()), u"CENSUS-16");
  EXPECT_EQ(text(params->getXml()), u"<params kind=\"x\">CENSUS-<b>16</b></params>");
  EXPECT_FALSE(document->selectSingleNode(u"//missing"));
  // A query that is no valid XPath throws, unlike one that finds nothing.
  EXPECT_EQ(failureOf([&] { document->selectNodes(u"//["); }), E_FAIL);
}

TEST(XmlDom, AttributesOfTheRootTellAbsentFromEmpty) {
  // The document pointer is a temporary and is gone after this statement; root alone keeps the
  // tree alive for the checks below.
  IXMLDOMElementPtr root = loaded(u"<f buildertext=\"a &lt; b\r\nc\" querytext=\"\"/>")->getDocumentElement();
  _variant_t builder = root->getAttribute(u"buildertext");
  ASSERT_EQ(builder.vt, VT_BSTR);
  // The entity becomes "<", and the \r\n pair becomes one space, not two.
  EXPECT_EQ(std::u16string(builder.bstrVal), u"a < b c") << "attribute values are normalised as XML says";
  _variant_t query = root->getAttribute(u"querytext");
  ASSERT_EQ(query.vt, VT_BSTR);
  // A null BSTR stands for an empty string, so both forms are accepted; what tells the attribute
  // from an absent one is VT_BSTR against VT_NULL.
  EXPECT_EQ(std::u16string(query.bstrVal ? query.bstrVal : u""), u"");
  EXPECT_EQ(root->getAttribute(u"builderlang").vt, VT_NULL);
}

TEST(XmlDom, NodesOutsideTheDocumentStayValidAndUnseen) {
  IXMLDOMDocumentPtr document = loaded(u"<old><fields/></old>");
  IXMLDOMElementPtr old = document->getDocumentElement();
  IXMLDOMElementPtr loose = document->createElement(u"fields");
  EXPECT_EQ(document->selectNodes(u"//fields")->getLength(), 1) << "a created node is below no document";

  ASSERT_EQ(document->loadXML(u"<new/>"), VARIANT_TRUE);
  EXPECT_EQ(document->selectNodes(u"//fields")->getLength(), 0);
  EXPECT_EQ(text(old->getXml()), u"<old><fields/></old>") << "the old content lives on outside the document";
  // loose is another fields element outside the document, so a search beyond old's own tree would
  // count 2.
  EXPECT_EQ(old->selectNodes(u"//fields")->getLength(), 1) << "selections stay within a node's own tree";
  // loose was created before the second load and must still be usable after it.
  document->getDocumentElement()->appendChild(loose.get());
  EXPECT_EQ(text(document->getXml()), u"<new><fields/></new>");
}

TEST(XmlDom, SavesTheDocumentAndLeavesNothingWhenItCannot) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "msxml_save_test";
  std::filesystem::create_directories(folder);
  IXMLDOMDocumentPtr document = loaded(u"<a x=\"\u00e9\"/>");
  std::u16string path = (folder / "out.xml").u16string();
  document->save(_variant_t(path.c_str()));
  std::ifstream in(folder / "out.xml", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Compared byte by byte, hence the binary stream: U+00E9 becomes the two bytes C3 A9, with no
  // byte order mark, declaration or final line break.
  EXPECT_EQ(bytes.str(), "<a x=\"\xC3\xA9\"/>");

  // The folder "no" does not exist, so the save has to fail, and it must not create the folder on
  // the way.
  std::u16string missing = (folder / "no" / "out.xml").u16string();
  EXPECT_EQ(failureOf([&] { document->save(_variant_t(missing.c_str())); }), E_FAIL);
  EXPECT_FALSE(std::filesystem::exists(folder / "no"));
  std::filesystem::remove_all(folder);
}

}  // namespace
