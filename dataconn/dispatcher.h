// The task manager's dispatcher, a task on worker 0 until it is cancelled.
// It keeps the queue of tasks that wait for a worker and the list of
// termination requests, and loops:
//   1. serve each termination request: cancel the task, wait up to the
//      request's time for its worker to turn idle, else terminate the task
//      on that worker; a request whose task runs nowhere is dropped;
//   2. hand queued tasks to idle workers; when some stay queued, wait for a
//      worker to turn idle, a request or a new task;
//   3. with nothing queued or requested, wait for a request or a new task.
// Its own cancel event ends every wait and the loop. The queue and request
// events are manual-reset and reset only right after a wait they ended,
// and every pass reads the lists again under the critical section, so no
// wake-up is lost between a check and a wait.
#pragma once

#include <deque>

#include "core/ref_ptr.h"
#include "dataconn/task.h"
#include "dataconn/task_info.h"
#include "dataconn/task_manager.h"
#include "platform/win/handles.h"
#include "platform/win/synch.h"

namespace gpzef {

class CManager : public ITaskFriend, public TaskImpl<ITask> {
 public:
  explicit CManager(CTaskManager& pool);
  // Tasks still queued never run: each is cancelled and ended.
  ~CManager() override;

  void execute() override;

  void enqueue(RefPtr<ITask> task);
  // A queued task is dropped and ended; a running one gets a request.
  void requestTerminate(RefPtr<ITask> task, int waitMilliseconds, int unused);
  // Every queued task is dropped and ended; every running one gets a
  // request.
  void cancelAll(int waitMilliseconds);
  int getLockedPendingCount();
  int getLockedTerminateCount();

 private:
  struct TerminateRequest {
    RefPtr<ITask> task;
    int waitMilliseconds = 0;
  };

  // Each step of the loop; false when the dispatcher's cancel event ended it.
  bool serveTerminations();
  bool handOutPending();
  bool waitForWork();

  CTaskManager& pool_;
  const HANDLE queueEvent_;
  const HANDLE terminateEvent_;
  std::deque<RefPtr<ITask>> pending_;
  std::deque<TerminateRequest> terminate_;
  CRITICAL_SECTION section_;
};

}  // namespace gpzef
