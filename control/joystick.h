// Gameport devices on the first joystick (id 0): CQxJoystickHandler registers with the process-wide
// joystick window of its kind (1 microphone, 2 foot switch). The windows capture the joystick to one
// hidden window; its button messages make them read the buttons and report every change as the release
// of the old reading and the press of the new one, and its timer checks whether the joystick is plugged
// in. Everything runs on the thread that made the first handler (the user-interface thread); the
// WINMM calls go through CQxJoystickPort, which tests replace.
#ifndef CONTROL_JOYSTICK_H
#define CONTROL_JOYSTICK_H

#include <windows.h>

#include "platform/basalk.h"

// The narrow seam over WINMM's joystick calls. Results are WINMM's codes (0 success, 167 unplugged).
class CQxJoystickPort {
 public:
  virtual ~CQxJoystickPort() = default;
  // The button mask of joystick 0 (bit 0 first button); *buttons unchanged on failure.
  virtual UINT GetButtons(UINT* buttons);
  virtual UINT SetCapture(HWND window, UINT period_ms);
  virtual UINT ReleaseCapture();
};
// The port the windows use (WINMM unless set); the caller keeps ownership, null restores WINMM.
void QxSetJoystickPort(CQxJoystickPort* port);

inline constexpr UINT kQxJoystickUnplugged = 167;  // JOYERR_UNPLUGGED

enum QXCTLWIN_WHAT_AM_I { QXCTLWIN_GAMEPORT_MIC = 1, QXCTLWIN_GAMEPORT_FSW = 2 };

// Button masks to core buttons: microphone (first button held → 6, 2 → 7, 4 → 3, 8 → 2, none → 8)
// and foot switch (1 → 2, 2 → 7, both → 3, none → 8); every other mask is -2.
long QxMicButtonFromMask(UINT mask);
long QxFswButtonFromMask(UINT mask);

using QxJoyButtonCallback = void (*)(long button, void* user_data);
using QxJoyConnectionCallback = void (*)(unsigned long connected, void* user_data);

class CQxJoystickHandler : public CQxObject {
 public:
  // Registers with the window of kind (made on first use); another kind raises serious code 1.
  CQxJoystickHandler(QxJoyButtonCallback press, QxJoyButtonCallback release, QxJoyConnectionCallback connection,
                     void* user_data, unsigned long kind);
  // Reports a disconnection when connected, then leaves the window's list.
  ~CQxJoystickHandler() override;
  CQxString GetObjectType() const override { return "CQxJoystickHandler"; }

  void OnButton(long button);
  void OnButtonReleased(long button);
  // Report only a change of the connected state.
  void OnConnected();
  void OnDisconnected();
  // The reading of its window; raises serious 51 when the joystick cannot be read.
  long GetButton() const;
  unsigned long WhatAmI() const { return m_kind; }
  long LastButton() const { return m_last_button; }

 private:
  QxJoyButtonCallback m_press, m_release;
  QxJoyConnectionCallback m_connection;
  void* m_user_data;
  unsigned long m_connected = 0;
  unsigned long m_kind;
  long m_last_button = -2;
};

// The two windows share one handler list; the hidden window serves the microphone window until a
// foot-switch handler registers, and the foot-switch window from then on.
class CQxJoystickWindow : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxJoystickWindow"; }
  // joyGetPos of joystick 0 through the reading table; raises serious 51 on failure.
  virtual long GetButton();
  // What the hidden window does on the joystick's button messages and on its timer.
  static void Poll();
  static void CheckConnection();
  // The hidden window (null before the first handler).
  static HWND HiddenWindow();

 protected:
  virtual const char* ClassName() const { return "CQxJoystickWindow"; }
  virtual long Reading(UINT mask) const { return QxMicButtonFromMask(mask); }
};

class CQxFSWJoystickWindow : public CQxJoystickWindow {
 public:
  CQxString GetObjectType() const override { return "CQxFSWJoystickWindow"; }

 protected:
  const char* ClassName() const override { return "CQxFSWJoystickWindow"; }
  long Reading(UINT mask) const override { return QxFswButtonFromMask(mask); }
};

#endif  // CONTROL_JOYSTICK_H
