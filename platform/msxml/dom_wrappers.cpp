// The throwing wrappers over the raw calls of msxml.h.
#include "platform/msxml/msxml.h"

#include "platform/win/errorinfo.h"
#include "platform/win/hresult.h"

namespace {

// Throws the failure with the error information the object set, which the
// exception takes over.
void check(HRESULT hr) {
  // S_FALSE counts as success, so "nothing there" comes back as an empty pointer, a VT_NULL
  // variant or VARIANT_FALSE, not as an exception.
  if (SUCCEEDED(hr)) return;
  IErrorInfo* info = nullptr;
  // Takes the error object off the thread, so a later failure cannot pick it up again. With none
  // set, info stays null.
  GetErrorInfo(0, &info);
  throw _com_error(hr, info);
}

// Makes no copy: the result is valid as long as text lives, and the raw call must neither change
// nor free it.
BSTR raw(const _bstr_t& text) { return const_cast<BSTR>(static_cast<const WCHAR*>(text)); }

// The false means no copy: the _bstr_t takes over the string that the raw call allocated and frees
// it later.
_bstr_t adoptText(BSTR text) { return _bstr_t(text, false); }

// Takes over the reference the raw call handed out without adding one, which would leak the
// object. Null gives an empty Ptr.
template <class T>
msxml::Ptr<T> adoptPointer(T* object) {
  return msxml::Ptr<T>(win::ComPtr<T>::adopt(object));
}

}  // namespace

// ---------------------------------------------------------------------------
// IXMLDOMNode
// ---------------------------------------------------------------------------

_bstr_t IXMLDOMNode::getNodeName() {
  BSTR name = nullptr;
  check(get_nodeName(&name));
  return adoptText(name);
}

_variant_t IXMLDOMNode::getNodeValue() {
  // A _variant_t from the start, so that its destructor clears the value if check throws.
  _variant_t value;
  check(get_nodeValue(&value));
  return value;
}

_bstr_t IXMLDOMNode::getText() {
  BSTR text = nullptr;
  check(get_text(&text));
  return adoptText(text);
}

_bstr_t IXMLDOMNode::getXml() {
  BSTR xml = nullptr;
  check(get_xml(&xml));
  return adoptText(xml);
}

// Empty for a node that is no element; calling getLength through it then throws E_POINTER.
IXMLDOMNamedNodeMapPtr IXMLDOMNode::getAttributes() {
  IXMLDOMNamedNodeMap* attributes = nullptr;
  check(get_attributes(&attributes));
  return adoptPointer(attributes);
}

IXMLDOMNodePtr IXMLDOMNode::appendChild(IXMLDOMNode* child) {
  IXMLDOMNode* appended = nullptr;
  check(raw_appendChild(child, &appended));
  return adoptPointer(appended);
}

// No match gives an empty pointer, so test the result before using it.
IXMLDOMNodePtr IXMLDOMNode::selectSingleNode(const _bstr_t& query) {
  IXMLDOMNode* node = nullptr;
  check(raw_selectSingleNode(raw(query), &node));
  return adoptPointer(node);
}

// Unlike selectSingleNode, no match gives a list of length 0; a malformed query throws.
IXMLDOMNodeListPtr IXMLDOMNode::selectNodes(const _bstr_t& query) {
  IXMLDOMNodeList* nodes = nullptr;
  check(raw_selectNodes(raw(query), &nodes));
  return adoptPointer(nodes);
}

// ---------------------------------------------------------------------------
// IXMLDOMElement
// ---------------------------------------------------------------------------

_variant_t IXMLDOMElement::getAttribute(const _bstr_t& name) {
  _variant_t value;
  check(raw_getAttribute(raw(name), &value));
  return value;
}

void IXMLDOMElement::setAttribute(const _bstr_t& name, const _variant_t& value) {
  // Passes a plain VARIANT copy of the struct; a string in it still belongs to value.
  check(raw_setAttribute(raw(name), value));
}

// ---------------------------------------------------------------------------
// IXMLDOMDocument
// ---------------------------------------------------------------------------

IXMLDOMElementPtr IXMLDOMDocument::createElement(const _bstr_t& tagName) {
  IXMLDOMElement* element = nullptr;
  check(raw_createElement(raw(tagName), &element));
  return adoptPointer(element);
}

IXMLDOMElementPtr IXMLDOMDocument::getDocumentElement() {
  IXMLDOMElement* element = nullptr;
  check(get_documentElement(&element));
  return adoptPointer(element);
}

// Text that is not well-formed does not throw, so callers have to look at the result.
VARIANT_BOOL IXMLDOMDocument::loadXML(const _bstr_t& xml) {
  VARIANT_BOOL loaded = VARIANT_FALSE;
  check(raw_loadXML(raw(xml), &loaded));
  return loaded;
}

void IXMLDOMDocument::save(const _variant_t& destination) { check(raw_save(destination)); }

// ---------------------------------------------------------------------------
// IXMLDOMNodeList, IXMLDOMNamedNodeMap
// ---------------------------------------------------------------------------

LONG IXMLDOMNodeList::getLength() {
  LONG length = 0;
  check(get_length(&length));
  return length;
}

// An index outside the list gives an empty pointer, not an exception.
IXMLDOMNodePtr IXMLDOMNodeList::getItem(LONG index) {
  IXMLDOMNode* node = nullptr;
  check(get_item(index, &node));
  return adoptPointer(node);
}

// Moves the list's own position on, so a loop can run until the pointer is empty; getItem takes
// its index instead.
IXMLDOMNodePtr IXMLDOMNodeList::nextNode() {
  IXMLDOMNode* node = nullptr;
  check(raw_nextNode(&node));
  return adoptPointer(node);
}

LONG IXMLDOMNamedNodeMap::getLength() {
  LONG length = 0;
  check(get_length(&length));
  return length;
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::getItem(LONG index) {
  IXMLDOMNode* attribute = nullptr;
  check(get_item(index, &attribute));
  return adoptPointer(attribute);
}
