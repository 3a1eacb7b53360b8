// The main dialog and the folder dialog, made from the program's templates: the paths from defaults
// and the registry, "&Exit" idle and during an installation, and the folder tree opened along a path.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "recognition/store/stored_catalog.h"
#include "setup/folder_dialog.h"
#include "setup/install_window.h"
#include "setup/setup_dialog.h"
#include "setup/setup_resources.h"
#include "setup/tests/mci_configuration_guard.h"
#include "setup/tests/setup_source.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Handles this thread's messages until done() or timeout_ms; the quit message is taken away too.
template <class Done>
bool PumpUntil(Done done, unsigned long timeout_ms = 10000) {
  // Only the sleeps are counted, not the time spent in message handlers: the default 10000 gives
  // up to 1001 rounds. done() is asked at least once, even with a timeout of 0.
  for (unsigned long waited = 0; waited <= timeout_ms; waited += 10) {
    MSG message;
    // The queue is emptied before done() is asked, so a state that changes in a message handler is
    // seen in the same round. The null window takes in messages posted to the thread as well as
    // those for its windows.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

// For comparing paths and labels without regard to case. The cast to unsigned char is needed
// because toupper is undefined for negative values, which a plain char above 127 may have.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class SetupDialogTest : public QxRegistryRootTest {
 protected:
  SetupDialogTest() : QxRegistryRootTest("setup-dialog") {}
  void SetUp() override {
    QxRegistryRootTest::SetUp();
    // The window classes must be registered before a dialog is created: a template that names an
    // unregistered control class makes the creation fail.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void TearDown() override {
    // The hooks set by the tests refer to their local variables or to the fixture, so the hook
    // must go before a later message box could call it.
    QxSetMessageBoxHook({});
    QxRegistryRootTest::TearDown();
  }
  // Reads one value of the setup's per-user key. The marker "<missing>" comes back when the key
  // cannot be opened, which keeps that case apart from an empty value.
  static CQxString UserValue(const char* name) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), key;
    CQxString value = "<missing>";
    if (root.OpenSubKey(kSetupKey, key, 0)) key.GetValue(name, value);
    return value;
  }
};

TEST_F(SetupDialogTest, PathsComeFromTheRegistryOverTheDefaults) {
  // The second case stores two of the four paths, so it shows that each path falls back to its
  // default by itself: data and training files come from the registry, source and programs from
  // the defaults.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    const char* data, *source, *exec, *itrain;
  } kCases[] = {
      {"no values", {}, "C:\\NW\\DATA", "N:\\NW\\DATA\\SETUP", "C:\\NW\\BIN", "C:\\NW\\ITRAIN"},
      {"two values",
       {{"DataDestination", "D:\\MY\\DATA"}, {"TrainingFiles", "E:\\TEXTS"}},
       "D:\\MY\\DATA", "N:\\NW\\DATA\\SETUP", "C:\\NW\\BIN", "E:\\TEXTS"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one registry root. Without this, values stored by one case would still be
    // there for the next, and the result would depend on the order of the table.
    m_registry->Clear();
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), key;
    // With nothing to store the setup key is not opened here, and the loop below then has no
    // values to write through the unopened key.
    if (!c.stored.empty()) {
      ASSERT_TRUE(root.OpenSubKey(kSetupKey, key, 1));
    }
    for (const auto& [name, value] : c.stored) ASSERT_TRUE(key.SetValue(name, value));
    CSetupDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_DATA_PATH), c.data);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_SOURCE_PATH), c.source);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_EXEC_PATH), c.exec);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_ITRAIN_PATH), c.itrain);
    for (int box : {IDC_REMOVE_OLD, IDC_LANGUAGE_FRENCH, IDC_CONTEXT_GCC, IDC_USER_TOLVE})
      EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, box), BST_CHECKED) << box;
    EXPECT_EQ(dialog.GetDlgItemText(IDC_STATUS), "");
    dialog.DestroyWindow();
  }
}

TEST_F(SetupDialogTest, ExitWhileIdleWritesThePathsWithoutAsking) {
  int boxes = 0;
  // The comma counts the box and then answers Yes. Since Yes would let the exit go through even if
  // the dialog asked, only the counter shows that it did not ask.
  QxSetMessageBoxHook([&](const char*, const char*, unsigned int) { return ++boxes, IDYES; });
  CSetupDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  // The window may end in a later message rather than inside the SendMessage above, so messages
  // are handled until the handle is null.
  EXPECT_TRUE(PumpUntil([&] { return dialog.m_hWnd == nullptr; }));
  EXPECT_EQ(boxes, 0);
  // Nobody typed a path and nothing was stored before: what is written are the defaults the dialog
  // showed.
  EXPECT_EQ(UserValue("DataDestination"), "C:\\NW\\DATA");
  EXPECT_EQ(UserValue("DataSource"), "N:\\NW\\DATA\\SETUP");
  EXPECT_EQ(UserValue("Executables"), "C:\\NW\\BIN");
  EXPECT_EQ(UserValue("TrainingFiles"), "C:\\NW\\ITRAIN");
}

TEST_F(SetupDialogTest, TheDraggedIconIsTheDialogsOwn) {
  CSetupDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // The handles themselves can be compared because LoadIcon returns the same shared handle each
  // time for a system icon.
  EXPECT_EQ(reinterpret_cast<HICON>(dialog.SendMessage(WM_QUERYDRAGICON, 0, 0)), LoadIconA(nullptr, IDI_APPLICATION));
  dialog.DestroyWindow();
}

// An installation held in its first message box (its destination cannot be made: a file stands there)
// while "&Exit" asks with the answer given; every item unchecked, programs and data in a scratch folder
// whose registry-root file keeps this process's root.
class HeldInstallationTest : public SetupDialogTest {
 protected:
  void SetUp() override {
    SetupDialogTest::SetUp();
    // The folder has to exist before the registry-root file can be written into it.
    ASSERT_TRUE(CQxFileSystemDirectory(m_scratch.Path("bin")).CreateOnDisk());
    ASSERT_TRUE(QxWriteFileAtomically(m_scratch.Path("bin\\qxrgroot.ini"), "[Registry]\r\nRoot=" + RootPath().str() + "\r\n"));
    ASSERT_TRUE(QxWriteFileAtomically(m_scratch.Path("data"), "a file where the destination should be"));
    // A manual-reset event, not yet set: once set it stays set, so a single SetEvent also lets
    // through the boxes that the installation shows later.
    m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    // A test that ended early at an ASSERT has not set the event. Setting it here keeps the
    // installation from sitting out its wait; setting it twice does no harm.
    SetEvent(m_release);
    CloseHandle(m_release);
    SetupDialogTest::TearDown();
  }
  // Answers "Are you sure?" with exit_answer and holds the installation's first box until m_release.
  void HoldInstallation(int exit_answer) {
    QxSetMessageBoxHook([this, exit_answer](const char* text, const char* caption, unsigned int) {
      {
        // The lock has its own scope and is given up before the wait below. Held any longer, it
        // would block the "Are you sure?" box and Captions() for as long as the installation is
        // held.
        std::lock_guard<std::mutex> guard(m_lock);
        m_captions.push_back(caption);
        m_texts.push_back(text);
      }
      // This has to come before the wait: the question is asked on the test's own thread, which is
      // also the one that sets m_release, so waiting there would hold up everything until the
      // timeout.
      if (std::string(caption) == "Are you sure?") return exit_answer;
      // Set before the wait, because StartInstallation() pumps messages until it sees this flag.
      m_installation_waits = true;
      // The limit of 20 seconds lets the installation's thread go on even if the event is not set.
      WaitForSingleObject(m_release, 20000);
      return IDOK;
    });
  }
  // Call HoldInstallation() first: the pump at the end waits for the flag that its hook sets. On
  // success the dialog is open and the installation stands in its first message box.
  void StartInstallation(CSetupDialog& dialog) {
    ASSERT_TRUE(dialog.Create());
    for (int box : kSetupCheckBoxes) CheckDlgButton(dialog.m_hWnd, box, BST_UNCHECKED);
    SetDlgItemTextA(dialog.m_hWnd, IDC_DATA_PATH, m_scratch.Path("data").GetText());
    SetDlgItemTextA(dialog.m_hWnd, IDC_EXEC_PATH, m_scratch.Path("bin").GetText());
    SetDlgItemTextA(dialog.m_hWnd, IDC_ITRAIN_PATH, m_scratch.Path("itrain").GetText());
    SetDlgItemTextA(dialog.m_hWnd, IDC_SOURCE_PATH, m_scratch.Path("source").GetText());
    dialog.SendMessage(WM_COMMAND, IDC_INSTALL, 0);
    // The command returns while the installation runs on another thread, so the test handles
    // messages until that thread has reached its box.
    ASSERT_TRUE(PumpUntil([&] { return m_installation_waits.load(); }));
  }
  // Returns a copy made under the lock, since the installation's thread may add further boxes
  // while the test looks at the list.
  std::vector<std::string> Captions() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_captions;
  }
  // Compares whole texts, not parts of them, and may be polled while the installation is still
  // running.
  bool Shown(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
  }

  QxScratchFolder m_scratch{"sdx"};
  HANDLE m_release = nullptr;
  // Atomic because the hook sets it on the installation's thread while the test's thread polls it.
  std::atomic<bool> m_installation_waits{false};

 private:
  // Guards both lists, which are filled together: the same index in each belongs to the same box.
  std::mutex m_lock;
  std::vector<std::string> m_captions, m_texts;
};

TEST_F(HeldInstallationTest, ExitDuringAnInstallationAsksAndNoKeepsBothRunning) {
  HoldInstallation(IDNO);
  CSetupDialog dialog;
  StartInstallation(dialog);
  EXPECT_TRUE(dialog.IsInstalling());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_INSTALL)));

  // SendMessage returns after the hook has answered No, so the dialog and the registry can be
  // checked at once.
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_NE(dialog.m_hWnd, nullptr) << "No keeps the dialog";
  EXPECT_EQ(UserValue("DataDestination"), "<missing>") << "nothing is written when the user stays";
  // From here the held box returns and so do all later ones, and the installation can run to its
  // end.
  SetEvent(m_release);
  EXPECT_TRUE(PumpUntil([&] { return !dialog.IsInstalling(); }));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_INSTALL)));
  std::vector<std::string> captions = Captions();
  // The first caption belongs to the box that holds the installation, the second to the question
  // asked by "&Exit"; whatever the installation shows after its release comes later.
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[1], "Are you sure?");
  EXPECT_TRUE(Shown("Data generation finished!")) << "the installation went on to its end";
  dialog.DestroyWindow();
}

// Yes leaves the dialog while the installation goes on: the thread must not use the dialog that is
// gone. The dialog lives in storage that is poisoned once it is destroyed.
TEST_F(HeldInstallationTest, ExitYesLeavesTheInstallationRunningWithoutTheDialog) {
  HoldInstallation(IDYES);
  // Storage of the test's own, with the object made in it by placement new: the destructor can be
  // called by hand and the bytes still belong to the test afterwards, so they can be overwritten.
  alignas(CSetupDialog) unsigned char storage[sizeof(CSetupDialog)];
  auto* dialog = new (storage) CSetupDialog;
  StartInstallation(*dialog);
  dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
  // The window has to be gone before the object is destroyed below.
  EXPECT_TRUE(PumpUntil([&] { return dialog->m_hWnd == nullptr; })) << "Yes ends the dialog";
  // Unlike No, Yes writes the paths, and they are the ones typed into the dialog, not the
  // defaults.
  EXPECT_EQ(UserValue("DataDestination"), m_scratch.Path("data").str());
  // The order matters: destroy, overwrite, then release. The installation is held in its box all
  // this time, so everything it does afterwards happens with the dialog gone. Released earlier, it
  // could finish while the dialog was still intact, and the test would prove nothing.
  dialog->~CSetupDialog();
  std::memset(storage, 0xA5, sizeof(storage));
  SetEvent(m_release);
  // There is no dialog left to ask, so the end is recognised by the final message, which the hook
  // has recorded in the fixture.
  EXPECT_TRUE(PumpUntil([&] { return Shown("Data generation finished!"); }))
      << "the installation did not go on to its end without the dialog";
}

TEST_F(SetupDialogTest, MervaloInstallsFromTheDataSourceIntoTheDataDestination) {
  QxScratchFolder scratch("mrv");
  const QxSetupSource source(scratch.Path("source"));
  // Checked first, so that a file missing from the data source is reported as such and not as a
  // failed installation.
  ASSERT_EQ(source.Error(), "");
  // The registry-root file beside the destination's programs exists: this process keeps its root.
  ASSERT_TRUE(CQxFileSystemDirectory(scratch.Path("dest\\BIN")).CreateOnDisk());
  ASSERT_TRUE(QxWriteFileAtomically(scratch.Path("dest\\BIN\\qxrgroot.ini"), "[Registry]\r\nRoot=" + RootPath().str() + "\r\n"));
  std::vector<std::string> boxes;
  QxSetMessageBoxHook([&](const char* text, const char*, unsigned int) {
    boxes.push_back(text);
    return IDYES;
  });
  // Made before the dialog and therefore destroyed after it, so the driver entries are put back
  // once the dialog is finished with.
  QxMciConfigurationGuard mci;
  CSetupDialog dialog;
  ASSERT_TRUE(dialog.Create());
  SetDlgItemTextA(dialog.m_hWnd, IDC_SOURCE_PATH, scratch.Path("source").GetText());
  SetDlgItemTextA(dialog.m_hWnd, IDC_DATA_PATH, scratch.Path("dest").GetText());
  // The results are checked right after this call without pumping messages: this command does its
  // work before SendMessage returns.
  dialog.SendMessage(WM_COMMAND, IDC_TEST_INSTALL, 0);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  // The path typed is the folder above: for "dest" the store is in "dest\DATA" and the programs
  // are in "dest\BIN".
  const CQxString data = scratch.Path("dest\\DATA\\");
  // A new manager opened on the installed folder reads the language list back from disk, so the
  // check does not lean on anything the dialog holds in memory.
  CQxPersistentDataManager store{CQxFileName(data), CQxFileName(data)};
  CQxLanguageList languages;
  EXPECT_TRUE(store.Catalog().LoadLanguageList(languages) && languages.Find("US English") >= 0);
  EXPECT_FALSE(CQxFileSystemDirectory(scratch.Path("source\\DATA")).IsOnDisk()) << "the data source is left alone";
  dialog.DestroyWindow();
}

class FolderDialogTest : public QxScratchFolderTest {
 protected:
  FolderDialogTest() : QxScratchFolderTest("fdl") {}
  void SetUp() override {
    QxScratchFolderTest::SetUp();
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // "one" has a subfolder, "two" has nothing in it and "file-only" has just a file, so the last
    // two must both appear in the tree as folders that cannot be opened further.
    for (const char* folder : {"top\\one\\deep", "top\\two", "top\\file-only"})
      ASSERT_TRUE(CQxFileSystemDirectory(Path(folder)).CreateOnDisk());
    ASSERT_TRUE(QxWriteFileAtomically(Path("top\\file-only\\file.txt"), "x"));
  }
  // The tree copies the text into the buffer given. The buffer starts zeroed, so an item that
  // cannot be read gives an empty label.
  static std::string Label(HWND tree, HTREEITEM item) {
    char text[MAX_PATH] = {};
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof(text);
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return text;
  }
  // Lists the items that are in the tree now, not the folders on disk, so a placeholder under an
  // unopened folder would show up here.
  static std::vector<std::string> Children(HWND tree, HTREEITEM item) {
    std::vector<std::string> labels;
    for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child))
      labels.push_back(Label(tree, child));
    return labels;
  }
};

TEST_F(FolderDialogTest, SubfoldersLeaveOutFilesAndDots) {
  // The order in which folders are found depends on the file system, so a copy is sorted before it
  // is compared.
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sorted(CFolderDialog::Subfolders(Path("top").str())),
            (std::vector<std::string>{"file-only", "one", "two"}));
  // A trailing backslash is accepted. A folder without subfolders and a folder that does not exist
  // both give an empty list.
  EXPECT_EQ(CFolderDialog::Subfolders(Path("top\\file-only\\").str()), std::vector<std::string>{});
  EXPECT_EQ(CFolderDialog::Subfolders(Path("missing").str()), std::vector<std::string>{});
}

TEST_F(FolderDialogTest, TheTreeOpensAlongThePathAndOkHandsItBack) {
  const std::string wanted = Path("top\\one").str();
  CFolderDialog dialog(CQxString(wanted), nullptr);
  ASSERT_TRUE(dialog.Create());
  HWND tree = GetDlgItem(dialog.m_hWnd, IDC_FOLDER_TREE);
  HTREEITEM selected = TreeView_GetSelection(tree);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(Upper(Label(tree, selected)), "ONE");
  EXPECT_EQ(Upper(dialog.GetDlgItemText(IDC_FOLDER_PATH).str()), Upper(wanted));
  EXPECT_EQ(Children(tree, selected), std::vector<std::string>{"deep"}) << "opened: its children are listed";
  // The parent of the selected item leads to its siblings, "two" and "file-only". A placeholder
  // there would offer an expand button with nothing behind it.
  HTREEITEM top = TreeView_GetParent(tree, selected);
  for (HTREEITEM child = TreeView_GetChild(tree, top); child; child = TreeView_GetNextSibling(tree, child)) {
    const std::string label = Label(tree, child);
    if (label == "one") continue;
    SCOPED_TRACE(label);
    EXPECT_EQ(Children(tree, child), std::vector<std::string>{}) << "a folder without subfolders has no placeholder";
  }
  char drive[8] = {};
  HWND drives = GetDlgItem(dialog.m_hWnd, IDC_FOLDER_DRIVES);
  // CB_GETLBTEXT takes no buffer size, so the buffer must be large enough for the entry, which is
  // a drive such as "C:".
  SendMessageA(drives, CB_GETLBTEXT, SendMessageA(drives, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(drive));
  EXPECT_EQ(Upper(drive), Upper(wanted.substr(0, 2)));

  // OK hands back the text of the path field, not the folder selected in the tree, which is still
  // "one".
  SetDlgItemTextA(dialog.m_hWnd, IDC_FOLDER_PATH, "C:\\CHOSEN");
  dialog.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(dialog.Path(), "C:\\CHOSEN");
}

TEST_F(FolderDialogTest, APathOnAnUnknownDriveShowsTheCurrentDrivesRoot) {
  // The test needs a machine that has no drive Q:.
  CFolderDialog dialog("Q:\\NOWHERE", nullptr);
  ASSERT_TRUE(dialog.Create());
  char current[MAX_PATH] = {}, drive[8] = {};
  GetCurrentDirectoryA(sizeof(current), current);
  HWND drives = GetDlgItem(dialog.m_hWnd, IDC_FOLDER_DRIVES);
  SendMessageA(drives, CB_GETLBTEXT, SendMessageA(drives, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(drive));
  // The first two characters are the drive: "C:\work" gives "C:".
  EXPECT_EQ(Upper(drive), Upper(std::string(current).substr(0, 2)));
  HWND tree = GetDlgItem(dialog.m_hWnd, IDC_FOLDER_TREE);
  EXPECT_EQ(Upper(Label(tree, TreeView_GetRoot(tree))), Upper(drive));
  EXPECT_EQ(TreeView_GetSelection(tree), TreeView_GetRoot(tree)) << "the root is chosen";
  EXPECT_EQ(Upper(dialog.GetDlgItemText(IDC_FOLDER_PATH).str()), Upper(drive));
  // The path field shows the current drive by now, yet Cancel leaves Path() as the constructor
  // received it.
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(dialog.Path(), "Q:\\NOWHERE") << "Cancel keeps the path given";
  // OK hands the root back.
  CFolderDialog chosen("Q:\\NOWHERE", nullptr);
  ASSERT_TRUE(chosen.Create());
  chosen.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Upper(chosen.Path().str()), Upper(drive));
}

}  // namespace
