/*
 * Runs one task at a time on a thread that can be replaced while its task is still running. The
 * critical section guards the current task and the thread's handle and identifier, and the
 * identifier decides which thread owns the worker. A thread that no longer matches it leaves the
 * state alone, so taking a thread away needs no help from its task.
 */
#include "dataconn/task_info.h"

#include "dataconn/locks.h"
#include "dataconn/task_manager_errors.h"
#include "platform/win/com_apartment.h"
#include "platform/win/threads.h"

namespace gpzef {

namespace {
constexpr DWORD kQuitWaitMilliseconds = 200;
}  // namespace

CTaskInfo::CTaskInfo()
    : quitAndWork_{CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)},
      idle_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
  InitializeCriticalSection(&section_);
  bool started;
  {
    CriticalSectionLock hold(section_);
    started = startThread();
  }
  if (!started) {
    // The destructor does not run when a constructor throws, so the handles are closed here, after
    // the block above has left the critical section.
    closeResources();
    raiseWorkerThreadNotStarted();
  }
}

CTaskInfo::~CTaskInfo() { closeResources(); }

void CTaskInfo::closeResources() {
  CloseHandle(quitAndWork_[0]);
  CloseHandle(quitAndWork_[1]);
  CloseHandle(idle_);
  DeleteCriticalSection(&section_);
}

bool CTaskInfo::assign(RefPtr<ITask> task) {
  CriticalSectionLock hold(section_);
  if (WaitForSingleObject(idle_, 0) != WAIT_OBJECT_0) return false;
  // The task is stored before the work event is set, because the woken thread takes whatever is
  // current.
  current_ = std::move(task);
  ResetEvent(idle_);
  SetEvent(quitAndWork_[1]);
  return true;
}

RefPtr<ITask> CTaskInfo::getTask() {
  CriticalSectionLock hold(section_);
  return current_;
}

void CTaskInfo::getThreadInfo(DWORD& threadId, HANDLE& thread) {
  CriticalSectionLock hold(section_);
  threadId = threadId_;
  thread = thread_;
}

void CTaskInfo::terminate(RefPtr<ITask> task) {
  CriticalSectionLock hold(section_);
  if (!task || task.get() != current_.get() || WaitForSingleObject(idle_, 0) == WAIT_OBJECT_0) return;
  CloseHandle(thread_);
  thread_ = nullptr;
  // No running thread has identifier 0, so the old thread fails its ownership test even when no
  // new one starts.
  threadId_ = 0;
  task->onTerminated();
  current_ = nullptr;
  // Should no new thread start, the worker stays busy and takes no task.
  startThread();
}

void CTaskInfo::shutdown() {
  HANDLE thread;
  {
    CriticalSectionLock hold(section_);
    if (current_) current_->cancel();
    SetEvent(quitAndWork_[0]);
    thread = thread_;
  }
  // Waits outside the lock, which the thread needs to finish its turn.
  if (thread) WaitForSingleObject(thread, kQuitWaitMilliseconds);
  RefPtr<ITask> left;
  {
    CriticalSectionLock hold(section_);
    thread_ = nullptr;
    threadId_ = 0;
    left = std::move(current_);
  }
  // A thread that has not ended yet is thereby given up.
  if (thread) CloseHandle(thread);
  if (left) left->onTerminated();
}

bool CTaskInfo::startThread() {
  // Added before the thread exists, as the thread drops it when it ends.
  addRef();
  // A new thread may find the work event already set; the caller's lock holds it back from the
  // ownership test until threadId_ is stored.
  thread_ = CreateThread(nullptr, 0, &CTaskInfo::threadProcedure, this, 0, &threadId_);
  if (thread_) return true;
  threadId_ = 0;
  release();
  return false;
}

bool CTaskInfo::isWorkerThread() const { return threadId_ == GetCurrentThreadId(); }

DWORD CTaskInfo::threadProcedure(void* worker) {
  auto* self = static_cast<CTaskInfo*>(worker);
  CoInitialize(nullptr);
  self->serve();
  CoUninitialize();
  self->release();
  return 0;
}

void CTaskInfo::serve() {
  while (WaitForMultipleObjects(2, quitAndWork_, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    // Keeps the task alive when terminate clears current_. Declared before the lock below, it is
    // destroyed after the unlock, so a task's destructor never runs here under the lock.
    RefPtr<ITask> task;
    {
      CriticalSectionLock hold(section_);
      if (!isWorkerThread()) return;
      task = current_;
    }
    if (task) {
      try {
        task->execute();
      } catch (...) {
        // A task's failure never ends its worker.
      }
    }
    CriticalSectionLock hold(section_);
    if (!isWorkerThread()) return;
    current_ = nullptr;
    // The event is manual-reset: left set, it would make the loop spin.
    ResetEvent(quitAndWork_[1]);
    SetEvent(idle_);
  }
}

}  // namespace gpzef
