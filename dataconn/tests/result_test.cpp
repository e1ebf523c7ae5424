/*
 * Pins down the life of a result as seen from outside: progress, completion, failure and
 * termination, each observed through getters, events and posted window messages. The fixture
 * replaces message delivery with a sink that records into a vector, and the tests compare that
 * record whole, order included. Completions may overwrite one another, but a termination is final.
 * The last tests cover the value a result carries, which is kept apart from its outcome.
 */
#include "dataconn/result.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "core/ref_ptr.h"
#include "dataconn/result_codes.h"
#include "dataconn/value_results.h"
#include "platform/win/window_messages.h"

using gpzef::adoptRef;
using gpzef::RefPtr;

namespace {

using Message = std::tuple<HWND, UINT, WPARAM, LPARAM>;

// Arbitrary distinct values. The messages end up in the fixture's sink, so no real window has to
// stand behind them.
const HWND kProgressWindow = reinterpret_cast<HWND>(std::uintptr_t{0x100});
const HWND kCompletionWindow = reinterpret_cast<HWND>(std::uintptr_t{0x200});

// Records what the results post.
class ResultTest : public testing::Test {
 protected:
  void SetUp() override {
    win::setMessageSink([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      std::lock_guard<std::mutex> hold(lock_);
      posted_.emplace_back(window, message, wParam, lParam);
    });
  }
  // The sink captures the fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { win::setMessageSink(nullptr); }

  // Returns a copy made under the lock, so a test can compare it while the sink is free to record
  // more.
  std::vector<Message> posted() {
    std::lock_guard<std::mutex> hold(lock_);
    return posted_;
  }

  RefPtr<wot_connection::CWotCountResult> result{new wot_connection::CWotCountResult, adoptRef};

 private:
  std::mutex lock_;
  std::vector<Message> posted_;
};

// A zero timeout asks without blocking. On an auto-reset event a true answer also consumes the
// signal, so asking twice gives true, then false.
bool isSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace

TEST_F(ResultTest, ANewResultRunsAndHasSucceeded) {
  EXPECT_FALSE(result->isCompleted());
  // The success flag starts out true, so it says something about the work only together with
  // isCompleted.
  EXPECT_TRUE(result->isSucceeded());
  EXPECT_EQ(result->getErrorCode(), 0);
  ASSERT_NE(result->getErrorText(), nullptr);
  EXPECT_EQ(std::u16string(result->getErrorText()), u"");
  EXPECT_EQ(result->getProgress(), 0);
  EXPECT_FALSE(result->takeProgressFlag());
  EXPECT_FALSE(isSet(result->getCompletionEvent()));
  EXPECT_FALSE(isSet(result->getProgressEvent()));
}

TEST_F(ResultTest, ProgressPostsOnceAndItsFlagIsTakenOnce) {
  result->setProgressNotify(kProgressWindow, 0x401, 7, -7);
  result->setProgress(40);
  EXPECT_EQ(posted(), std::vector<Message>{Message(kProgressWindow, 0x401, 7, -7)});
  EXPECT_EQ(result->getProgress(), 40);
  EXPECT_TRUE(result->takeProgressFlag());
  // Taking the flag clears it until progress changes again, while the progress value itself stays
  // at 40.
  EXPECT_FALSE(result->takeProgressFlag());
  EXPECT_TRUE(isSet(result->getProgressEvent()));
  EXPECT_FALSE(isSet(result->getProgressEvent())) << "auto-reset: one waiter per change";
  EXPECT_FALSE(result->isCompleted());

  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  result->getProgressNotify(window, message, wParam, lParam);
  EXPECT_EQ(Message(window, message, wParam, lParam), Message(kProgressWindow, 0x401, 7, -7));
  // No completion target was set, and the out parameters come back as null and zeros.
  result->getCompletionNotify(window, message, wParam, lParam);
  EXPECT_EQ(Message(window, message, wParam, lParam), Message(nullptr, 0, 0, 0));
}

TEST_F(ResultTest, AnErrorCompletesTheResultAndSignalsBothWays) {
  result->setProgressNotify(kProgressWindow, 0x401, 1, 2);
  result->setCompletionNotify(kCompletionWindow, 0x402, 3, 4);
  // One call stores the outcome, completes the result and signals progress as well as completion.
  // The progress message is posted first, and the comparison below depends on that order.
  result->setError(false, gpzef::result_code::kBlockEmpty, gpzef::result_code::kBlockEmptyText);
  EXPECT_TRUE(result->isCompleted());
  EXPECT_FALSE(result->isSucceeded());
  EXPECT_EQ(result->getErrorCode(), 2003);
  EXPECT_EQ(std::u16string(result->getErrorText()), u"Block is empty");
  EXPECT_TRUE(isSet(result->getCompletionEvent()));
  EXPECT_TRUE(isSet(result->getCompletionEvent())) << "manual-reset: stays set";
  EXPECT_TRUE(isSet(result->getProgressEvent()));
  EXPECT_EQ(posted(), (std::vector<Message>{Message(kProgressWindow, 0x401, 1, 2),
                                            Message(kCompletionWindow, 0x402, 3, 4)}));
}

TEST_F(ResultTest, AFailureRecordedByTheWorkWaitsForItsCompletion) {
  result->setCompletionNotify(kCompletionWindow, 0x402, 3, 4);
  // Stores the flag, code and text but does not complete the result: no event is set and no
  // message posted, so waiters are not woken yet.
  result->setFailed(2, u"Can't open table");
  EXPECT_FALSE(result->isCompleted());
  EXPECT_FALSE(result->isSucceeded());
  EXPECT_EQ(result->getErrorCode(), 2);
  EXPECT_EQ(std::u16string(result->getErrorText()), u"Can't open table");
  EXPECT_FALSE(isSet(result->getCompletionEvent()));
  EXPECT_FALSE(isSet(result->getProgressEvent()));
  EXPECT_TRUE(posted().empty());
  result->setTerminated();
  result->setFailed(2, u"late");
  EXPECT_EQ(result->getErrorCode(), 1000) << "nothing overwrites a termination";
}

TEST_F(ResultTest, WithoutWindowsNothingIsPosted) {
  // Both calls would post if a target had been set; without one they only change the state.
  result->setProgress(10);
  result->setCompleted(true);
  EXPECT_TRUE(result->isCompleted());
  EXPECT_TRUE(result->isSucceeded());
  EXPECT_TRUE(posted().empty());
}

TEST_F(ResultTest, ASecondCompletionOverwritesTheSuccessFlag) {
  result->setCompleted(true);
  result->setError(false, 2002, u"late");
  EXPECT_FALSE(result->isSucceeded());
  EXPECT_EQ(result->getErrorCode(), 2002);
  // The success flag follows the latest completion, so it goes true, false and true again here.
  result->setCompleted(true);
  EXPECT_TRUE(result->isSucceeded());
}

TEST_F(ResultTest, TerminationOverwritesACompletionAndNothingOverwritesIt) {
  result->value = 12;
  result->setCompleted(true);
  // Replaces the outcome of a result that had already succeeded: the flag turns false and the code
  // goes from 0 to 1000.
  result->setTerminated();
  EXPECT_TRUE(result->isCompleted());
  EXPECT_FALSE(result->isSucceeded());
  EXPECT_EQ(result->getErrorCode(), 1000);
  EXPECT_EQ(std::u16string(result->getErrorText()), u"Query has been terminated.");

  // What the given-up thread of the query still does once it finishes.
  result->setProgressNotify(kProgressWindow, 0x401, 0, 0);
  // From here on each setter must leave the terminated result alone: progress stays 0 instead of
  // 99, the code stays 1000, and nothing is posted although a progress window is now set.
  result->setProgress(99);
  result->setError(true, 0, u"");
  result->setCompleted(true);
  EXPECT_FALSE(result->isSucceeded());
  EXPECT_EQ(result->getErrorCode(), 1000);
  EXPECT_EQ(std::u16string(result->getErrorText()), u"Query has been terminated.");
  EXPECT_EQ(result->getProgress(), 0);
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(result->getCount(), 12) << "the value stays what it was";
}

TEST_F(ResultTest, TheLockIsTakenAgainByItsOwnerAndKeepsOthersOut) {
  result->lock();
  // The second lock by the same thread must not block, and it takes two unlocks to let another
  // thread in.
  result->lock();
  std::atomic<bool> read{false};
  std::thread reader([&] {
    // The getter takes the same lock, so the reader stays here until the owner has let go
    // completely.
    result->isCompleted();
    read = true;
  });
  // Gives the reader time to reach the lock. If it is slower than this, the check is weaker but
  // does not fail wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(read);
  result->unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(read) << "taken twice, released once";
  result->unlock();
  reader.join();
  EXPECT_TRUE(read);
}

TEST(ValueResults, StartEmptyAndKeepTheirValueThroughAFailure) {
  RefPtr<wot_connection::CWotBoolResult> flag(new wot_connection::CWotBoolResult, adoptRef);
  RefPtr<wot_connection::CWotCountResult> count(new wot_connection::CWotCountResult, adoptRef);
  RefPtr<wot_connection::CWotExtentResult> extent(new wot_connection::CWotExtentResult, adoptRef);
  RefPtr<wot_connection::CWotStringResult> text(new wot_connection::CWotStringResult, adoptRef);
  EXPECT_FALSE(flag->getValue());
  EXPECT_EQ(count->getCount(), 0);
  EXPECT_TRUE(text->getString().isEmpty());
  decore::bbox_t box = extent->getExtent();
  EXPECT_EQ(box.state, decore::bbox_t::kEmpty);
  for (double coordinate : {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax, box.mmin, box.mmax}) {
    // NaN compares unequal even to itself, so equality could not be used here.
    EXPECT_TRUE(std::isnan(coordinate));
  }

  count->value = 41;
  // Failing the result leaves the stored value alone: 41 is still readable afterwards.
  count->setError(false, 2002, u"host call failed");
  EXPECT_EQ(count->getCount(), 41);
}

TEST(ValueResults, TheExtentIsACopy) {
  RefPtr<wot_connection::CWotExtentResult> extent(new wot_connection::CWotExtentResult, adoptRef);
  extent->value.state = decore::bbox_t::kNormal;
  extent->value.xmin = 1;
  decore::bbox_t copy = extent->getExtent();
  // Changes only the caller's box; the second getExtent below must still give 1 and kNormal.
  copy.xmin = 5;
  copy.state = decore::bbox_t::kEverything;
  decore::bbox_t again = extent->getExtent();
  EXPECT_EQ(again.xmin, 1);
  EXPECT_EQ(again.state, decore::bbox_t::kNormal);
  EXPECT_NE(again.state, copy.state);
}
