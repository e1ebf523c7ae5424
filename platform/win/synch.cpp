/*
 * Builds events and mutexes as kernel objects behind handles, and critical sections directly on
 * std::recursive_mutex. Creation goes through one template that refuses names and security
 * attributes; later calls turn the handle back into its object and report ERROR_INVALID_HANDLE
 * when that fails. The set, reset and release methods take win::kernelLock() themselves, while
 * isSignalledFor and take do not lock and rely on their caller to hold it. A change that can let a
 * waiter through is followed by wakeWaiters().
 */
#include "platform/win/synch.h"

#include <new>

#include "platform/win/error_codes.h"
#include "platform/win/kernel_object.h"
#include "platform/win/threads.h"

namespace {

class Event final : public win::KernelObject {
 public:
  static constexpr Kind kKind = Kind::event;
  Event(bool manualReset, bool signalled) : KernelObject(kKind), manualReset_(manualReset), signalled_(signalled) {}

  bool isSignalledFor(DWORD) const override { return signalled_; }
  // One waiter passes an auto-reset event.
  void take(DWORD) override {
    if (!manualReset_) signalled_ = false;
  }
  void set() {
    std::lock_guard<std::mutex> hold(win::kernelLock());
    signalled_ = true;
    wakeWaiters();
  }
  void reset() {
    std::lock_guard<std::mutex> hold(win::kernelLock());
    // Nobody is woken here, since clearing the state cannot satisfy a wait.
    signalled_ = false;
  }

 private:
  const bool manualReset_;
  bool signalled_;
};

class Mutex final : public win::KernelObject {
 public:
  static constexpr Kind kKind = Kind::mutex;
  // Owner 0 means free. A mutex created with an owner starts with one take, so its creator has to
  // release it once even without waiting for it.
  explicit Mutex(DWORD owner) : KernelObject(kKind), owner_(owner), takes_(owner ? 1 : 0) {}

  bool isSignalledFor(DWORD threadId) const override { return owner_ == 0 || owner_ == threadId; }
  void take(DWORD threadId) override {
    owner_ = threadId;
    // A mutex created owned and then taken twice stands at 3: two releases leave it owned, and the
    // third frees it.
    ++takes_;
  }
  bool release(DWORD threadId) {
    std::lock_guard<std::mutex> hold(win::kernelLock());
    // A free mutex is refused here too, as its owner 0 matches no thread id; this keeps takes_
    // from dropping below zero.
    if (owner_ != threadId) return false;
    if (--takes_ == 0) {
      owner_ = 0;
      wakeWaiters();
    }
    return true;
  }

 private:
  DWORD owner_;
  unsigned takes_;
};

template <typename Object, typename... Arguments>
HANDLE create(void* security, LPCWSTR name, Arguments... arguments) {
  if (security || name) {
    win::failWith(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* object = new (std::nothrow) Object(arguments...);
  if (!object) {
    win::failWith(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return win::handleOf(object);
}

// Applies the change to the event behind the handle.
template <typename Change>
BOOL changeEvent(HANDLE handle, Change change) {
  Event* event = win::objectOf<Event>(handle);
  if (!event) return win::failWith(ERROR_INVALID_HANDLE);
  change(*event);
  return TRUE;
}

}  // namespace

HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  // A BOOL may hold any nonzero value, so 2 counts as true just as TRUE does.
  return create<Event>(security, name, manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE event) {
  return changeEvent(event, [](Event& e) { e.set(); });
}

BOOL ResetEvent(HANDLE event) {
  return changeEvent(event, [](Event& e) { e.reset(); });
}

HANDLE CreateMutexW(void* security, BOOL initialOwner, LPCWSTR name) {
  return create<Mutex>(security, name, initialOwner ? GetCurrentThreadId() : DWORD{0});
}

BOOL ReleaseMutex(HANDLE mutex) {
  Mutex* object = win::objectOf<Mutex>(mutex);
  if (!object) return win::failWith(ERROR_INVALID_HANDLE);
  return object->release(GetCurrentThreadId()) ? TRUE : win::failWith(ERROR_NOT_OWNER);
}

// The lock exists only between this call and DeleteCriticalSection. The functions in between
// dereference the optional without a check, so they must not be called outside that span.
void InitializeCriticalSection(CRITICAL_SECTION* section) { section->lock.emplace(); }
void EnterCriticalSection(CRITICAL_SECTION* section) { section->lock->lock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return section->lock->try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(CRITICAL_SECTION* section) { section->lock->unlock(); }
void DeleteCriticalSection(CRITICAL_SECTION* section) { section->lock.reset(); }
