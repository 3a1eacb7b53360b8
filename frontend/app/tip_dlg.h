// CQxTipDlg: the "Tip of the Day" dialog. Shows one of the 56 tips (strings 32900 to 32955) and pages
// through them; remembers the next tip and whether tips show at start-up in the front-end settings
// "Last Tip-Of-The-Day" and "Tip-Of-The-Day Enabled". Made modeless by the control bar.
#ifndef FRONTEND_APP_TIP_DLG_H
#define FRONTEND_APP_TIP_DLG_H

#include "platform/mfc.h"

class CQxTipDlg : public CDialog {
 public:
  static constexpr long kTipCount = 56;

  // Reads the stored index (created as 0 when missing); one outside 0 to 55 counts as 0.
  explicit CQxTipDlg(CWnd* parent);
  CQxString GetObjectType() const override { return "CQxTipDlg"; }

  long GetTipIndex() const { return m_tip_index; }
  const CQxString& GetTipText() const { return m_tip_text; }
  // The tip control's window (1028), made at initialisation.
  HWND GetTipWindow() const { return m_tip.GetSafeHwnd(); }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  void LoadTip();
  void NextTip();
  // Stores the check box and the next index, deletes the font.
  void StoreSettings();
  void Close();

  CQxString m_tip_text;
  CControlWnd m_tip;  // a read-only multi-line edit control, made at initialisation
  long m_tip_index = 0;
  CFont m_tip_font;
};

#endif  // FRONTEND_APP_TIP_DLG_H
