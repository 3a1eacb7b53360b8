/*
 * Connects low-level device handlers to the core. A shell's constructor hands its handler static
 * callbacks and itself as user data; the handler calls back with that pointer, the callback picks
 * the device or foot-switch entry point, and that ends in Notify, which passes a code and value to
 * the handle. In the other direction, show handlers turn a view mode into display or LED calls on
 * a low-level handler they borrow from a shell.
 */
#include "control/device_shells.h"

#include <string>

#include "control/core_parameter_checks.h"

// An invalid state throws before the assignment, so the old state stays in force.
void CQxCtlEventHandler::SetNotification(unsigned long state) {
  if (state != QXCCORE_ENABLE_ON && state != QXCCORE_ENABLE_OFF)
    throw CQxSeriousException(kQxControlErrorInvalid, "SetNotification", "CQxCtlEventHandler",
                              std::to_string(state), "");
  m_notification = state;
}

// The button is stored before notifying, so a receiver that asks the base GetButton from within
// Notify already gets the new one.
void CQxCtlEventHandler::ButtonPressed(long button) {
  m_last_button = button;
  Notify(QXCCORE_NOTIFY_BUTTON_PRESSED, button);
}

void CQxCtlEventHandler::ButtonReleased(long button) { Notify(QXCCORE_NOTIFY_BUTTON_RELEASED, button); }

void CQxCtlEventHandler::FSWButtonPressed(long button) {
  m_last_fsw_button = button;
  Notify(QXCCORE_NOTIFY_FSW_PRESSED, button);
}

void CQxCtlEventHandler::FSWButtonReleased(long button) {
  m_last_fsw_button = button;
  Notify(QXCCORE_NOTIFY_FSW_RELEASED, button);
}

// The switch stops only the forwarding. With notification off, pressing button 6 still sets the
// last button to 6, but the handle hears nothing.
void CQxCtlEventHandler::Notify(unsigned long code, long value) {
  if (m_notification == QXCCORE_ENABLE_ON && m_handle) m_handle->Notify(code, value);
}

void CQxCtlEventHandler::OnMicPressed(long button, void* shell) {
  static_cast<CQxCtlEventHandler*>(shell)->ButtonPressed(button);
}
void CQxCtlEventHandler::OnMicReleased(long button, void* shell) {
  static_cast<CQxCtlEventHandler*>(shell)->ButtonReleased(button);
}
void CQxCtlEventHandler::OnMicConnection(unsigned long connected, void* shell) {
  auto* self = static_cast<CQxCtlEventHandler*>(shell);
  if (connected) self->Connected();
  else self->Disconnected();
}
void CQxCtlEventHandler::OnFswPressed(long button, void* shell) {
  static_cast<CQxCtlEventHandler*>(shell)->FSWButtonPressed(button);
}
void CQxCtlEventHandler::OnFswReleased(long button, void* shell) {
  static_cast<CQxCtlEventHandler*>(shell)->FSWButtonReleased(button);
}
void CQxCtlEventHandler::OnFswConnection(unsigned long connected, void* shell) {
  auto* self = static_cast<CQxCtlEventHandler*>(shell);
  if (connected) self->FSWConnected();
  else self->FSWDisconnected();
}

// The MCI handler reports both devices through one set of callbacks; a nonzero main_device takes
// the microphone route, zero the foot switch's.
void CQxCtlEventHandler::OnMciPressed(long button, unsigned long main_device, void* shell) {
  if (main_device) OnMicPressed(button, shell);
  else OnFswPressed(button, shell);
}
void CQxCtlEventHandler::OnMciReleased(long button, unsigned long main_device, void* shell) {
  if (main_device) OnMicReleased(button, shell);
  else OnFswReleased(button, shell);
}
void CQxCtlEventHandler::OnMciConnection(unsigned long connected, unsigned long main_device, void* shell) {
  if (main_device) OnMicConnection(connected, shell);
  else OnFswConnection(connected, shell);
}

// The joystick handler reports a disconnect from its destructor if it was connected. It goes
// before the base part of the shell, so Notify still works then, but the handle must outlive the
// shell.
CQxDigitalGameportMic::CQxDigitalGameportMic(CQxCtlNotifications* handle) : CQxCtlEventHandler(handle) {
  m_joystick = std::make_unique<CQxJoystickHandler>(&OnMicPressed, &OnMicReleased, &OnMicConnection, this,
                                                    QXCTLWIN_GAMEPORT_MIC);
}

CQxGameportFsw::CQxGameportFsw(CQxCtlNotifications* handle) : CQxCtlEventHandler(handle) {
  m_joystick = std::make_unique<CQxJoystickHandler>(&OnFswPressed, &OnFswReleased, &OnFswConnection, this,
                                                    QXCTLWIN_GAMEPORT_FSW);
}

CQxMCIEventHandler::CQxMCIEventHandler(CQxCtlNotifications* handle) : CQxCtlEventHandler(handle) {
  m_mci = std::make_unique<CQxMCIControlHandler>(&OnMciPressed, &OnMciReleased, &OnMciConnection, this);
}

CQxSerialMic::CQxSerialMic(CQxCtlNotifications* handle) : CQxCtlEventHandler(handle) {
  m_serial = std::make_unique<CQxSerialHandler>(&OnMicPressed, &OnMicReleased, &OnMicConnection, this);
}

// The base class has already wired the serial device to the microphone callbacks; the joystick
// adds only foot-switch events. GetButton thus stays the serial reading, and foot-switch presses
// are found through GetFSWButton.
CQxSerialMicGpFsw::CQxSerialMicGpFsw(CQxCtlNotifications* handle) : CQxSerialMic(handle) {
  m_joystick = std::make_unique<CQxJoystickHandler>(&OnFswPressed, &OnFswReleased, &OnFswConnection, this,
                                                    QXCTLWIN_GAMEPORT_FSW);
}

void CQxShowHandler::SetViewMode(unsigned long mode) {
  // Checks with raise clear so that the exception can carry this method and class instead of the
  // checker's text.
  if (!QxCheckViewMode(mode, false))
    throw CQxSeriousException(kQxControlErrorInvalid, "SetViewMode", "CQxShowHandler", std::to_string(mode), "");
  // The mode is stored before it is shown and Show's result is dropped, so GetViewMode returns the
  // requested mode even if the hardware call gave 0.
  m_view_mode = mode;
  Show(mode);
}

// With no hardware to drive, a valid mode simply counts as shown.
unsigned long CQxShowHandler::Show(unsigned long mode) {
  if (!QxCheckViewMode(mode, false))
    throw CQxSeriousException(kQxControlErrorInvalid, "Show", "CQxShowHandler", std::to_string(mode), "");
  return 1;
}

// The MCI handler is borrowed, so this object must be deleted before the shell that owns it.
// Exceptions are caught because one leaving a destructor would end the program.
CQxMCIShowHandler::~CQxMCIShowHandler() {
  try {
    Show(kQxControlViewModeRest);
  } catch (CQxException&) {
  }
}

// As with the MCI version, the serial handler must still exist here. The call reaches this class's
// own Show, since the object is still of this type while the destructor body runs.
CQxSerialShowHandler::~CQxSerialShowHandler() {
  try {
    Show(kQxControlViewModeRest);
  } catch (CQxException&) {
  }
}

// The second LEDOn argument is the frequency: 0 is steady, 5 blinks. Mode 4 thus calls LEDOn(3, 5)
// and mode 12 the same LEDOn(3, 0) as mode 2. Mode 15 returns 0 here, where the base version
// throws.
unsigned long CQxSerialShowHandler::Show(unsigned long mode) {
  if (!m_serial) return 0;
  switch (mode) {
    case 0: return m_serial->LEDFun(200);
    case 1: case 8: case 9: case 10: case 11: return m_serial->LEDOff(1);
    case 2: case 12: return m_serial->LEDOn(3, 0);
    case 3: case 13: return m_serial->LEDOn(2, 0);
    case 4: return m_serial->LEDOn(3, 5);
    case 5: return m_serial->LEDOn(2, 5);
    case 6: case 14: return m_serial->LEDOn(4, 0);
    case 7: return m_serial->LEDOn(4, 5);
  }
  return 0;
}
