// Device shells: each owns the low-level handler of its hardware, remembers the last buttons and passes
// presses, releases and connection changes on as core notifications to its handle's notification face
// (CQxCtlNotifications) while its notification state is on. View-mode handlers turn view modes and LED requests into what the
// hardware shows.
#ifndef CONTROL_DEVICE_SHELLS_H
#define CONTROL_DEVICE_SHELLS_H

#include <memory>

#include "control/control_types.h"
#include "control/joystick.h"
#include "control/mci_control.h"
#include "control/serial_microphone.h"

// Where a shell passes its device's notifications (QXCCORE_NOTIFICATION, value): the core handle that
// owns the shell. Called from the low-level handlers' threads.
class CQxCtlNotifications {
 public:
  virtual ~CQxCtlNotifications() = default;
  virtual void Notify(unsigned long code, long value) = 0;
};

class CQxCtlEventHandler : public CQxObject {
 public:
  explicit CQxCtlEventHandler(CQxCtlNotifications* handle) : m_handle(handle) {}
  CQxString GetObjectType() const override { return "CQxCtlEventHandler"; }

  virtual long GetButton() const { return m_last_button; }
  virtual long GetFSWButton() const { return m_last_fsw_button; }
  virtual unsigned long IsConnected() const { return 0; }
  virtual unsigned long Activate(unsigned long flag) { return 1; }

  // Checked 1..2, else serious 13.
  void SetNotification(unsigned long state);
  unsigned long GetNotification() const { return m_notification; }

  // Entry points of the low-level handlers' callbacks.
  void ButtonPressed(long button);
  void ButtonReleased(long button);
  void FSWButtonPressed(long button);
  void FSWButtonReleased(long button);
  void Connected() { Notify(QXCCORE_NOTIFY_CONNECTED, 0); }
  void Disconnected() { Notify(QXCCORE_NOTIFY_DISCONNECTED, 0); }
  void FSWConnected() { Notify(QXCCORE_NOTIFY_FSW_CONNECTED, 0); }
  void FSWDisconnected() { Notify(QXCCORE_NOTIFY_FSW_DISCONNECTED, 0); }

 protected:
  // Joystick callbacks of the shells: kind 1 as the device's buttons, kind 2 as the foot switch's.
  static void OnMicPressed(long button, void* shell);
  static void OnMicReleased(long button, void* shell);
  static void OnMicConnection(unsigned long connected, void* shell);
  static void OnFswPressed(long button, void* shell);
  static void OnFswReleased(long button, void* shell);
  static void OnFswConnection(unsigned long connected, void* shell);
  // MCI callbacks: the main device's buttons and connection, or the foot switch's.
  static void OnMciPressed(long button, unsigned long main_device, void* shell);
  static void OnMciReleased(long button, unsigned long main_device, void* shell);
  static void OnMciConnection(unsigned long connected, unsigned long main_device, void* shell);

 private:
  void Notify(unsigned long code, long value);

  long m_last_button = kQxCoreNoButton;
  long m_last_fsw_button = kQxCoreNoButton;
  CQxCtlNotifications* m_handle;
  unsigned long m_notification = QXCCORE_ENABLE_ON;
};

// Type 1: the joystick's buttons; the current button is the joystick window's reading.
class CQxDigitalGameportMic : public CQxCtlEventHandler {
 public:
  explicit CQxDigitalGameportMic(CQxCtlNotifications* handle);
  CQxString GetObjectType() const override { return "CQxDigitalGameportMic"; }
  long GetButton() const override { return m_joystick->GetButton(); }

 private:
  std::unique_ptr<CQxJoystickHandler> m_joystick;
};

// Type 2: nothing to read.
class CQxAnalogGameportMic : public CQxCtlEventHandler {
 public:
  using CQxCtlEventHandler::CQxCtlEventHandler;
  CQxString GetObjectType() const override { return "CQxAnalogGameportMic"; }
  long GetButton() const override { return kQxCoreNoButton; }
};

// Type 5: the gameport foot switch.
class CQxGameportFsw : public CQxCtlEventHandler {
 public:
  explicit CQxGameportFsw(CQxCtlNotifications* handle);
  CQxString GetObjectType() const override { return "CQxGameportFsw"; }

 private:
  std::unique_ptr<CQxJoystickHandler> m_joystick;
};

// Any type under UseMCI: the dictation control device through its MCI driver.
class CQxMCIEventHandler : public CQxCtlEventHandler {
 public:
  explicit CQxMCIEventHandler(CQxCtlNotifications* handle);
  CQxString GetObjectType() const override { return "CQxMCIEventHandler"; }
  long GetButton() const override { return 0; }
  unsigned long IsConnected() const override { return m_mci->IsConnected(); }
  unsigned long Activate(unsigned long flag) override { return flag ? m_mci->Activate() : m_mci->Deactivate(); }
  CQxMCIControlHandler* Mci() const { return m_mci.get(); }

 private:
  std::unique_ptr<CQxMCIControlHandler> m_mci;
};

// Type 3: the serial microphone.
class CQxSerialMic : public CQxCtlEventHandler {
 public:
  explicit CQxSerialMic(CQxCtlNotifications* handle);
  CQxString GetObjectType() const override { return "CQxSerialMic"; }
  long GetButton() const override { return m_serial->GetButton(); }
  unsigned long IsConnected() const override { return m_serial->IsConnected(); }
  CQxSerialHandler* Serial() const { return m_serial.get(); }

 private:
  std::unique_ptr<CQxSerialHandler> m_serial;
};

// Type 4: the serial microphone's buttons with the gameport foot switch.
class CQxSerialMicGpFsw : public CQxSerialMic {
 public:
  explicit CQxSerialMicGpFsw(CQxCtlNotifications* handle);
  CQxString GetObjectType() const override { return "CQxSerialMicGpFsw"; }

 private:
  std::unique_ptr<CQxJoystickHandler> m_joystick;
};

class CQxShowHandler : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxShowHandler"; }
  // Checked 0..14 (serious 13, function "SetViewMode"), stored, then shown.
  void SetViewMode(unsigned long mode);
  unsigned long GetViewMode() const { return m_view_mode; }
  virtual unsigned long Show(unsigned long mode);
  virtual unsigned long LEDOn(unsigned long led, unsigned long frequency) { return 1; }
  virtual unsigned long LEDOff(unsigned long led) { return 1; }

 private:
  unsigned long m_view_mode = kQxControlViewModeRest;
};

class CQxDGMShowHandler : public CQxShowHandler {
 public:
  CQxString GetObjectType() const override { return "CQxDGMShowHandler"; }
};

class CQxAGMShowHandler : public CQxShowHandler {
 public:
  CQxString GetObjectType() const override { return "CQxAGMShowHandler"; }
};

// Shows view modes on the MCI device's display; shows view mode 1 when deleted.
class CQxMCIShowHandler : public CQxShowHandler {
 public:
  explicit CQxMCIShowHandler(CQxMCIControlHandler* mci) : m_mci(mci) {}
  ~CQxMCIShowHandler() override;
  CQxString GetObjectType() const override { return "CQxMCIShowHandler"; }
  unsigned long Show(unsigned long mode) override { return m_mci ? m_mci->Display(mode) : 0; }
  unsigned long LEDOn(unsigned long led, unsigned long frequency) override {
    return m_mci ? m_mci->LEDOn(led, frequency) : 0;
  }
  unsigned long LEDOff(unsigned long led) override { return m_mci ? m_mci->LEDOff(led) : 0; }

 private:
  CQxMCIControlHandler* m_mci;
};

// Shows view modes with the serial microphone's LEDs; switches them off when deleted.
class CQxSerialShowHandler : public CQxShowHandler {
 public:
  explicit CQxSerialShowHandler(CQxSerialHandler* serial) : m_serial(serial) {}
  ~CQxSerialShowHandler() override;
  CQxString GetObjectType() const override { return "CQxSerialShowHandler"; }
  // 0 rotating LEDs; 1, 8-11 all off; 2, 12 LED 3; 3, 13 LED 2; 4 LED 3 blinking (frequency 5);
  // 5 LED 2 blinking; 6, 14 LED 4; 7 LED 4 blinking. 0 without a handler or above 14.
  unsigned long Show(unsigned long mode) override;
  unsigned long LEDOn(unsigned long led, unsigned long frequency) override {
    return m_serial ? m_serial->LEDOn(led, frequency) : 0;
  }
  unsigned long LEDOff(unsigned long led) override { return m_serial ? m_serial->LEDOff(led) : 0; }

 private:
  CQxSerialHandler* m_serial;
};

#endif  // CONTROL_DEVICE_SHELLS_H
