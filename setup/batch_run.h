// The batch run: the command line of the setup program ("-i" and an ini file), and the run itself,
// a modeless progress dialog on the calling thread, which handles its messages until the batch thread
// has done the installation (CBatchInstaller).
#ifndef SETUP_BATCH_RUN_H
#define SETUP_BATCH_RUN_H

#include <optional>

#include "platform/mfc.h"
#include "setup/setup_resources.h"

struct CBatchIniSettings {
  CQxString source, destination, message;
  HWND owner = nullptr;
};
// Defaults of the ini file's keys (section "Setup").
inline constexpr const char* kBatchDefaultSource = "D:\\setup\\";
inline constexpr const char* kBatchDefaultDestination = "C:\\Program Files\\Quillora\\";
inline constexpr const char* kBatchDefaultMessage = "Quillora loves you!";

// The ini file named after the first "-i" of the command line, as it stands; none without "-i".
std::optional<CQxString> QxBatchIniFile(const CQxString& command_line);
// The four keys of the ini file's section "Setup", with their defaults. A window handle that names no
// window gives no owner.
CBatchIniSettings QxReadBatchIni(const CQxString& ini_file);

// Runs the command-line form: usage or missing-file message, else a batch run. 0 when it ran.
int QxRunBatchCommandLine(const CQxString& command_line);

// Runs a batch installation with its progress dialog (message as its text line when not empty) owned by
// owner (may be null); returns 1 when the batch thread is done, or after a quit message, which is posted
// again.
int QxRunBatch(const CQxString& source, const CQxString& destination, const CQxString& message, HWND owner);

// CProgressDialog: the batch run's modeless progress dialog: icon, text line, bar (0 to 100, step 10),
// percentage and a hidden "Cancel".
class CProgressDialog : public CDialog {
 public:
  explicit CProgressDialog(CWnd* parent) : CDialog(IDD_PROGRESS_DIALOG, parent) {}
  CQxString GetObjectType() const override { return "CProgressDialog"; }
  // Sets the bar and, when it changes, the percentage text; callable from any thread.
  void SetPos(int position);
  void SetMessage(const CQxString& text);

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override {}

 private:
  CQxString m_percent_text;
};

#endif  // SETUP_BATCH_RUN_H
