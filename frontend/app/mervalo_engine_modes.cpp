// The engine's recognition, playback and winding, and its command, sleeping and spelling modes.
#include "frontend/app/mervalo_engine.h"

namespace {

// QXRA_STOPPING is not among these states; OnStateSet adds it where a stop under way has to count
// too.
bool RecognitionRunning(unsigned long state) {
  return state == QXRA_RECOGNISING_FILE || state == QXRA_LISTENING || state == QXRA_RECOGNISING;
}

}  // namespace

void CQxMervaloEngine::SynchronizeFocus() {
  if (m_window_manager) m_window_manager->SynchronizeFocus();
}

// Sleeping and spelling are left before the application starts, and the focus is brought up to
// date before either. Command mode itself is not changed here. As in the other start and stop
// methods, 0 is returned without an application.
unsigned long CQxMervaloEngine::StartRecognition() {
  CQxMvTracer trace("CQxMervaloEngine::StartRecognition");
  SynchronizeFocus();
  if (IsSleeping()) WakeUp();
  if (IsSpelling()) StopSpelling();
  return m_application ? m_application->StartRecognition() : 0;
}

unsigned long CQxMervaloEngine::StopRecognition() {
  CQxMvTracer trace("CQxMervaloEngine::StopRecognition");
  SynchronizeFocus();
  return m_application ? m_application->StopRecognition(0) : 0;
}

unsigned long CQxMervaloEngine::StartPlaying() {
  CQxMvTracer trace("CQxMervaloEngine::StartPlaying");
  SynchronizeFocus();
  return m_application ? m_application->StartPlaying() : 0;
}

unsigned long CQxMervaloEngine::StopPlaying() {
  CQxMvTracer trace("CQxMervaloEngine::StopPlaying");
  SynchronizeFocus();
  return m_application ? m_application->StopPlaying() : 0;
}

unsigned long CQxMervaloEngine::StartForward() {
  CQxMvTracer trace("CQxMervaloEngine::StartForward");
  SynchronizeFocus();
  return m_application ? m_application->StartForward() : 0;
}

unsigned long CQxMervaloEngine::StopForward() {
  CQxMvTracer trace("CQxMervaloEngine::StopForward");
  SynchronizeFocus();
  return m_application ? m_application->StopForward() : 0;
}

unsigned long CQxMervaloEngine::StartBackward() {
  CQxMvTracer trace("CQxMervaloEngine::StartBackward");
  SynchronizeFocus();
  return m_application ? m_application->StartBackward() : 0;
}

unsigned long CQxMervaloEngine::StopBackward() {
  CQxMvTracer trace("CQxMervaloEngine::StopBackward");
  SynchronizeFocus();
  return m_application ? m_application->StopBackward() : 0;
}

// The application is not cleared while it changes the user or activates; the result is 1 in those
// states too.
int CQxMervaloEngine::Clear() {
  CQxMvTracer trace("CQxMervaloEngine::Clear");
  SynchronizeFocus();
  if (m_application && m_application->GetState() != QXRA_CHANGING_USER && m_application->GetState() != QXRA_ACTIVATING)
    m_application->Clear(0);
  return 1;
}

void CQxMervaloEngine::OnAbort() {
  CQxMvTracer trace("CQxMervaloEngine::OnAbort");
  if (m_application) m_application->AbortRecognition(0);
}

// Carries out a mode change that had to wait for recognition to end. From QXRA_LISTENING to
// QXRA_STOPPING nothing happens, as the new state is not idle; from QXRA_STOPPING to QXRA_READY
// both tests hold and the stop reason picks the mode to enter or leave. The command manager hears
// of every change first.
void CQxMervaloEngine::OnStateSet(unsigned long old_state, unsigned long new_state) {
  CQxMvTracer trace("CQxMervaloEngine::OnStateSet");
  if (m_command_manager) m_command_manager->OnStateChange(old_state, new_state);
  const bool was_recognising = RecognitionRunning(old_state) || old_state == QXRA_STOPPING;
  const bool now_idle = new_state == QXRA_READY || new_state == QXRA_NO_DOCUMENT ||
                        new_state == QXRA_CHANGING_USER || new_state == QXRA_ACTIVATING;
  if (!m_application || !was_recognising || !now_idle) return;
  // The reason is asked for only after the tests above, so the steps in between do not fetch it.
  switch (m_application->GetStopReason(1)) {
    case QXRA_STOP_SLEEP:
      GoToSleep();
      break;
    case QXRA_STOP_LEAVE_COMMAND_MODE:
      LeaveCommandMode(0);
      break;
    case QXRA_STOP_SPELLING:
      StartSpelling();
      break;
    default:
      break;
  }
}

unsigned long CQxMervaloEngine::IsAlwaysInCommandMode() const {
  return m_application ? m_application->IsAlwaysInCommandMode() : 0;
}

void CQxMervaloEngine::EnterCommandMode() {
  if (m_application) m_application->SetAlwaysInCommandMode(1, 0);
  if (m_bar != nullptr) m_bar->OnCommandModeChanged(1);
}

// Sleeping and spelling rest on command mode, as GoToSleep and StartSpelling switch it on first;
// they are therefore ended before it is switched off.
void CQxMervaloEngine::LeaveCommandMode(unsigned long flag) {
  if (IsSleeping())
    WakeUp();
  else if (IsSpelling())
    StopSpelling();
  if (m_application) m_application->SetAlwaysInCommandMode(0, flag);
  if (m_bar != nullptr) m_bar->OnCommandModeChanged(0);
}

void CQxMervaloEngine::ToggleCommandMode() {
  if (IsAlwaysInCommandMode())
    LeaveCommandMode(0);
  else
    EnterCommandMode();
}

// Without a command manager there are no modes, so the answer is 0 here and in IsSpelling.
int CQxMervaloEngine::IsSleeping() const { return m_command_manager ? m_command_manager->IsSleepingMode() : 0; }

int CQxMervaloEngine::IsSpelling() const { return m_command_manager ? m_command_manager->IsSpellingMode() : 0; }

// Ends spelling or, failing that, a running recognition, then makes sure of command mode before
// sleeping begins. The bar is told of sleeping only if a command manager was there to enter it.
void CQxMervaloEngine::GoToSleep() {
  // QXRA_CONSTRUCTED stands for a missing application; it is not a running state, so nothing is
  // stopped.
  const unsigned long state = m_application ? m_application->GetState() : QXRA_CONSTRUCTED;
  if (IsSpelling())
    StopSpelling();
  else if (RecognitionRunning(state))
    StopRecognition();
  if (!IsAlwaysInCommandMode()) EnterCommandMode();
  if (m_command_manager) {
    m_command_manager->EnterSleepingMode();
    if (m_bar != nullptr) m_bar->OnSleepingChanged(1);
  }
}

// Does not test whether the manager sleeps; the callers here ask IsSleeping first. Command mode
// stays on.
void CQxMervaloEngine::WakeUp() {
  if (!m_command_manager) return;
  m_command_manager->LeaveSleepingMode();
  if (m_bar != nullptr) m_bar->OnSleepingChanged(0);
}

// Called while spelling, it stops and starts again: StopSpelling reports 0 to the bar, the code
// runs on, and the bar then gets 1. The result is 1 only when spelling was entered by this call.
int CQxMervaloEngine::StartSpelling() {
  const unsigned long state = m_application ? m_application->GetState() : QXRA_CONSTRUCTED;
  if (IsSpelling())
    StopSpelling();
  else if (IsSleeping())
    WakeUp();
  else if (RecognitionRunning(state))
    StopRecognition();
  if (!IsAlwaysInCommandMode()) EnterCommandMode();
  // Spelling that is still on after the steps above is not entered a second time.
  if (!m_command_manager || m_command_manager->IsSpellingMode()) return 0;
  m_command_manager->EnterSpellingMode();
  if (m_bar != nullptr) m_bar->OnSpellingChanged(1);
  return 1;
}

// Tests the mode itself, so a call outside spelling returns 0 and leaves the bar alone.
int CQxMervaloEngine::StopSpelling() {
  if (!m_command_manager || !m_command_manager->IsSpellingMode()) return 0;
  m_command_manager->LeaveSpellingMode();
  if (m_bar != nullptr) m_bar->OnSpellingChanged(0);
  return 1;
}
