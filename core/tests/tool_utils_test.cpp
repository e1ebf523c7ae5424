/*
 * Uses small test subclasses to pin down what FunctionImplBase, BlockingFunctionImplBase and
 * Messages do for their implementers. run polls the cancel checker once and then calls execute,
 * which may poll again through checkCancel; a positive answer leaves run as an
 * OperationCancelledException. Empty warnings are filtered out before they reach the overridden
 * addWarning.
 */
#include "core/tool_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/tests/test_text.h"

using decore::str_t;
using gpzef_utils::CancelChecker;
using gpzef_utils::FunctionImplBase;
using gpzef_utils::Messages;
using gpzef_utils::OperationCancelledException;

namespace {
struct FlagChecker : CancelChecker {
  bool cancelled = false;
  int polls = 0;
  bool isCancelled() override {
    ++polls;
    return cancelled;
  }
};

struct RecordingMessages : Messages {
  std::vector<str_t> warnings, messages;
  void addWarning(const str_t& text) override { warnings.push_back(text); }
  void addMessage(const str_t& text) override { messages.push_back(text); }
};

// Three steps with a cancel check between them; the checker may flip after
// a given step.
struct Steps : FunctionImplBase {
  FlagChecker* checker = nullptr;
  // Step numbers start at 0, so -1 matches no step and checker may then stay null, as in the test
  // without a checker.
  int cancelAfter = -1;
  int done = 0;
  void release() override {}
  void execute() override {
    for (int step = 0; step < 3; ++step) {
      // Checked before the step is counted, so done gives the steps that really ran when the
      // exception passes through.
      checkCancel();
      ++done;
      if (step == cancelAfter) checker->cancelled = true;
    }
  }
};
}  // namespace

TEST(FunctionImplBase, WithoutCheckerRunsToTheEnd) {
  Steps steps;
  EXPECT_EQ(steps.getCancelChecker(), nullptr);
  EXPECT_EQ(steps.getMessages(), nullptr);
  EXPECT_EQ(steps.getProgressSink(), nullptr);
  EXPECT_NO_THROW(steps.run());
  EXPECT_EQ(steps.done, 3);
}

TEST(FunctionImplBase, CancelBeforeRunStopsBeforeAnyWork) {
  FlagChecker checker;
  checker.cancelled = true;
  Steps steps;
  steps.setCancelChecker(&checker);
  EXPECT_THROW(steps.run(), OperationCancelledException);
  EXPECT_EQ(steps.done, 0);
  // A single poll shows that run itself stopped, before execute reached its first checkCancel.
  EXPECT_EQ(checker.polls, 1);
}

TEST(FunctionImplBase, CancelBetweenStepsUnwindsAsAStandardException) {
  FlagChecker checker;
  Steps steps;
  steps.checker = &checker;
  steps.cancelAfter = 0;
  steps.setCancelChecker(&checker);
  EXPECT_EQ(steps.getCancelChecker(), &checker);
  // Caught as std::exception to show that a general handler sees the cancel; the cast then
  // confirms the type.
  try {
    steps.run();
    FAIL() << "no cancel";
  } catch (const std::exception& e) {
    EXPECT_NE(dynamic_cast<const OperationCancelledException*>(&e), nullptr);
    EXPECT_STREQ(e.what(), "Operation was cancelled");
  }
  EXPECT_EQ(steps.done, 1);
  EXPECT_EQ(checker.polls, 3);  // run's own poll, then before steps 0 and 1
}

TEST(Messages, EmptyWarningsAreDropped) {
  RecordingMessages sink;
  sink.addNonEmptyWarning(u"");
  sink.addNonEmptyWarning(u"Empty output generated");
  // The static form takes the sink as a pointer and accepts null, so a caller without messages
  // need not test for it first.
  Messages::addNonEmptyWarning(&sink, str_t());
  Messages::addNonEmptyWarning(&sink, u"second");
  Messages::addNonEmptyWarning(nullptr, u"nobody listens");
  EXPECT_EQ(sink.warnings, (std::vector<str_t>{u"Empty output generated", u"second"}));
  EXPECT_TRUE(sink.messages.empty());

  Steps steps;
  steps.setMessages(&sink);
  EXPECT_EQ(steps.getMessages(), &sink);
}

TEST(BlockingFunctionImplBase, KeepsTheTableNameForItsExecute) {
  struct Blocking : gpzef_utils::BlockingFunctionImplBase {
    str_t blocked;
    void release() override {}
    void execute() override { blocked = getTableName(); }
  } blocking;
  EXPECT_EQ(blocking.getTableName(), str_t());
  blocking.setTableName(u"counties");
  // Replaces the first name; execute sees whichever name is set when run is called.
  blocking.setTableName(u"roads");
  blocking.run();
  EXPECT_EQ(blocking.blocked, u"roads");
}
