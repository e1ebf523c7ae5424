// Handles and waits. A HANDLE is either a file (file_io.h) or a waitable
// object: an event or a mutex (synch.h) or a thread (threads.h). A wait
// returns when one of its objects is signalled (or all of them, for a
// wait-all) and takes what it was given: an auto-reset event resets, a mutex
// passes to the waiting thread. A wait-all takes its objects at one instant,
// all or none. Mutexes are never abandoned here: one whose owner ends stays
// owned.
//
// Closing a handle the object is still waited on through is undefined, as on
// Windows; a thread object lives on while its thread runs. A find handle
// (directories.h) is neither: it closes with FindClose and cannot be waited
// on.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

using HANDLE = void*;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD ERROR_INVALID_HANDLE = 6;

BOOL CloseHandle(HANDLE handle);

// A timeout of 0 tests without waiting. WAIT_FAILED with
// ERROR_INVALID_PARAMETER for a count of 0 or above MAXIMUM_WAIT_OBJECTS,
// with ERROR_INVALID_HANDLE for a handle that is no waitable object's.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// WAIT_OBJECT_0 + the lowest index that is signalled, or WAIT_OBJECT_0 for a
// wait-all.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
