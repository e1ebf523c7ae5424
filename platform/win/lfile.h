// The 16-bit-era file calls that compiled formula programs are saved and
// loaded with, over the file calls of file_io.h (whose test hooks they
// share). Paths are narrow text in the thread's code page, "\" read as "/".
// An HFILE is the file's POSIX descriptor; a failure returns HFILE_ERROR
// and sets GetLastError.
#pragma once

#include "platform/win/types.h"

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
using LPCCH = const char*;

constexpr int OF_READ = 0x0;
constexpr int OF_WRITE = 0x1;
constexpr int OF_READWRITE = 0x2;

// Creates the file for reading and writing, or empties an existing one.
// attribute must be 0 (a normal file).
HFILE _lcreat(LPCSTR path, int attribute);
// Opens an existing file in one of the OF_ modes.
HFILE _lopen(LPCSTR path, int mode);
// The number of bytes read (fewer at the end of the file), or
// UINT(HFILE_ERROR).
UINT _lread(HFILE file, void* buffer, UINT count);
// The number of bytes written (fewer when the disk is full), or
// UINT(HFILE_ERROR).
UINT _lwrite(HFILE file, LPCCH buffer, UINT count);
// 0, or HFILE_ERROR.
HFILE _lclose(HFILE file);
