/*
 * Turns button and pedal notices into direct calls on the recognizer application. The handlers
 * keep no state of their own: record, play, stop and standby read the application's state at each
 * press, so they stay in step when a dictation or playback ends by itself. The wind buttons and
 * the play pedal start on press and stop on release without reading it.
 */
#include "clients/dictalink/rcg_app_button_control.h"

#include "clients/dictalink.h"
#include "protocols/control_protocol.h"

CQxRcgAppButtonControl::CQxRcgAppButtonControl(CQxRecognizerApp* application, const CQxString& application_id)
    : CQxButtonControl(application_id), m_application(application) {}

// The first failing step returns 0 and leaves the earlier ones in effect. A nonzero device id
// skips Open, so calling this again keeps the device already open.
unsigned long CQxRcgAppButtonControl::Capture() {
  if (!Connect()) return 0;
  if (GetDeviceId() == 0 && !Open(QXCTRL_DEVICE_NONE)) return 0;
  return Enable() && GetFocus() ? 1 : 0;
}

// A state outside these three counts as not recognising, so the record button then asks for a
// start.
bool CQxRcgAppButtonControl::Recognising() const {
  const unsigned long state = m_application->GetState();
  return state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_RECOGNISING_FILE;
}

void CQxRcgAppButtonControl::OnStateRecord() {
  if (Recognising()) m_application->StopRecognition(0);
  else m_application->StartRecognition();
}

void CQxRcgAppButtonControl::OnStatePlay() {
  if (m_application->GetState() == QXRA_PLAYING) m_application->StopPlaying();
  else m_application->StartPlaying();
}

void CQxRcgAppButtonControl::OnStateStop() {
  switch (m_application->GetState()) {
    case QXRA_PLAYING: m_application->StopPlaying(); return;
    case QXRA_WINDING_FORWARD: m_application->StopForward(); return;
    case QXRA_WINDING_BACKWARD: m_application->StopBackward(); return;
    default:
      if (Recognising()) m_application->StopRecognition(0);
      return;
  }
}

void CQxRcgAppButtonControl::OnStateForward() { m_application->StartForward(); }
void CQxRcgAppButtonControl::OnStateRewind() { m_application->StartBackward(); }
void CQxRcgAppButtonControl::OnStateForwardReleased() { m_application->StopForward(); }
void CQxRcgAppButtonControl::OnStateRewindReleased() { m_application->StopBackward(); }

void CQxRcgAppButtonControl::OnStateRecordStandby() {
  if (Recognising()) m_application->StopRecognition(0);
}

void CQxRcgAppButtonControl::OnStateCommand() { m_application->SetAlwaysInCommandMode(1, 0); }
void CQxRcgAppButtonControl::OnStateCommandOff() { m_application->SetAlwaysInCommandMode(0, 0); }

void CQxRcgAppButtonControl::OnFSWPlay() { m_application->StartPlaying(); }
void CQxRcgAppButtonControl::OnFSWPlayReleased() { m_application->StopPlaying(); }
