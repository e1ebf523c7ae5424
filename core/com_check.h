// Turning COM results and COM errors into the system's texts and exceptions.
#pragma once

#include "core/str.h"
#include "platform/win/bstr_t.h"
#include "platform/win/com_error.h"
#include "platform/win/com_wrappers.h"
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

// For a COM boundary that answers with the error's HRESULT: sets the
// error's information again for the thread and returns its HRESULT.
HRESULT restoreComError(const _com_error& error);

// Keeps the more severe of two host messages in target: when the target's
// type is below the source's, copies the type, the description and the
// code, in this order. A null source changes nothing. Message is the host's
// message interface (get_/put_Type, get_/put_Description,
// get_/put_ErrorCode); a failing call raises _com_error, and so does a null
// target.
template <class Message>
void copyMessageIfHigher(Message* target, Message* source) {
  if (!source) return;
  auto check = [](HRESULT hr, Message* object) {
    if (FAILED(hr)) _com_issue_errorex(hr, object, Message::iid);
  };
  LONG targetType = 0, sourceType = 0;
  check(win::require(target)->get_Type(&targetType), target);
  check(source->get_Type(&sourceType), source);
  if (targetType >= sourceType) return;
  check(target->put_Type(sourceType), target);
  BSTR text = nullptr;
  HRESULT hr = source->get_Description(&text);
  _bstr_t description(text, false);
  check(hr, source);
  check(target->put_Description(text), target);
  LONG code = 0;
  check(source->get_ErrorCode(&code), source);
  check(target->put_ErrorCode(code), target);
}

}  // namespace utils
