// Conversion between narrow text and UTF-16, as the Windows calls do it.
// The ANSI code page (CP_ACP) and the thread's code page (CP_THREAD_ACP)
// are UTF-8 on this platform. Invalid input converts to U+FFFD, as the
// Windows calls do with flags 0; a source length of -1 includes the
// terminator; an output size of 0 asks for the size only.
#pragma once

#include "platform/win/types.h"

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        WCHAR* target, int targetLength);

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar);
