// CQxApplication: a client program's registration with the broker, through which its client objects
// (the data storage) and the tools reach their servers. It connects to a server and
// takes its focus, sends requests, and keeps the servers' messages in arrival order until a caller
// takes them; every wait handles the application's messages as it goes, on the calling thread.
#ifndef PLATFORM_CLIENTEL_APPLICATION_H
#define PLATFORM_CLIENTEL_APPLICATION_H

#include <deque>
#include <functional>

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

  // Connects to server and takes its focus, waiting for the grant; true when granted.
  bool Open(const char* server);
  // A request to server with the body fill writes; true when it left.
  bool Send(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill = {});
  // The oldest queued server message, read from its start; false (message untouched) after wait_ms
  // without one.
  bool Next(CQxMessage* message, unsigned long wait_ms);
  // The oldest queued message of server (messages of other servers stay queued); false after wait_ms.
  bool NextFrom(const char* server, CQxMessage* message, unsigned long wait_ms);

 private:
  bool Pump(unsigned long wait_ms, const std::function<bool()>& done);

  unsigned long m_wait_ms;
  std::deque<CQxMessage> m_messages;
  unsigned long m_focus_grants = 0;
};

#endif  // PLATFORM_CLIENTEL_APPLICATION_H
