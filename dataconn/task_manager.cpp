/*
 * Builds the pool, passes requests to queue or end tasks on to the dispatcher, and gives the
 * dispatcher the means to place them. findFreeWorker and assignTask work as a pair: the first
 * reserves an idle worker, the second fills it and lifts the reservation. The worker and idle
 * event lists share their indexes and stay unchanged from construction to destruction, so they are
 * read without the pool's lock.
 */
#include "dataconn/task_manager.h"

#include <mutex>

#include "dataconn/dispatcher.h"
#include "dataconn/locks.h"
#include "dataconn/task_info.h"
#include "dataconn/task_manager_errors.h"

namespace gpzef {

namespace {
bool isSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
}  // namespace

CTaskManager::CTaskManager(int workerCount) {
  if (workerCount < 0 || workerCount > kMaxWorkers) raiseWorkerCountOutOfRange(workerCount, kMaxWorkers);
  InitializeCriticalSection(&section_);
  // One more entry than asked for, for the dispatcher: a count of 3 gives indexes 0 to 3.
  reserved_.assign(workerCount + 1, false);
  try {
    for (int i = 0; i <= workerCount; ++i) {
      workers_.push_back(new CTaskInfo);
      idleEvents_.push_back(workers_.back()->getIdleEvent());
    }
  } catch (...) {
    // If the third worker fails to start, the two before it are ended here, as no destructor will
    // run.
    shutdownWorkers();
    DeleteCriticalSection(&section_);
    throw;
  }
  dispatcher_ = RefPtr<CManager>(new CManager(*this), adoptRef);
  assignTask(0, RefPtr<ITask>(dispatcher_.get()));
}

CTaskManager::~CTaskManager() {
  dispatcher_->cancel();
  // The dispatcher uses this pool until it has stopped, and it stops: every
  // wait of its includes its cancel event.
  WaitForSingleObject(idleEvents_[0], INFINITE);
  dispatcher_ = nullptr;
  shutdownWorkers();
  DeleteCriticalSection(&section_);
}

void CTaskManager::shutdownWorkers() {
  for (CTaskInfo* worker : workers_) {
    // Workers end one after another, so stuck tasks add up: five of them take about a second.
    worker->shutdown();
    worker->release();
  }
  workers_.clear();
}

void CTaskManager::addTask(RefPtr<ITask> task) { dispatcher_->enqueue(std::move(task)); }

void CTaskManager::terminateTask(RefPtr<ITask> task, int waitMilliseconds, int unused) {
  dispatcher_->requestTerminate(std::move(task), waitMilliseconds, unused);
}

void CTaskManager::cancelAll(int waitMilliseconds, bool wait) {
  dispatcher_->cancelAll(waitMilliseconds);
  // A pool with no task workers must skip the wait, which does not accept a count of zero.
  if (wait && idleEvents_.size() > 1) {
    WaitForMultipleObjects(static_cast<DWORD>(idleEvents_.size() - 1), &idleEvents_[1], TRUE, INFINITE);
  }
}

int CTaskManager::getWorkerCount() { return static_cast<int>(workers_.size()) - 1; }

int CTaskManager::getBusyWorkerCount() {
  int busy = 0;
  for (std::size_t i = 1; i < idleEvents_.size(); ++i) {
    if (!isSet(idleEvents_[i])) ++busy;
  }
  return busy;
}

int CTaskManager::getPendingCount() { return dispatcher_->getLockedPendingCount(); }

int CTaskManager::getPendingTerminateCount() { return dispatcher_->getLockedTerminateCount(); }

HANDLE CTaskManager::getThreadHandle(DWORD threadId) {
  for (CTaskInfo* worker : workers_) {
    DWORD id;
    HANDLE thread;
    worker->getThreadInfo(id, thread);
    // A worker without a thread reports identifier 0 and a null handle, so asking for 0 also gives
    // null.
    if (id == threadId) return thread;
  }
  return nullptr;
}

int CTaskManager::findFreeWorker() {
  CriticalSectionLock hold(section_);
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    // The idle event stays set until assign, so without this mark two searches could pick the same
    // worker.
    if (reserved_[i]) continue;
    workers_[i]->lock();
    bool idle = isSet(idleEvents_[i]);
    workers_[i]->unlock();
    if (idle) {
      reserved_[i] = true;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool CTaskManager::assignTask(int index, RefPtr<ITask> task) {
  CriticalSectionLock hold(section_);
  if (!workers_[index]->assign(std::move(task))) return false;
  // Lifted after assign has cleared the idle event, so the worker is never seen as both idle and
  // unreserved.
  reserved_[index] = false;
  return true;
}

CTaskInfo* CTaskManager::findWorkerOfTask(ITask* task) {
  for (CTaskInfo* worker : workers_) {
    // The task must not be null, or the first idle worker would match.
    if (worker->getTask().get() == task) return worker;
  }
  return nullptr;
}

RefPtr<ITaskManager> getTaskManager(int workerCount) {
  static ITaskManager* pool;
  static std::once_flag created;
  // If the constructor throws, the flag stays unset and the next call tries again with its own
  // count.
  std::call_once(created, [&] { pool = new CTaskManager(workerCount); });
  return RefPtr<ITaskManager>(pool);
}

}  // namespace gpzef
