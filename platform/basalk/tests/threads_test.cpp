// Threads, named objects and wait objects across threads.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/basalk.h"

namespace {

// Checks threads, named semaphores, events and shared memory, waits on several objects, and
// critical sections. The thread procedures get a pointer to a struct of the test and report
// through its atomic counters, so the struct must outlive the thread. Waits that should succeed
// are bounded by kWaitMs, so most hangs become failures, while a wait of 0 merely asks for the
// present state.
constexpr unsigned long kWaitMs = 10000;  // generous bound; tests never wait this long when they pass

// The process id and test name keep runs side by side from sharing objects, while the same base
// within one test gives the same name again, which the tests use to open an object twice.
CQxString UniqueName(const char* base) {
  return CQxString(std::string(base) + " " + std::to_string(QxGetCurrentProcessId()) + " " +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

struct Counter {
  std::atomic<int> calls{0};
  int stop_after = 0;
};

unsigned long CountCalls(void* argument) {
  auto* counter = static_cast<Counter*>(argument);
  // A result of 1 asks for another call and 0 ends the thread: with stop_after 5, calls one to
  // four return 1 and the fifth returns 0.
  return ++counter->calls < counter->stop_after ? 1 : 0;
}

unsigned long SpinUntilStopped(void* argument) {
  ++static_cast<Counter*>(argument)->calls;
  while (!CQxThread::IsStopRequested()) QxSleep(1);
  return 1;  // would run for ever without the stop flag
}

TEST(Thread, ProcedureRepeatsUntilItReturnsZero) {
  Counter counter;
  counter.stop_after = 5;
  CQxThread thread(CountCalls, &counter, 1);
  EXPECT_EQ(thread.WaitForTermination(kWaitMs), QXWAIT_SIGNALED);
  EXPECT_EQ(counter.calls, 5);
  EXPECT_FALSE(thread.IsAlive());
}

TEST(Thread, DeferredStartWaitsForStart) {
  Counter counter;
  counter.stop_after = 1;
  CQxThread thread(CountCalls, &counter, 0);
  EXPECT_FALSE(thread.IsAlive());
  // A thread that was never started counts as not ended, so the wait times out.
  EXPECT_EQ(thread.WaitForTermination(0), QXWAIT_TIMEOUT);
  EXPECT_EQ(counter.calls, 0);
  EXPECT_TRUE(thread.Start());
  EXPECT_EQ(thread.WaitForTermination(kWaitMs), QXWAIT_SIGNALED);
  EXPECT_EQ(counter.calls, 1);
}

TEST(Thread, StopEndsAnEndlessProcedure) {
  Counter counter;
  // The loop below waits until the procedure has been entered, so that Stop meets a running
  // thread.
  CQxThread thread(SpinUntilStopped, &counter, 1);
  while (counter.calls == 0) QxSleep(1);
  EXPECT_TRUE(thread.Stop(kWaitMs));
  EXPECT_FALSE(thread.IsAlive());
  // The procedure returned 1, yet it was not called again, so the stop request also ends the
  // repetition.
  EXPECT_EQ(counter.calls, 1);
}

TEST(Thread, NeverStartedThreadIsDestroyedCleanly) {
  Counter counter;
  { CQxThread thread(CountCalls, &counter, 0); }
  EXPECT_EQ(counter.calls, 0);
}

TEST(NamedObjects, SecondCreateReportsAlreadyExists) {
  CQxSemaphore first(UniqueName("semaphore"), 1, 1);
  // The last error has to be read right after the constructor, before another call can change it.
  EXPECT_EQ(GetLastError(), 0u);
  CQxSemaphore second(UniqueName("semaphore"), 1, 1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CQxEvent event(UniqueName("event"));
  CQxEvent event_again(UniqueName("event"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CQxSharedMemory block(UniqueName("memory"), 64);
  EXPECT_FALSE(block.Existed());
  CQxSharedMemory block_again(UniqueName("memory"), 64);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(block_again.Existed());
  static_cast<char*>(block.GetPointer())[3] = 'x';
  EXPECT_EQ(static_cast<char*>(block_again.GetPointer())[3], 'x') << "both views show one block";
  // QXOPEN_EXISTING must not create the object, so an unknown name gives an invalid semaphore.
  CQxSemaphore opened(UniqueName("no such semaphore"), 0, 1, QXOPEN_EXISTING);
  EXPECT_FALSE(opened.IsValid());
}

struct Handoff {
  // The server gets names, not objects, and opens its own handles. The braces in the test fill
  // these in order, request first.
  CQxString request_name, reply_name;
  std::atomic<int> served{0};
};

unsigned long ServeOnce(void* argument) {
  auto* handoff = static_cast<Handoff*>(argument);
  CQxSemaphore request(handoff->request_name, 0, 1);
  CQxEvent reply(handoff->reply_name);
  if (request.Wait(kWaitMs) != QXWAIT_SIGNALED) return 0;
  // Counted before the reply is set, so the test finds 1 as soon as it wakes.
  ++handoff->served;
  reply.Set();
  return 0;
}

TEST(NamedObjects, SemaphoreAndEventAcrossThreads) {
  Handoff handoff{UniqueName("request"), UniqueName("reply")};
  CQxSemaphore request(handoff.request_name, 0, 1);
  CQxEvent reply(handoff.reply_name);
  CQxThread server(ServeOnce, &handoff, 1);
  // The server cannot have answered yet, since the request is released only on the next line. The
  // release is not lost if the server is slow to open the semaphore, because the test's own handle
  // keeps the count.
  EXPECT_EQ(reply.Wait(0), QXWAIT_TIMEOUT);
  EXPECT_TRUE(request.Release());
  CQxMultipleWaitObject waits;
  CQxEvent never(UniqueName("never"));
  ASSERT_TRUE(waits.AddObject(&never));
  ASSERT_TRUE(waits.AddObject(&reply));
  CQxWaitObjectBase* signalled = nullptr;
  EXPECT_EQ(waits.Wait(kWaitMs, &signalled), QXWAIT_SIGNALED);
  // The event that ended the wait is reported although it was added second, behind one that is
  // never set.
  EXPECT_EQ(signalled, &reply);
  EXPECT_EQ(handoff.served, 1);
  EXPECT_EQ(server.WaitForTermination(kWaitMs), QXWAIT_SIGNALED);
  EXPECT_EQ(waits.Wait(0, &signalled), QXWAIT_TIMEOUT) << "auto-reset event was consumed";
  EXPECT_EQ(signalled, nullptr);
}

// Runs body on a thread of its own; false when it does not finish within kWaitMs. A body that hangs
// is left behind detached, so it must hold only what it shares through its own shared_ptr.
bool FinishesInTime(std::function<void()> body) {
  // Shared with the runner, so that a body finishing after the time limit still has a promise to
  // fulfil.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread runner([body = std::move(body), done] {
    body();
    done->set_value();
  });
  if (finished.wait_for(std::chrono::milliseconds(kWaitMs)) != std::future_status::ready) {
    // Destroying a std::thread that is neither joined nor detached ends the program, and a join
    // would wait on the hang.
    runner.detach();
    return false;
  }
  runner.join();
  return true;
}

TEST(CriticalSection, IsReentrantForItsHolder) {
  auto section = std::make_shared<CQxCriticalSection>();
  EXPECT_TRUE(FinishesInTime([section] {
    CQxBlockExcluder outer(*section);
    CQxBlockExcluder inner(*section);
  })) << "the holder blocked on its own second entry";
  // Runs on a new thread, which could not enter if the first one had left the section fewer times
  // than it entered.
  EXPECT_TRUE(FinishesInTime([section] { CQxBlockExcluder after(*section); }))
      << "two entries and two leaves left the section held";
}

TEST(CriticalSection, KeepsOthersOutWhileHeld) {
  auto section = std::make_shared<CQxCriticalSection>();
  // Both objects are shared pointers because the other thread is detached and may still use them
  // when the test returns.
  auto entered = std::make_shared<std::atomic<bool>>(false);
  {
    CQxBlockExcluder held(*section);
    std::thread other([section, entered] {
      CQxBlockExcluder excluded(*section);
      *entered = true;
    });
    QxSleep(100);
    EXPECT_FALSE(*entered) << "a second thread entered a held section";
    // A join here would deadlock, as the other thread waits for the section that held keeps until
    // the end of the block.
    other.detach();
  }
  EXPECT_TRUE(FinishesInTime([entered] {
    while (!*entered) QxSleep(1);
  })) << "the waiting thread did not enter after the holder left";
}

}  // namespace
