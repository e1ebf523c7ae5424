/*
 * Keeps a query's outcome behind one kernel mutex and announces it in two ways: events for threads
 * that wait, and posted messages for threads that run a message loop. The calls that complete a
 * result all end in complete, and every setter of the outcome gives way once the terminated flag
 * is up. A Win32 mutex can be taken again by its owner, so these methods also work for a thread
 * that already holds lock().
 */
#include "dataconn/result.h"

#include "dataconn/locks.h"
#include "dataconn/result_codes.h"
#include "platform/win/synch.h"

namespace gpzef {

void ResultState::Notification::post() const {
  // Posting only queues the message, so a caller that holds the mutex never waits for a window
  // thread that is itself reading this result.
  if (window) PostMessageW(window, message, wParam, lParam);
}

void ResultState::Notification::copyTo(HWND& toWindow, UINT& toMessage, WPARAM& toWParam, LPARAM& toLParam) const {
  toWindow = window;
  toMessage = message;
  toWParam = wParam;
  toLParam = lParam;
}

ResultState::ResultState()
    : mutex_(CreateMutexW(nullptr, FALSE, nullptr)),
      completionEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      progressEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

ResultState::~ResultState() {
  CloseHandle(progressEvent_);
  CloseHandle(completionEvent_);
  CloseHandle(mutex_);
}

bool ResultState::isCompleted() {
  MutexLock hold(mutex_);
  return completed_;
}

bool ResultState::takeProgressFlag() {
  MutexLock hold(mutex_);
  // Read and cleared under one hold, so a change that arrives in between is not lost.
  bool changed = progressChanged_;
  progressChanged_ = false;
  return changed;
}

bool ResultState::isSucceeded() {
  MutexLock hold(mutex_);
  return succeeded_;
}

void ResultState::setProgressNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MutexLock hold(mutex_);
  progressNotify_ = {window, message, wParam, lParam};
}

void ResultState::setCompletionNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MutexLock hold(mutex_);
  completionNotify_ = {window, message, wParam, lParam};
}

void ResultState::getProgressNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam) {
  MutexLock hold(mutex_);
  progressNotify_.copyTo(window, message, wParam, lParam);
}

void ResultState::getCompletionNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam) {
  MutexLock hold(mutex_);
  completionNotify_.copyTo(window, message, wParam, lParam);
}

int ResultState::getProgress() {
  MutexLock hold(mutex_);
  return progress_;
}

void ResultState::setCompleted(bool ok) {
  MutexLock hold(mutex_);
  if (!terminated_) complete(ok);
}

void ResultState::setProgress(int value) {
  MutexLock hold(mutex_);
  if (terminated_) return;
  // Raised even when the value stays the same. After setProgress(10) and setProgress(20) a late
  // waiter may wake just once, and then reads 20.
  progressChanged_ = true;
  progress_ = value;
  SetEvent(progressEvent_);
  progressNotify_.post();
}

void ResultState::setError(bool ok, int code, const decore::str_t& text) {
  MutexLock hold(mutex_);
  if (terminated_) return;
  errorCode_ = code;
  errorText_ = text;
  complete(ok);
}

void ResultState::setFailed(int code, const decore::str_t& text) {
  MutexLock hold(mutex_);
  if (terminated_) return;
  errorCode_ = code;
  errorText_ = text;
  // No event is signalled here. The later completion must pass false, since complete overwrites
  // this flag.
  succeeded_ = false;
}

void ResultState::setTerminated() {
  MutexLock hold(mutex_);
  // Only earlier termination is checked, so a result that had already completed also changes to
  // this code.
  if (terminated_) return;
  errorCode_ = result_code::kTerminated;
  errorText_ = result_code::kTerminatedText;
  complete(false);
  terminated_ = true;
}

void ResultState::lock() { WaitForSingleObject(mutex_, INFINITE); }
void ResultState::unlock() { ReleaseMutex(mutex_); }

void ResultState::complete(bool ok) {
  completed_ = true;
  succeeded_ = ok;
  // Completion also wakes a thread that waits for progress alone; the progress value and its
  // changed flag stay as they were.
  SetEvent(progressEvent_);
  progressNotify_.post();
  SetEvent(completionEvent_);
  completionNotify_.post();
}

}  // namespace gpzef
