/*
 * Runs threads made by CreateThread against a gate event that keeps them alive until the test
 * opens it, which makes "still running" and "ended" states the test controls. The last tests cover
 * COM initialisation and posting window messages to a sink. Each GatedRun lives on the test's
 * stack, so a test that starts a thread must see it finish with the run before returning.
 */
#include "platform/win/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/win/com_apartment.h"
#include "platform/win/hresult.h"
#include "platform/win/synch.h"
#include "platform/win/window_messages.h"

namespace {

struct GatedRun {
  // Manual-reset and unset: the thread blocks here until the test sets it, and once open the gate
  // stays open.
  HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // 0 means that the thread has not reported yet; the tests expect real identifiers to differ from
  // 0.
  std::atomic<DWORD> seenId{0};
  // Set last: the thread touches nothing of the run afterwards.
  std::atomic<bool> done{false};
  ~GatedRun() { CloseHandle(gate); }
};

DWORD procedure(void* parameter) {
  auto* run = static_cast<GatedRun*>(parameter);
  run->seenId = GetCurrentThreadId();
  WaitForSingleObject(run->gate, INFINITE);
  run->done = true;
  return 0;
}

}  // namespace

TEST(Threads, RunTheProcedureUnderTheirOwnIdAndSignalTheirEnd) {
  GatedRun run;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, procedure, &run, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  // The gate is still shut, so the thread cannot have ended however slow the machine is.
  EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT) << "still running";
  SetEvent(run.gate);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "stays signalled";
  // Read only after the thread has ended, so its identifier is sure to be stored.
  EXPECT_EQ(run.seenId, id);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, IdentifiersAreDistinctAndAClosedHandleLeavesTheThreadRunning) {
  std::vector<DWORD> ids;
  for (int i = 0; i < 4; ++i) {
    DWORD id = 0;
    std::thread other([&] { id = GetCurrentThreadId(); });
    // Each thread ends before the next one starts, so the comparison below also shows that
    // identifiers of ended threads are not handed out again here.
    other.join();
    ids.push_back(id);
  }
  GatedRun run;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, procedure, &run, 0, &id);
  ids.push_back(id);
  ids.push_back(GetCurrentThreadId());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);
  }

  // Without the handle the test can no longer wait for the thread, so it polls the two atomics
  // instead.
  CloseHandle(thread);
  while (run.seenId == 0) std::this_thread::yield();
  EXPECT_EQ(run.seenId, id);
  // Opens the gate. The loop after it must see done before the run is destroyed, since the thread
  // still uses the gate and the flags.
  SetEvent(run.gate);
  while (!run.done) std::this_thread::yield();
}

TEST(Threads, RefuseUnsupportedArguments) {
  GatedRun run;
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, &run, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateThread(nullptr, 0, procedure, &run, 4 /* CREATE_SUSPENDED */, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ComApartment, InitialisationAlwaysSucceeds) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // A repeated call gives S_OK too, where Windows itself would answer S_FALSE. Each call is paired
  // with one CoUninitialize.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
  CoUninitialize();
}

TEST(WindowMessages, PostsGoToTheSinkOrFailWithoutOne) {
  EXPECT_FALSE(PostMessageW(nullptr, 1, 2, 3));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

  std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> posted;
  // The sink refers to the local vector, so it has to be removed before the test ends.
  win::setMessageSink([&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    posted.emplace_back(window, message, wParam, lParam);
  });
  // An arbitrary value that is only passed along and compared.
  HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x1234});
  EXPECT_TRUE(PostMessageW(window, 0x8001, 7, -9));
  win::setMessageSink(nullptr);
  EXPECT_FALSE(PostMessageW(window, 0x8001, 7, -9));
  // The post made after the sink was removed must not have been recorded.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], std::make_tuple(window, UINT{0x8001}, WPARAM{7}, LPARAM{-9}));
}
