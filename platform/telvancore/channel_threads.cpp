/*
 * Empties a shared thread list, waiting for its threads outside the lock so that they can still
 * take the mutex; each new round picks up threads added meanwhile.
 */
#include "platform/telvancore/channel_threads.h"

void QxJoinChannelThreads(std::mutex* mutex, std::vector<std::thread>* threads) {
  std::vector<std::thread> taken;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(*mutex);
      taken.swap(*threads);
    }
    if (taken.empty()) return;
    for (std::thread& t : taken) {
      // A thread cannot join itself, so the caller's own entry is detached.
      if (t.get_id() == std::this_thread::get_id()) t.detach();
      else t.join();
    }
    taken.clear();
  }
}
