// Messages and message lists.
#include "platform/host/gp/gp_objects.h"
#include "platform/host/gp/object_lists.h"
#include "platform/win/bstr.h"

namespace host {

// Implements a single message and the ordered list that collects messages. The list holds only
// MessageObject instances it made itself: the calls that take a text meet in append, while Add
// reads a caller's message through its interface and copies it. Nothing is summed up in advance,
// so the count and the worst severity are worked out from the list at each call.
HRESULT MessageObject::put_Type(LONG type) {
  return callWith("IGPMessage.put_Type", [&] { return argumentText(type); }, [&] {
    type_ = type;
    return S_OK;
  });
}

HRESULT MessageObject::get_Type(LONG* type) { return getValue("IGPMessage.get_Type", type, type_); }

HRESULT MessageObject::put_ErrorCode(LONG code) {
  return callWith("IGPMessage.put_ErrorCode", [&] { return argumentText(code); }, [&] {
    code_ = code;
    return S_OK;
  });
}

HRESULT MessageObject::get_ErrorCode(LONG* code) { return getValue("IGPMessage.get_ErrorCode", code, code_); }

HRESULT MessageObject::put_Description(BSTR text) {
  return callWith("IGPMessage.put_Description", [&] { return argumentText(text); }, [&] {
    text_ = bstrText(text);
    return S_OK;
  });
}

HRESULT MessageObject::get_Description(BSTR* text) { return getText("IGPMessage.get_Description", text, text_); }

// Tests for exactly kMessageError. A message of a higher type answers false here, though
// get_MaxSeverity counts it as an error.
HRESULT MessageObject::IsError(VARIANT_BOOL* error) {
  return getValue("IGPMessage.IsError", error, variantBool(type_ == kMessageError));
}

// Copies the text into the new message, so the caller still owns its BSTR.
HRESULT MessagesObject::append(const char* call, LONG type, LONG code, BSTR text) {
  return callWith(call, [&] { return argumentText(text); }, [&] {
    messages_.push_back(make<MessageObject>(type, code, bstrText(text)));
    return S_OK;
  });
}

// Copies the three properties instead of keeping the pointer, so later changes to the caller's
// message do not reach the list. If a getter fails, its code is returned and the list stays as it
// was.
HRESULT MessagesObject::Add(IGPMessage* message) {
  return call("IGPMessages.Add", [&] {
    if (!message) return E_POINTER;
    LONG type = 0, code = 0;
    BSTR text = nullptr;
    HRESULT hr = message->get_Type(&type);
    if (SUCCEEDED(hr)) hr = message->get_ErrorCode(&code);
    if (SUCCEEDED(hr)) hr = message->get_Description(&text);
    std::u16string description = bstrText(text);
    // Runs before the failure check so that the text is freed on the failing path too;
    // SysFreeString accepts null.
    SysFreeString(text);
    if (FAILED(hr)) return hr;
    messages_.push_back(make<MessageObject>(type, code, std::move(description)));
    return S_OK;
  });
}

HRESULT MessagesObject::AddWarning(BSTR text) { return append("IGPMessages.AddWarning", kMessageWarning, 0, text); }

HRESULT MessagesObject::AddAbort(BSTR text) { return append("IGPMessages.AddAbort", kMessageAbort, 0, text); }

HRESULT MessagesObject::AddError(LONG code, BSTR text) {
  return append("IGPMessages.AddError", kMessageError, code, text);
}

HRESULT MessagesObject::AddMessage(BSTR text) {
  return append("IGPMessages.AddMessage", kMessageInformative, 0, text);
}

HRESULT MessagesObject::AddEmptyMessages(LONG count) {
  return callWith("IGPMessages.AddEmptyMessages", [&] { return argumentText(count); }, [&] {
    // Refused before anything is appended; a count of 0 succeeds and adds nothing. With 2 messages
    // in the list, a count of 3 puts blank ones at indexes 2 to 4.
    if (count < 0) return E_INVALIDARG;
    for (LONG i = 0; i < count; ++i) messages_.push_back(make<MessageObject>());
    return S_OK;
  });
}

HRESULT MessagesObject::get_Count(LONG* count) {
  return getValue("IGPMessages.get_Count", count, static_cast<LONG>(messages_.size()));
}

HRESULT MessagesObject::GetMessage(LONG index, IGPMessage** message) {
  return handOutAt("IGPMessages.GetMessage", messages_, index, message);
}

HRESULT MessagesObject::get_MaxSeverity(LONG* severity) {
  LONG worst = kSeverityNone;
  for (const auto& message : messages_) {
    // Relies on the type codes rising with severity, so the higher bound is tested first. The
    // result never falls: for a warning, an error and another warning it goes to warning, to
    // error, and stays there. An empty list gives kSeverityNone.
    if (message->type() >= kMessageError) {
      worst = kSeverityError;
    } else if (message->type() >= kMessageWarning && worst < kSeverityWarning) {
      worst = kSeverityWarning;
    }
  }
  return getValue("IGPMessages.get_MaxSeverity", severity, worst);
}

}  // namespace host
