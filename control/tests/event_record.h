// What device callbacks reported, as short texts, recorded from any thread; a test waits for them.
#ifndef CONTROL_TESTS_EVENT_RECORD_H
#define CONTROL_TESTS_EVENT_RECORD_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class QxEventRecord {
 public:
  static constexpr unsigned long kWaitMs = 5000;

  void Add(const std::string& event) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back(event);
    m_changed.notify_all();
  }
  // Waits until count events came (or timeout_ms), then a little longer for any extra one; all of them.
  std::vector<std::string> Wait(size_t count, unsigned long timeout_ms = kWaitMs) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), [&] { return m_events.size() >= count; });
    m_changed.wait_for(hold, std::chrono::milliseconds(200), [&] { return m_events.size() > count; });
    return m_events;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_events;
};

#endif  // CONTROL_TESTS_EVENT_RECORD_H
