// Conversion between narrow text and UTF-16, as the Windows calls do it.
// The ANSI code page (CP_ACP) and the thread's code page (CP_THREAD_ACP)
// are UTF-8 on this platform. Invalid input converts to U+FFFD, as the
// Windows calls do with flags 0; a source length of -1 includes the
// terminator; an output size of 0 asks for the size only.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        WCHAR* target, int targetLength);

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar);

namespace win {
// A whole text through the calls above; empty text converts to empty text.
std::u16string toUtf16(std::string_view text, UINT codePage = CP_UTF8);
std::string fromUtf16(std::u16string_view text, UINT codePage = CP_UTF8);
}  // namespace win
