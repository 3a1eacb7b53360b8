// CQxRcgAppButtonControl: the control server's buttons acting on a recognizer application. Stop ends
// whatever runs, the wind buttons wind while held, record standby stops a running dictation, record
// and play start or stop their activity, command switches command listening on and off (its release
// off again); the foot switch's pedals play and wind while held. The application is borrowed and runs
// on the same thread: every handler calls it directly.
#ifndef CLIENTS_DICTALINK_RCG_APP_BUTTON_CONTROL_H
#define CLIENTS_DICTALINK_RCG_APP_BUTTON_CONTROL_H

#include "clients/clientel/button_control.h"
#include "clients/dictalink/recognizer_app.h"

class CQxRcgAppButtonControl : public CQxButtonControl {
 public:
  explicit CQxRcgAppButtonControl(CQxRecognizerApp* application,
                                  const CQxString& application_id = "QXBUTTONCONTROL");
  CQxString GetObjectType() const override { return "CQxRcgAppButtonControl"; }

  // Takes the buttons for this application: connects to the control server, opens the configured
  // device unless one is open, switches its events on and takes the server's focus. 0 when any step
  // fails (GetLastError: the server's code).
  unsigned long Capture();

  void OnStateRecord() override;
  void OnStatePlay() override;
  void OnStateStop() override;
  void OnStateForward() override;
  void OnStateRewind() override;
  void OnStateRecordStandby() override;
  void OnStateCommand() override;
  void OnStatePlay2() override { OnStatePlay(); }
  void OnStateForwardReleased() override;
  void OnStateRewindReleased() override;
  void OnStateCommandOff() override;
  void OnFSWPlay() override;
  void OnFSWStop() override { OnStateStop(); }
  void OnFSWForward() override { OnStateForward(); }
  void OnFSWRewind() override { OnStateRewind(); }
  void OnFSWPlayReleased() override;
  void OnFSWForwardReleased() override { OnStateForwardReleased(); }
  void OnFSWRewindReleased() override { OnStateRewindReleased(); }

 protected:
  CQxRecognizerApp* GetRecognizerApp() const { return m_application; }

 private:
  bool Recognising() const;

  CQxRecognizerApp* m_application;
};

#endif  // CLIENTS_DICTALINK_RCG_APP_BUTTON_CONTROL_H
