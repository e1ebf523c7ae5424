/*
 * Exercises events, mutexes, critical sections and the single and multiple waits, on one thread
 * and between threads. A successful wait may change the object it waited for, so the order of the
 * checks matters: many of them rest on what an earlier wait took or left. Where a thread has to
 * block, another releases it after a short sleep, and most such waits have a limit of ten seconds
 * so that a lost signal fails the test instead of hanging it.
 */
#include "platform/win/synch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win/file_io.h"
#include "platform/win/handles.h"
#include "platform/win/threads.h"

namespace {

using Clock = std::chrono::steady_clock;

// Closes its handle at the end of the scope.
class Handle {
 public:
  // Takes ownership of the handle. Copying is deleted because two owners would close the same
  // handle twice.
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { CloseHandle(handle_); }
  // Lets the wrapper go straight into the API calls. Comparisons with nullptr need an explicit
  // cast to HANDLE first.
  operator HANDLE() const { return handle_; }

 private:
  HANDLE handle_;
};

HANDLE newEvent(bool manualReset, bool signalled) {
  return CreateEventW(nullptr, manualReset, signalled, nullptr);
}

// A zero timeout returns at once but is still a real wait: it resets an auto-reset event that it
// finds set, so asking twice can give two answers.
bool isSet(HANDLE object) { return WaitForSingleObject(object, 0) == WAIT_OBJECT_0; }

}  // namespace

TEST(Events, ManualResetStaysSetAutoResetLetsOneWaitThrough) {
  Handle manual(newEvent(true, false));
  Handle automatic(newEvent(false, true));
  ASSERT_NE(static_cast<HANDLE>(manual), nullptr);
  EXPECT_FALSE(isSet(manual));
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_TRUE(isSet(manual));
  EXPECT_TRUE(isSet(manual));
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_FALSE(isSet(manual));

  EXPECT_TRUE(isSet(automatic));
  EXPECT_FALSE(isSet(automatic)) << "the first wait reset it";
}

TEST(Events, OneSetOfAnAutoResetEventReleasesOneOfTwoWaiters) {
  Handle event(newEvent(false, false));
  std::atomic<int> released{0};
  auto waiter = [&] {
    if (WaitForSingleObject(event, 10000) == WAIT_OBJECT_0) ++released;
  };
  std::thread first(waiter), second(waiter);
  // This works even if neither thread is waiting yet, since an auto-reset event stays set until
  // one wait takes it.
  SetEvent(event);
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (released == 0 && Clock::now() < deadline) std::this_thread::yield();
  // Gives a second waiter, if it was wrongly released too, the time to count itself before the
  // check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(released, 1);
  // Frees the remaining waiter. Without it the join would last until that wait timed out, and the
  // count would stay at 1.
  SetEvent(event);
  first.join();
  second.join();
  EXPECT_EQ(released, 2);
}

TEST(Waits, TimeoutsZeroFiniteAndSignalledFromAnotherThread) {
  Handle event(newEvent(true, false));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SetEvent(event);
  });
  // The event is manual-reset and still unset here, so only the setter thread can end this wait.
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  setter.join();
}

TEST(Waits, WaitAnyGivesTheLowestSignalledIndexAndTakesOnlyThatObject) {
  Handle first(newEvent(false, false));
  Handle second(newEvent(false, true));
  Handle third(newEvent(false, true));
  HANDLE all[] = {first, second, third};
  // The first event is unset and the other two are set, so the answer is index 1 and only the
  // second event is reset.
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_TRUE(isSet(third)) << "an object that did not end the wait keeps its state";
  // The first call took the second event and isSet took the third, so nothing is left to end this
  // wait.
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_TIMEOUT);
}

TEST(Waits, WaitAllTakesEveryObjectAtOnceOrNone) {
  Handle first(newEvent(false, true));
  Handle second(newEvent(false, false));
  HANDLE both[] = {first, second};
  // Only the first event is set. The wait must time out without resetting it, or the next wait for
  // both would fail.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(second);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0) << "the failed wait left the first event set";
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT) << "the wait took both";

  SetEvent(second);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SetEvent(first);
  });
  // Starts with only the second event set and completes when the setter adds the first about 10 ms
  // later.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_FALSE(isSet(first));
  EXPECT_FALSE(isSet(second));
}

TEST(Mutexes, OwnerTakesItAgainOthersWaitUntilEveryTakeIsReleased) {
  // TRUE makes this thread the owner from the start. The wait below is thus its second take, and
  // two releases are needed.
  Handle mutex(CreateMutexW(nullptr, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  // Tries the mutex from a new thread, because ownership belongs to a thread and a wait on this
  // one would simply succeed again. A successful try is released before the thread ends, so the
  // mutex is not left abandoned.
  auto otherTakes = [&] {
    DWORD result = 0;
    std::thread other([&] {
      result = WaitForSingleObject(mutex, 0);
      if (result == WAIT_OBJECT_0) ReleaseMutex(mutex);
    });
    other.join();
    return result == WAIT_OBJECT_0;
  };
  EXPECT_FALSE(otherTakes());
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(otherTakes()) << "taken twice, released once";
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(otherTakes());
  // Both takes have been given back, so this thread is no longer the owner.
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

TEST(Mutexes, AWaitingThreadGetsTheMutexWhenItIsReleased) {
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  // Must come before the other thread starts, or that thread could take the mutex first.
  ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  std::atomic<bool> owned{false};
  std::thread other([&] {
    ASSERT_EQ(WaitForSingleObject(mutex, 10000), WAIT_OBJECT_0);
    owned = true;
    ReleaseMutex(mutex);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The flag is set only under the mutex, which this thread still holds, so the check does not
  // depend on timing; the sleep just gives the other thread time to block.
  EXPECT_FALSE(owned);
  ReleaseMutex(mutex);
  other.join();
  EXPECT_TRUE(owned);
}

TEST(CriticalSections, AreRecursiveAndKeepOtherThreadsOut) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  // The owner enters a second time, so two leaves are needed before another thread gets in.
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  // Uses a new thread for the same reason as the mutex test: the owner's own try would succeed.
  auto otherEnters = [&] {
    BOOL entered = FALSE;
    std::thread other([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
    });
    other.join();
    return entered != FALSE;
  };
  EXPECT_FALSE(otherEnters());
  LeaveCriticalSection(&section);
  EXPECT_FALSE(otherEnters());
  LeaveCriticalSection(&section);
  EXPECT_TRUE(otherEnters());
  DeleteCriticalSection(&section);
}

TEST(Waits, BadArgumentsFail) {
  Handle event(newEvent(true, true));
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  // An open file is a valid handle to close, but not an object that can be waited for.
  Handle file(CreateFileW(u"/dev/null", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(static_cast<HANDLE>(file), INVALID_HANDLE_VALUE);
  // One slot more than a wait accepts. The slots hold a set event, so in each case only the count
  // or slot 0 can cause the failure.
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  for (HANDLE& h : many) h = event;
  struct Case {
    DWORD count;
    HANDLE handle;
    DWORD error;
  } cases[] = {
      {0, event, ERROR_INVALID_PARAMETER},
      {MAXIMUM_WAIT_OBJECTS + 1, event, ERROR_INVALID_PARAMETER},
      {1, nullptr, ERROR_INVALID_HANDLE},
      {1, INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE},
      {1, file, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    many[0] = c.handle;
    // Clears the code of the previous case, which could otherwise pass for this one.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, many, FALSE, 0), WAIT_FAILED) << c.count;
    EXPECT_EQ(GetLastError(), c.error) << c.count;
  }
  many[0] = event;
  // Exactly the limit is accepted, even with the same event in all the slots.
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many, TRUE, 0), WAIT_OBJECT_0);

  // A live handle of the wrong kind gives the same error as an invalid one.
  EXPECT_FALSE(SetEvent(mutex));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"named"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
