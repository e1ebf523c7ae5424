#include "platform/win/threads.h"

#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "platform/win/error_codes.h"
#include "platform/win/kernel_object.h"

namespace {

std::atomic<DWORD> nextThreadId{1};
thread_local DWORD currentThreadId = 0;

DWORD newThreadId() { return nextThreadId.fetch_add(1, std::memory_order_relaxed); }

class Thread final : public win::KernelObject {
 public:
  explicit Thread(DWORD id) : KernelObject(Kind::thread), id_(id) {}
  // The last reference goes either with the handle after the procedure has
  // returned (then the thread is about to end: wait for it) or with the
  // thread itself after the handle was closed (then nobody waits for it).
  ~Thread() override {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }

  bool isSignalledFor(DWORD) const override { return ended_; }

  // REQUIRES: the thread holds a reference of its own.
  void start(LPTHREAD_START_ROUTINE procedure, void* parameter) {
    thread_ = std::thread([this, procedure, parameter] {
      currentThreadId = id_;
      procedure(parameter);
      {
        std::lock_guard<std::mutex> hold(win::kernelLock());
        ended_ = true;
        wakeWaiters();
      }
      releaseReference();
    });
  }

 private:
  const DWORD id_;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace

HANDLE CreateThread(void* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId) {
  if (security || flags || !start) {
    win::failWith(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD id = newThreadId();
  auto* thread = new (std::nothrow) Thread(id);
  if (!thread) {
    win::failWith(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  thread->addReference();
  try {
    thread->start(start, parameter);
  } catch (const std::system_error&) {
    delete thread;
    win::failWith(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = id;
  return win::handleOf(thread);
}

DWORD GetCurrentThreadId() {
  if (currentThreadId == 0) currentThreadId = newThreadId();
  return currentThreadId;
}
