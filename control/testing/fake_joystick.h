// A joystick for the tests: buttons and the result of every reading are set by the test.
#ifndef CONTROL_TESTING_FAKE_JOYSTICK_H
#define CONTROL_TESTING_FAKE_JOYSTICK_H

#include "control/joystick.h"

class QxFakeJoystick : public CQxJoystickPort {
 public:
  QxFakeJoystick() { QxSetJoystickPort(this); }
  ~QxFakeJoystick() override { QxSetJoystickPort(nullptr); }
  UINT GetButtons(UINT* buttons) override {
    if (result == 0) *buttons = mask;
    return result;
  }
  UINT SetCapture(HWND, UINT) override { return 0; }
  UINT ReleaseCapture() override { return 0; }

  UINT mask = 0;
  UINT result = 0;
};

#endif  // CONTROL_TESTING_FAKE_JOYSTICK_H
