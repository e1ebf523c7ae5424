// A task: a piece of work that the task manager (task_manager.h) can run on
// one of its worker threads, cancel and terminate. Queries (query.h) are
// tasks.
#pragma once

#include <cstdint>

#include "dataconn/ref_counter.h"
#include "platform/win/handles.h"
#include "platform/win/synch.h"

namespace gpzef {

class ITask : public IRefCounter {
 public:
  // Runs the work once; never lets an exception out.
  virtual void execute() = 0;
  // The looping kinds read a non-zero tag as a gpzef_utils::CancelChecker*.
  virtual void setTag(std::intptr_t tag) = 0;
  // Asks the work to stop; it polls for it.
  virtual void cancel() = 0;
  // The task manager ended the task: its worker thread was given up, or the
  // task was dropped before it ran. A terminated task stays cancelled for
  // good: a given-up thread still runs its work, and the work must see the
  // cancel that it did not heed in time, or it would never stop.
  virtual void onTerminated() = 0;
};

// The cancel flag is a manual-reset event, so that a waiting task can wake
// on it.
template <typename Interface>
class TaskImpl : public RefCounterImpl<Interface> {
 public:
  TaskImpl() : cancelEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  TaskImpl(const TaskImpl&) = delete;
  TaskImpl& operator=(const TaskImpl&) = delete;
  ~TaskImpl() override { CloseHandle(cancelEvent_); }

  void setTag(std::intptr_t tag) override { tag_ = tag; }
  void cancel() override { SetEvent(cancelEvent_); }
  void onTerminated() override { SetEvent(cancelEvent_); }
  virtual bool isCancelled() { return WaitForSingleObject(cancelEvent_, 0) == WAIT_OBJECT_0; }

 protected:
  std::intptr_t getTag() const { return tag_; }
  HANDLE getCancelEvent() const { return cancelEvent_; }

 private:
  const HANDLE cancelEvent_;
  std::intptr_t tag_ = 0;
};

}  // namespace gpzef
