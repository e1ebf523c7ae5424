// Threads. A thread's handle is a waitable object (handles.h), signalled
// when its procedure has returned. Thread identifiers are never 0 and never
// reused within the process; a thread that this layer did not start gets
// its identifier when it first asks for one.
//
// There is no forced end: a caller that must be rid of a thread that does
// not stop closes its handle and lets it run out on its own.
#pragma once

#include <cstddef>

#include "platform/win/handles.h"
#include "platform/win/types.h"

using SIZE_T = std::size_t;
using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// The thread runs at once with the default stack size: security must be
// null and flags 0, stackSize is ignored. Null on failure.
HANDLE CreateThread(void* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
DWORD GetCurrentThreadId();
