/*
 * Runs a folder picker whose drive list, tree and edit field are tied together by m_dialog_path.
 * The drive list is filled first, because FillTree takes its root from the list's selection.
 * AddChildren inserts one level of folders at a time, and OnDialogMessage loads the next level
 * when a branch first opens. Selecting a tree item rewrites m_dialog_path and the edit field; an
 * empty m_dialog_path tells FillTree to choose the drive's root.
 */
#include "setup/folder_dialog.h"

#include <cctype>


namespace {
constexpr const char* kPlaceholder = "..";

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 can have, hence the
  // cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsDots(const char* name) { return std::string(name) == "." || std::string(name) == ".."; }
}  // namespace

CFolderDialog::CFolderDialog(const CQxString& path, CWnd* parent)
    : CDialog(IDD_FOLDER_DIALOG, parent), m_path(path), m_dialog_path(path) {}

std::vector<std::string> CFolderDialog::Subfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::string pattern = folder;
  // "C:" has to become "C:\*": without the backslash, "C:*" would list the drive's current folder
  // instead of its root.
  if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA entry;
  HANDLE find = ::FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDots(entry.cFileName))
      names.push_back(entry.cFileName);
  } while (::FindNextFileA(find, &entry));
  ::FindClose(find);
  return names;
}

BOOL CFolderDialog::OnInitDialog() {
  FillDrives();
  FillTree();
  ShowPath();
  return TRUE;
}

void CFolderDialog::FillDrives() {
  char current[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof(current), current);
  // The first two characters name the drive: "c:\Data" gives "C:".
  const std::string wanted = Upper(m_dialog_path.str().substr(0, 2));
  const DWORD drives = ::GetLogicalDrives();
  LRESULT selected = CB_ERR, current_entry = CB_ERR;
  for (int number = 1; number <= 26; ++number) {
    // Bit 0 stands for A, so number 3 tests bit 2, and 64 + 3 is the character code of "C".
    if (!(drives & (1u << (number - 1)))) continue;
    const std::string entry = std::string(1, static_cast<char>(64 + number)) + ":";
    if (::GetDriveTypeA((entry + "\\").c_str()) == DRIVE_NO_ROOT_DIR) continue;
    const LRESULT index = ::SendMessageA(Drives(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    ::SendMessageA(Drives(), CB_SETITEMDATA, index, number);
    if (entry == wanted) selected = index;
    if (entry == Upper(std::string(current).substr(0, 2))) current_entry = index;
  }
  ::SendMessageA(Drives(), CB_SETCURSEL, selected != CB_ERR ? selected : current_entry, 0);
  // A path on a drive that is not listed has no place in the tree: the current drive's root is chosen,
  // as when the user chooses another drive.
  if (selected == CB_ERR) m_dialog_path = CQxString();
}

std::string CFolderDialog::Label(HTREEITEM item) const {
  char text[MAX_PATH] = {};
  TVITEMA data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof(text);
  ::SendMessageA(Tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// Builds the path from the item up to the root, whose label is the drive: "Setup" below "Data"
// gives "C:\Data\Setup". The root alone gives "C:", without a backslash.
std::string CFolderDialog::FullPath(HTREEITEM item) const {
  std::string path = Label(item);
  for (HTREEITEM parent = TreeView_GetParent(Tree(), item); parent; parent = TreeView_GetParent(Tree(), parent))
    path = Label(parent) + "\\" + path;
  return path;
}

void CFolderDialog::AddChildren(HTREEITEM item) {
  m_parent_item = item;
  const std::string folder = FullPath(item);
  for (const std::string& name : Subfolders(folder)) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = item;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    // The tree copies the text, so the pointer has to hold only during the insertion; the cast
    // merely satisfies the structure's type.
    insert.item.pszText = const_cast<char*>(name.c_str());
    HTREEITEM child =
        reinterpret_cast<HTREEITEM>(::SendMessageA(Tree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // The deeper level is listed only to learn whether the branch can be opened. A folder without
    // subfolders gets no placeholder.
    if (Subfolders(folder + "\\" + name).empty()) continue;
    insert.hParent = child;
    insert.item.pszText = const_cast<char*>(kPlaceholder);
    ::SendMessageA(Tree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
  }
}

void CFolderDialog::FillTree() {
  const LRESULT selection = ::SendMessageA(Drives(), CB_GETCURSEL, 0, 0);
  // Without a selected drive the tree stays as it is.
  if (selection == CB_ERR) return;
  char drive[8] = {};
  ::SendMessageA(Drives(), CB_GETLBTEXT, selection, reinterpret_cast<LPARAM>(drive));
  ::SendMessageA(Tree(), WM_SETREDRAW, FALSE, 0);
  TreeView_DeleteAllItems(Tree());
  TVINSERTSTRUCTA insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = drive;
  HTREEITEM root =
      reinterpret_cast<HTREEITEM>(::SendMessageA(Tree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  AddChildren(root);
  if (!m_dialog_path.IsEmpty()) {
    OpenAlongPath();
  } else {
    TreeView_SelectItem(Tree(), root);
    TreeView_Expand(Tree(), root, TVE_EXPAND);
    m_dialog_path = FullPath(root);
  }
  ShowPath();
  ::SendMessageA(Tree(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(Tree(), nullptr, TRUE);
}

void CFolderDialog::OpenAlongPath() {
  // Skips the drive and its backslash: "C:\Data\Setup" leaves "Data\Setup", while "C:\" leaves
  // nothing to open. A copy is needed, since each selection below overwrites m_dialog_path through
  // TVN_SELCHANGEDA.
  std::string rest = m_dialog_path.str().size() > 3 ? m_dialog_path.str().substr(3) : "";
  HTREEITEM item = TreeView_GetChild(Tree(), TreeView_GetRoot(Tree()));
  while (!rest.empty() && item) {
    std::size_t cut = rest.find('\\');
    if (cut == std::string::npos) cut = rest.find('/');
    // Both sides are compared in upper case because Windows folder names ignore case. For the last
    // component cut is npos, and substr then takes all that is left.
    const std::string component = Upper(rest.substr(0, cut));
    rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
    while (item && Upper(Label(item)) != component) item = TreeView_GetNextSibling(Tree(), item);
    // A component that is not found ends the walk with the deepest matching folder selected, and
    // m_dialog_path names that folder.
    if (!item) break;
    TreeView_SelectItem(Tree(), item);
    TreeView_EnsureVisible(Tree(), item);
    // The first expansion sends TVN_ITEMEXPANDINGA, whose handler replaces the placeholder with
    // the real subfolders. The child must therefore be fetched after this call, or it would be the
    // placeholder.
    TreeView_Expand(Tree(), item, TVE_EXPAND);
    item = TreeView_GetChild(Tree(), item);
  }
}

void CFolderDialog::OnOK() {
  // Reads the edit field rather than m_dialog_path, so a typed path counts; it is taken without a
  // check that the folder exists.
  m_path = GetDlgItemText(IDC_FOLDER_PATH);
  EndDialog(IDOK);
}

BOOL CFolderDialog::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COMMAND && LOWORD(w) == IDC_FOLDER_DRIVES && HIWORD(w) == CBN_SELCHANGE) {
    m_dialog_path = "";
    FillTree();
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  const auto* header = reinterpret_cast<const NMHDR*>(l);
  if (header->idFrom != IDC_FOLDER_TREE) return FALSE;
  const auto* tree = reinterpret_cast<const NMTREEVIEWA*>(l);
  if (header->code == TVN_ITEMEXPANDINGA && tree->action == TVE_EXPAND) {
    HTREEITEM child = TreeView_GetChild(Tree(), tree->itemNew.hItem);
    // Subfolders drops "..", so this label can only be the placeholder. Once it is replaced, later
    // expansions find real folders and do not list them again.
    if (child && Label(child) == kPlaceholder) {
      TreeView_DeleteItem(Tree(), child);
      AddChildren(tree->itemNew.hItem);
    }
    return FALSE;
  }
  if (header->code == TVN_SELCHANGEDA) {
    m_dialog_path = FullPath(tree->itemNew.hItem);
    ShowPath();
  }
  return FALSE;
}
