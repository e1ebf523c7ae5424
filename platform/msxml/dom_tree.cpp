/*
 * Keeps one XML document and its loose nodes in a single pugixml tree, under a document node whose
 * first child is the hidden pool. New elements start in the pool, and load empties the document
 * into it before new content is copied in. Text is parsed into a separate document and has to pass
 * wellFormed first, so rejected text does not reach the tree. Code that walks the document node's
 * children has to skip the pool with isPool. canAppend gives a verdict and moves nothing.
 */
#include "platform/msxml/dom_tree.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace msxml {

namespace {

// A document node, a declaration, a doctype and the empty handle (node_null) give false.
bool isPlainChild(pugi::xml_node_type type) {
  return type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata ||
         type == pugi::node_comment || type == pugi::node_pi;
}

bool attributesUnique(pugi::xml_node element) {
  // The views point into pugixml's own names, which stay put during the check. Sorting brings
  // equal names together: x, y, x becomes x, x, y, and adjacent_find stops at the pair.
  std::vector<std::string_view> names;
  for (pugi::xml_attribute attribute : element.attributes()) names.emplace_back(attribute.name());
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

// What pugixml lets pass and a well-formed document must not have.
bool wellFormed(const pugi::xml_document& parsed) {
  int elements = 0;
  for (pugi::xml_node child : parsed.children()) {
    if (child.type() == pugi::node_element) ++elements;
    // Whitespace between top-level nodes does not get here, since parse_default drops text that is
    // nothing but whitespace.
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return false;
  }
  // Empty text parses as a fragment without error and is caught here with a count of 0; <a/><b/>
  // counts 2.
  if (elements != 1) return false;
  for (pugi::xpath_node element : parsed.select_nodes("//*")) {
    if (!attributesUnique(element.node())) return false;
  }
  return true;
}

bool isNameStart(char16_t c) {
  // Surrogates lie in the gap after 0xD7FF, so a lone one is refused here and isXmlName has to
  // take pairs itself.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD);
}

bool isNameChar(char16_t c) {
  return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

void appendEscapedAttribute(std::string& out, const char* value) {
  for (const char* p = value; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *p;
    }
  }
}

struct TextCollector : pugi::xml_tree_walker {
  std::string text;
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
    // Returning false would end the walk early.
    return true;
  }
};

}  // namespace

// xml_ is declared before pool_, so it exists by now, and it is still empty, which makes the pool
// its first child.
DomTree::DomTree() : pool_(xml_.append_child(pugi::node_element)) {}

pugi::xml_node DomTree::createElement(std::string_view name) {
  pugi::xml_node element = pool_.append_child(pugi::node_element);
  element.set_name(std::string(name).c_str());
  return element;
}

void DomTree::moveContentToPool() {
  // Collected first, because append_move relinks a node's siblings and would lead a running
  // iteration into the pool.
  std::vector<pugi::xml_node> content;
  for (pugi::xml_node child : xml_.children()) {
    if (!isPool(child)) content.push_back(child);
  }
  for (pugi::xml_node child : content) pool_.append_move(child);
}

bool DomTree::load(std::string_view text) {
  // As a fragment, which keeps text beside the element for wellFormed to see.
  pugi::xml_document parsed;
  unsigned options = pugi::parse_default | pugi::parse_fragment;
  bool ok = parsed.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8) && wellFormed(parsed);
  // Runs for rejected text too, which is what leaves the document empty then. It must come before
  // the copy, or the new content would go to the pool with the old.
  moveContentToPool();
  if (!ok) return false;
  // Copied, because parsed dies on return and pugixml does not move nodes between documents.
  for (pugi::xml_node child : parsed.children()) xml_.append_copy(child);
  return true;
}

pugi::xml_node DomTree::documentElement() const {
  for (pugi::xml_node child : xml_.children()) {
    // The pool is an element as well and comes first, so the type test alone would return it.
    if (!isPool(child) && child.type() == pugi::node_element) return child;
  }
  return {};
}

pugi::xml_node DomTree::treeTop(pugi::xml_node node) const {
  if (node == xml_) return xml_;
  while (node.parent() && node.parent() != xml_ && !isPool(node.parent())) node = node.parent();
  // For <old><fields/></old> in the pool, fields climbs to old; below the document it climbs to
  // the top element and gives the document node.
  return isPool(node.parent()) ? node : pugi::xml_node(xml_);
}

bool DomTree::canAppend(pugi::xml_node node, pugi::xml_node child, const char16_t*& why) const {
  if (node.type() != pugi::node_element && node != xml_) {
    why = u"This node cannot have children.";
    return false;
  }
  if (!isPlainChild(child.type()) || isPool(child)) {
    why = u"This node cannot be inserted.";
    return false;
  }
  // Starts at node itself, so appending a node to itself is refused too.
  for (pugi::xml_node above = node; above; above = above.parent()) {
    if (above == child) {
      why = u"Inserting a node or its ancestor under itself is not allowed.";
      return false;
    }
  }
  if (node == xml_ && child.type() == pugi::node_element) {
    pugi::xml_node current = documentElement();
    // Appending the present document element again is allowed, as the count stays at one.
    if (current && current != child) {
      why = u"Only one top level element is allowed in an XML document.";
      return false;
    }
  }
  return true;
}

std::string DomTree::xmlOf(const pugi::xpath_node& node) const {
  if (pugi::xml_attribute attribute = node.attribute()) {
    std::string out = attribute.name();
    out += "=\"";
    appendEscapedAttribute(out, attribute.value());
    return out + "\"";
  }
  std::ostringstream out;
  if (node.node() == xml_) {
    // Printing xml_ whole would write the pool too.
    for (pugi::xml_node child : xml_.children()) {
      if (!isPool(child)) child.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    }
  } else {
    node.node().print(out, "", pugi::format_raw, pugi::encoding_utf8);
  }
  return out.str();
}

bool isXmlName(std::u16string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c >= 0xD800 && c <= 0xDB7F) {  // a pair for U+10000 to U+EFFFF
      // The size test comes first and keeps name[i + 1] in range for a high unit at the end.
      if (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      ++i;
      continue;
    }
    if (!(i == 0 ? isNameStart(c) : isNameChar(c))) return false;
  }
  return true;
}

std::string textOf(const pugi::xpath_node& node) {
  if (pugi::xml_attribute attribute = node.attribute()) return attribute.value();
  pugi::xml_node target = node.node();
  // traverse visits what is below a node, not the node itself, so a text node has to answer
  // directly.
  if (target.type() == pugi::node_pcdata || target.type() == pugi::node_cdata) return target.value();
  TextCollector collector;
  target.traverse(collector);
  return collector.text;
}

}  // namespace msxml
