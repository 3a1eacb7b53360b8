// CQxServerImpl: the base of every server object. It registers the server with the broker under
// its name, sends replies and notices (from any thread), and hands what the broker delivers to the
// virtual handlers on the thread that calls GetNextBrokerMessage, normally the program's
// user-interface thread when window message 15888 arrives at the target window.
// Broker messages and the handlers they raise:
//   10 focus change required -> OnFocusChangeRequired   17 first user -> OnServerStarted
//   19 last user gone -> OnShutdownServer               16 broker ends -> OnSystemBrokerShutDown
//   13 receiver of a message unknown -> OnInvalidApplication   1 a client left -> OnApplicationLeft
//   any other message from the broker -> OnBrokerError; messages of clients -> OnReceived.
#ifndef PLATFORM_TELVANPORT_SERVER_IMPL_H
#define PLATFORM_TELVANPORT_SERVER_IMPL_H

#include <memory>

#include "platform/telvanport/broker_endpoint.h"

class CQxServerImpl : public CQxObject {
 public:
  // window: handle of the window that receives 15888 (0: set later with SetTargetWindow).
  CQxServerImpl(const CQxString& name, unsigned long window);
  // The direct receiver is taken over: what in-process senders send to it reaches OnReceived too.
  CQxServerImpl(const CQxString& name, CQxDirectReceiver& receiver, unsigned long window);
  // Unregisters when still registered.
  ~CQxServerImpl() override;
  CQxString GetObjectType() const override { return "CQxServerImpl"; }

  virtual void OnShutdownServer() {}
  virtual void OnServerStarted() {}
  // Default: allows the change at once.
  virtual void OnFocusChangeRequired(CQxMessage& message) { AllowFocusChange(); }
  virtual void OnSystemBrokerShutDown() {}
  virtual void OnInvalidApplication() {}
  virtual void OnBrokerError(CQxMessage& message) {}
  // A client of this PC that used the server left (its application id, from the broker's notice).
  virtual void OnApplicationLeft(const CQxString& application_id) {}
  virtual void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) = 0;

  void SetTargetWindow(unsigned long window) { m_endpoint.SetTargetWindow(window); }
  // Nonzero when the broker took the registration; 0 when no broker runs or the name is taken.
  unsigned long RegisterServer();
  // Nonzero when the server is no longer registered.
  unsigned long UnregisterServer();
  bool IsRegistered() const { return m_endpoint.IsOpen(); }

  // Each returns 1 when the message left for the broker, else 0; callable from any thread.
  // The message is copied; the caller keeps it.
  unsigned long Send(const CQxTelvanAddress& address, const CQxMessage& message);
  unsigned long SendToFocus(const CQxMessage& message);
  unsigned long SendToAllObjects(const CQxMessage& message);
  unsigned long SendToObjectsOfAllMsgList(const CQxMessage& message);
  // Tells the broker that the focus may go to the next client.
  unsigned long AllowFocusChange();
  const CQxString& GetServerID() const { return m_name; }

  // Handles the oldest waiting message (one handler call); nonzero when there was one.
  // Exceptions of the handlers pass to the caller.
  unsigned long GetNextBrokerMessage();
  // Calls the handler of one message from the broker; a notice of a client that left whose body
  // cannot be read goes to OnBrokerError.
  void DispatchBrokerMessage(CQxMessage& message);
  // For programs without a window: waits up to timeout_ms for a message to wait.
  bool WaitForBrokerMessage(unsigned long timeout_ms) { return m_endpoint.WaitForMessage(timeout_ms); }

  // How long RegisterServer waits for the broker (tests shorten it).
  static constexpr unsigned long kRegisterTimeoutMs = 5000;

 private:
  static unsigned long OnDirectMessage(void* context, CQxMessage* message);
  unsigned long SendAs(CQxMessage* message);

  CQxString m_name;
  CQxBrokerEndpoint m_endpoint;
};

#endif  // PLATFORM_TELVANPORT_SERVER_IMPL_H
