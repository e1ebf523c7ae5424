// Printing of 16-bit text in test failures.
#pragma once

#include <ostream>
#include <string>

#include "core/str.h"
#include "platform/win/codepage.h"

namespace decore {
inline std::string toUtf8(const WCHAR* text) {
  std::string narrow;
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  narrow.resize(size);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  if (!narrow.empty()) narrow.pop_back();
  return narrow;
}
inline void PrintTo(const str_t& text, std::ostream* out) { *out << '"' << toUtf8(text.c_str()) << '"'; }
}  // namespace decore
