// The document object and its class, which is in the class table from the
// start of any process that names CLSID_DOMDocument.
#include <fstream>
#include <string>

#include "platform/msxml/dom_nodes.h"
#include "platform/win/com_classes.h"
#include "platform/win/file_io.h"

const CLSID CLSID_DOMDocument = {0xF5078F33, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};

namespace msxml {

namespace {

// Takes over the node's reference.
HRESULT asElement(IXMLDOMNode* node, IXMLDOMElement** element) {
  HRESULT hr = node->QueryInterface(IXMLDOMElement::iid, reinterpret_cast<void**>(element));
  node->Release();
  return hr;
}

class DocumentObject final : public NodeImpl<IXMLDOMDocument> {
 public:
  explicit DocumentObject(std::shared_ptr<DomTree> tree) : NodeImpl(tree, pugi::xpath_node(tree->document())) {}

  HRESULT raw_createElement(BSTR tagName, IXMLDOMElement** element) override {
    if (!element) return fail(E_POINTER, u"Invalid pointer.");
    *element = nullptr;
    if (!isXmlName(tagName ? std::u16string_view(tagName) : std::u16string_view())) {
      return fail(E_FAIL, u"The element name is not a valid XML name.");
    }
    return asElement(wrapNode(tree(), tree()->createElement(fromBstr(tagName))), element);
  }

  HRESULT get_documentElement(IXMLDOMElement** element) override {
    if (!element) return fail(E_POINTER, u"Invalid pointer.");
    *element = nullptr;
    pugi::xml_node root = tree()->documentElement();
    if (!root) return S_FALSE;
    return asElement(wrapNode(tree(), root), element);
  }

  HRESULT raw_loadXML(BSTR xml, VARIANT_BOOL* loaded) override {
    if (!loaded) return fail(E_POINTER, u"Invalid pointer.");
    bool ok = tree()->load(fromBstr(xml));
    *loaded = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return ok ? S_OK : S_FALSE;
  }

  HRESULT raw_save(VARIANT destination) override {
    if (destination.vt != VT_BSTR || !destination.bstrVal) return fail(E_INVALIDARG, u"The destination is no path.");
    std::string path = win::nativePath(destination.bstrVal);
    std::string xml = tree()->xmlOf(target());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out && out.write(xml.data(), static_cast<std::streamsize>(xml.size())) && out.flush()) return S_OK;
    out.close();
    DeleteFileW(destination.bstrVal);  // no partial file is left behind
    return fail(E_FAIL, u"The document cannot be written to its destination.");
  }
};

}  // namespace

IXMLDOMNode* wrapDocument(const std::shared_ptr<DomTree>& tree) { return new DocumentObject(tree); }

namespace {

const bool kRegistered = [] {
  IClassFactory* factory = win::makeClassFactory([](REFIID iid, void** object) {
    IXMLDOMNode* document = wrapDocument(std::make_shared<DomTree>());
    HRESULT hr = document->QueryInterface(iid, object);
    document->Release();
    return hr;
  });
  DWORD cookie = 0;
  CoRegisterClassObject(CLSID_DOMDocument, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  factory->Release();
  return true;
}();

}  // namespace

}  // namespace msxml
