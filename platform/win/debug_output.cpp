#include "platform/win/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win/codepage.h"

namespace {
struct Channel {
  std::mutex lock;
  win::DebugOutputSink sink;
};

Channel& channel() {
  static Channel instance;
  return instance;
}

void writeToStandardError(const std::u16string& text) {
  const char* wanted = std::getenv("GPZEF_DEBUG_OUTPUT");
  if (!wanted || std::strcmp(wanted, "1") != 0 || text.empty()) return;
  std::string narrow = win::fromUtf16(text);
  std::fwrite(narrow.data(), 1, narrow.size(), stderr);
}
}  // namespace

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  std::u16string copy(text);
  std::lock_guard guard(channel().lock);
  if (channel().sink) {
    channel().sink(copy);
  } else {
    writeToStandardError(copy);
  }
}

namespace win {
DebugOutputSink setDebugOutputSink(DebugOutputSink sink) {
  std::lock_guard guard(channel().lock);
  std::swap(channel().sink, sink);
  return sink;
}
}  // namespace win
