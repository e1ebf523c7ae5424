// What the waitable objects of handles.h share. One lock guards the state of
// every waitable object, as one dispatcher lock did in the Windows kernel:
// a wait on several objects then sees them all at one instant and takes
// them together, and a state change wakes exactly the threads waiting on
// that object, which look again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/win/handles.h"
#include "platform/win/types.h"

namespace win {

std::mutex& kernelLock();

// One thread in a wait, registered with every object it waits on.
struct Waiter {
  std::condition_variable wake;
  bool woken = false;
};

class KernelObject {
 public:
  enum class Kind { event, mutex, thread };

  explicit KernelObject(Kind kind) : kind(kind) {}
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;

  // REQUIRES (all three and the waiter list): the kernel lock is held.
  virtual bool isSignalledFor(DWORD threadId) const = 0;
  // A wait that this object satisfied takes it.
  virtual void take(DWORD threadId) {}
  void wakeWaiters();

  const Kind kind;
  std::vector<Waiter*> waiters;

  // One reference per handle, and one held by a running thread for its own
  // object. The last release deletes the object; call it without the lock.
  void addReference() { references_.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference();

 private:
  std::atomic<int> references_{1};
};

// A waitable object's handle is its address, which keeps it reachable for a
// leak checker; file handles carry a bit that no address has.
HANDLE handleOf(KernelObject* object);
// Null for a null, invalid or file handle. Any other handle must be a live
// object's: a find handle (directories.h) is none.
KernelObject* objectOf(HANDLE handle);
// Null also when the object is of another kind.
template <typename Object>
Object* objectOf(HANDLE handle) {
  KernelObject* object = objectOf(handle);
  return object && object->kind == Object::kKind ? static_cast<Object*>(object) : nullptr;
}

}  // namespace win
