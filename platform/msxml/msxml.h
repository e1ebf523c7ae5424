// The XML document object model, in the subset the system calls: a document
// created by its CLSID through CoCreateInstance, elements created, given
// attributes and appended; and on the reading side loadXML, XPath selection
// of one node or a list, the attributes of an element in document order,
// the text and the outer XML of a node.
//
// Each interface has its raw calls (HRESULTs, out parameters) and, after
// them, the wrappers that the system calls: they return the result and
// throw _com_error with the failing code and the error information that the
// object set. msxml::Ptr is the wrappers' smart pointer; calling through an
// empty one throws _com_error(E_POINTER).
//
// A node belongs to the document that created it for its whole life; one
// that is not (or no longer) below the document is found by no selection
// from the document and not written by its xml. Node objects keep their
// document's tree alive.
#pragma once

#include "platform/win/bstr_t.h"
#include "platform/win/com_error.h"
#include "platform/win/com_ptr.h"
#include "platform/win/variant_t.h"

struct IXMLDOMNode;
struct IXMLDOMElement;
struct IXMLDOMDocument;
struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;

namespace msxml {

template <class T>
class Ptr : public win::ComPtr<T> {
 public:
  using win::ComPtr<T>::ComPtr;
  Ptr(win::ComPtr<T> other) noexcept : win::ComPtr<T>(std::move(other)) {}
  T* operator->() const {
    if (!this->get()) throw _com_error(E_POINTER);
    return this->get();
  }
};

}  // namespace msxml

using IXMLDOMNodePtr = msxml::Ptr<IXMLDOMNode>;
using IXMLDOMElementPtr = msxml::Ptr<IXMLDOMElement>;
using IXMLDOMDocumentPtr = msxml::Ptr<IXMLDOMDocument>;
using IXMLDOMNodeListPtr = msxml::Ptr<IXMLDOMNodeList>;
using IXMLDOMNamedNodeMapPtr = msxml::Ptr<IXMLDOMNamedNodeMap>;

// The document class. Naming it links the class in: it is in the class
// table from the start of the process.
// {F5078F33-C551-11D3-89B9-0000F81FE221}
extern const CLSID CLSID_DOMDocument;

struct IXMLDOMNode : IUnknown {
  static constexpr IID iid = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  // The tag of an element, the name of an attribute, "#text", "#document".
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  // VT_BSTR for attributes and text, VT_NULL for elements and documents.
  virtual HRESULT get_nodeValue(VARIANT* value) = 0;
  // The text below the node in document order, without markup.
  virtual HRESULT get_text(BSTR* text) = 0;
  // The node and everything below it as XML text, without indentation.
  virtual HRESULT get_xml(BSTR* xml) = 0;
  // Null (S_FALSE) for a node that is no element.
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  // Moves child (a node of the same document) to the end of this node's
  // children; appended may be null.
  virtual HRESULT raw_appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) = 0;
  // The first node in document order, or S_FALSE and null.
  virtual HRESULT raw_selectSingleNode(BSTR query, IXMLDOMNode** node) = 0;
  virtual HRESULT raw_selectNodes(BSTR query, IXMLDOMNodeList** nodes) = 0;

  _bstr_t getNodeName();
  _variant_t getNodeValue();
  _bstr_t getText();
  _bstr_t getXml();
  IXMLDOMNamedNodeMapPtr getAttributes();
  IXMLDOMNodePtr appendChild(IXMLDOMNode* child);
  IXMLDOMNodePtr selectSingleNode(const _bstr_t& query);
  IXMLDOMNodeListPtr selectNodes(const _bstr_t& query);

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMElement : IXMLDOMNode {
  static constexpr IID iid = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  // VT_BSTR; VT_NULL and S_FALSE when the element has no such attribute.
  virtual HRESULT raw_getAttribute(BSTR name, VARIANT* value) = 0;
  // The value as text (VariantChangeType to VT_BSTR: an unsigned integer
  // becomes its decimal digits); an attribute of that name keeps its place.
  virtual HRESULT raw_setAttribute(BSTR name, VARIANT value) = 0;

  _variant_t getAttribute(const _bstr_t& name);
  void setAttribute(const _bstr_t& name, const _variant_t& value);

 protected:
  ~IXMLDOMElement() = default;
};

struct IXMLDOMDocument : IXMLDOMNode {
  static constexpr IID iid = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  // A new element, attached nowhere; a name that is no XML name fails.
  virtual HRESULT raw_createElement(BSTR tagName, IXMLDOMElement** element) = 0;
  // Null (S_FALSE) while the document has no element.
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
  // Replaces the content by the parsed text. Text that is not well-formed
  // XML gives S_FALSE and VARIANT_FALSE and leaves the document empty.
  virtual HRESULT raw_loadXML(BSTR xml, VARIANT_BOOL* loaded) = 0;
  // Writes the document's xml in UTF-8 to the path destination holds.
  virtual HRESULT raw_save(VARIANT destination) = 0;

  IXMLDOMElementPtr createElement(const _bstr_t& tagName);
  IXMLDOMElementPtr getDocumentElement();
  VARIANT_BOOL loadXML(const _bstr_t& xml);
  void save(const _variant_t& destination);

 protected:
  ~IXMLDOMDocument() = default;
};

struct IXMLDOMNodeList : IUnknown {
  static constexpr IID iid = {0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  virtual HRESULT get_length(LONG* length) = 0;
  // Null (S_FALSE) for an index outside the list.
  virtual HRESULT get_item(LONG index, IXMLDOMNode** node) = 0;
  // The node after the last one handed out, from the first; null (S_FALSE)
  // after the last.
  virtual HRESULT raw_nextNode(IXMLDOMNode** node) = 0;

  LONG getLength();
  IXMLDOMNodePtr getItem(LONG index);
  IXMLDOMNodePtr nextNode();

 protected:
  ~IXMLDOMNodeList() = default;
};

// An element's attributes in document order.
struct IXMLDOMNamedNodeMap : IUnknown {
  static constexpr IID iid = {0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT get_item(LONG index, IXMLDOMNode** attribute) = 0;

  LONG getLength();
  IXMLDOMNodePtr getItem(LONG index);

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};
