// Test helper: a receive callback that keeps what arrives and lets a test wait for it.
#ifndef PLATFORM_TELVANCORE_TESTING_COLLECTOR_H
#define PLATFORM_TELVANCORE_TESTING_COLLECTOR_H

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/telvancore.h"

// Generous upper bound for a delivery; tests never wait this long unless something is broken.
inline constexpr auto kDeliveryWait = std::chrono::seconds(10);

struct Collector {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::unique_ptr<CQxMessage>> messages;

  static unsigned long Receive(void* context, CQxMessage* message) {
    auto* self = static_cast<Collector*>(context);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->messages.emplace_back(message);
    self->changed.notify_all();
    return 1;
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kDeliveryWait, [&] { return messages.size() >= count; });
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return messages.size();
  }
};

// A channel name no other test process uses.
inline CQxString UniqueChannel(const char* what) {
  return CQxString("test.") + CQxString(std::to_string(GetCurrentProcessId())) + CQxString(".") + CQxString(what);
}

inline CQxMessage Numbered(unsigned long id) {
  CQxMessage m(4000);
  m.SetFunctionID(id);
  m << id;
  return m;
}

#endif  // PLATFORM_TELVANCORE_TESTING_COLLECTOR_H
