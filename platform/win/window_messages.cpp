/*
 * Hands posted messages to one process-wide sink, which runs before PostMessageW returns.
 */
#include "platform/win/window_messages.h"

#include <mutex>

#include "platform/win/error_codes.h"

namespace {
std::mutex sinkLock;
win::MessageSink theSink;
}  // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  win::MessageSink sink;
  {
    std::lock_guard<std::mutex> hold(sinkLock);
    // The copy is called after the lock is released, so a sink can post or replace the sink
    // without a deadlock.
    sink = theSink;
  }
  if (!sink) return win::failWith(ERROR_INVALID_WINDOW_HANDLE);
  sink(window, message, wParam, lParam);
  return TRUE;
}

namespace win {
void setMessageSink(MessageSink sink) {
  std::lock_guard<std::mutex> hold(sinkLock);
  theSink = std::move(sink);
}
}  // namespace win
