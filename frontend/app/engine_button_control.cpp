/*
 * Routes button states to the control bar when there is one: each handler traces its call, then
 * lets m_bar alone decide whether the bar or, where a fallback exists, the base class acts, never
 * both.
 */
#include "frontend/app/engine_button_control.h"

CQxEngineButtonControl::CQxEngineButtonControl(CQxRecognizerApp* application, CQxCtlBarOperations* bar,
                                               const CQxString& application_id)
    : CQxRcgAppButtonControl(application, application_id), m_bar(bar) {}

void CQxEngineButtonControl::OnStateRecord() {
  CQxMvTracer trace("CQxEngineButtonControl::OnStateRecord");
  if (m_bar) m_bar->OnRecord2();
}

void CQxEngineButtonControl::OnStatePlay() {
  CQxMvTracer trace("CQxEngineButtonControl::OnStatePlay");
  if (m_bar) {
    m_bar->OnPlay2();
  } else {
    CQxRcgAppButtonControl::OnStatePlay();
  }
}

void CQxEngineButtonControl::OnStatePlay2() {
  CQxMvTracer trace("CQxEngineButtonControl::OnStatePlay2");
  if (m_bar) {
    // With a bar both play states end in the same OnPlay2; only the fallbacks keep them apart.
    m_bar->OnPlay2();
  } else {
    CQxRcgAppButtonControl::OnStatePlay2();
  }
}

void CQxEngineButtonControl::OnStateCommand() {
  CQxMvTracer trace("CQxEngineButtonControl::OnStateCommand");
  if (m_bar) {
    // The argument is the button's position: 1 for pressed here, 0 for released in
    // OnStateCommandOff.
    m_bar->OnQXCommandButton(1);
  } else {
    CQxRcgAppButtonControl::OnStateCommand();
  }
}

// Without a bar the release undoes what the base's press did, or command listening would stay on.
void CQxEngineButtonControl::OnStateCommandOff() {
  CQxMvTracer trace("CQxEngineButtonControl::OnStateCommandOff");
  if (m_bar) {
    m_bar->OnQXCommandButton(0);
  } else {
    CQxRcgAppButtonControl::OnStateCommandOff();
  }
}
