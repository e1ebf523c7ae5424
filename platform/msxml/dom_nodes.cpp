#include "platform/msxml/dom_nodes.h"

#include <vector>

#include "platform/win/bstr.h"
#include "platform/win/codepage.h"
#include "platform/win/errorinfo.h"

namespace msxml {

HRESULT fail(HRESULT hr, const char16_t* description) {
  IErrorInfo* info = win::createErrorInfo(GUID_NULL, u"XML DOM", description);
  SetErrorInfo(0, info);
  info->Release();
  return hr;
}

HRESULT toBstr(const std::string& text, BSTR* out) {
  if (!out) return fail(E_POINTER, u"Invalid pointer.");
  std::u16string wide = win::toUtf16(text);
  *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return *out ? S_OK : fail(E_OUTOFMEMORY, u"Out of memory.");
}

std::string fromBstr(BSTR text) { return win::fromUtf16(text ? std::u16string_view(text) : std::u16string_view()); }

namespace {

// ---------------------------------------------------------------------------
// Elements and other nodes
// ---------------------------------------------------------------------------

class ElementObject final : public NodeImpl<IXMLDOMElement> {
 public:
  using NodeImpl::NodeImpl;

  HRESULT raw_getAttribute(BSTR name, VARIANT* value) override {
    if (!value) return fail(E_POINTER, u"Invalid pointer.");
    VariantInit(value);
    pugi::xml_attribute attribute = target().node().attribute(fromBstr(name).c_str());
    if (!attribute) {
      value->vt = VT_NULL;
      return S_FALSE;
    }
    value->vt = VT_BSTR;
    return toBstr(attribute.value(), &value->bstrVal);
  }

  HRESULT raw_setAttribute(BSTR name, VARIANT value) override {
    if (!isXmlName(name ? std::u16string_view(name) : std::u16string_view())) {
      return fail(E_FAIL, u"The attribute name is not a valid XML name.");
    }
    VARIANT text;
    VariantInit(&text);
    if (HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR); FAILED(hr)) {
      return fail(hr, u"The attribute value cannot be converted to text.");
    }
    std::string key = fromBstr(name);
    pugi::xml_node element = target().node();
    pugi::xml_attribute attribute = element.attribute(key.c_str());
    if (!attribute) attribute = element.append_attribute(key.c_str());
    attribute.set_value(fromBstr(text.bstrVal).c_str());
    VariantClear(&text);
    return S_OK;
  }
};

class PlainNodeObject final : public NodeImpl<IXMLDOMNode> {
 public:
  using NodeImpl::NodeImpl;
};

// ---------------------------------------------------------------------------
// Lists: of selected nodes, of an element's attributes
// ---------------------------------------------------------------------------

template <class Interface>
class NodeCollection : public win::UnknownImpl<Interface> {
 public:
  NodeCollection(std::shared_ptr<DomTree> tree, std::vector<pugi::xpath_node> nodes)
      : tree_(std::move(tree)), nodes_(std::move(nodes)) {}

  HRESULT get_length(LONG* length) override {
    if (!length) return fail(E_POINTER, u"Invalid pointer.");
    *length = static_cast<LONG>(nodes_.size());
    return S_OK;
  }
  HRESULT get_item(LONG index, IXMLDOMNode** node) override {
    if (!node) return fail(E_POINTER, u"Invalid pointer.");
    *node = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return S_FALSE;
    *node = wrapNode(tree_, nodes_[static_cast<std::size_t>(index)]);
    return S_OK;
  }

 private:
  std::shared_ptr<DomTree> tree_;
  std::vector<pugi::xpath_node> nodes_;
};

class NodeListObject final : public NodeCollection<IXMLDOMNodeList> {
 public:
  using NodeCollection::NodeCollection;

  HRESULT raw_nextNode(IXMLDOMNode** node) override {
    HRESULT hr = get_item(static_cast<LONG>(next_), node);
    if (hr == S_OK) ++next_;
    return hr;
  }

 private:
  std::size_t next_ = 0;
};

// The attributes the element has when it is asked for them.
class AttributeMapObject final : public NodeCollection<IXMLDOMNamedNodeMap> {
 public:
  AttributeMapObject(std::shared_ptr<DomTree> tree, pugi::xml_node element)
      : NodeCollection(std::move(tree), attributesOf(element)) {}

 private:
  static std::vector<pugi::xpath_node> attributesOf(pugi::xml_node element) {
    std::vector<pugi::xpath_node> attributes;
    for (pugi::xml_attribute attribute : element.attributes()) attributes.emplace_back(attribute, element);
    return attributes;
  }
};

const char* nodeNameOf(const pugi::xpath_node& node) {
  if (node.attribute()) return node.attribute().name();
  switch (node.node().type()) {
    case pugi::node_document: return "#document";
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    default: return node.node().name();
  }
}

// Selects in the tree of the context node, in document order.
HRESULT select(const NodeHandle& context, BSTR query, std::vector<pugi::xpath_node>& found) {
  const DomTree& tree = *context.tree();
  pugi::xml_node contextNode = context.target().attribute() ? context.target().parent() : context.target().node();
  pugi::xml_node top = tree.treeTop(contextNode);
  try {
    pugi::xpath_query compiled(fromBstr(query).c_str());
    pugi::xpath_node_set set = compiled.evaluate_node_set(context.target());
    set.sort();
    for (const pugi::xpath_node& node : set) {
      if (tree.treeTop(node.attribute() ? node.parent() : node.node()) == top) found.push_back(node);
    }
  } catch (const pugi::xpath_exception& e) {
    std::u16string text = u"Invalid XPath expression: " + win::toUtf16(e.what());
    return fail(E_FAIL, text.c_str());
  }
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// The node calls
// ---------------------------------------------------------------------------

template <class Interface>
HRESULT NodeImpl<Interface>::get_nodeName(BSTR* name) {
  return toBstr(nodeNameOf(target()), name);
}

template <class Interface>
HRESULT NodeImpl<Interface>::get_nodeValue(VARIANT* value) {
  if (!value) return fail(E_POINTER, u"Invalid pointer.");
  VariantInit(value);
  pugi::xml_node_type type = target().node().type();
  if (!target().attribute() && (type == pugi::node_element || type == pugi::node_document)) {
    value->vt = VT_NULL;
    return S_OK;
  }
  value->vt = VT_BSTR;
  return toBstr(target().attribute() ? target().attribute().value() : target().node().value(), &value->bstrVal);
}

template <class Interface>
HRESULT NodeImpl<Interface>::get_text(BSTR* text) {
  return toBstr(textOf(target()), text);
}

template <class Interface>
HRESULT NodeImpl<Interface>::get_xml(BSTR* xml) {
  return toBstr(tree()->xmlOf(target()), xml);
}

template <class Interface>
HRESULT NodeImpl<Interface>::get_attributes(IXMLDOMNamedNodeMap** attributes) {
  if (!attributes) return fail(E_POINTER, u"Invalid pointer.");
  *attributes = nullptr;
  if (target().attribute() || target().node().type() != pugi::node_element) return S_FALSE;
  *attributes = new AttributeMapObject(tree(), target().node());
  return S_OK;
}

template <class Interface>
HRESULT NodeImpl<Interface>::raw_appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) {
  if (appended) *appended = nullptr;
  auto* handle = dynamic_cast<NodeHandle*>(child);
  if (!handle || handle->tree() != tree() || handle->target().attribute() || target().attribute()) {
    return fail(E_INVALIDARG, u"The node cannot be appended here.");
  }
  const char16_t* why = nullptr;
  if (!tree()->canAppend(target().node(), handle->target().node(), why)) return fail(E_FAIL, why);
  target().node().append_move(handle->target().node());
  if (appended) {
    child->AddRef();
    *appended = child;
  }
  return S_OK;
}

template <class Interface>
HRESULT NodeImpl<Interface>::raw_selectSingleNode(BSTR query, IXMLDOMNode** node) {
  if (!node) return fail(E_POINTER, u"Invalid pointer.");
  *node = nullptr;
  std::vector<pugi::xpath_node> found;
  if (HRESULT hr = select(*this, query, found); FAILED(hr)) return hr;
  if (found.empty()) return S_FALSE;
  *node = wrapNode(tree(), found.front());
  return S_OK;
}

template <class Interface>
HRESULT NodeImpl<Interface>::raw_selectNodes(BSTR query, IXMLDOMNodeList** nodes) {
  if (!nodes) return fail(E_POINTER, u"Invalid pointer.");
  *nodes = nullptr;
  std::vector<pugi::xpath_node> found;
  if (HRESULT hr = select(*this, query, found); FAILED(hr)) return hr;
  *nodes = new NodeListObject(tree(), std::move(found));
  return S_OK;
}

template class NodeImpl<IXMLDOMNode>;
template class NodeImpl<IXMLDOMElement>;
template class NodeImpl<IXMLDOMDocument>;

IXMLDOMNode* wrapNode(const std::shared_ptr<DomTree>& tree, const pugi::xpath_node& node) {
  if (!node.attribute() && node.node().type() == pugi::node_document) return wrapDocument(tree);
  if (!node.attribute() && node.node().type() == pugi::node_element) return new ElementObject(tree, node);
  return new PlainNodeObject(tree, node);
}

}  // namespace msxml
