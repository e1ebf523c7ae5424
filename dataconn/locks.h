// Scoped holders of the platform's locks: each is released when its scope
// ends, also by an exception.
#pragma once

#include "platform/win/handles.h"
#include "platform/win/synch.h"

namespace gpzef {

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
  ~CriticalSectionLock() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION& section_;
};

// Waits without time limit for the mutex.
class MutexLock {
 public:
  explicit MutexLock(HANDLE mutex) : mutex_(mutex) { WaitForSingleObject(mutex_, INFINITE); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  ~MutexLock() { ReleaseMutex(mutex_); }

 private:
  HANDLE mutex_;
};

}  // namespace gpzef
