// The dictation control device through its MCI driver (device type "Clavorin"). The first
// CQxMCIControlHandler of the process opens the device and activates it with a hidden window that runs
// on a thread of its own; the driver's event messages to that window are spread over the registered
// handlers (only the first with message handling 0) as presses and releases of the microphone or of
// its foot switch. The last handler closes the device and ends the thread. Handlers are made and
// deleted on one thread (the user-interface thread); their callbacks run on the window thread.
#ifndef CONTROL_MCI_CONTROL_H
#define CONTROL_MCI_CONTROL_H

#include <windows.h>

#include "platform/basalk.h"

using QxMciButtonCallback = void (*)(long button, unsigned long main_device, void* user_data);
using QxMciConnectionCallback = void (*)(unsigned long connected, unsigned long main_device, void* user_data);

// View modes to the driver's display codes (0, 1, 9 → 1; 2, 6 → 7; 3 → 6; 4, 7 → 9; 5 → 8; 8 → 2;
// 10 → 3; 11 → 4; 12 to 14 → 5; any other → 1).
unsigned long QxMciDisplayCode(unsigned long view_mode);

class CQxMCIControlHandler : public CQxObject {
 public:
  // The first handler of the process opens and activates the device: raises serious 13000 + the MCI
  // error when that fails. A handler without a press callback receives nothing.
  CQxMCIControlHandler(QxMciButtonCallback press, QxMciButtonCallback release, QxMciConnectionCallback connection,
                       void* user_data);
  // Reports a disconnection when connected; the last handler closes the device.
  ~CQxMCIControlHandler() override;
  CQxMCIControlHandler(const CQxMCIControlHandler&) = delete;
  CQxMCIControlHandler& operator=(const CQxMCIControlHandler&) = delete;
  CQxString GetObjectType() const override { return "CQxMCIControlHandler"; }

  void OnButton(long button);
  void OnButtonReleased(long button);
  void OnFSWButton(long button);
  void OnFSWButtonReleased(long button);
  // Report only a change of the connected state.
  void OnConnected();
  void OnDisconnected();

  unsigned long IsConnected() const { return 1; }
  unsigned long LEDOn(unsigned long led, unsigned long frequency) { return 1; }
  unsigned long LEDOff(unsigned long led) { return 1; }
  unsigned long LEDFun(unsigned long interval_ms) { return 1; }
  // The driver's commands on the open device; each raises serious 13000 + the MCI error on failure.
  unsigned long Activate();
  unsigned long Deactivate();
  unsigned long Display(unsigned long view_mode);
  // An event code to a core button: even codes presses, odd codes releases; unknown codes are a
  // release of button 0.
  long Convert(unsigned long code, unsigned long* pressed) const;

  // The open device's MCI id (0 when closed) and the window that gets its events (null when none).
  static unsigned long DeviceId();
  static HWND EventWindow();

 private:
  QxMciButtonCallback m_press, m_release;
  QxMciConnectionCallback m_connection;
  void* m_user_data;
  unsigned long m_connected = 0;
};

#endif  // CONTROL_MCI_CONTROL_H
