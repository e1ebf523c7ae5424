// Reading back the XML the parameter model writes, through the reading
// calls of the document model.
#pragma once

#include <string>
#include <vector>

#include "platform/msxml/msxml.h"
#include "platform/win/codepage.h"
#include "platform/win/com_classes.h"

namespace compress_tests {

inline std::string utf8(const _bstr_t& text) {
  const WCHAR* chars = text;
  return win::fromUtf16(chars ? chars : u"");
}

inline IXMLDOMDocumentPtr newDocument() {
  IXMLDOMDocumentPtr document;
  CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IXMLDOMDocument::iid, document.putVoid());
  return document;
}

// "name=value" of every attribute, in order.
inline std::vector<std::string> attributesOf(IXMLDOMNode* node) {
  std::vector<std::string> out;
  IXMLDOMNamedNodeMapPtr attributes = IXMLDOMNodePtr(node)->getAttributes();
  for (LONG i = 0; i < attributes->getLength(); ++i) {
    IXMLDOMNodePtr attribute = attributes->getItem(i);
    out.push_back(utf8(attribute->getNodeName()) + "=" + utf8(attribute->getText()));
  }
  return out;
}

// The names of the element children, in order.
inline std::vector<std::string> childNamesOf(IXMLDOMNode* node) {
  std::vector<std::string> out;
  IXMLDOMNodeListPtr children = IXMLDOMNodePtr(node)->selectNodes(u"*");
  for (IXMLDOMNodePtr child = children->nextNode(); child; child = children->nextNode()) {
    out.push_back(utf8(child->getNodeName()));
  }
  return out;
}

}  // namespace compress_tests
