/*
 * Puts threads to sleep on waitable objects and wakes them when told to. One process-wide mutex
 * guards the waiter lists and the test-and-take step, and a sleeping thread keeps a Waiter on its
 * own stack, listed with the objects it waits for. A wake is just a hint: the woken thread tests
 * its objects again and may go back to sleep.
 */
#include "platform/win/handles.h"

#include <algorithm>
#include <chrono>

#include "platform/win/error_codes.h"
#include "platform/win/file_io.h"
#include "platform/win/kernel_object.h"
#include "platform/win/threads.h"

namespace win {

namespace {

constinit std::mutex theKernelLock;

// Takes the objects when the wait is satisfied and tells which one ended it.
// REQUIRES: the kernel lock is held.
bool trySatisfy(KernelObject* const* objects, DWORD count, bool waitAll, DWORD self, DWORD& result) {
  // Two passes: if taking began in the first, an unsignalled object at the end would leave the
  // earlier ones taken.
  if (waitAll) {
    for (DWORD i = 0; i < count; ++i) {
      if (!objects[i]->isSignalledFor(self)) return false;
    }
    for (DWORD i = 0; i < count; ++i) objects[i]->take(self);
    result = WAIT_OBJECT_0;
    return true;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (objects[i]->isSignalledFor(self)) {
      objects[i]->take(self);
      result = WAIT_OBJECT_0 + i;
      return true;
    }
  }
  return false;
}

void enlist(Waiter& waiter, KernelObject* const* objects, DWORD count) {
  for (DWORD i = 0; i < count; ++i) objects[i]->waiters.push_back(&waiter);
}

void unlist(Waiter& waiter, KernelObject* const* objects, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    auto& list = objects[i]->waiters;
    // An object passed twice is enlisted twice, and each round here removes one entry, so the
    // counts match.
    list.erase(std::find(list.begin(), list.end(), &waiter));
  }
}

DWORD wait(KernelObject* const* objects, DWORD count, bool waitAll, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const DWORD self = GetCurrentThreadId();
  std::unique_lock<std::mutex> lock(theKernelLock);
  DWORD result;
  if (trySatisfy(objects, count, waitAll, self, result)) return result;
  if (milliseconds == 0) return WAIT_TIMEOUT;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  Waiter waiter;
  enlist(waiter, objects, count);
  for (;;) {
    // Cleared with the lock held. Sleeping releases the lock in one step with starting to wait, so
    // a waker that takes it cannot slip in between the failed test and the sleep.
    waiter.woken = false;
    if (milliseconds == INFINITE) {
      waiter.wake.wait(lock, [&] { return waiter.woken; });
    } else if (!waiter.wake.wait_until(lock, deadline, [&] { return waiter.woken; })) {
      result = WAIT_TIMEOUT;
      break;
    }
    if (trySatisfy(objects, count, waitAll, self, result)) break;
  }
  // Must run before the return, with the lock held, or the objects would keep a pointer to a dead
  // stack Waiter.
  unlist(waiter, objects, count);
  return result;
}

}  // namespace

std::mutex& kernelLock() { return theKernelLock; }

// REQUIRES: the kernel lock is held, as the waiter lists change under it.
void KernelObject::wakeWaiters() {
  for (Waiter* waiter : waiters) {
    waiter->woken = true;
    waiter->wake.notify_one();
  }
}

void KernelObject::releaseReference() {
  // acq_rel makes other threads' earlier writes to the object visible before the last holder
  // deletes it.
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

HANDLE handleOf(KernelObject* object) { return object; }

KernelObject* objectOf(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE || isFileHandle(handle)) return nullptr;
  return static_cast<KernelObject*>(handle);
}

}  // namespace win

BOOL CloseHandle(HANDLE handle) {
  if (win::isFileHandle(handle)) return win::closeFile(handle);
  win::KernelObject* object = win::objectOf(handle);
  if (!object) return win::failWith(ERROR_INVALID_HANDLE);
  object->releaseReference();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    win::failWith(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  win::KernelObject* objects[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = win::objectOf(handles[i]);
    // Each handle is checked before the wait starts, so a bad one at the end takes nothing from
    // the others.
    if (!objects[i]) {
      win::failWith(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  return win::wait(objects, count, waitAll != FALSE, milliseconds);
}
