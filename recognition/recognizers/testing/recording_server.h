// A recognizer server for tests of the recognizer managers in process: every message it would send is
// kept, and the test waits for notices by id.
#ifndef RECOGNITION_RECOGNIZERS_TESTING_RECORDING_SERVER_H
#define RECOGNITION_RECOGNIZERS_TESTING_RECORDING_SERVER_H

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/telvancore.h"

// A bound that stands for a hang: beside a whole suite, the first grammar over the English lexicon took
// over 20 s.
inline constexpr unsigned long kQxRecordingWaitMs = 120000;

// A server whose every outgoing message is kept for the test.
template <class Server>
class QxRecordingServer : public Server {
 public:
  using Server::Server;
  // The next message with one of the ids after the ones already taken; none after kQxRecordingWaitMs.
  std::optional<CQxMessage> WaitForAny(const std::vector<unsigned long>& ids) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      for (std::size_t i = m_taken; i < m_messages.size(); ++i) {
        if (std::find(ids.begin(), ids.end(), m_messages[i].GetFunctionID()) == ids.end()) continue;
        m_taken = i + 1;
        CQxMessage found = m_messages[i];
        found.Reset();
        return found;
      }
      if (m_arrived.wait_for(lock, std::chrono::milliseconds(kQxRecordingWaitMs)) == std::cv_status::timeout)
        return std::nullopt;
    }
  }
  std::optional<CQxMessage> WaitFor(unsigned long id) { return WaitForAny({id}); }
  // The ids of every message received, and forgets them.
  std::vector<unsigned long> TakeIds() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<unsigned long> ids;
    for (const CQxMessage& m : m_messages) ids.push_back(m.GetFunctionID());
    m_messages.clear();
    m_taken = 0;
    return ids;
  }
  // The u32 bodies of every message with id received (in order).
  std::vector<unsigned long> Values(unsigned long id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<unsigned long> values;
    for (CQxMessage m : m_messages) {
      if (m.GetFunctionID() != id) continue;
      m.Reset();
      unsigned long v = 0;
      m >> v;
      values.push_back(v);
    }
    return values;
  }
  // Runs on the sending thread before each message is kept (the test's stand-in for what other
  // threads do at that moment).
  void SetBeforePost(std::function<void(const CQxMessage&)> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_before_post = std::move(hook);
  }
  std::vector<CQxMessage> All(unsigned long id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CQxMessage> found;
    for (CQxMessage m : m_messages)
      if (m.GetFunctionID() == id) {
        m.Reset();
        found.push_back(m);
      }
    return found;
  }

 protected:
  void Post(const CQxMessage& message, const CQxTelvanAddress*) override {
    std::function<void(const CQxMessage&)> hook;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      hook = m_before_post;
    }
    if (hook) hook(message);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(message);
    m_arrived.notify_all();
  }

 private:
  std::function<void(const CQxMessage&)> m_before_post;
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::deque<CQxMessage> m_messages;
  std::size_t m_taken = 0;
};

#endif  // RECOGNITION_RECOGNIZERS_TESTING_RECORDING_SERVER_H
