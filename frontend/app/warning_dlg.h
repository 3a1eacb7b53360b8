// CQxWarningDlg: the modal question asked before an action that may overwrite the text of the target
// window ("Open", "Change Context"). Its check box switches the question off for good: when checked,
// the caller's callback gets 0 (it stores the setting) whichever button ends the dialog.
#ifndef FRONTEND_APP_WARNING_DLG_H
#define FRONTEND_APP_WARNING_DLG_H

#include "platform/mfc.h"

class CQxWarningDlg : public CDialog {
 public:
  using Callback = int (*)(int flag);

  // callback may be null (nothing is stored then).
  CQxWarningDlg(const CQxString& caption, Callback callback, CWnd* parent);
  CQxString GetObjectType() const override { return "CQxWarningDlg"; }

  // 1 when the user chose "&Yes", 0 for "&No" or a cancel; -1 when the dialog cannot be made.
  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // Reads the check box and, when it is checked, calls the callback with 0.
  void TakeCheckBox();

  int m_dont_show = 0;
  CQxString m_caption;
  Callback m_callback;
};

#endif  // FRONTEND_APP_WARNING_DLG_H
