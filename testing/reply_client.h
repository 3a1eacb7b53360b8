// A test's own application client: registers with the broker, keeps the replies it receives in order
// and notes when a server's focus is granted. Every wait handles the client's messages as it goes.
#ifndef TESTING_REPLY_CLIENT_H
#define TESTING_REPLY_CLIENT_H

#include <deque>

#include "platform/telvanport.h"

class QxReplyClient : public CQxApplicationClient {
 public:
  static constexpr unsigned long kWaitMs = 30000;

  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { m_replies.push_back(message); }
  void OnBrokerNotice(CQxMessage& message) override {
    if (message.GetFunctionID() == kQxFocusGranted) m_focus = true;
  }

  // The next reply, read from its start; false (reply untouched) when none came within timeout_ms.
  bool WaitForReply(CQxMessage* reply, unsigned long timeout_ms = kWaitMs) {
    for (unsigned long waited = 0; m_replies.empty() && waited < timeout_ms; waited += 50) {
      if (WaitForMessage(50)) GetNextMessage();
    }
    if (m_replies.empty()) return false;
    *reply = m_replies.front();
    m_replies.pop_front();
    reply->Reset();
    return true;
  }
  // True once the focus was granted; false when it was not within timeout_ms.
  bool WaitForFocus(unsigned long timeout_ms = kWaitMs) {
    for (unsigned long waited = 0; !m_focus && waited < timeout_ms; waited += 50) {
      if (WaitForMessage(50)) GetNextMessage();
    }
    return m_focus;
  }

 private:
  std::deque<CQxMessage> m_replies;
  bool m_focus = false;
};

#endif  // TESTING_REPLY_CLIENT_H
