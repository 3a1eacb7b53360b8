/*
 * Fills the About box as it opens with a bold name and version and a looping clip laid over a
 * placeholder control. The close button and cancelling both go through Close, which stops the clip
 * and ends the dialog.
 */
#include "frontend/app/about_dlg.h"

#include <cstring>

#include "frontend/app/mervalo_resources.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

constexpr const char* kProductName = "Quillora";

}  // namespace

CQxAboutDlg::CQxAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

CQxString CQxAboutDlg::VersionLine(const CQxString& program_path) {
  return CQxString("Version: ") + TheOS().GetProductVersion(program_path);
}

BOOL CQxAboutDlg::OnInitDialog() {
  CQxMvTracer trace("CQxAboutDlg::OnInitDialog");
  CDialog::OnInitDialog();
  CenterWindow();
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, program, sizeof(program));
  const CQxString version = VersionLine(program);

  LOGFONTA font{};
  font.lfHeight = -11;
  font.lfWeight = 700;
  font.lfCharSet = ANSI_CHARSET;
  std::strcpy(font.lfFaceName, "Arial");
  // Controls use the font they are given without copying it, so it lives in a member beyond this
  // function.
  m_bold_font.CreateFontIndirect(font);
  for (int id : {IDC_ABOUT_NAME, IDC_ABOUT_VERSION})
    ::SendDlgItemMessageA(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_bold_font)), TRUE);
  SetDlgItemText(IDC_ABOUT_NAME, kProductName);
  SetDlgItemText(IDC_ABOUT_VERSION, version.GetText());

  // Child windows are placed in the parent's client coordinates, so the placeholder's screen
  // rectangle is converted first.
  if (const HWND frame = ::GetDlgItem(m_hWnd, IDC_ABOUT_FRAME)) {
    RECT place{};
    ::GetWindowRect(frame, &place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    // Load refuses to run without a window, so Create must succeed before it.
    if (m_animation.Create(place, this) && m_animation.Load(IDR_ABOUT_CLIP, "AVI"))
      m_animation.Play(0, -1, -1, 0);
    else
      trace.Log(CQxMvTracer::kErrors, "no animation");
  }
  return TRUE;
}

void CQxAboutDlg::Close() {
  CQxMvTracer trace("CQxAboutDlg::OnOK");
  m_bold_font.DeleteObject();
  m_animation.Stop();
  EndDialog(1);
}

void CQxAboutDlg::OnCancel() { Close(); }

BOOL CQxAboutDlg::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COMMAND && LOWORD(w) == IDCLOSE) {
    Close();
    return TRUE;
  }
  return FALSE;
}
