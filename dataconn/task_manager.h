// The task manager: a fixed pool of worker threads that runs asynchronous
// queries and ends those that do not stop. Worker 0 runs the dispatcher
// (dispatcher.h), which hands queued tasks to idle workers and serves
// termination requests; workers 1 to n run the tasks. The system's own
// queries are all synchronous, so in its use the workers stay idle.
//
// Terminating a queued task drops it; terminating a running one cancels it,
// gives it the wait time to end and otherwise gives its thread up
// (task_info.h). Either way a task that the manager ends completes with
// code 1000 (onTerminated): also one that was queued, and one still queued
// or running when the pool is destroyed, so that no caller waits for ever.
//
// Lock order: the dispatcher's critical section, then the pool's, then a
// worker's.
#pragma once

#include <vector>

#include "core/ref_ptr.h"
#include "dataconn/ref_counter.h"
#include "dataconn/task.h"
#include "platform/win/handles.h"
#include "platform/win/synch.h"

namespace gpzef {

class CManager;
class CTaskInfo;

class ITaskManager : public IRefCounter {
 public:
  virtual void addTask(RefPtr<ITask> task) = 0;
  // The third argument is not used.
  virtual void terminateTask(RefPtr<ITask> task, int waitMilliseconds, int unused) = 0;
  // Drops every queued task and asks for the termination of every running
  // one; with wait, returns once workers 1 to n are all idle.
  virtual void cancelAll(int waitMilliseconds, bool wait) = 0;
  // Workers 1 to n: the dispatcher's thread does not count.
  virtual int getWorkerCount() = 0;
  virtual int getBusyWorkerCount() = 0;
  virtual int getPendingCount() = 0;
  virtual int getPendingTerminateCount() = 0;
  // The handle of the worker thread with that identifier, null for none;
  // the worker keeps it.
  virtual HANDLE getThreadHandle(DWORD threadId) = 0;
};

class CTaskManager : public RefCounterImpl<ITaskManager> {
 public:
  // A dispatcher's wait takes three events and every worker's idle event.
  static constexpr int kMaxWorkers = MAXIMUM_WAIT_OBJECTS - 4;

  // Starts workerCount + 1 threads; throws for a count outside 0 to
  // kMaxWorkers and when a thread cannot start.
  explicit CTaskManager(int workerCount);
  ~CTaskManager() override;

  void addTask(RefPtr<ITask> task) override;
  void terminateTask(RefPtr<ITask> task, int waitMilliseconds, int unused) override;
  void cancelAll(int waitMilliseconds, bool wait) override;
  int getWorkerCount() override;
  int getBusyWorkerCount() override;
  int getPendingCount() override;
  int getPendingTerminateCount() override;
  HANDLE getThreadHandle(DWORD threadId) override;

 private:
  friend class CManager;

  // The index of an idle worker, now reserved for a hand-over, or -1;
  // never waits.
  int findFreeWorker();
  // Hands the task to the worker without waiting for it; false when the
  // worker is busy.
  bool assignTask(int index, RefPtr<ITask> task);
  CTaskInfo* findWorkerOfTask(ITask* task);
  void shutdownWorkers();

  std::vector<bool> reserved_;
  std::vector<HANDLE> idleEvents_;
  // One reference each.
  std::vector<CTaskInfo*> workers_;
  RefPtr<CManager> dispatcher_;
  CRITICAL_SECTION section_;
};

// The process-wide pool, created with workerCount workers by the first call
// (later calls ignore the count), with a reference for the caller. It lives
// until the process ends.
RefPtr<ITaskManager> getTaskManager(int workerCount);

}  // namespace gpzef
