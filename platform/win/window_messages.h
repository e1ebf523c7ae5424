// Posting window messages. This platform has no windows: whoever stands in
// for the receiving window installs a sink, which gets every posted message
// in the posting thread. Without a sink a post fails with
// ERROR_INVALID_WINDOW_HANDLE, as a post to a window that is gone does.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/types.h"

struct HWND__;
using HWND = HWND__*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace win {
using MessageSink = std::function<void(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;
// An empty sink removes the one installed.
void setMessageSink(MessageSink sink);
}  // namespace win
