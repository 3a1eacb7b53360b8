#include "frontend/app/hook_watch.h"

#include <map>

#include "clients/dictalink/mv_tracer.h"
#include "platform/basalk/message_box.h"

namespace {

// The watches by timer (the timers run on their thread).
std::map<UINT_PTR, CQxHookWatch*>& Watches() {
  static std::map<UINT_PTR, CQxHookWatch*> watches;
  return watches;
}

}  // namespace

CQxHookWatch::CQxHookWatch(Check check, HWND owner, unsigned period_ms) : m_check(check), m_owner(owner) {
  m_timer = SetTimer(nullptr, 0, period_ms, &CQxHookWatch::OnTimer);
  if (m_timer != 0) Watches()[m_timer] = this;
}

CQxHookWatch::~CQxHookWatch() {
  if (m_timer == 0) return;
  KillTimer(nullptr, m_timer);
  Watches().erase(m_timer);
}

void CQxHookWatch::Look() {
  // The hook reports to the owner: without it there is nothing to watch.
  if (!IsWindow(m_owner)) return;
  if (m_check() != 0) {
    m_cut = false;
    return;
  }
  if (m_cut) return;
  // Set before the box: its message loop runs the next looks.
  m_cut = true;
  CQxMvTracer("CQxHookWatch::Look").Log(CQxMvTracer::kErrors, "the focus hook has been cut off");
  QxMessageBox(m_owner, kQxHookCutText, kQxHookCutCaption, MB_OK | MB_ICONWARNING);
}

void CALLBACK CQxHookWatch::OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  auto found = Watches().find(timer);
  if (found != Watches().end()) found->second->Look();
}
