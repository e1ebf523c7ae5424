// The parameter texts of the index builder and its encoders are XML,
// read through the document object model.
#pragma once

#include "core/str.h"
#include "platform/msxml/msxml.h"

namespace zef2x0ixx {

// A new, running document; _com_error when it cannot be made.
IXMLDOMDocumentPtr createParameterDocument();

// The text of the document element of the XML text; false when no
// document can be made or the text is not well-formed XML.
bool documentElementText(const decore::str_t& xml, decore::str_t& text);

}  // namespace zef2x0ixx
