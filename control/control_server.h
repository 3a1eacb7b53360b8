// CQxControlServerImpl: the messaging server "SRV_CONTROL". It takes the clients' requests (open a
// button device, close it, switch its events, view modes, LEDs, buttons, errors, shut down), hands them
// to the control manager, and sends what the manager's replies (CQxControlReplies) build: replies, error
// replies, and the devices' events to the client that opened the device or, with message handling 0,
// to the holder of its focus. A hidden window,
// "Tactoria Hidden Window", takes the broker's notifications. The hooks at the end let a subclass
// mirror the traffic (the program's dialog server does).
#ifndef CONTROL_CONTROL_SERVER_H
#define CONTROL_CONTROL_SERVER_H

#include <windows.h>

#include <memory>

#include "control/control_manager.h"
#include "control/control_settings.h"
#include "control/control_types.h"
#include "platform/telvanport.h"

inline constexpr const char* kQxControlHiddenWindowClass = "Tactoria Hidden Window";

class CQxControlServerImpl : public CQxServerImpl {
 public:
  // register_flag: register at once. message_handling: where events go (the setting, read once per
  // process, unless given).
  CQxControlServerImpl(const CQxString& name, unsigned long register_flag,
                       long message_handling = QxControlProcessMessageHandling());
  ~CQxControlServerImpl() override;
  CQxString GetObjectType() const override { return "CQxControlServerImpl"; }

  void OnShutdownServer() override;
  void OnServerStarted() override { Debug("OnServerStarted()"); }
  void OnFocusChangeRequired(CQxMessage& message) override;
  void OnSystemBrokerShutDown() override;
  void OnInvalidApplication() override { Debug("OnInvalidApplication()"); }
  void OnBrokerError(CQxMessage& message) override;
  // A client that left: its devices are closed.
  void OnApplicationLeft(const CQxString& application_id) override;
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
  void OnBrokerMessage();

  // Raise serious 3997 / 3998 on failure; unregistering is skipped while not registered or once the
  // broker is down.
  unsigned long RegisterServer();
  unsigned long UnregisterServer();
  // Reports a kernel exception through its Handle; 0 on failure.
  unsigned long UnregisterServerQuietly();

  // Sends to one client, or with a null address to the focus; nothing once the broker is down.
  unsigned long Send(const CQxTelvanAddress* address, const CQxMessage& message);
  unsigned long Send(const CQxTelvanAddress& address, const CQxMessage& message);
  // Sends a copy whose leading device id is 4294967295.
  unsigned long SendToFocus(const CQxMessage& message);

  void OnCommandNotSupported(const CQxTelvanAddress& address, const CQxMessage& message);
  void OnShutdown(const CQxTelvanAddress& address);

  void Debug(const CQxString& text) { OnDebugOutput(text); }

  long GetLastErrorCode() const { return m_manager->Replies().GetLastErrorCode(); }
  CQxControlManager& Manager() { return *m_manager; }
  HWND HiddenWindow() const;

 protected:
  // Hooks for a subclass; nothing here.
  virtual void OnShutdown() {}
  virtual void OnOnReceived(const CQxTelvanAddress& sender, const CQxMessage& message) {}
  virtual void OnResponse(const CQxMessage& message) {}
  virtual void OnResponse(const CQxTelvanAddress& address, const CQxMessage& message) {}
  virtual void OnDebugOutput(const CQxString& text) {}

 private:
  std::unique_ptr<CQxControlManager> m_manager;
  unsigned long m_broker_down = 0;
  unsigned long m_registered = 0;
  unsigned long m_handle_exception = 0;
  unsigned long m_server_shut_down = 0;
};

#endif  // CONTROL_CONTROL_SERVER_H
