/*
 * Loads tip texts from the program's string table by index and shows them in an edit control laid
 * over a frame of the dialog template. The constructor picks the index and loads the text before
 * there is a window; OnInitDialog then makes the font and the control from them. OnDialogMessage
 * drives the rest: the next button moves the index on and reloads, and the close paths it handles
 * store the settings while the check box can still be read.
 */
#include "frontend/app/tip_dlg.h"

#include <cstring>

#include "frontend/app/mervalo_resources.h"
#include "frontend/app/mv_common.h"
#include "clients/dictalink/mv_tracer.h"

CQxTipDlg::CQxTipDlg(CWnd* parent) : CDialog(IDD_TIP, parent) {
  CQxMvTracer trace("CQxTipDlg::CQxTipDlg");
  m_tip_index = MvCommon::GetLastTipOfTheDay(0, 1);
  if (m_tip_index < 0 || m_tip_index >= kTipCount) {
    trace.Log(CQxMvTracer::kErrors, "stored tip %ld is out of range; tip 0 instead", m_tip_index);
    m_tip_index = 0;
  }
  LoadTip();
}

void CQxTipDlg::LoadTip() {
  char text[512] = {};
  const int length =
      ::LoadStringA(::GetModuleHandleA(nullptr), static_cast<UINT>(IDS_TIP_FIRST + m_tip_index), text, sizeof(text));
  // A missing string gives length 0 and so an empty tip.
  m_tip_text = CQxString(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

BOOL CQxTipDlg::OnInitDialog() {
  CQxMvTracer trace("CQxTipDlg::OnInitDialog");
  CDialog::OnInitDialog();
  LOGFONTA font{};
  font.lfHeight = -13;
  font.lfWeight = 500;
  font.lfCharSet = ANSI_CHARSET;
  std::strcpy(font.lfFaceName, "Times");
  m_tip_font.CreateFontIndirect(font);

  // The edit control takes the frame's place, so the frame's screen rectangle is turned into
  // client coordinates, which a child window needs.
  RECT frame{};
  const HWND frame_window = ::GetDlgItem(m_hWnd, IDC_TIP_FRAME);
  ::GetWindowRect(frame_window, &frame);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
  m_tip.CreateControl("EDIT", m_tip_text.GetText(),
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL |
                          ES_READONLY | ES_NUMBER,
                      frame, m_hWnd, IDC_TIP_TEXT);
  m_tip.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_tip_font)), TRUE);
  ::EnableWindow(m_tip.GetSafeHwnd(), FALSE);
  ::SetFocus(::GetDlgItem(m_hWnd, IDCLOSE));
  ::CheckDlgButton(m_hWnd, IDC_TIP_STARTUP, BST_CHECKED);
  return FALSE;  // the focus is set
}

void CQxTipDlg::NextTip() {
  CQxMvTracer trace("CQxTipDlg::OnNextTip");
  // Tip 55 is followed by tip 0, since 55 + 1 reaches kTipCount.
  m_tip_index = m_tip_index + 1 >= kTipCount ? 0 : m_tip_index + 1;
  LoadTip();
  m_tip.SetWindowText(m_tip_text.GetText());
}

void CQxTipDlg::StoreSettings() {
  MvCommon::SetTipOfTheDayEnabled(::IsDlgButtonChecked(m_hWnd, IDC_TIP_STARTUP) == BST_CHECKED ? 1 : 0);
  // The next dialog starts one tip further on; closing on tip 55 stores 56, which the constructor
  // turns back into 0.
  MvCommon::SetLastTipOfTheDay(m_tip_index + 1);
  m_tip_font.DeleteObject();
}

void CQxTipDlg::Close() {
  CQxMvTracer trace("CQxTipDlg::OnClose");
  StoreSettings();
  EndDialog(1);
}

BOOL CQxTipDlg::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(w) == IDC_TIP_NEXT) {
        NextTip();
        return TRUE;
      }
      if (LOWORD(w) == IDCLOSE) {
        Close();
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      // The default turns it into IDCANCEL, which ends the dialog.
      StoreSettings();
      return FALSE;
    default: return FALSE;
  }
}
