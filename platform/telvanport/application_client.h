// CQxApplicationClient: the base that the client libraries of applications stand on. It registers
// an application with the broker under an id and a registration text, connects to servers (the
// broker starts them on demand), sends requests, and hands replies and broker notices to virtual
// handlers on the thread that calls GetNextMessage (target window: 15888, as for servers).
// The broker's watchdog ping is answered at once on the receiver's thread, so a busy user-interface
// thread never makes the broker drop the application.
#ifndef PLATFORM_TELVANPORT_APPLICATION_CLIENT_H
#define PLATFORM_TELVANPORT_APPLICATION_CLIENT_H

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/telvanport/broker_endpoint.h"

class CQxApplicationClient : public CQxObject {
 public:
  CQxApplicationClient(const CQxString& application_id, const CQxString& registration_text,
                       unsigned long window = 0);
  // Unregisters when still registered.
  ~CQxApplicationClient() override;
  CQxString GetObjectType() const override { return "CQxApplicationClient"; }

  // Messages of servers (replies, notices, focus-holder traffic).
  virtual void OnReceived(CQxMessage& message) {}
  // Messages of the broker (sender application "*1ROZADODER"), pings excepted.
  virtual void OnBrokerNotice(CQxMessage& message) {}

  // Nonzero when registered; 0 when no broker answers in timeout_ms or the id is in use here.
  unsigned long Register(unsigned long timeout_ms = kRegisterTimeoutMs);
  unsigned long Unregister();
  bool IsRegistered() const { return m_endpoint.IsOpen(); }
  const CQxString& GetApplicationID() const { return m_id; }
  void SetTargetWindow(unsigned long window) { m_endpoint.SetTargetWindow(window); }

  // Connects to server; when it is not running the broker starts it and the client connects again
  // once the server has registered (after every start, until timeout_ms has passed). A started copy
  // that left again, or did not register within copy_wait_ms (it gave way to a closing copy slow to
  // end), is followed by another connect, which starts another copy. Returns the broker's last
  // answer: kQxServerConnected on success, kQxServerStartFailed, kQxBrokerEnds when the broker ended
  // or went away meanwhile, or 0 when no answer came within timeout_ms. The answer and the notices before
  // it already wait for GetNextMessage when it returns.
  static constexpr unsigned long kStartedCopyWaitMs = 15000;
  unsigned long ConnectServer(const CQxString& server, unsigned long timeout_ms,
                              unsigned long copy_wait_ms = kStartedCopyWaitMs);
  unsigned long DisconnectServer(const CQxString& server);

  // A request to server; the caller sets the function id and body. 1 when it left.
  unsigned long SendRequest(const CQxString& server, const CQxMessage& message,
                            const CQxString& object_id = CQxString());
  // Focus of a server for this application (and object).
  unsigned long RequestFocus(const CQxString& server, const CQxString& object_id = CQxString());
  unsigned long GiveUpFocus(const CQxString& server);
  // Withdraws this application's request for server's focus (a client that stopped waiting for the
  // grant). The broker may already be serving it: a grant that still comes is given back at once, on
  // the receiving thread and unseen by the handlers, until the next RequestFocus for server.
  unsigned long WithdrawFocusRequest(const CQxString& server, const CQxString& object_id = CQxString());
  unsigned long HandOverFocus(const CQxString& server, const CQxTelvanAddress& new_holder);
  // Answer to a request to give up the focus (6): keep it.
  unsigned long RefuseFocus(const CQxString& server, const CQxTelvanAddress& requester);
  unsigned long SubscribeCopies();
  unsigned long CancelCopies();
  // A message to the broker itself with the given id, naming server as the sender's server.
  unsigned long SendToBroker(unsigned long function_id, const CQxString& server, const CQxMessage* body = nullptr);

  // Handles the oldest waiting message; nonzero when there was one.
  unsigned long GetNextMessage();
  bool WaitForMessage(unsigned long timeout_ms) { return m_endpoint.WaitForMessage(timeout_ms); }

  static constexpr unsigned long kRegisterTimeoutMs = 5000;

 private:
  bool Filter(CQxMessage& message);
  // True when server's focus request was withdrawn; no longer so afterwards.
  bool TakeWithdrawnFocus(const CQxString& server);

  CQxString m_id, m_registration_text;
  CQxBrokerEndpoint m_endpoint;
  // Start on demand: what the broker answered to the pending 15.
  std::mutex m_connect_mutex;
  std::condition_variable m_connect_changed;
  CQxString m_connect_server;
  unsigned long m_connect_answer = 0;
  // Whether the server arrived, and whether it left after the broker answered that it started a copy.
  bool m_connect_arrived = false, m_connect_left = false;
  // Servers whose focus request was withdrawn: their grants go back.
  std::mutex m_focus_mutex;
  std::vector<CQxString> m_withdrawn_focus;
};

#endif  // PLATFORM_TELVANPORT_APPLICATION_CLIENT_H
