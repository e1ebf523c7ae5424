// String tables of modules. A module registers its table when it loads (the
// COM module's own table, a satellite's, or a test's), and LoadStringW reads
// from it as the Windows call does.
#pragma once

#include <map>
#include <string>

#include "platform/win/types.h"

namespace win {
using StringTable = std::map<UINT, std::u16string>;

// The process's main module: what GetModuleHandle(nullptr) names.
HMODULE mainModule();
void registerStringTable(HMODULE module, StringTable table);
void unregisterStringTable(HMODULE module);
}  // namespace win

HMODULE GetModuleHandleA(const char* moduleName);
HMODULE GetModuleHandleW(const WCHAR* moduleName);

// Copies at most bufferMax - 1 characters and a terminator; returns the
// characters copied, 0 when the module or the entry is missing.
int LoadStringW(HINSTANCE module, UINT id, WCHAR* buffer, int bufferMax);
