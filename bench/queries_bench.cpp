// The cost of the query framework itself: queries whose work is one store.
// One JSON line:
//   sync_queries, sync_ms, sync_ns_per_query
//       synchronous queries as the system runs them, in the caller's
//       thread: create the query with its result, run it, take the result,
//       cast it to its kind, check it, drop both; sync_ms is the median
//       pass over sync_queries queries on one thread
//   async_queries, async_ms, async_ns_per_query
//       the same queries handed to a task manager of 20 workers, all added
//       and then each awaited on its completion event: the thread hop and
//       the dispatcher's hand-over that a synchronous query does without
// Every query checks that it ran once, in the expected thread, and that
// its result holds its own number.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/ref_ptr.h"
#include "dataconn/query.h"
#include "dataconn/query_execution.h"
#include "dataconn/task_manager.h"
#include "dataconn/value_results.h"
#include "platform/win/threads.h"

namespace {

using gpzef::adoptRef;
using gpzef::RefPtr;

constexpr int kSyncQueries = 100000;
constexpr int kAsyncQueries = 20000;
constexpr int kPasses = 9;

// Counts a block that holds `number` records, opening nothing.
class NumberQuery : public gpzef::QueryTableImpl<gpzef::IQueryTable, wot_connection::CWotCountResult> {
 public:
  NumberQuery(int number, bool async)
      : QueryTableImpl(RefPtr<wot_connection::CWotCountResult>(new wot_connection::CWotCountResult, adoptRef),
                       async),
        number_(number) {}

  void execute() override {
    threadId = GetCurrentThreadId();
    gpzef::QueryOutcome outcome = gpzef::runQuery([] { return true; }, [&] { result()->value = number_; });
    result()->setError(outcome.ok, outcome.code, outcome.text);
  }

  DWORD threadId = 0;

 private:
  const int number_;
};

[[noreturn]] void fail(const char* what, int number) {
  std::fprintf(stderr, "query %d: %s\n", number, what);
  std::exit(1);
}

void check(NumberQuery& query, int number, bool inCaller) {
  RefPtr<gpzef::IResultCount> count(query.getResult());
  if (!count || !count->isCompleted() || !count->isSucceeded()) fail("did not succeed", number);
  if (count->getCount() != number) fail("holds another number", number);
  if ((query.threadId == GetCurrentThreadId()) != inCaller) fail("ran in the wrong thread", number);
}

void runSync() {
  for (int i = 0; i < kSyncQueries; ++i) {
    RefPtr<NumberQuery> query(new NumberQuery(i, false), adoptRef);
    query->setTableName(u"t");
    query->execute();
    check(*query, i, true);
  }
}

void runAsync(gpzef::ITaskManager& pool) {
  std::vector<RefPtr<NumberQuery>> queries;
  queries.reserve(kAsyncQueries);
  for (int i = 0; i < kAsyncQueries; ++i) {
    queries.emplace_back(new NumberQuery(i, true), adoptRef);
    pool.addTask(RefPtr<gpzef::ITask>(queries.back().get()));
  }
  for (int i = 0; i < kAsyncQueries; ++i) {
    RefPtr<gpzef::IResult> result = queries[i]->getResult();
    if (WaitForSingleObject(result->getCompletionEvent(), 60000) != WAIT_OBJECT_0) fail("never completed", i);
    check(*queries[i], i, false);
  }
}

template <typename Pass>
double medianMilliseconds(Pass pass) {
  std::vector<double> times;
  for (int p = 0; p < kPasses; ++p) {
    auto start = std::chrono::steady_clock::now();
    pass();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  double syncMs = medianMilliseconds(runSync);
  RefPtr<gpzef::CTaskManager> pool(new gpzef::CTaskManager(20), adoptRef);
  double asyncMs = medianMilliseconds([&] { runAsync(*pool); });
  std::printf(
      "{\"sync_queries\": %d, \"sync_ms\": %.2f, \"sync_ns_per_query\": %.0f, "
      "\"async_queries\": %d, \"async_ms\": %.2f, \"async_ns_per_query\": %.0f}\n",
      kSyncQueries, syncMs, syncMs * 1e6 / kSyncQueries, kAsyncQueries, asyncMs, asyncMs * 1e6 / kAsyncQueries);
  return 0;
}
