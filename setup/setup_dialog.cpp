/*
 * Moves the four paths between registry, members and edit fields, and starts the installation with
 * them. OnInitDialog fills the members and then the fields; Browse, Install and the test run read
 * the fields back before they use a path. Install gives its thread a reference of its own to
 * m_install, through which both threads reach the window, the status prefix and the paths. Leaving
 * the dialog clears the window there, not the object.
 */
#include "setup/setup_dialog.h"

#include <windows.h>

#include <commctrl.h>

#include "setup/batch_run.h"
#include "setup/folder_dialog.h"
#include "setup/setup_items.h"
#include "setup/setup_resources.h"

namespace {

class CAboutDialog : public CDialog {
 public:
  CAboutDialog(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}
};

}  // namespace

CSetupDialog::CSetupDialog() : CDialog(IDD_SETUP_DIALOG) {
  // The program has no icon of its own: the system's application icon stands for it.
  m_icon = ::LoadIconA(nullptr, IDI_APPLICATION);
}

CSetupDialog::~CSetupDialog() { m_install->SetWindow(nullptr); }

BOOL CSetupDialog::OnInitDialog() {
  // FALSE asks for this window's own copy of the system menu, so the added entry shows in this
  // dialog alone.
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, "&About Inaugra...");
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  // The defaults come before LoadPaths, which returns early when the key cannot be opened and so
  // leaves them in place.
  m_dataPath = kSetupDataDestination.default_path;
  m_sourcePath = kSetupDataSource.default_path;
  m_execPath = kSetupExecutables.default_path;
  m_itrainPath = kSetupTrainingFiles.default_path;
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  m_install->SetWindow(m_hWnd);
  LoadPaths();
  // Every box starts checked, IDC_REMOVE_OLD included.
  for (int box : kSetupCheckBoxes) ::CheckDlgButton(m_hWnd, box, BST_CHECKED);
  MembersToFields();
  m_install->library.Bind();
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
  // Any answer but Yes keeps the dialog open; with no installation running, nothing is asked.
  if (IsInstalling() &&
      QxMessageBox(m_hWnd, "Do you really want to cancel setup?\nYour installation might become corrupted!",
                   "Are you sure?", MB_YESNO | MB_ICONSTOP) != IDYES)
    return;
  SavePaths();
  // A running installation goes on until the process ends, without the dialog.
  m_install->SetWindow(nullptr);
  EndDialog(IDCANCEL);
  ::PostQuitMessage(0);
}

BOOL CSetupDialog::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    // Covers a window that is destroyed without passing through OnCancel.
    case WM_DESTROY:
      m_install->SetWindow(nullptr);
      return FALSE;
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
      // Windows uses the low four bits of a system command itself, so they are masked off;
      // IDM_ABOUTBOX can match only if its own low four bits are zero.
      if ((w & 0xFFF0) != IDM_ABOUTBOX) return FALSE;
      CAboutDialog(this).DoModal();
      return TRUE;
    case WM_PAINT:
      return QxPaintMinimisedIcon(m_hWnd, m_icon) ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
      // Answered by the return value itself; user handles carry 32 significant bits.
      return static_cast<BOOL>(reinterpret_cast<INT_PTR>(m_icon));
    default:
      return FALSE;
  }
}

void CSetupDialog::Browse(CQxString* path) {
  // All four fields are read first because MembersToFields rewrites all four: text just typed into
  // another field would otherwise be lost. It also makes the folder dialog start from the path as
  // typed.
  FieldsToMembers();
  CFolderDialog dialog(*path, this);
  if (dialog.DoModal() == IDOK) *path = dialog.Path();
  MembersToFields();
}

void CSetupDialog::Install() {
  // One installation at a time: the thread id is non-zero from SetThreadId until EndInstallation
  // sets it back to 0.
  if (IsInstalling()) return;
  FieldsToMembers();
  // Filled by position in the order of CSetupPaths (data, source, exec, itrain), which is not the
  // order of FieldsToMembers; exchanging the first two would swap destination and source.
  m_install->paths = {m_dataPath, m_sourcePath, m_execPath, m_itrainPath};
  m_install->SetStatusPrefix("Maximum Install");
  DWORD id = 0;
  // The thread is never stopped: it ends with the process when the dialog is left while it runs.
  auto* shared = new std::shared_ptr<CSetupInstallWindow>(m_install);
  // Created suspended so that the id is stored before the thread runs. A thread that finished
  // first would set the id to 0, and the late SetThreadId would then leave IsInstalling true for
  // good.
  HANDLE thread = ::CreateThread(nullptr, 0, &CSetupDialog::SetupInstallThreadProc, shared, CREATE_SUSPENDED, &id);
  if (!thread) {
    // No thread took the reference over, so it is freed here; the thread id is still 0 and Install
    // can be tried again.
    delete shared;
    return;
  }
  m_install->SetThreadId(id);
  ::ResumeThread(thread);
  ::CloseHandle(thread);
}

void CSetupDialog::RunTestInstallation() {
  FieldsToMembers();
  QxRunBatch(m_sourcePath, m_dataPath, "Mervalo Test Installation", m_hWnd);
}

DWORD WINAPI CSetupDialog::SetupInstallThreadProc(LPVOID argument) {
  // Takes over the reference Install allocated and drops it on return. If the dialog is gone by
  // then, this is the last one, and the shared object goes with it, its library member included.
  std::unique_ptr<std::shared_ptr<CSetupInstallWindow>> shared(static_cast<std::shared_ptr<CSetupInstallWindow>*>(argument));
  CSetupInstallWindow& window = **shared;
  QxRunInstallation(window, window.library.EntryPoints(), window.paths);
  return 0;
}
