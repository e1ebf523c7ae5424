// The user's temporary folder and unique temporary file names.
#pragma once

#include "platform/win/types.h"

// $TMPDIR when set and not empty, else /tmp, always with a final "/".
// Returns the length without terminator when it fits in size units with its
// terminator; else the size needed, terminator included.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);

// Writes directory + separator + the first three characters of prefix + a
// hexadecimal number (1 to 4 upper-case digits) + ".tmp" into name, which
// holds MAX_PATH units. With unique 0 the number is chosen so that the file
// is new and the empty file is created (exclusively); otherwise unique's
// low 16 bits are used and nothing is created. Returns the number (unique
// itself when given), or 0 on failure (ERROR_BUFFER_OVERFLOW when the name does not fit,
// ERROR_FILE_EXISTS when every number is taken).
UINT GetTempFileNameW(LPCWSTR directory, LPCWSTR prefix, UINT unique, LPWSTR name);
