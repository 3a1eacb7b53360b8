// CQxEngineButtonControl: the microphone's and the foot switch's buttons for the front-end. Record,
// play and the command button go to the control bar's own handlers, so that a button press and a click
// on the bar do the same; stop, winding, record standby and the foot switch act on the recognizer
// application as the library's button control does. Without a bar, play and command fall back to the
// library's handling and record does nothing.
#ifndef FRONTEND_APP_ENGINE_BUTTON_CONTROL_H
#define FRONTEND_APP_ENGINE_BUTTON_CONTROL_H

#include "frontend/app/ctl_bar_operations.h"
#include "clients/dictalink.h"

class CQxEngineButtonControl : public CQxRcgAppButtonControl {
 public:
  // Both borrowed; bar may be null.
  CQxEngineButtonControl(CQxRecognizerApp* application, CQxCtlBarOperations* bar,
                         const CQxString& application_id = "QXBUTTONCONTROL");
  CQxString GetObjectType() const override { return "CQxEngineButtonControl"; }

  void OnStateRecord() override;
  void OnStatePlay() override;
  void OnStatePlay2() override;
  void OnStateCommand() override;
  void OnStateCommandOff() override;

  // Called by the engine after a user change and a restart; the buttons need nothing then.
  void OnUserChanged() {}

 private:
  CQxCtlBarOperations* m_bar;
};

#endif  // FRONTEND_APP_ENGINE_BUTTON_CONTROL_H
