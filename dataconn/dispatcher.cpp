/*
 * Runs the dispatcher's loop on one thread while other threads feed it through two lists that
 * section_ guards. Callers change a list under the section and set the matching event after
 * leaving it; the loop takes entries out under the same section and sleeps only outside it.
 * Terminations come before the hand-out, so a worker they free may take a queued task in the same
 * pass.
 */
#include "dataconn/dispatcher.h"

#include <algorithm>
#include <array>
#include <utility>

#include "dataconn/locks.h"

namespace gpzef {

namespace {

// A task dropped before it ran: its execute never comes, so it is ended
// here, or its result would never complete.
void endDropped(const RefPtr<ITask>& task) {
  task->cancel();
  task->onTerminated();
}

}  // namespace

CManager::CManager(CTaskManager& pool)
    : pool_(pool),
      queueEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      terminateEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  InitializeCriticalSection(&section_);
}

// The loop must have ended before this runs: the queue is walked without the section, and the
// section and both events are destroyed. Termination requests still listed are released unserved.
CManager::~CManager() {
  for (const RefPtr<ITask>& task : pending_) endDropped(task);
  DeleteCriticalSection(&section_);
  CloseHandle(terminateEvent_);
  CloseHandle(queueEvent_);
}

void CManager::execute() {
  while (serveTerminations() && handOutPending() && waitForWork()) {
  }
  // A cancel event left set would end a later run at its first wait.
  ResetEvent(getCancelEvent());
}

void CManager::enqueue(RefPtr<ITask> task) {
  if (!task) return;
  bool first;
  {
    CriticalSectionLock hold(section_);
    pending_.push_back(std::move(task));
    // Only the step from empty to one task needs the event. With more queued, the dispatcher has
    // yet to read the list or is already waiting for a worker.
    first = pending_.size() == 1;
  }
  if (first) SetEvent(queueEvent_);
}

void CManager::requestTerminate(RefPtr<ITask> task, int waitMilliseconds, int unused) {
  if (!task) return;
  RefPtr<ITask> dropped;
  {
    CriticalSectionLock hold(section_);
    auto queued = std::find_if(pending_.begin(), pending_.end(),
                               [&](const RefPtr<ITask>& entry) { return entry.get() == task.get(); });
    if (queued != pending_.end()) {
      dropped = std::move(*queued);
      pending_.erase(queued);
    } else {
      terminate_.push_back({std::move(task), waitMilliseconds});
    }
  }
  if (dropped) {
    endDropped(dropped);
  } else {
    SetEvent(terminateEvent_);
  }
}

void CManager::cancelAll(int waitMilliseconds) {
  std::deque<RefPtr<ITask>> dropped;
  bool requested;
  {
    CriticalSectionLock hold(section_);
    dropped.swap(pending_);
    // Worker 0 runs this dispatcher, so the search starts at 1 and never requests its own
    // termination.
    for (std::size_t i = 1; i < pool_.workers_.size(); ++i) {
      if (WaitForSingleObject(pool_.idleEvents_[i], 0) == WAIT_OBJECT_0) continue;
      if (RefPtr<ITask> running = pool_.workers_[i]->getTask()) terminate_.push_back({running, waitMilliseconds});
    }
    requested = !terminate_.empty();
  }
  // Tasks are ended outside the section, so their code does not hold up other threads that need
  // the lists.
  for (const RefPtr<ITask>& task : dropped) endDropped(task);
  if (requested) SetEvent(terminateEvent_);
}

int CManager::getLockedPendingCount() {
  CriticalSectionLock hold(section_);
  return static_cast<int>(pending_.size());
}

int CManager::getLockedTerminateCount() {
  CriticalSectionLock hold(section_);
  return static_cast<int>(terminate_.size());
}

bool CManager::serveTerminations() {
  while (getLockedTerminateCount() > 0) {
    TerminateRequest request;
    CTaskInfo* worker;
    {
      CriticalSectionLock hold(section_);
      request = std::move(terminate_.front());
      terminate_.pop_front();
      worker = pool_.findWorkerOfTask(request.task.get());
      if (!worker) continue;
      request.task->cancel();
    }
    HANDLE ends[] = {getCancelEvent(), worker->getIdleEvent()};
    // A negative time waits without limit, as it does as a DWORD.
    DWORD woken = WaitForMultipleObjects(2, ends, FALSE, static_cast<DWORD>(request.waitMilliseconds));
    if (woken == WAIT_OBJECT_0) return false;
    // Reached when the time ran out before the worker turned idle; a time of 0 gives a busy worker
    // no grace after cancel.
    if (woken == WAIT_TIMEOUT) worker->terminate(request.task);
  }
  return true;
}

bool CManager::handOutPending() {
  if (getLockedPendingCount() == 0) return true;
  std::array<HANDLE, MAXIMUM_WAIT_OBJECTS> wakers;
  DWORD count = 0;
  {
    CriticalSectionLock hold(section_);
    while (!pending_.empty()) {
      int index = pool_.findFreeWorker();
      if (index < 0) break;
      // The task leaves the queue and reaches its worker within one hold of the section. A
      // terminate call therefore finds it still queued, or files a request that is looked up only
      // after the assignment.
      RefPtr<ITask> task = std::move(pending_.front());
      pending_.pop_front();
      pool_.assignTask(index, std::move(task));
    }
    if (pending_.empty()) return true;
    wakers[count++] = getCancelEvent();
    wakers[count++] = terminateEvent_;
    wakers[count++] = queueEvent_;
    for (HANDLE idle : pool_.idleEvents_) wakers[count++] = idle;
  }
  DWORD woken = WaitForMultipleObjects(count, wakers.data(), FALSE, INFINITE);
  if (woken == WAIT_OBJECT_0) return false;
  // Wakers 1 and 2 are the dispatcher's own events. From 3 on they are the workers' idle events, 3
  // being worker 0, and are left as they are.
  if (woken == WAIT_OBJECT_0 + 1 || woken == WAIT_OBJECT_0 + 2) ResetEvent(wakers[woken - WAIT_OBJECT_0]);
  return true;
}

bool CManager::waitForWork() {
  {
    CriticalSectionLock hold(section_);
    // A request may have arrived after serveTerminations found its list empty; returning true
    // starts a new pass instead of sleeping.
    if (!pending_.empty() || !terminate_.empty()) return true;
  }
  HANDLE wakers[] = {getCancelEvent(), terminateEvent_, queueEvent_};
  DWORD woken = WaitForMultipleObjects(3, wakers, FALSE, INFINITE);
  if (woken == WAIT_OBJECT_0) return false;
  // The bound keeps a failed wait, whose value is 0xFFFFFFFF, from indexing past the array.
  if (woken < WAIT_OBJECT_0 + 3) ResetEvent(wakers[woken - WAIT_OBJECT_0]);
  return true;
}

}  // namespace gpzef
