// Group 2 of the standard library: arrays, the message box and the beep,
// "iif", "type" and "call" (which runs any cell a program names, such as a
// procedure's entry from «@name»).
#include <cstdint>

#include "Bixx/formula/builtins.h"
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "platform/win/message_box.h"

namespace {

int fdlArlen(TResult& result, TResult* a, TFdlComp&) {
  if (!a[0].isArray()) return kFdlTypeMismatch;
  result = TResult::integer(a[0].arrayCount());
  return 0;
}

int fdlMessage(TResult& result, TResult* a, TFdlComp&) {
  // Converts the argument in place, so textValue below reads the converted text; a nonzero return
  // means the conversion failed.
  if (a[0].toString()) return kFdlTypeMismatch;
  // The call returns when the box is closed, and result holds the pressed button's number.
  result = TResult::integer(MessageBoxW(nullptr, a[0].textValue().c_str(), u"Message", MB_OK));
  return 0;
}

int fdlBeep(TResult&, TResult*, TFdlComp&) {
  MessageBeep(MB_OK);
  return 0;
}

int fdlIif(TResult& result, TResult* a, TFdlComp&) {
  if (!a[0].isBoolean() && !a[0].isNull()) return kFdlTypeMismatch;
  // A null condition picks the third argument, like false. Both choices arrive as finished values,
  // and just the chosen one is moved out.
  result = std::move(a[0].isBoolean() && a[0].word() != 0 ? a[1] : a[2]);
  return 0;
}

int fdlType(TResult& result, TResult* a, TFdlComp&) {
  result = TResult::integer(a[0].type());
  return 0;
}

int fdlNew(TResult& result, TResult* a, TFdlComp&) {
  if (!a[0].isInteger() || a[0].integerValue() < 1) return kFdlTypeMismatch;
  result = TResult::newArray(static_cast<std::uint32_t>(a[0].integerValue()));
  return 0;
}

int fdlFree(TResult&, TResult* a, TFdlComp&) {
  // The array is cleared in the variable itself, so the argument has to be a reference; the "r" in
  // the table below asks for one.
  TResult* variable = a[0].isReference() ? a[0].target() : nullptr;
  if (!variable || !variable->isArray()) return kFdlTypeMismatch;
  variable->clear();
  return 0;
}

int fdlCall(TResult&, TResult* a, TFdlComp& comp) {
  // The range is tested on the 64-bit value before narrowing; otherwise 4294967296 would turn into
  // cell 0.
  if (!a[0].isInteger() || a[0].integerValue() < 0 || a[0].integerValue() >= comp.cellCount())
    return kFdlTypeMismatch;
  return comp.execute(static_cast<std::uint32_t>(a[0].integerValue()));
}

constexpr FdlBuiltin kGroup[] = {
    {u"arlen", u"v", fdlArlen}, {u"message", u"v", fdlMessage}, {u"beep", u"", fdlBeep},
    {u"iif", u"vvv", fdlIif},   {u"type", u"v", fdlType},       {u"new", u"v", fdlNew},
    {u"free", u"r", fdlFree},   {u"call", u"v", fdlCall},
};

}  // namespace

namespace fdl {
std::span<const FdlBuiltin> systemFunctions() { return kGroup; }
}  // namespace fdl
