#include "setup/setup_dialog.h"

#include <windows.h>

#include <commctrl.h>

#include "setup/batch_run.h"
#include "setup/folder_dialog.h"
#include "setup/setup_items.h"
#include "setup/setup_resources.h"

namespace {

// The check boxes of the installable items and "Remove Old Data".
constexpr int kCheckBoxes[] = {IDC_REMOVE_OLD,       IDC_LANGUAGE_US,      IDC_LANGUAGE_GERMAN, IDC_LANGUAGE_FRENCH,
                               IDC_LEXICON_US,       IDC_LEXICON_GERMAN,   IDC_LEXICON_FRENCH,  IDC_CONTEXT_COMPDEMO,
                               IDC_CONTEXT_EMC,      IDC_CONTEXT_PELK,     IDC_CONTEXT_GERMAN,  IDC_CONTEXT_FRENCH,
                               IDC_CONTEXT_GCC,      IDC_USER_DEFAULT,     IDC_USER_COMPDEMO,   IDC_USER_PELK,
                               IDC_USER_BROLV,       IDC_USER_YSKO,        IDC_USER_TOLVE};
// The controls an installation disables besides the check boxes.
constexpr int kPathControls[] = {IDC_SOURCE_PATH,   IDC_DATA_PATH,   IDC_EXEC_PATH,   IDC_ITRAIN_PATH, IDC_BROWSE_SOURCE,
                                 IDC_BROWSE_DATA,   IDC_BROWSE_EXEC, IDC_BROWSE_ITRAIN, IDC_INSTALL};

class CAboutDialog : public CDialog {
 public:
  CAboutDialog(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}
};

}  // namespace

CSetupDialog::CSetupDialog() : CDialog(IDD_SETUP_DIALOG) {
  // The program has no icon of its own: the system's application icon stands for it.
  m_icon = ::LoadIconA(nullptr, IDI_APPLICATION);
}

BOOL CSetupDialog::OnInitDialog() {
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, "&About Inaugra...");
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  m_dataPath = kSetupDataDestination.default_path;
  m_sourcePath = kSetupDataSource.default_path;
  m_execPath = kSetupExecutables.default_path;
  m_itrainPath = kSetupTrainingFiles.default_path;
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  m_thread_id = 0;
  LoadPaths();
  for (int box : kCheckBoxes) ::CheckDlgButton(m_hWnd, box, BST_CHECKED);
  MembersToFields();
  m_library.Bind();
  SetDlgItemText(IDC_STATUS, "");
  return TRUE;
}

void CSetupDialog::LoadPaths() {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), key;
  if (!root.OpenSubKey(kSetupKey, key, 0)) return;
  key.GetValue(kSetupDataDestination.name, m_dataPath);
  key.GetValue(kSetupDataSource.name, m_sourcePath);
  key.GetValue(kSetupExecutables.name, m_execPath);
  key.GetValue(kSetupTrainingFiles.name, m_itrainPath);
}

void CSetupDialog::SavePaths() {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), key;
  if (!root.OpenSubKey(kSetupKey, key, 1)) return;
  key.SetValue(kSetupDataDestination.name, m_dataPath);
  key.SetValue(kSetupDataSource.name, m_sourcePath);
  key.SetValue(kSetupExecutables.name, m_execPath);
  key.SetValue(kSetupTrainingFiles.name, m_itrainPath);
}

void CSetupDialog::FieldsToMembers() {
  m_sourcePath = GetDlgItemText(IDC_SOURCE_PATH);
  m_dataPath = GetDlgItemText(IDC_DATA_PATH);
  m_execPath = GetDlgItemText(IDC_EXEC_PATH);
  m_itrainPath = GetDlgItemText(IDC_ITRAIN_PATH);
}

void CSetupDialog::MembersToFields() {
  SetDlgItemText(IDC_SOURCE_PATH, m_sourcePath.GetText());
  SetDlgItemText(IDC_DATA_PATH, m_dataPath.GetText());
  SetDlgItemText(IDC_EXEC_PATH, m_execPath.GetText());
  SetDlgItemText(IDC_ITRAIN_PATH, m_itrainPath.GetText());
}

void CSetupDialog::OnCancel() {
  if (IsInstalling() &&
      QxMessageBox(m_hWnd, "Do you really want to cancel setup?\nYour installation might become corrupted!",
                   "Are you sure?", MB_YESNO | MB_ICONSTOP) != IDYES)
    return;
  SavePaths();
  EndDialog(IDCANCEL);
  ::PostQuitMessage(0);
}

BOOL CSetupDialog::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDC_BROWSE_SOURCE: Browse(&m_sourcePath); return TRUE;
        case IDC_BROWSE_DATA: Browse(&m_dataPath); return TRUE;
        case IDC_BROWSE_EXEC: Browse(&m_execPath); return TRUE;
        case IDC_BROWSE_ITRAIN: Browse(&m_itrainPath); return TRUE;
        case IDC_INSTALL: Install(); return TRUE;
        case IDC_TEST_INSTALL: RunTestInstallation(); return TRUE;
        default: return FALSE;
      }
    case WM_SYSCOMMAND:
      if ((w & 0xFFF0) != IDM_ABOUTBOX) return FALSE;
      CAboutDialog(this).DoModal();
      return TRUE;
    case WM_PAINT: {
      if (!::IsIconic(m_hWnd)) return FALSE;
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      const int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
      const int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
      ::DrawIcon(dc, x, y, m_icon);
      ::EndPaint(m_hWnd, &paint);
      return TRUE;
    }
    case WM_QUERYDRAGICON:
      ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(m_icon));
      return TRUE;
    default:
      return FALSE;
  }
}

void CSetupDialog::Browse(CQxString* path) {
  FieldsToMembers();
  CFolderDialog dialog(*path, this);
  if (dialog.DoModal() == IDOK) *path = dialog.Path();
  MembersToFields();
}

void CSetupDialog::Install() {
  if (IsInstalling()) return;
  FieldsToMembers();
  m_install_paths = {m_dataPath, m_sourcePath, m_execPath, m_itrainPath};
  {
    std::lock_guard<std::mutex> lock(m_status_mutex);
    m_status_prefix = "Maximum Install";
  }
  DWORD id = 0;
  // The thread is never stopped: it ends with the process when the dialog is left while it runs.
  HANDLE thread = ::CreateThread(nullptr, 0, &CSetupDialog::SetupInstallThreadProc, this, CREATE_SUSPENDED, &id);
  if (!thread) return;
  m_thread_id = id;
  ::ResumeThread(thread);
  ::CloseHandle(thread);
}

void CSetupDialog::RunTestInstallation() {
  FieldsToMembers();
  QxRunBatch(m_sourcePath, m_dataPath, "Mervalo Test Installation", m_hWnd);
}

DWORD WINAPI CSetupDialog::SetupInstallThreadProc(LPVOID argument) {
  auto* dialog = static_cast<CSetupDialog*>(argument);
  QxRunInstallation(*dialog, dialog->m_library.EntryPoints(), dialog->m_install_paths);
  return 0;
}

bool CSetupDialog::IsChecked(int box) { return ::IsDlgButtonChecked(m_hWnd, box) == BST_CHECKED; }

void CSetupDialog::ReportProgress(int position, const CQxString& text) {
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  CQxString line = text;
  {
    std::lock_guard<std::mutex> lock(m_status_mutex);
    if (!m_status_prefix.IsEmpty()) line = m_status_prefix + CQxString(": ") + text;
  }
  SetDlgItemText(IDC_STATUS, line.GetText());
}

void CSetupDialog::EnableControls(bool enable) {
  for (int id : kPathControls) ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
  for (int box : kCheckBoxes) ::EnableWindow(::GetDlgItem(m_hWnd, box), enable);
}

void CSetupDialog::ClearStatusPrefix() {
  std::lock_guard<std::mutex> lock(m_status_mutex);
  m_status_prefix = "";
}
