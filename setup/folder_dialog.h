// CFolderDialog: the setup's folder picker: the drives in a drop-down list, the folders of the chosen
// drive in a tree filled as branches open (a child ".." marks a folder whose subfolders are not yet
// in the tree), and the chosen folder in an edit field, handed back after OK.
// Folders are listed by absolute paths: the process's current folder is never changed.
#ifndef SETUP_FOLDER_DIALOG_H
#define SETUP_FOLDER_DIALOG_H

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "platform/mfc.h"
#include "setup/setup_resources.h"

class CFolderDialog : public CDialog {
 public:
  CFolderDialog(const CQxString& path, CWnd* parent);
  CQxString GetObjectType() const override { return "CFolderDialog"; }
  // The path given, or the one chosen when the dialog ended with OK.
  const CQxString& Path() const { return m_path; }

  // The subfolders of folder (with or without a trailing backslash) in the order the file system
  // lists them, "." and ".." left out; empty when the folder cannot be listed.
  static std::vector<std::string> Subfolders(const std::string& folder);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  HWND Tree() const { return ::GetDlgItem(m_hWnd, IDC_FOLDER_TREE); }
  HWND Drives() const { return ::GetDlgItem(m_hWnd, IDC_FOLDER_DRIVES); }
  void FillDrives();
  void FillTree();
  void AddChildren(HTREEITEM item);
  void OpenAlongPath();
  std::string Label(HTREEITEM item) const;
  std::string FullPath(HTREEITEM item) const;
  void ShowPath() { SetDlgItemText(IDC_FOLDER_PATH, m_dialog_path.GetText()); }

  CQxString m_path;
  CQxString m_dialog_path;  // the path while the dialog runs
  HTREEITEM m_parent_item = nullptr;  // where items are being inserted
};

#endif  // SETUP_FOLDER_DIALOG_H
