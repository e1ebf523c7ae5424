// The COM objects of msxml.h over a DomTree: one object per handed-out node
// (several objects may stand for one node), each holding its tree.
#pragma once

#include <memory>
#include <string>

#include "platform/msxml/dom_tree.h"
#include "platform/msxml/msxml.h"
#include "platform/win/hresult.h"
#include "platform/win/unknown_impl.h"

namespace msxml {

// Sets the thread's error information to the description and returns hr.
HRESULT fail(HRESULT hr, const char16_t* description);
// A BSTR of UTF-8 text; E_OUTOFMEMORY when it cannot be allocated.
HRESULT toBstr(const std::string& text, BSTR* out);
std::string fromBstr(BSTR text);

// What every node object is besides its interface: the node it stands for.
class NodeHandle {
 public:
  NodeHandle(std::shared_ptr<DomTree> tree, pugi::xpath_node target) : tree_(std::move(tree)), target_(target) {}
  virtual ~NodeHandle() = default;

  const std::shared_ptr<DomTree>& tree() const { return tree_; }
  const pugi::xpath_node& target() const { return target_; }

 private:
  std::shared_ptr<DomTree> tree_;
  pugi::xpath_node target_;
};

// A new object with one reference for a node of the tree: an element, the
// document, an attribute or another node.
IXMLDOMNode* wrapNode(const std::shared_ptr<DomTree>& tree, const pugi::xpath_node& node);
IXMLDOMNode* wrapDocument(const std::shared_ptr<DomTree>& tree);

// The calls of IXMLDOMNode for an object whose interface is Interface (or
// derives from IXMLDOMNode by it).
template <class Interface>
class NodeImpl : public win::UnknownImpl<Interface, IXMLDOMNode>, public NodeHandle {
 public:
  using NodeHandle::NodeHandle;

  HRESULT get_nodeName(BSTR* name) override;
  HRESULT get_nodeValue(VARIANT* value) override;
  HRESULT get_text(BSTR* text) override;
  HRESULT get_xml(BSTR* xml) override;
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override;
  HRESULT raw_appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) override;
  HRESULT raw_selectSingleNode(BSTR query, IXMLDOMNode** node) override;
  HRESULT raw_selectNodes(BSTR query, IXMLDOMNodeList** nodes) override;
};

extern template class NodeImpl<IXMLDOMNode>;
extern template class NodeImpl<IXMLDOMElement>;
extern template class NodeImpl<IXMLDOMDocument>;

}  // namespace msxml
