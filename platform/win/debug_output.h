// The debugger's output channel. Text goes to a sink that tests can replace;
// the default sink writes it to standard error (as UTF-8) only when the
// environment variable GPZEF_DEBUG_OUTPUT is "1", and drops it otherwise.
#pragma once

#include <functional>
#include <string>

#include "platform/win/types.h"

void OutputDebugStringW(LPCWSTR text);

namespace win {
using DebugOutputSink = std::function<void(const std::u16string& text)>;
// An empty sink brings the default back. Returns the sink it replaces.
DebugOutputSink setDebugOutputSink(DebugOutputSink sink);
}  // namespace win
