// CQxControlServerDlg: the control server's main window, a modal dialog whose life is the program's.
// It shows debug lines and the last request received and reply sent, lists the settings on "Info",
// and hides itself right after start. Lines are posted to the window, so device threads may add them;
// they are dropped while the window is hidden or debug output is off.
#ifndef CONTROL_CONTROL_SERVER_DLG_H
#define CONTROL_CONTROL_SERVER_DLG_H

#include "platform/mfc.h"

inline constexpr UINT kQxAddDebugLineMessage = 16128;
inline constexpr UINT kQxSetLastSentMessage = 16129;
inline constexpr UINT kQxSetLastReceivedMessage = 16130;

class CQxControlServerDlg : public CDialog {
 public:
  // installation_error: the code of a failed installation check (0 when it passed), for the listing.
  explicit CQxControlServerDlg(unsigned long installation_error);
  CQxString GetObjectType() const override { return "CQxControlServerDlg"; }

  void AddDebugLine(const CQxString& text);
  void SetLastReceived(const CQxString& text);
  void SetLastSent(const CQxString& text);
  void ToggleDebugOutput();
  // The settings listing as debug lines.
  void OnInfo();
  bool IsDebugOutputOn() const { return m_debug_output; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override { EndDialog(IDOK); }
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  bool CanShow() const;
  void PostText(UINT message, const CQxString& text);
  void AppendLine(const CQxString& line);

  bool m_debug_output;
  unsigned long m_max_debug_lines;
  unsigned long m_installation_error;
};

#endif  // CONTROL_CONTROL_SERVER_DLG_H
