// The pugixml tree behind one document and all its node objects.
//
// Nodes are never freed before the tree: a node object holds a handle into
// the tree, and pugixml frees what it removes. So a node that is created,
// or that a new load takes out of the document, goes to the pool, a hidden
// element that is the document node's first child, and moving nodes
// (pugixml's append_move) keeps every handle valid. The pool's subtrees are
// loose nodes: selections stay within the tree of their context node, and
// the document's xml leaves the pool out.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace msxml {

class DomTree {
 public:
  DomTree();
  DomTree(const DomTree&) = delete;
  DomTree& operator=(const DomTree&) = delete;

  pugi::xml_node document() const { return xml_; }
  // A new element in the pool.
  pugi::xml_node createElement(std::string_view name);
  // Parses text; on success it becomes the content and the old content goes
  // to the pool. Not well-formed text (pugixml's checks, plus exactly one
  // element at the top, no text beside it and no attribute twice in one
  // element) leaves the document without content and gives false.
  bool load(std::string_view text);
  // The document element, or an empty handle.
  pugi::xml_node documentElement() const;
  // The top of the tree a node is in: the document node, or the loose node
  // below the pool that it hangs from.
  pugi::xml_node treeTop(pugi::xml_node node) const;
  // Whether node may take child as its last child: same tree, no cycle, at
  // most one element below the document. Fills why otherwise.
  bool canAppend(pugi::xml_node node, pugi::xml_node child, const char16_t*& why) const;
  // Raw XML; the document's leaves the pool out.
  std::string xmlOf(const pugi::xpath_node& node) const;

 private:
  bool isPool(pugi::xml_node node) const { return node == pool_; }
  void moveContentToPool();

  pugi::xml_document xml_;
  pugi::xml_node pool_;
};

// XML names: letters, "_" and ":" first, then also digits, "-", "." and
// the combining marks; code units above 0x7F as XML 1.0 allows them.
bool isXmlName(std::u16string_view name);

// The text of every text and CDATA node below node, in document order; an
// attribute's value.
std::string textOf(const pugi::xpath_node& node);

}  // namespace msxml
