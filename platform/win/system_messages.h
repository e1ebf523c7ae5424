// The system's message table: English texts for the HRESULTs and Win32
// codes the system meets, each ending in "\r\n" as the system stores them.
// An HRESULT of facility 7 finds the text of its Win32 code.
// Only FORMAT_MESSAGE_FROM_SYSTEM is served, into the caller's buffer; the
// language is not looked at and inserts ("%1") are never expanded.
#pragma once

#include <cstdarg>

#include "platform/win/types.h"

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Returns the characters written without the terminator; 0 with
// ERROR_MR_MID_NOT_FOUND for a code without text, ERROR_INSUFFICIENT_BUFFER
// when text and terminator do not fit, ERROR_INVALID_PARAMETER for other
// sources than the system.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list* arguments);
