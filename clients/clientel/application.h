// CQxApplication: a client program's registration with the broker, through which its client objects
// (the data storage) and the tools reach their servers. It connects to a server and
// takes its focus, sends requests, and keeps the servers' messages in arrival order until a caller
// takes them; every wait handles the application's messages as it goes, on the calling thread.
// A wait ends early, as failed, once the broker has ended or gone away, or once the server waited for
// has left (its program ended; the broker's notice) and not arrived again: what it waits for cannot
// come any more.
#ifndef CLIENTS_CLIENTEL_APPLICATION_H
#define CLIENTS_CLIENTEL_APPLICATION_H

#include <deque>
#include <functional>
#include <vector>

#include "platform/telvanport.h"

class CQxApplication : public CQxApplicationClient {
 public:
  // name: the application id and its registration text; window: the window that arriving messages are
  // posted to (0: none, waits pump them); wait_ms: how long registering, opening a server or waiting for
  // a reply may take. Registering is left to RegisterWithBroker.
  CQxApplication(const CQxString& name, unsigned long window, unsigned long wait_ms);
  CQxString GetObjectType() const override { return "CQxApplication"; }

  void OnReceived(CQxMessage& message) override;
  void OnBrokerNotice(CQxMessage& message) override;

  // Registers, trying until wait_ms passed without a broker; true when registered.
  bool RegisterWithBroker();
  unsigned long GetWaitMs() const { return m_wait_ms; }

  // Connects to server (the broker counts this application as one of its users until it disconnects);
  // true when connected.
  bool Connect(const char* server);
  // Connects to server and takes its focus, waiting for the grant; true when granted.
  bool Open(const char* server);
  // Takes the focus of server, connected before, waiting for the grant; true when granted. A server
  // that has left the broker or leaves it before the grant (its program was closing when it was
  // connected) is connected once more, so that the broker starts a new copy, and asked again. When no
  // grant comes in the wait time the request is withdrawn, and a grant that still comes is given back.
  // A refusal (the holder is busy) is asked again a little later, within the same wait.
  bool TakeFocus(const char* server);
  // A request to server with the body fill writes; true when it left.
  bool Send(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill = {});
  // The oldest queued server message, read from its start; false (message untouched) after wait_ms
  // without one, or at once without one when the broker or a server opened here is gone.
  bool Next(CQxMessage* message, unsigned long wait_ms);
  // The oldest queued message of server (messages of other servers stay queued); false after wait_ms,
  // or at once without one when the broker or that server is gone.
  bool NextFrom(const char* server, CQxMessage* message, unsigned long wait_ms);
  // True when the broker, still there, told that server left (its program closed or was ended) and it
  // has not arrived again: connecting again makes the broker start a new copy.
  bool HasLeft(const char* server) const { return !m_broker_gone && IsGone(CQxString(server)); }

 private:
  // Handles messages until done or wait_ms passed; false when not done, at once once gone() is true.
  bool Pump(unsigned long wait_ms, const std::function<bool()>& done, const std::function<bool()>& gone);
  bool IsGone(const CQxString& server) const;
  bool IsAnyOpenedServerGone() const;

  unsigned long m_wait_ms;
  std::deque<CQxMessage> m_messages;
  unsigned long m_focus_grants = 0, m_focus_refusals = 0;
  bool m_broker_gone = false;
  std::vector<CQxString> m_opened;  // servers opened here
  std::vector<CQxString> m_left;    // servers the broker told left, until they arrive again
};

// An application id of its own for each client a program makes: prefix, the process id and the count of
// the ids the process took. A client that follows another in one process never takes an id whose
// registration the broker may still be removing (that removal would then end the new one).
CQxString QxOwnApplicationId(const char* prefix);

#endif  // CLIENTS_CLIENTEL_APPLICATION_H
