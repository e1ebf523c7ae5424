// Turning COM results and COM errors into the system's texts and exceptions.
#pragma once

#include "core/str.h"
#include "platform/win/com_error.h"
#include "platform/win/types.h"

namespace utils {

// Returns when hr is not negative. Otherwise, with text = the COM error text
// of hr followed by "; ", writes
//   "COM function failed: %s (code %08X) in %s, line %d\n"
// to the debugger output and throws decore::Exception with the message
//   "%s (code %08X)\n"
// located at (file, line), the caller's fixed source name and line (see
// core/exception.h). Both are formatted narrow, so the text passes
// through the thread's code page. For E_FAIL the message is
// "Unspecified error;  (code 80004005)\n".
void checkHResult(HRESULT hr, const char* file, int line);

// "Error Code: <n>" for an interface code 0x80040200 + n (n not 0), else the
// COM error text; "\n"; then "Description: <d>\n" and "Source: <s>\n" when
// not empty, and "GUID: {...}" (upper case, no line break) when not null.
decore::str_t comErrorToString(const _com_error& error);

}  // namespace utils
