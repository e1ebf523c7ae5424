/*
 * Turns a failure into an HRESULT plus the thread's COM error information, which carries the text
 * that the HRESULT cannot.
 */
#include "platform/host/host_call.h"

#include <new>
#include <stdexcept>

#include "platform/host/korvane_errors.h"
#include "platform/win/codepage.h"
#include "platform/win/errorinfo.h"

namespace host {

HRESULT failCall(HRESULT hr, std::string_view description) {
  std::u16string text = win::toUtf16(description);
  IErrorInfo* info = win::createErrorInfo(GUID_NULL, u"Korvane", text.c_str());
  SetErrorInfo(0, info);
  // SetErrorInfo keeps its own reference, so the creator's is released here.
  info->Release();
  return hr;
}

// Rethrows to find the exception's type, so it must be called from within a catch block, as
// guarded does.
HRESULT failFromCurrentException() {
  try {
    throw;
  } catch (const CallFailure& failure) {
    return failCall(failure.hr(), failure.what());
  } catch (const KorvaneError& error) {
    return failCall(error.isUserError() ? kUserFault : E_FAIL, error.what());
  } catch (const std::bad_alloc&) {
    // Sets no description, as building one would need memory again.
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    return failCall(E_FAIL, error.what());
  } catch (...) {
    return failCall(E_FAIL, "unexpected failure");
  }
}

}  // namespace host
