#include "platform/mfc/dialog.h"

namespace {

HWND ParentOf(CWnd* parent) { return parent ? parent->GetSafeHwnd() : nullptr; }

}  // namespace

CDialog::~CDialog() {
  if (m_hWnd) ::SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
  DestroyWindow();
}

INT_PTR CDialog::DoModal() {
  m_modal = true;
  return ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_template_id), ParentOf(m_parent),
                           &CDialog::StaticDialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create() {
  m_modal = false;
  return ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_template_id), ParentOf(m_parent),
                              &CDialog::StaticDialogProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CDialog::EndDialog(int result) {
  if (m_modal)
    ::EndDialog(m_hWnd, result);
  else
    DestroyWindow();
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
