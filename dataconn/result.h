// The result of a query: whether it has completed and succeeded, its error
// code and text (result_codes.h), its progress, an event for each of
// completion (manual-reset) and progress (auto-reset), and an optional
// window message for each. The kind results add their values
// (value_results.h and the kinds' own).
//
// A result is running (not completed, succeeded) until setCompleted, directly
// or through setError; the completion event then stays set. A second
// completion overwrites the success flag and signals again, except after
// setTerminated: the worker thread that ran the query was given up, not
// killed, and may still finish, so the result keeps code 1000 and drops
// every later completion and progress.
//
// One recursive lock guards the state. Code, text and the kinds' values are
// read without it, after completion: the writer stores them first.
#pragma once

#include "core/str.h"
#include "dataconn/ref_counter.h"
#include "platform/win/handles.h"
#include "platform/win/window_messages.h"

namespace gpzef {

class IResult : public IRefCounter {
 public:
  virtual bool isCompleted() = 0;
  // Whether the progress changed since the last call.
  virtual bool takeProgressFlag() = 0;
  virtual bool isSucceeded() = 0;
  // The result keeps both events; callers wait on them.
  virtual HANDLE getProgressEvent() = 0;
  virtual HANDLE getCompletionEvent() = 0;
  // Where to post a message when the progress changes or the result
  // completes; the message carries only what is given here. No window, no
  // message.
  virtual void setProgressNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void setCompletionNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void getProgressNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam) = 0;
  virtual void getCompletionNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam) = 0;
  virtual int getProgress() = 0;
  virtual int getErrorCode() = 0;
  // Never null.
  virtual const WCHAR* getErrorText() = 0;
};

// The state and operations that every result kind shares.
class ResultState {
 public:
  ResultState();
  ResultState(const ResultState&) = delete;
  ResultState& operator=(const ResultState&) = delete;
  ~ResultState();

  bool isCompleted();
  bool takeProgressFlag();
  bool isSucceeded();
  HANDLE getProgressEvent() const { return progressEvent_; }
  HANDLE getCompletionEvent() const { return completionEvent_; }
  void setProgressNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void setCompletionNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void getProgressNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam);
  void getCompletionNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam);
  int getProgress();
  int getErrorCode() const { return errorCode_; }
  const WCHAR* getErrorText() const { return errorText_.c_str(); }

  void setCompleted(bool ok);
  void setProgress(int value);
  void setError(bool ok, int code, const decore::str_t& text);
  void setFailed(int code, const decore::str_t& text);
  // Completes with 1000 "Query has been terminated." for good.
  void setTerminated();
  void lock();
  void unlock();

 private:
  struct Notification {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    void post() const;
    void copyTo(HWND& toWindow, UINT& toMessage, WPARAM& toWParam, LPARAM& toLParam) const;
  };

  // REQUIRES: the lock is held.
  void complete(bool ok);

  int errorCode_ = 0;
  decore::str_t errorText_;
  bool succeeded_ = true;
  const HANDLE mutex_;
  bool completed_ = false;
  bool progressChanged_ = false;
  int progress_ = 0;
  bool terminated_ = false;
  const HANDLE completionEvent_;
  const HANDLE progressEvent_;
  Notification progressNotify_;
  Notification completionNotify_;
};

// Every IResult operation, and the operations through which the owning query
// completes the result.
template <typename Interface>
class ResultImpl : public RefCounterImpl<Interface> {
 public:
  bool isCompleted() override { return state_.isCompleted(); }
  bool takeProgressFlag() override { return state_.takeProgressFlag(); }
  bool isSucceeded() override { return state_.isSucceeded(); }
  HANDLE getProgressEvent() override { return state_.getProgressEvent(); }
  HANDLE getCompletionEvent() override { return state_.getCompletionEvent(); }
  void setProgressNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    state_.setProgressNotify(window, message, wParam, lParam);
  }
  void setCompletionNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    state_.setCompletionNotify(window, message, wParam, lParam);
  }
  void getProgressNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam) override {
    state_.getProgressNotify(window, message, wParam, lParam);
  }
  void getCompletionNotify(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam) override {
    state_.getCompletionNotify(window, message, wParam, lParam);
  }
  int getProgress() override { return state_.getProgress(); }
  int getErrorCode() override { return state_.getErrorCode(); }
  const WCHAR* getErrorText() override { return state_.getErrorText(); }

  // Sets the progress event and posts the progress notification; then sets
  // the completion event and posts the completion notification.
  void setCompleted(bool ok) { state_.setCompleted(ok); }
  // Sets the progress event and posts the progress notification.
  void setProgress(int value) { state_.setProgress(value); }
  // Stores code and text, then completes.
  void setError(bool ok, int code, const decore::str_t& text) { state_.setError(ok, code, text); }
  // Stores code and text and clears the success flag without completing:
  // a part of the work records its failure, which the query then completes.
  void setFailed(int code, const decore::str_t& text) { state_.setFailed(code, text); }
  void setTerminated() { state_.setTerminated(); }
  // The kind results take the same lock around their own values.
  void lock() { state_.lock(); }
  void unlock() { state_.unlock(); }

 private:
  ResultState state_;
};

}  // namespace gpzef
