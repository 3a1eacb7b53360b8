// CQxTesterDialog: a development aid for the control server's protocol (dialog 131 with the command
// menu 129). A menu command picks a request and the parameters it takes, whose combo boxes list the
// parameter's value names and "<invalid>"; "Do it!" writes the request it stands for into the output
// list. It has no sending part, and nothing in the program opens it.
#ifndef CONTROL_TESTER_DIALOG_H
#define CONTROL_TESTER_DIALOG_H

#include <vector>

#include "platform/mfc.h"

// The tester's sender address: application, server and object names.
inline constexpr const char* kQxControlTesterAddress = "@ControlTester";

class CQxTesterDialog : public CDialog {
 public:
  CQxTesterDialog();
  CQxString GetObjectType() const override { return "CQxTesterDialog"; }

  // Selects the requests of a menu command (ID_TESTER_...); FALSE for any other id.
  BOOL SelectCommand(UINT command);
  // The selected requests (two for "Open+Close" and "Close+Open").
  const std::vector<unsigned long>& Requests() const { return m_requests; }
  // Adds the selected requests with their parameters to the output list.
  void DoIt();
  void ToggleOutput();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { DoIt(); }
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  void AddLine(const CQxString& text);

  std::vector<unsigned long> m_requests;
  bool m_output = true;
};

#endif  // CONTROL_TESTER_DIALOG_H
