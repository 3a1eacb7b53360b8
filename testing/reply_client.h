// A test's own application client: registers with the broker, keeps the replies it receives in order
// and notes when a server's focus is granted. Every wait handles the client's messages as it goes.
#ifndef TESTING_REPLY_CLIENT_H
#define TESTING_REPLY_CLIENT_H

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/telvanport.h"

class QxReplyClient : public CQxApplicationClient {
 public:
  static constexpr unsigned long kWaitMs = 30000;

  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { m_replies.push_back(message); }
  void OnBrokerNotice(CQxMessage& message) override {
    if (message.GetFunctionID() == kQxFocusGranted) ++m_focus_grants;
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
  // The first reply from server with function id, read from its start; false (reply untouched) when none
  // came within timeout_ms. The replies passed over stay, in order, for later waits: two servers' messages
  // can arrive in either order.
  bool WaitForReplyFrom(const char* server, unsigned long id, CQxMessage* reply, unsigned long timeout_ms = kWaitMs) {
    for (unsigned long waited = 0;; waited += 50) {
      for (auto it = m_replies.begin(); it != m_replies.end(); ++it) {
        if (it->GetFunctionID() != id || it->Sender().GetServerID() != CQxString(server)) continue;
        *reply = *it;
        m_replies.erase(it);
        reply->Reset();
        return true;
      }
      if (waited >= timeout_ms) return false;
      if (WaitForMessage(50)) GetNextMessage();
    }
  }
  // True once a focus was granted; false when none was within timeout_ms.
  bool WaitForFocus(unsigned long timeout_ms = kWaitMs) { return WaitForGrants(1, timeout_ms); }
  // Asks for server's focus and waits for the grant; false when it was refused or did not come.
  bool TakeFocus(const char* server, unsigned long timeout_ms = kWaitMs) {
    const unsigned long want = m_focus_grants + 1;
    return RequestFocus(server) && WaitForGrants(want, timeout_ms);
  }

  // Sends request id, with the body fill writes, to server and returns its reply. A send that fails or a
  // reply that does not come is a test failure, and then the reply's id is kNoReply.
  static constexpr unsigned long kNoReply = 0xffffffff;
  CQxMessage Ask(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    CQxMessage request;
    request.SetFunctionID(id);
    if (fill) fill(request);
    EXPECT_EQ(SendRequest(server, request), 1u) << "request " << id << " to " << server << " not sent";
    CQxMessage reply;
    reply.SetFunctionID(kNoReply);
    EXPECT_TRUE(WaitForReply(&reply)) << "no reply to " << id << " from " << server;
    return reply;
  }

 private:
  bool WaitForGrants(unsigned long grants, unsigned long timeout_ms) {
    for (unsigned long waited = 0; m_focus_grants < grants && waited < timeout_ms; waited += 50) {
      if (WaitForMessage(50)) GetNextMessage();
    }
    return m_focus_grants >= grants;
  }

  std::deque<CQxMessage> m_replies;
  unsigned long m_focus_grants = 0;
};

#endif  // TESTING_REPLY_CLIENT_H
