/*
 * Turns a command line naming an ini file into a batch installation and keeps its progress dialog
 * responsive meanwhile. QxRunBatchCommandLine reads the settings and hands them to QxRunBatch,
 * which creates the dialog on the calling thread and runs CBatchInstaller on a detached one. Both
 * threads hold a heap block with the parameters and an atomic done flag. The installer reports
 * through SetPos on the batch thread, while the calling thread fetches messages until done is set
 * or a quit message arrives.
 */
#include "setup/batch_run.h"

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "setup/batch_installer.h"
#include "setup/setup_resources.h"

namespace {

// A window of another party seen through a CWnd: never destroyed here.
class CBorrowedWnd : public CWnd {
 public:
  explicit CBorrowedWnd(HWND window) { m_hWnd = window; }
  // Cleared before the base destructor runs, which then finds no window to act on.
  ~CBorrowedWnd() override { m_hWnd = nullptr; }
};

void HandlePendingMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

}  // namespace

std::optional<CQxString> QxBatchIniFile(const CQxString& command_line) {
  const std::size_t at = command_line.str().find("-i");
  if (at == std::string::npos) return std::nullopt;
  // The name runs to the end of the line, blanks and later options included, so "-i" has to come
  // last: "-dC:\Q -iC:\my setup.ini" gives "C:\my setup.ini".
  return CQxString(command_line.str().substr(at + 2));
}

CBatchIniSettings QxReadBatchIni(const CQxString& ini_file) {
  const CQxIniFile ini{CQxFileName(ini_file), "Setup"};
  CBatchIniSettings settings;
  CQxString window;
  ini.Read("SourceDir", kBatchDefaultSource, settings.source);
  ini.Read("DestinationDir", kBatchDefaultDestination, settings.destination);
  ini.Read("Message", kBatchDefaultMessage, settings.message);
  ini.Read("WindowHandle", "0", window);
  // Base 0 takes decimal, "0x" hexadecimal and leading-zero octal: "0x1A2" gives 418. Text that is
  // no number gives 0 and so no owner.
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(window.GetText(), nullptr, 0)));
  settings.owner = owner && ::IsWindow(owner) ? owner : nullptr;
  return settings;
}

int QxRunBatchCommandLine(const CQxString& command_line) {
  const std::optional<CQxString> ini_file = QxBatchIniFile(command_line);
  if (!ini_file) {
    QxMessageBox(nullptr,
                 "To install Mervalo in Batch....\nUsage: Inaugra.EXE -s<DataSource> -d<DestinationPath> "
                 "-p<ParentWindowHandle> -i<*.ini FileName>",
                 "Wrong Usage!", MB_OK);
    return 1;
  }
  if (!CQxFileSystemFile(CQxFileName(*ini_file)).IsOnDisk()) {
    QxMessageBox(nullptr, ini_file->GetText(), "The ini file could not be found!", MB_OK);
    return 1;
  }
  const CBatchIniSettings settings = QxReadBatchIni(*ini_file);
  // QxRunBatch answers 1 in every case, so the 0 below says that the batch was run, not that each
  // step succeeded.
  QxRunBatch(settings.source, settings.destination, settings.message, settings.owner);
  return 0;
}

BOOL CProgressDialog::OnInitDialog() {
  char caption[64] = {};
  if (::LoadStringA(::GetModuleHandleA(nullptr), IDS_PROGRESS, caption, sizeof(caption))) SetWindowText(caption);
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS_BAR, PBM_SETSTEP, 10, 0);
  // Spelled differently from the "0%" that SetPos builds, so a first SetPos(0) still rewrites the
  // field.
  m_percent_text = " 0 %";
  SetDlgItemText(IDC_PROGRESS_PERCENT, m_percent_text.GetText());
  ::ShowWindow(::GetDlgItem(m_hWnd, IDCANCEL), SW_HIDE);
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(::LoadIconA(nullptr, IDI_INFORMATION)), 0);
  return TRUE;
}

void CProgressDialog::SetMessage(const CQxString& text) { SetDlgItemText(IDC_PROGRESS_TEXT, text.GetText()); }

void CProgressDialog::SetPos(int position) {
  HandlePendingMessages();
  if (!m_hWnd) return;
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  const int percent = (position - 0) * 100 / (100 - 0);
  // 45 gives "45%"; 100 is handled apart because 100 % 100 would show "0%".
  const CQxString text = std::to_string(percent == 100 ? 100 : percent % 100) + "%";
  if (text == m_percent_text) return;
  m_percent_text = text;
  SetDlgItemText(IDC_PROGRESS_PERCENT, text.GetText());
}

int QxRunBatch(const CQxString& source, const CQxString& destination, const CQxString& message, HWND owner) {
  // Shared with the batch thread, which may outlive this call after a quit message.
  struct CShared {
    std::atomic<bool> done{false};
    CBatchParameters parameters;
  };
  auto shared = std::make_shared<CShared>();
  shared->parameters = {source, destination, owner};

  CBorrowedWnd owner_window(owner);
  // The batch thread's callback holds the dialog too, so the object remains when this function
  // returns first.
  auto dialog = std::make_shared<CProgressDialog>(owner ? &owner_window : nullptr);
  // An owner that was already disabled is left alone, so that creating the dialog does not enable
  // it.
  const bool disable = owner && ::IsWindowEnabled(owner);
  if (disable) ::EnableWindow(owner, FALSE);
  dialog->Create();
  if (disable) ::EnableWindow(owner, TRUE);
  if (!message.IsEmpty()) dialog->SetMessage(message);
  dialog->ShowWindow(SW_SHOW);

  std::thread([shared, dialog] {
    // SetPos sends messages to the dialog's controls and waits for their thread to handle them, so
    // the loop below must keep fetching messages or the installation stalls.
    CBatchInstaller installer(shared->parameters, [dialog](int position) { dialog->SetPos(position); });
    installer.Run();
    shared->done = true;
  }).detach();

  while (!shared->done) {
    MSG msg;
    // The batch thread posts nothing when it ends; on an empty queue the 50 ms limit bounds how
    // late done is noticed.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      continue;
    }
    if (msg.message == WM_QUIT) {
      // This does not stop the batch thread, which never reads done.
      shared->done = true;
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // IsDialogMessageA has already dispatched what it accepts, such as Tab, so a second dispatch
    // must be skipped.
    if (dialog->m_hWnd && ::IsDialogMessageA(dialog->m_hWnd, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  dialog->DestroyWindow();
  return 1;
}
