/*
 * Runs the task pool against real threads and checks queueing, termination, cancellation, shutdown
 * and worker limits. Gates hold tasks in place, so a test can wait for a known state, act on the
 * pool and then look at results, counters and thread ids. A running task that ignores its cancel
 * loses its worker: the pool gives up that thread, starts another, and the task may still finish
 * later without changing its result. States reached by other threads are polled with eventually;
 * what a pool call guarantees on return is checked directly.
 */
#include "dataconn/task_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "dataconn/tests/trial_tasks.h"
#include "platform/win/window_messages.h"

using dataconn_test::asTask;
using dataconn_test::completes;
using dataconn_test::eventually;
using dataconn_test::Gate;
using dataconn_test::newQuery;
using dataconn_test::threadCount;
using dataconn_test::TrialQuery;
using gpzef::adoptRef;
using gpzef::RefPtr;

namespace {

RefPtr<gpzef::CTaskManager> newPool(int workers) {
  // Adopts the reference the new pool starts with, so the pool is destroyed when its last holder
  // goes. Tests end a pool by leaving a scope or assigning null.
  return RefPtr<gpzef::CTaskManager>(new gpzef::CTaskManager(workers), adoptRef);
}

RefPtr<TrialQuery> gated(Gate& gate, bool honourCancel) {
  // The gate is captured by reference and has to outlive the work waiting on it, even when that
  // work is left on a given-up thread.
  return newQuery([&gate, honourCancel](TrialQuery& self) { self.waitFor(gate, honourCancel); });
}

// The query stores its thread id before it raises runs, so once this is true threadId can be read.
bool isRunning(const RefPtr<TrialQuery>& query) { return query->runs == 1 && !query->returned; }

void expectOutcome(TrialQuery& query, int code, const std::u16string& text) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(completes(query.count()));
  EXPECT_EQ(query.count().getErrorCode(), code);
  EXPECT_EQ(std::u16string(query.count().getErrorText()), text);
}

void expectTerminated(TrialQuery& query) { expectOutcome(query, 1000, u"Query has been terminated."); }

void expectCancelled(TrialQuery& query) { expectOutcome(query, 10000, u"Operation was cancelled"); }

// A task, not a query, whose execute throws.
class ThrowingTask : public gpzef::TaskImpl<gpzef::ITask> {
 public:
  void execute() override {
    // The id and the flag are stored before the throw, so the test can read them afterwards.
    threadId = GetCurrentThreadId();
    ran = true;
    throw std::runtime_error("escapes execute");
  }
  std::atomic<DWORD> threadId{0};
  std::atomic<bool> ran{false};
};

// Two running tasks, one that honours a cancel and one that does not, and
// three queued behind them on a pool of two workers.
struct Crowd {
  // Declared before the queries, whose work refers to them: they are constructed first and
  // destroyed last.
  Gate willingGate, stuckGate;
  RefPtr<TrialQuery> willing = gated(willingGate, true);
  RefPtr<TrialQuery> stuck = gated(stuckGate, false);
  std::vector<RefPtr<TrialQuery>> queued{newQuery([](TrialQuery&) {}), newQuery([](TrialQuery&) {}),
                                         newQuery([](TrialQuery&) {})};

  void join(gpzef::ITaskManager& pool) {
    // The two blocking tasks go in first so that they occupy both workers and the other three stay
    // queued.
    pool.addTask(asTask(willing));
    pool.addTask(asTask(stuck));
    for (auto& query : queued) pool.addTask(asTask(query));
  }
  bool bothRun() const { return isRunning(willing) && isRunning(stuck); }

  // The willing task stopped by itself, the others were ended, and the
  // stuck one stays ended once its given-up thread lets it finish.
  void expectEnded() {
    expectCancelled(*willing);
    expectTerminated(*stuck);
    for (auto& query : queued) {
      expectTerminated(*query);
      EXPECT_EQ(query->runs, 0);
    }
    stuckGate.open();
    // The query sets returned after its own setError, so the check below sees a result that has
    // already received, and ignored, the late outcome.
    ASSERT_TRUE(eventually([&] { return stuck->returned.load(); }));
    expectTerminated(*stuck);
  }
};

}  // namespace

TEST(TaskManager, ANewPoolStartsOneThreadPerWorkerAndOneForItsDispatcher) {
  const int before = dataconn_test::threadCountBefore();
  {
    auto pool = newPool(20);
    // Twenty workers and one dispatcher exist as soon as the constructor returns, hence 21 more
    // and no polling.
    EXPECT_EQ(threadCount(), before + 21);
    EXPECT_EQ(pool->getWorkerCount(), 20);
    EXPECT_EQ(pool->getBusyWorkerCount(), 0);
    EXPECT_EQ(pool->getPendingCount(), 0);
    EXPECT_EQ(pool->getPendingTerminateCount(), 0);
  }
  EXPECT_TRUE(eventually([&] { return threadCount() == before; }));
}

TEST(TaskManager, TwentyFiveBlockingTasksRunTwentyAtATimeAndDrainOneByOne) {
  auto pool = newPool(20);
  std::array<Gate, 25> gates;
  std::vector<RefPtr<TrialQuery>> queries;
  for (Gate& gate : gates) queries.push_back(gated(gate, false));
  for (auto& query : queries) pool->addTask(asTask(query));

  auto running = [&] {
    int count = 0;
    for (auto& query : queries) count += isRunning(query);
    return count;
  };
  // With 20 workers and 25 blocked tasks, 20 run and 5 wait.
  ASSERT_TRUE(eventually([&] { return running() == 20 && pool->getPendingCount() == 5; }));
  EXPECT_EQ(pool->getBusyWorkerCount(), 20);
  // Each round finishes one running task, whose worker takes one from the queue: pending falls
  // from 4 to 0 while 20 keep running.
  for (int pending = 4; pending >= 0; --pending) {
    for (std::size_t i = 0; i < queries.size(); ++i) {
      if (isRunning(queries[i])) {
        gates[i].open();
        ASSERT_TRUE(completes(queries[i]->count()));
        break;
      }
    }
    ASSERT_TRUE(eventually([&] { return pool->getPendingCount() == pending && running() == 20; })) << pending;
  }
  // Releases the last 20. Setting the five gates that are already open changes nothing.
  for (Gate& gate : gates) gate.open();
  for (auto& query : queries) {
    ASSERT_TRUE(completes(query->count()));
    EXPECT_TRUE(query->count().isSucceeded());
    EXPECT_EQ(query->runs, 1);
  }
}

TEST(TaskManager, TerminatingAQueuedTaskDropsItBeforeItRuns) {
  auto pool = newPool(1);
  Gate gate;
  auto blocker = gated(gate, false);
  auto queued = newQuery([](TrialQuery&) {});
  pool->addTask(asTask(blocker));
  pool->addTask(asTask(queued));
  // The only worker must be held by the blocker first, so that the other task is certain to be
  // still in the queue.
  ASSERT_TRUE(eventually([&] { return isRunning(blocker) && pool->getPendingCount() == 1; }));

  pool->terminateTask(asTask(queued), 0, 0);
  EXPECT_EQ(pool->getPendingCount(), 0);
  expectTerminated(*queued);
  EXPECT_TRUE(queued->isCancelled());
  gate.open();
  ASSERT_TRUE(completes(blocker->count()));
  EXPECT_TRUE(blocker->count().isSucceeded());
  // An idle worker with nothing pending shows that the dropped task was not merely delayed, so
  // runs stays 0 for good.
  EXPECT_TRUE(eventually([&] { return pool->getBusyWorkerCount() == 0; }));
  EXPECT_EQ(queued->runs, 0);
}

TEST(TaskManager, ARunningTaskThatIgnoresCancelLosesItsThreadAndTheWorkerGoesOn) {
  const int before = dataconn_test::threadCountBefore();
  auto pool = newPool(1);
  Gate gate;
  auto stuck = gated(gate, false);
  pool->addTask(asTask(stuck));
  ASSERT_TRUE(eventually([&] { return isRunning(stuck); }));
  const DWORD lostThread = stuck->threadId;
  EXPECT_NE(pool->getThreadHandle(lostThread), nullptr);

  // A first argument of 0 leaves the task no time to react to its cancel, so its thread is given
  // up at once.
  pool->terminateTask(asTask(stuck), 0, 0);
  expectTerminated(*stuck);
  EXPECT_EQ(pool->getThreadHandle(lostThread), nullptr);

  auto next = newQuery([](TrialQuery&) {});
  pool->addTask(asTask(next));
  ASSERT_TRUE(completes(next->count()));
  EXPECT_TRUE(next->count().isSucceeded());
  // The lost thread is still blocked at the gate, so its id cannot have been reused and a
  // different id means a new thread.
  EXPECT_NE(next->threadId, lostThread);
  EXPECT_NE(pool->getThreadHandle(next->threadId), nullptr);
  // Dispatcher, replacement worker and given-up thread make three; once the gate opens and the
  // last of these ends, two remain.
  EXPECT_EQ(threadCount(), before + 3) << "the new thread and the one given up";

  // The given-up thread finishes its task; the result stays terminated.
  gate.open();
  ASSERT_TRUE(eventually([&] { return stuck->returned.load(); }));
  expectTerminated(*stuck);
  EXPECT_TRUE(eventually([&] { return threadCount() == before + 2; }));
}

TEST(TaskManager, AGivenUpThreadSeesItsTaskCancelled) {
  auto pool = newPool(1);
  Gate gate;
  std::atomic<bool> sawCancel{false};
  // Late to look: it waits for the gate first, then polls for the cancel
  // it was given before its thread was given up.
  auto late = newQuery([&](TrialQuery& self) {
    self.waitFor(gate, false);
    // Stored before the query sets returned, so the test reads it only after that flag is seen.
    sawCancel = self.isCancelled();
  });
  pool->addTask(asTask(late));
  ASSERT_TRUE(eventually([&] { return isRunning(late); }));

  pool->terminateTask(asTask(late), 0, 0);
  expectTerminated(*late);
  gate.open();
  ASSERT_TRUE(eventually([&] { return late->returned.load(); }));
  EXPECT_TRUE(sawCancel);
  expectTerminated(*late);
}

TEST(TaskManager, ARunningTaskThatHonoursCancelEndsWithinItsWaitAndKeepsItsThread) {
  auto pool = newPool(1);
  Gate gate;
  auto willing = gated(gate, true);
  pool->addTask(asTask(willing));
  ASSERT_TRUE(eventually([&] { return isRunning(willing); }));

  // The gate stays shut, so only the cancel can end the task. It does so within the wait of up to
  // 10000, and the result carries the cancellation code, not the termination one.
  pool->terminateTask(asTask(willing), 10000, 0);
  expectCancelled(*willing);
  auto next = newQuery([](TrialQuery&) {});
  pool->addTask(asTask(next));
  ASSERT_TRUE(completes(next->count()));
  EXPECT_EQ(next->threadId, willing->threadId);
}

TEST(TaskManager, AnExceptionOutOfExecuteDoesNotEndTheWorker) {
  auto pool = newPool(1);
  RefPtr<ThrowingTask> thrower(new ThrowingTask, adoptRef);
  // Gives the pool a reference of its own, so the test can still read the task after the pool has
  // dropped it.
  pool->addTask(RefPtr<gpzef::ITask>(thrower.get()));
  // An idle pool alone proves nothing, as it is also idle before the task starts; ran rules that
  // case out.
  ASSERT_TRUE(eventually([&] { return thrower->ran && pool->getBusyWorkerCount() == 0; }));
  auto next = newQuery([](TrialQuery&) {});
  pool->addTask(asTask(next));
  ASSERT_TRUE(completes(next->count()));
  EXPECT_EQ(next->threadId, thrower->threadId);
}

TEST(TaskManager, CancelAllEndsQueuedAndRunningTasksAndWaitsForIdleWorkers) {
  const int before = dataconn_test::threadCountBefore();
  auto pool = newPool(2);
  Crowd crowd;
  crowd.join(*pool);
  ASSERT_TRUE(eventually([&] { return crowd.bothRun() && pool->getPendingCount() == 3; }));

  // The willing task stops within the wait and the stuck one loses its thread. Both counts must be
  // 0 on return, so they are read without polling.
  pool->cancelAll(50, true);
  EXPECT_EQ(pool->getBusyWorkerCount(), 0);
  EXPECT_EQ(pool->getPendingCount(), 0);
  crowd.expectEnded();
  // The pool is still alive here: two workers and the dispatcher.
  EXPECT_TRUE(eventually([&] { return threadCount() == before + 3; })) << "the given-up thread has ended";
}

TEST(TaskManager, AThousandQueriesFromEightThreadsRunAndCompleteOnceEach) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 125;
  const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x300});
  std::mutex lock;
  std::vector<int> completions(kThreads * kPerThread);
  win::setMessageSink([&](HWND, UINT, WPARAM, LPARAM index) {
    std::lock_guard<std::mutex> hold(lock);
    // The message carries the query's index, from 0 to 7 * 125 + 124 = 999, so a missing or
    // repeated completion shows up in its own slot.
    ++completions.at(static_cast<std::size_t>(index));
  });
  auto pool = newPool(20);
  std::vector<std::thread> submitters;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    submitters.emplace_back([&, t] {
      std::vector<RefPtr<TrialQuery>> mine;
      for (int i = 0; i < kPerThread; ++i) {
        const int index = t * kPerThread + i;
        auto query = newQuery([index](TrialQuery& self) { self.count().value = index; });
        // Has to be set before addTask, since a worker may complete the query before that call
        // returns.
        query->count().setCompletionNotify(window, 0x8000, 0, index);
        pool->addTask(asTask(query));
        mine.push_back(query);
      }
      for (int i = 0; i < kPerThread; ++i) {
        TrialQuery& query = *mine[i];
        bool good = completes(query.count()) && query.count().isSucceeded() &&
                    query.count().getCount() == t * kPerThread + i && query.runs == 1;
        if (!good) ++failures;
      }
    });
  }
  for (std::thread& submitter : submitters) submitter.join();
  // The pool goes while the sink is still installed, so messages posted as it winds down are
  // counted. The sink refers to locals and is removed before they go.
  pool = nullptr;
  win::setMessageSink(nullptr);
  EXPECT_EQ(failures, 0);
  for (std::size_t i = 0; i < completions.size(); ++i) EXPECT_EQ(completions[i], 1) << i;
}

TEST(TaskManager, DestroyingThePoolEndsItsTasksAndLeavesNoThreadBehind) {
  const int before = dataconn_test::threadCountBefore();
  // Outlives the pool on purpose: the stuck task goes on using its gate after the pool has been
  // destroyed.
  Crowd crowd;
  {
    auto pool = newPool(2);
    crowd.join(*pool);
    ASSERT_TRUE(eventually([&] { return crowd.bothRun(); }));
  }
  crowd.expectEnded();
  // Holds only after expectEnded has opened the stuck gate, which lets the given-up thread end.
  EXPECT_TRUE(eventually([&] { return threadCount() == before; }));
}

TEST(TaskManager, RefusesAWorkerCountItCannotWaitOn) {
  // One below and one above the accepted range; the constructor has to throw.
  for (int count : {-1, gpzef::CTaskManager::kMaxWorkers + 1}) {
    try {
      gpzef::CTaskManager pool(count);
      ADD_FAILURE() << count;
    } catch (const decore::Exception& error) {
      decore::str_t expected;
      expected.format(u"Task manager: %d worker threads asked for, 0 to 60 possible", count);
      EXPECT_EQ(error.getMessage(), expected);
    }
  }
}

TEST(TaskManager, TheProcessPoolIsMadeOnceWithTheFirstCount) {
  auto first = gpzef::getTaskManager(20);
  // The pool already exists, so the 3 is ignored. The test needs to be the first in its process to
  // ask for this pool; the others here build their own.
  auto second = gpzef::getTaskManager(3);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(second->getWorkerCount(), 20);
}
