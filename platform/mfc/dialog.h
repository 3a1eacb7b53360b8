// CDialog: a dialog made from a DIALOG template resource of the program's module, run modally
// (DoModal) or created modeless (Create). IDOK and IDCANCEL end a modal dialog through OnOK and
// OnCancel; OnInitDialog fills the controls before the dialog shows. A modal dialog is shown when its
// queue first runs empty, unless OnInitDialog already made it visible: one that minimises and hides
// itself there stays hidden. Each message of the modal loop passes the application's PreTranslateMessage,
// then the system's dialog handling, which offers it to the application's ProcessMessageFilter
// (MSGF_DIALOGBOX) while AfxWinMain runs; what either handles is not dispatched.
#ifndef PLATFORM_MFC_DIALOG_H
#define PLATFORM_MFC_DIALOG_H

#include <atomic>

#include "platform/mfc/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id, CWnd* parent = nullptr) : m_template_id(template_id), m_parent(parent) {}
  // Destroys the window if it still exists; its last messages no longer reach this object, whose
  // derived parts are gone by then.
  ~CDialog() override;
  CQxString GetObjectType() const override { return "CDialog"; }

  // Runs the dialog, its owner disabled, until EndDialog; its result, or -1 when the dialog cannot be
  // made or its window is destroyed without EndDialog. WM_QUIT ends it too (-1) and is posted again.
  virtual INT_PTR DoModal();
  // Makes the dialog modeless; FALSE when it cannot be made or ended itself in OnInitDialog.
  BOOL Create();
  // Ends a modal dialog with the result (from any thread); destroys a modeless one.
  void EndDialog(int result);
  BOOL SetDlgItemText(int id, const char* text) { return ::SetDlgItemTextA(m_hWnd, id, text); }
  CQxString GetDlgItemText(int id) const;

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // Every other message (commands of other ids included); TRUE when handled.
  virtual BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) { return FALSE; }

 private:
  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);

  UINT m_template_id;
  CWnd* m_parent;
  bool m_modal = false;
  std::atomic<bool> m_ended{false};
  std::atomic<INT_PTR> m_result{-1};
};

#endif  // PLATFORM_MFC_DIALOG_H
