#include "platform/mfc/dialog.h"

#include "platform/mfc/app.h"

namespace {

HWND ParentOf(CWnd* parent) { return parent ? parent->GetSafeHwnd() : nullptr; }

}  // namespace

CDialog::~CDialog() {
  if (m_hWnd) ::SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
  DestroyWindow();
}

// The system's modal loop shows the dialog with SW_SHOWNORMAL when its queue first runs empty, even
// when OnInitDialog minimised it and posted itself a hide: a server program started in the background
// then took the focus from the user's window. This loop shows it only if it is not yet visible.
INT_PTR CDialog::DoModal() {
  m_modal = true;
  m_ended = false;
  m_result = -1;
  const HWND owner = ParentOf(m_parent);
  if (!::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_template_id), owner,
                            &CDialog::StaticDialogProc, reinterpret_cast<LPARAM>(this)))
    return -1;
  const bool disable_owner = owner && ::IsWindowEnabled(owner);
  if (disable_owner) ::EnableWindow(owner, FALSE);
  bool show_when_idle = !::IsWindowVisible(m_hWnd);
  MSG message;
  while (!m_ended && m_hWnd) {
    if (show_when_idle && !::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      show_when_idle = false;
      ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
      continue;
    }
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));
    if (got <= 0) break;
    if (CWinApp* app = AfxGetApp(); app && app->PreTranslateMessage(&message)) continue;
    // IsDialogMessage offers the message to the thread's message filter (MSGF_DIALOGBOX) first.
    if (m_hWnd && ::IsDialogMessageA(m_hWnd, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  // Enabled before the dialog goes, so that the owner can take the activation back.
  if (disable_owner) ::EnableWindow(owner, TRUE);
  DestroyWindow();
  return m_ended ? m_result.load() : -1;
}

BOOL CDialog::Create() {
  m_modal = false;
  // A dialog that ended itself in OnInitDialog is gone, though the system hands back its handle.
  return ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_template_id), ParentOf(m_parent),
                              &CDialog::StaticDialogProc, reinterpret_cast<LPARAM>(this)) != nullptr &&
         m_hWnd != nullptr;
}

void CDialog::EndDialog(int result) {
  if (!m_modal) {
    DestroyWindow();
    return;
  }
  m_result = result;
  m_ended = true;
  // Wakes the loop when it waits for a message (EndDialog may come from another thread).
  if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

CQxString CDialog::GetDlgItemText(int id) const {
  char text[512] = {};
  UINT length = ::GetDlgItemTextA(m_hWnd, id, text, sizeof(text));
  return CQxString(text, length);
}

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CDialog*>(l);
    self->m_hWnd = hwnd;
    ::SetWindowLongPtrA(hwnd, DWLP_USER, l);
    return self->OnInitDialog();
  }
  auto* self = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) self->OnOK();
      else if (LOWORD(w) == IDCANCEL) self->OnCancel();
      else return self->OnDialogMessage(message, w, l);
      return TRUE;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(hwnd, DWLP_USER, 0);
      self->m_hWnd = nullptr;
      return FALSE;
    default:
      return self->OnDialogMessage(message, w, l);
  }
}
