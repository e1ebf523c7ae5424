#include "core/com_check.h"

#include "core/conversions.h"
#include "core/exception.h"
#include "core/guid.h"
#include "core/int_to_string.h"
#include "platform/win/debug_output.h"
#include "platform/win/errorinfo.h"
#include "platform/win/hresult.h"

namespace utils {

void checkHResult(HRESULT hr, const char* file, int line) {
  if (SUCCEEDED(hr)) return;
  decore::str_t text = _com_error(hr).ErrorMessage();
  text += u"; ";
  const char* narrow = text.toMultiByte();
  decore::str_t trace;
  trace.format("COM function failed: %s (code %08X) in %s, line %d\n", narrow, hr, file, line);
  OutputDebugStringW(trace.c_str());
  decore::str_t message;
  message.format("%s (code %08X)\n", narrow, hr);
  decore::src_location_t(decore::str_t(file), line).raise(message);
}

HRESULT restoreComError(const _com_error& error) {
  IErrorInfo* info = error.ErrorInfo();
  SetErrorInfo(0, info);
  if (info) info->Release();
  return error.Error();
}

decore::str_t comErrorToString(const _com_error& error) {
  decore::str_t text;
  if (int number = error.WCode(); number != 0) {
    text = u"Error Code: ";
    text += gpzef::intToString(number);
  } else {
    text = error.ErrorMessage();
  }
  text += u"\n";
  decore::str_t description = bstrtToString(error.Description());
  if (!description.isEmpty()) text += u"Description: " + description + u"\n";
  decore::str_t source = bstrtToString(error.Source());
  if (!source.isEmpty()) text += u"Source: " + source + u"\n";
  GUID guid = error.GUID();
  if (!IsEqualGUID(guid, GUID_NULL)) text += u"GUID: " + guidToString(guid);
  return text;
}

}  // namespace utils
