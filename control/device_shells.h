// Device shells: each owns the low-level handler of its hardware, remembers the last buttons and passes
// presses, releases and connection changes on as core notifications through its handle's callback while
// its notification state is on. View-mode handlers turn view modes and LED requests into what the
// hardware shows. The gameport shells are here; the serial microphone and the MCI control device are
// not part of this build (their types fail to open, see control_core.cpp).
#ifndef CONTROL_DEVICE_SHELLS_H
#define CONTROL_DEVICE_SHELLS_H

#include <memory>

#include "control/control_types.h"
#include "control/joystick.h"

class CQxControlHandle;

class CQxCtlEventHandler : public CQxObject {
 public:
  explicit CQxCtlEventHandler(CQxControlHandle* handle) : m_handle(handle) {}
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

 private:
  void Notify(unsigned long code, long value);

  long m_last_button = kQxCoreNoButton;
  long m_last_fsw_button = kQxCoreNoButton;
  CQxControlHandle* m_handle;
  unsigned long m_notification = QXCCORE_ENABLE_ON;
};

// Type 1: the joystick's buttons; the current button is the joystick window's reading.
class CQxDigitalGameportMic : public CQxCtlEventHandler {
 public:
  explicit CQxDigitalGameportMic(CQxControlHandle* handle);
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
  explicit CQxGameportFsw(CQxControlHandle* handle);
  CQxString GetObjectType() const override { return "CQxGameportFsw"; }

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
  unsigned long m_view_mode = 1;
};

class CQxDGMShowHandler : public CQxShowHandler {
 public:
  CQxString GetObjectType() const override { return "CQxDGMShowHandler"; }
};

class CQxAGMShowHandler : public CQxShowHandler {
 public:
  CQxString GetObjectType() const override { return "CQxAGMShowHandler"; }
};

#endif  // CONTROL_DEVICE_SHELLS_H
