// CQxCapiServer: a client's road to the control server "SRV_CONTROL". It registers the client, opens
// one button device, switches its events, sets view modes and LEDs and takes the server's focus.
// Every request waits for its reply (at most kReplyWaitMs), handling the client's other messages on the
// calling thread meanwhile; a hidden target window makes arriving messages run there as well. The
// server's events about the device reach the virtual handlers; what the buttons mean is left to
// CQxButtonControl. Requests answer 1 for success, 0 on failure (GetLastError: the server's code).
#ifndef CLIENTS_CLIENTEL_CAPI_SERVER_H
#define CLIENTS_CLIENTEL_CAPI_SERVER_H

#include <windows.h>

#include <initializer_list>

#include "platform/telvanport.h"

class CQxCapiServer : public CQxApplicationClient {
 public:
  explicit CQxCapiServer(const CQxString& application_id);
  // Closes an open device (without waiting) and leaves the server.
  ~CQxCapiServer() override;
  CQxString GetObjectType() const override { return "CQxCapiServer"; }

  // Registers when needed and connects to the control server, which the broker starts on demand.
  unsigned long Connect();
  // Opens a device of type (QXCTRL_DEVICE; 0: the configured one). 0 when a device is open already.
  virtual unsigned long Open(unsigned long device_type);
  virtual unsigned long Close();
  // Switch the device's button events on and off (connection events always come).
  virtual unsigned long Enable();
  virtual unsigned long Disable();
  // The server echoes the state unchanged: it is the client's own note.
  virtual unsigned long SetState(unsigned long state);
  virtual unsigned long GetState(unsigned long* state);
  // Whether the server reported the device connected (events 36, 37).
  virtual unsigned long IsConnected() { return m_connected ? 1 : 0; }
  virtual unsigned long SetViewmode(unsigned long mode);
  virtual unsigned long GetViewmode(unsigned long* mode);
  virtual unsigned long LEDOn(unsigned long led, unsigned long frequency);
  virtual unsigned long LEDOff(unsigned long led);
  // Asks for the control server's focus, so that events sent to the focus holder come here.
  unsigned long GetFocus();

  unsigned long GetDeviceId() const { return m_device; }
  virtual unsigned long GetLastError() const { return m_last_error; }
  virtual void SetLastError(unsigned long code) { m_last_error = code; }

  void OnReceived(CQxMessage& message) override;

  static constexpr unsigned long kReplyWaitMs = 10000;

 protected:
  // An error reply or a device error: the server's code.
  virtual void OnError(unsigned long code) {}
  // A button of the device was pressed or released (the QXCTRL_BUTTON code).
  virtual void OnNewState(unsigned long button) {}
  virtual void OnStateReleased(unsigned long button) {}
  // A foot-switch pedal (the QXCTRL_FSWBUTTON code).
  virtual void OnFSWButtonPressed(unsigned long button) {}
  virtual void OnFSWButtonReleased(unsigned long button) {}
  virtual void OnFSWConnected() {}
  virtual void OnFSWDisconnected() {}

 private:
  // Sends request id with the leading value and values, waits for its reply and leaves it in m_reply,
  // read past its leading value. False when it was not sent, refused or not answered in time.
  bool Request(unsigned long id, unsigned long leading, std::initializer_list<unsigned long> values = {});
  // Takes the reply or error reply awaited; false for any other message.
  bool TakeReply(CQxMessage& message);

  CQxClientWindow m_client_window{this};
  unsigned long m_device = 0;
  bool m_connected = false;
  unsigned long m_state = 0;
  unsigned long m_last_error = 0;
  // The request a reply is awaited for (0: none) and what came.
  unsigned long m_awaited = 0;
  bool m_answered = false, m_refused = false;
  CQxMessage m_reply;
};

#endif  // CLIENTS_CLIENTEL_CAPI_SERVER_H
