// What the framework's tests run: a query kind whose connection opens or
// not and whose work is the test's, gates that hold its work, and ways to
// wait for what other threads do.
#pragma once

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/ref_ptr.h"
#include "core/tool_utils.h"
#include "dataconn/query.h"
#include "dataconn/query_execution.h"
#include "dataconn/value_results.h"
#include "platform/win/synch.h"
#include "platform/win/threads.h"

namespace dataconn_test {

// A manual-reset event that holds work back until it opens.
class Gate {
 public:
  Gate() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  ~Gate() { CloseHandle(event_); }
  void open() { SetEvent(event_); }
  HANDLE event() const { return event_; }

 private:
  HANDLE event_;
};

// Records every run: how many, on which thread, and whether the last one
// has returned.
class TrialQuery : public gpzef::QueryImpl<gpzef::IQuery, wot_connection::CWotCountResult> {
 public:
  using Work = std::function<void(TrialQuery& query)>;

  explicit TrialQuery(Work work, bool opens = true, bool async = true)
      : QueryImpl(gpzef::RefPtr<wot_connection::CWotCountResult>(new wot_connection::CWotCountResult,
                                                                  gpzef::adoptRef),
                  async),
        work_(std::move(work)),
        opens_(opens) {}

  void execute() override {
    threadId = GetCurrentThreadId();
    ++runs;
    gpzef::QueryOutcome outcome = gpzef::runQuery([&] { return opens_; }, [&] { work_(*this); });
    result()->setError(outcome.ok, outcome.code, outcome.text);
    returned = true;
  }

  // Waits for the gate and, when asked, for a cancel too, which it then
  // reports as the cancellation exception.
  void waitFor(const Gate& gate, bool honourCancel) {
    HANDLE ends[] = {gate.event(), getCancelEvent()};
    if (WaitForMultipleObjects(honourCancel ? 2 : 1, ends, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
      throw gpzef_utils::OperationCancelledException();
    }
  }

  wot_connection::CWotCountResult& count() { return *result(); }

  std::atomic<int> runs{0};
  std::atomic<DWORD> threadId{0};
  std::atomic<bool> returned{false};

 private:
  Work work_;
  bool opens_;
};

inline gpzef::RefPtr<TrialQuery> newQuery(TrialQuery::Work work, bool opens = true) {
  return gpzef::RefPtr<TrialQuery>(new TrialQuery(std::move(work), opens), gpzef::adoptRef);
}

inline gpzef::RefPtr<gpzef::ITask> asTask(const gpzef::RefPtr<TrialQuery>& query) {
  return gpzef::RefPtr<gpzef::ITask>(query.get());
}

// Polls until the condition holds, for at most ten seconds.
template <typename Condition>
bool eventually(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline bool completes(gpzef::IResult& result) {
  return WaitForSingleObject(result.getCompletionEvent(), 10000) == WAIT_OBJECT_0;
}

// The threads of this process.
inline int threadCount() {
  int count = 0;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (dirent* entry = ::readdir(tasks)) {
      if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(tasks);
  }
  return count;
}

// The threads of this process before a test starts its own, once the
// runtime has started its helpers: a sanitizer starts one with the first
// new thread.
inline int threadCountBefore() {
  std::thread([] {}).join();
  return threadCount();
}

}  // namespace dataconn_test
