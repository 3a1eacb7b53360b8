/*
 * Checks QxJoinChannelThreads on a list of threads that changes or contains the caller while it is
 * being emptied. Promises fix the order of events, and short sleeps make a missing join visible as
 * a flag still false.
 */
#include "platform/telvancore/channel_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

constexpr auto kBound = std::chrono::seconds(10);  // never reached unless something hangs

TEST(ChannelThreadsTest, JoinsThreadsAddedWhileItJoins) {
  std::mutex mutex;
  std::vector<std::thread> threads;
  std::atomic<bool> late_ran{false};
  std::promise<void> reaping;
  std::shared_future<void> reaping_started = reaping.get_future().share();
  // The first thread adds a second one only once the reaper is already joining it.
  threads.emplace_back([&] {
    reaping_started.wait();
    // Gives the main thread time to get into its join, so the list grows during the reap.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Can be taken only if the reaper does not hold the mutex while it joins this thread.
    std::lock_guard<std::mutex> lock(mutex);
    threads.emplace_back([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      late_ran = true;
    });
  });
  reaping.set_value();
  QxJoinChannelThreads(&mutex, &threads);
  EXPECT_TRUE(late_ran) << "the thread added during the reap was not joined";
  EXPECT_TRUE(threads.empty());
}

// A reader that stops its own channel: the other readers are joined, the caller is detached.
TEST(ChannelThreadsTest, CallerInTheListIsDetachedAndTheOthersJoined) {
  std::mutex mutex;
  std::vector<std::thread> threads;
  std::atomic<bool> other_ran{false};
  std::promise<bool> reaped;
  std::future<bool> reaped_result = reaped.get_future();
  std::promise<void> listed;
  std::shared_future<void> all_listed = listed.get_future().share();
  {
    std::lock_guard<std::mutex> lock(mutex);
    threads.emplace_back([&] {
      all_listed.wait();
      // Without a real join, the reaper would return during this sleep and find other_ran still
      // false.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      other_ran = true;
    });
    threads.emplace_back([&, all_listed] {
      // Waits until both threads are listed, so the reaper is sure to meet itself in the list.
      all_listed.wait();
      QxJoinChannelThreads(&mutex, &threads);
      bool empty;
      {
        std::lock_guard<std::mutex> lock(mutex);
        empty = threads.empty();
      }
      // The result travels by promise because a detached thread cannot be joined by the test.
      reaped.set_value(other_ran && empty);
    });
  }
  listed.set_value();
  // The wait is bounded, so a reaper that tries to join itself fails the test instead of hanging
  // here.
  ASSERT_EQ(reaped_result.wait_for(kBound), std::future_status::ready) << "the reaper did not return";
  EXPECT_TRUE(reaped_result.get()) << "the other reader was not joined, or the list not emptied";
}

}  // namespace
