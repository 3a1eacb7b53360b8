#include "frontend/app/tray_icon.h"

#include <shellapi.h>

#include <cstring>

#include "platform/dictalink/mv_tracer.h"

CQxTrayIcon::CQxTrayIcon(CWnd* owner, UINT uid)
    : m_owner(owner), m_instance(::GetModuleHandleA(nullptr)), m_uid(uid) {}

int CQxTrayIcon::Notify(DWORD action, unsigned long index) {
  CQxMvTracer trace("CQxTrayIcon::Notify");
  if (index >= m_states.size()) return 0;
  NOTIFYICONDATAA record{};
  record.cbSize = kRecordSize;
  record.hWnd = m_owner ? m_owner->GetSafeHwnd() : nullptr;
  record.uID = m_uid;
  HICON icon = nullptr;
  if (action != NIM_DELETE) {
    const CQxTrayIconState& state = m_states[index];
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = state.CallbackMessage;
    icon = static_cast<HICON>(
        ::LoadImageA(m_instance, MAKEINTRESOURCEA(state.IconId), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    record.hIcon = icon;
    const unsigned long length = state.TipText.Length() < kMaxTipLength ? state.TipText.Length() : kMaxTipLength;
    std::memcpy(record.szTip, state.TipText.GetText(), length);
    record.szTip[length] = '\0';
  }
  const int result = ::Shell_NotifyIconA(action, &record);
  if (icon) ::DestroyIcon(icon);
  return result;
}
