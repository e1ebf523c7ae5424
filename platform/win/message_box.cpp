#include "platform/win/message_box.h"

#include <cstdio>
#include <mutex>

#include "platform/win/codepage.h"

namespace {

std::mutex handlerLock;
win::MessageBoxHandler boxHandler;
win::BeepHandler beepHandler;

int toStandardError(const std::u16string& text, const std::u16string& caption, UINT) {
  std::fprintf(stderr, "%s: %s\n", win::fromUtf16(caption).c_str(), win::fromUtf16(text).c_str());
  return IDOK;
}

template <typename Handler>
Handler current(const Handler& handler) {
  std::lock_guard<std::mutex> hold(handlerLock);
  return handler;
}

}  // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  const std::u16string shown = text ? text : u"";
  const std::u16string title = caption ? caption : u"Error";
  const win::MessageBoxHandler handler = current(boxHandler);
  return handler ? handler(shown, title, type) : toStandardError(shown, title, type);
}

BOOL MessageBeep(UINT type) {
  if (const win::BeepHandler handler = current(beepHandler)) handler(type);
  return TRUE;
}

namespace win {
void setMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> hold(handlerLock);
  boxHandler = std::move(handler);
}

void setBeepHandler(BeepHandler handler) {
  std::lock_guard<std::mutex> hold(handlerLock);
  beepHandler = std::move(handler);
}
}  // namespace win
