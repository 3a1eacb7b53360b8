/*
 * Turns a numbered state into the record the shell expects and sends it. AddState fills two lists
 * in step, so one index finds both state and icon, and Notify serves adding, changing and removing
 * alike.
 */
#include "frontend/app/tray_icon.h"

#include <shellapi.h>

#include <cstring>

#include "clients/dictalink/mv_tracer.h"

CQxTrayIcon::CQxTrayIcon(CWnd* owner, UINT uid)
    : m_owner(owner), m_instance(::GetModuleHandleA(nullptr)), m_uid(uid) {}

CQxTrayIcon::~CQxTrayIcon() {
  // The icons were loaded without LR_SHARED, so they must be destroyed here.
  for (HICON icon : m_icons) {
    if (icon) ::DestroyIcon(icon);
  }
}

void CQxTrayIcon::AddState(const CQxTrayIconState& state) {
  m_states.push_back(state);
  m_icons.push_back(static_cast<HICON>(
      ::LoadImageA(m_instance, MAKEINTRESOURCEA(state.IconId), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
}

int CQxTrayIcon::Notify(DWORD action, unsigned long index) {
  CQxMvTracer trace("CQxTrayIcon::Notify");
  if (index >= m_states.size()) return 0;
  NOTIFYICONDATAA record{};
  record.cbSize = kRecordSize;
  record.hWnd = m_owner ? m_owner->GetSafeHwnd() : nullptr;
  record.uID = m_uid;
  // Removing needs only the window and the id.
  if (action != NIM_DELETE) {
    const CQxTrayIconState& state = m_states[index];
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = state.CallbackMessage;
    record.hIcon = m_icons[index];
    // A tip of 80 characters is cut to 63, leaving the field's 64th for the terminator.
    const unsigned long length = state.TipText.Length() < kMaxTipLength ? state.TipText.Length() : kMaxTipLength;
    std::memcpy(record.szTip, state.TipText.GetText(), length);
    record.szTip[length] = '\0';
  }
  return ::Shell_NotifyIconA(action, &record);
}
