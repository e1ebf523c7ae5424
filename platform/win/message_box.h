// Message boxes and beeps. This platform has no desktop: a message box goes
// to a replaceable handler, by default one that writes the caption, ": "
// and the text as a line of UTF-8 to standard error and answers IDOK; a
// beep goes to a handler that by default does nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/win/types.h"
#include "platform/win/window_messages.h"

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
BOOL MessageBeep(UINT type);

namespace win {
using MessageBoxHandler = std::function<int(const std::u16string& text, const std::u16string& caption, UINT type)>;
using BeepHandler = std::function<void(UINT type)>;
// An empty handler puts the default back.
void setMessageBoxHandler(MessageBoxHandler handler);
void setBeepHandler(BeepHandler handler);
}  // namespace win
