// Events, mutexes and critical sections. Events and mutexes are waitable
// objects (handles.h), unnamed here: a name and security attributes are
// refused with ERROR_INVALID_PARAMETER. A mutex may be taken again by the
// thread that owns it and is free after as many releases as takes. A
// critical section is a recursive lock that no wait can include.
#pragma once

#include <mutex>
#include <optional>

#include "platform/win/handles.h"
#include "platform/win/types.h"

constexpr DWORD ERROR_NOT_OWNER = 288;

// Null on failure.
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Null on failure.
HANDLE CreateMutexW(void* security, BOOL initialOwner, LPCWSTR name);
// Fails with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);

struct CRITICAL_SECTION {
  std::optional<std::recursive_mutex> lock;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
