/*
 * Reads parameter XML through a COM document object, so the calling thread must have COM
 * initialised; otherwise creation fails and documentElementText returns false.
 */
#include "Bixx/parameter_xml.h"

#include "core/conversions.h"
#include "platform/win/com_classes.h"
#include "platform/win/hresult.h"

namespace zef2x0ixx {

IXMLDOMDocumentPtr createParameterDocument() {
  IXMLDOMDocumentPtr document;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IXMLDOMDocument::iid,
                                document.putVoid());
  // Runs only after a successful creation, as there is no object to run otherwise.
  if (SUCCEEDED(hr)) hr = OleRun(document.get());
  if (FAILED(hr)) throw _com_error(hr);
  return document;
}

bool documentElementText(const decore::str_t& xml, decore::str_t& text) {
  try {
    IXMLDOMDocumentPtr document = createParameterDocument();
    if (document->loadXML(xml.c_str()) != VARIANT_TRUE) return false;
    // The only assignment to text, so it keeps its former value when false is returned.
    text = utils::bstrtToString(document->getDocumentElement()->getText());
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

}  // namespace zef2x0ixx
