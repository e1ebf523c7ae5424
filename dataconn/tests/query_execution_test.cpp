/*
 * Checks how the run of a query is folded into its result: work that returns, throws or never
 * starts ends as a completed flag, a success flag, a code and a text. Trial queries take their
 * work as a lambda, and a table pairs each kind of failure with the code and text expected. The
 * other tests cover the connection's opening, the calling thread, the text limit and termination.
 */
#include "dataconn/query_execution.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/tool_utils.h"
#include "dataconn/tests/trial_tasks.h"
#include "platform/win/com_error.h"
#include "platform/win/errorinfo.h"
#include "platform/win/hresult.h"
#include "platform/win/threads.h"

using dataconn_test::newQuery;
using dataconn_test::TrialQuery;

namespace {

// The inner exception is handed to the outer one as its cause. The expected text therefore lists
// both, the outer first, each with its file and line.
[[noreturn]] void throwWithCause() {
  decore::Exception* cause = decore::newException(decore::src_location_t(u"dataconn\\inner", 10), u"inner", nullptr);
  throw decore::Exception(decore::src_location_t(u"dataconn\\outer", 20), u"outer", cause);
}

[[noreturn]] void throwComError() {
  throw _com_error(E_INVALIDARG, win::createErrorInfo(GUID_NULL, u"Host", u"No such field"));
}

}  // namespace

TEST(QueryExecution, EachKindOfFailureGivesItsCodeAndText) {
  struct Case {
    const char* name;
    std::function<void()> work;
    bool ok;
    int code;
    std::u16string text;
  } cases[] = {
      {"no failure", [] {}, true, 0, u""},
      {"cancel", [] { throw gpzef_utils::OperationCancelledException(); }, false, 10000, u"Operation was cancelled"},
      {"library exception", throwWithCause, false, 2000,
       u"outer\nFile: dataconn\\outer, line: 20\ninner\nFile: dataconn\\inner, line: 10"},
      {"standard exception", [] { throw std::runtime_error("Stra\xc3\x9f" "e"); }, false, 2004, u"Straße"},
      {"COM error", throwComError, false, 2002,
       u"Code = 80070057\nCode meaning = The parameter is incorrect.\nSource = Host\nError Description = No such field"},
      {"COM error without error information", [] { throw _com_error(E_FAIL); }, false, 2002,
       u"Code = 80004005\nCode meaning = Unspecified error\nSource = \nError Description = "},
      {"anything else", [] { throw 42; }, false, 2001, u"Unknown error"},
  };
  for (const Case& c : cases) {
    // The lambda refers to the current case, which works because execute runs it before the
    // iteration ends.
    auto query = newQuery([&](TrialQuery&) { c.work(); });
    query->execute();
    auto& result = query->count();
    // A failed query counts as completed too; only isSucceeded tells the two apart.
    EXPECT_TRUE(result.isCompleted()) << c.name;
    EXPECT_EQ(result.isSucceeded(), c.ok) << c.name;
    EXPECT_EQ(result.getErrorCode(), c.code) << c.name;
    EXPECT_EQ(std::u16string(result.getErrorText()), c.text) << c.name;
  }
}

TEST(QueryExecution, AConnectionThatDoesNotOpenSkipsTheWork) {
  bool worked = false;
  auto query = newQuery([&](TrialQuery&) { worked = true; }, /*opens=*/false);
  query->execute();
  EXPECT_FALSE(worked);
  EXPECT_TRUE(query->count().isCompleted());
  EXPECT_FALSE(query->count().isSucceeded());
  // Code 1 belongs to an open that returns false. An open that throws gets the code of its
  // exception, as the next test shows.
  EXPECT_EQ(query->count().getErrorCode(), 1);
  EXPECT_EQ(std::u16string(query->count().getErrorText()), u"Can not open connection");
}

TEST(QueryExecution, AFailingOpenIsFoldedLikeTheWork) {
  bool worked = false;
  // The return type is spelled out because the body has no return statement and the lambda would
  // otherwise return void.
  gpzef::QueryOutcome outcome = gpzef::runQuery([]() -> bool { throwComError(); }, [&] { worked = true; });
  EXPECT_FALSE(worked);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.code, 2002);
}

TEST(QueryExecution, ASynchronousQueryRunsInTheCallersThreadAndKeepsItsValue) {
  auto query = newQuery([](TrialQuery& self) { self.count().value = 7; });
  query->execute();
  EXPECT_EQ(query->threadId, GetCurrentThreadId());
  // The pointer is null if the result lacks the count interface, hence the fatal check before its
  // use.
  gpzef::RefPtr<gpzef::IResultCount> count(query->getResult());
  ASSERT_TRUE(count);
  EXPECT_TRUE(count->isSucceeded());
  EXPECT_EQ(count->getCount(), 7);
}

TEST(QueryExecution, TheComErrorTextIsCutTo1023Characters) {
  std::u16string description(2000, u'x');
  _com_error error(E_FAIL, win::createErrorInfo(GUID_NULL, u"Host", description.c_str()));
  decore::str_t text = gpzef::comErrorText(error);
  // The limit holds for the whole text, so the cut falls in the long description and the code at
  // the start survives.
  EXPECT_EQ(text.length(), 1023u);
  EXPECT_EQ(std::u16string(text.c_str()).substr(0, 16), u"Code = 80004005\n");
}

TEST(QueryExecution, TerminationCompletesWith1000AndLeavesTheQueryCancelled) {
  auto query = newQuery([](TrialQuery&) {});
  query->cancel();
  EXPECT_TRUE(query->isCancelled());
  // The query is never executed here, so it is this call that completes the result.
  query->onTerminated();
  EXPECT_TRUE(query->isCancelled());
  gpzef::RefPtr<gpzef::IResult> result = query->getResult();
  EXPECT_TRUE(result->isCompleted());
  EXPECT_EQ(result->getErrorCode(), 1000);
  EXPECT_EQ(std::u16string(result->getErrorText()), u"Query has been terminated.");
}
