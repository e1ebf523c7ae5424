// One worker thread of the task manager, with its quit, work and idle
// events and its current task. The worker is idle (idle event set) or
// busy: assign makes it busy, and its thread makes it idle again once the
// task's execute has returned.
//
// A task that does not stop is not killed (this platform cannot): its
// thread is given up and the worker goes on with a new thread on the same
// events. The given-up thread keeps its own references, to the worker and
// to its task, until the task's execute returns; it then sees that the
// worker has another thread and ends without touching the worker's state.
// So no lock is ever held while task code runs.
#pragma once

#include "core/ref_ptr.h"
#include "dataconn/ref_counter.h"
#include "dataconn/task.h"
#include "platform/win/handles.h"
#include "platform/win/synch.h"

namespace gpzef {

// Base of the task manager's helpers.
class ITaskFriend {};

class CTaskInfo : public ITaskFriend, public RefCounter {
 public:
  // Starts the thread; throws when it cannot.
  CTaskInfo();

  // Takes the task when the worker is idle.
  bool assign(RefPtr<ITask> task);
  RefPtr<ITask> getTask();
  void getThreadInfo(DWORD& threadId, HANDLE& thread);
  // When the task is the worker's current one and still runs: gives the
  // thread up, ends the task (onTerminated) and starts a new thread, which
  // finds the work event set and no task, and turns the worker idle.
  void terminate(RefPtr<ITask> task);
  HANDLE getIdleEvent() const { return idle_; }
  void lock() { EnterCriticalSection(&section_); }
  void unlock() { LeaveCriticalSection(&section_); }

  // The end of the worker: cancels its task and asks its thread to quit,
  // waits 200 ms for it and otherwise gives it up. A task that is still the
  // worker's then (left running, or assigned but never started) is ended
  // with onTerminated.
  void shutdown();

 private:
  ~CTaskInfo() override;

  static DWORD threadProcedure(void* worker);
  void serve();
  // The thread holds a reference of its own to the worker.
  // REQUIRES (both): the worker's lock is held.
  bool startThread();
  bool isWorkerThread() const;
  void closeResources();

  // Quit first: a wait on both takes quit over work.
  HANDLE quitAndWork_[2];
  const HANDLE idle_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  RefPtr<ITask> current_;
  CRITICAL_SECTION section_;
};

}  // namespace gpzef
