/*
 * Runs a modal warning whose check box can switch it off. OnInitDialog sets the caption, check box
 * and icon; OnOK and OnCancel both pass through TakeCheckBox before EndDialog, whose value DoModal
 * hands back.
 */
#include "frontend/app/warning_dlg.h"

#include "frontend/app/mervalo_resources.h"
#include "clients/dictalink/mv_tracer.h"

CQxWarningDlg::CQxWarningDlg(const CQxString& caption, Callback callback, CWnd* parent)
    : CDialog(IDD_WARNING, parent), m_caption(caption), m_callback(callback) {}

INT_PTR CQxWarningDlg::DoModal() {
  const INT_PTR result = CDialog::DoModal();
  // EndDialog passes 1 or 0 here; -1 is kept apart as the failure result, and anything else counts
  // as a refusal, so 2 would become 0.
  return result == -1 ? -1 : result == 1 ? 1 : 0;
}

BOOL CQxWarningDlg::OnInitDialog() {
  CQxMvTracer trace("CQxWarningDlg::OnInitDialog");
  CDialog::OnInitDialog();
  SetWindowText(m_caption.GetText());
  ::CheckDlgButton(m_hWnd, IDC_WARNING_DONT_SHOW, m_dont_show ? BST_CHECKED : BST_UNCHECKED);
  ::SendDlgItemMessageA(m_hWnd, IDC_WARNING_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(::LoadIconA(nullptr, IDI_EXCLAMATION)), 0);
  return TRUE;
}

void CQxWarningDlg::TakeCheckBox() {
  m_dont_show = ::IsDlgButtonChecked(m_hWnd, IDC_WARNING_DONT_SHOW) == BST_CHECKED ? 1 : 0;
  if (m_dont_show && m_callback) m_callback(0);
}

void CQxWarningDlg::OnOK() {
  CQxMvTracer trace("CQxWarningDlg::OnOK");
  TakeCheckBox();
  EndDialog(1);
}

void CQxWarningDlg::OnCancel() {
  CQxMvTracer trace("CQxWarningDlg::OnCancel");
  TakeCheckBox();
  EndDialog(0);
}
