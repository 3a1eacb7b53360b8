// The bar's dialogs on documents and users: open with its warning, save, adaptation, the About guard,
// and the user-settings dialog with its notifications.
#include "frontend/app/ctl_bar_documents.h"

#include <gtest/gtest.h>

#include "frontend/app/mv_common.h"
#include "frontend/app/tests/bar_menus_fixture.h"
#include "frontend/app/tests/modal_driver.h"
#include "platform/mfc/file_dialog.h"

namespace qx_bar_menus {
namespace {

// Each test builds a CQxCtlBarDocuments over the fixture's engine and bar, calls one of its
// handlers, and compares the engine's recorded calls with the expected list. File dialogs are
// replaced by a chooser function and message boxes are answered by a QxModalDriver, so no test
// waits for a user.
class BarDocumentsTest : public BarMenusTest {
 protected:
  // The chooser is set on the class, not on one dialog, and its lambda captures this. Left
  // installed, it would outlive the fixture and write into a destroyed asked list.
  void TearDown() override { CFileDialog::SetChooser({}); }

  // The chooser answers answer with path, and writes down which dialog it was asked as.
  void Choose(INT_PTR answer, const char* path) {
    // The answer and the pointer are captured by value because the lambda runs after Choose has
    // returned. The text that path points to must still exist then; the callers pass string
    // literals.
    CFileDialog::SetChooser([this, answer, path](const CFileDialog& dialog, CQxString* chosen) {
      const OPENFILENAMEA& record = dialog.GetRecord();
      // This text must match the layout of kOpenDialog and kSaveDialog exactly, since the tests
      // compare whole strings.
      asked.push_back(std::string(dialog.IsOpenDialog() ? "open" : "save") + " flags " + std::to_string(record.Flags) +
                      " ext " + record.lpstrDefExt);
      // A filter is a list of strings separated by null characters, and this comparison stops at
      // the first one, so only the displayed name is checked, not the pattern after it.
      EXPECT_STREQ(record.lpstrFilter, "Sound Files (*.wav)");
      EXPECT_STREQ(record.lpstrFile, "");
      // The path is filled in even when the answer is IDCANCEL. The cancelled rows therefore show
      // that the handler drops it: they expect "PostOpen 0 1 " or "PostSave 0 1 " with no path at
      // the end.
      EXPECT_EQ(record.hwndOwner, bar.window());
      *chosen = path;
      return answer;
    });
  }

  Calls asked;
};

// The two expected records differ in the leading word and in OFN_FILEMUSTEXIST, which is required
// for opening but not for saving.
const std::string kOpenDialog =
    "open flags " + std::to_string(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_LONGNAMES) + " ext wav";
const std::string kSaveDialog =
    "save flags " + std::to_string(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES) + " ext wav";

TEST_F(BarDocumentsTest, OpenAsksFirstWhenTheWarningIsOnAndHandsTheEngineTheChoice) {
  // kNo and kNoChecked both refuse the warning; the second also ticks its check box, and that is
  // what turns the stored setting from 1 to 0.
  enum Warning { kOff, kYes, kNo, kNoChecked };
  const struct {
    const char* name;
    int pre_open;
    Warning warning;
    INT_PTR chooser;
    Calls asked;
    Calls calls;
    int warning_after;
  } kCases[] = {
      {"no destination", 0, kYes, IDOK, {}, {"PreOpen"}, 1},
      {"warning off, chosen", 1, kOff, IDOK, {kOpenDialog}, {"PreOpen", "PostOpen 1 1 C:\\docs\\letter.qxd"}, 0},
      {"warning off, cancelled", 1, kOff, IDCANCEL, {kOpenDialog}, {"PreOpen", "PostOpen 0 1 "}, 0},
      {"yes", 1, kYes, IDOK, {kOpenDialog}, {"PreOpen", "PostOpen 1 1 C:\\docs\\letter.qxd"}, 1},
      {"no: no file dialog", 1, kNo, IDOK, {}, {"PreOpen", "PostOpen 0 1 "}, 1},
      {"no, checked: stored off", 1, kNoChecked, IDOK, {}, {"PreOpen", "PostOpen 0 1 "}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The setting is stored outside the documents object, so each row sets it afresh. Otherwise a
    // row that expects the warning would depend on what the row before it had stored.
    ASSERT_EQ(MvCommon::SetWarningBeforeOpeningDocument(c.warning == kOff ? 0 : 1), 1);
    engine.pre_open = c.pre_open;
    engine.calls.clear();
    asked.clear();
    Choose(c.chooser, "C:\\docs\\letter.qxd");
    // The driver must exist before OnOpen, which does not return until the warning box has been
    // answered.
    QxModalDriver driver("Open", [&](HWND dialog) {
      if (c.warning == kNoChecked) CheckDlgButton(dialog, 158, BST_CHECKED);
      PostMessageA(dialog, WM_COMMAND, c.warning == kYes ? IDOK : IDCANCEL, 0);
    });
    CQxCtlBarDocuments documents(&engine, &bar, &bar);
    documents.OnOpen();
    // The warning box is expected just when PreOpen succeeded and the warning is on. With pre_open
    // 0 nothing is shown, although that row has the warning switched on.
    EXPECT_EQ(driver.Acted(), c.pre_open && c.warning != kOff);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(engine.calls, c.calls);
    EXPECT_EQ(MvCommon::GetWarningBeforeOpeningDocument(1, 0), c.warning_after);
  }
}

TEST_F(BarDocumentsTest, SaveRunsTheSaveDialogWithoutWarningAndAlwaysEndsTheBracket) {
  const struct {
    const char* name;
    int pre_save;
    INT_PTR chooser;
    Calls asked;
    Calls calls;
  } kCases[] = {
      {"no destination", 0, IDOK, {}, {"PreSave"}},
      {"chosen", 1, IDOK, {kSaveDialog}, {"PreSave", "PostSave 1 1 C:\\docs\\take.wav"}},
      {"cancelled", 1, IDCANCEL, {kSaveDialog}, {"PreSave", "PostSave 0 1 "}},
  };
  // The warning is switched on and no driver is installed, so a save that wrongly asked would
  // leave a box open with nobody to answer it.
  ASSERT_EQ(MvCommon::SetWarningBeforeOpeningDocument(1), 1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    engine.pre_save = c.pre_save;
    engine.calls.clear();
    asked.clear();
    Choose(c.chooser, "C:\\docs\\take.wav");
    CQxCtlBarDocuments documents(&engine, &bar, &bar);
    documents.OnSave();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(engine.calls, c.calls);
  }
}

TEST_F(BarDocumentsTest, AdaptationIsBracketedOnlyWhenItCanBegin) {
  for (int pre : {0, 1}) {
    SCOPED_TRACE(pre);
    engine.pre_adaptation = pre;
    engine.calls.clear();
    CQxCtlBarDocuments documents(&engine, &bar, &bar);
    documents.OnAdapt();
    // A refused PreAdaptation, pre 0, must not be followed by PostAdaptation, because nothing was
    // begun that needs ending.
    EXPECT_EQ(engine.calls, pre ? Calls({"PreAdaptation", "PostAdaptation"}) : Calls({"PreAdaptation"}));
  }
}

TEST_F(BarDocumentsTest, ASecondAboutRequestWhileTheBoxIsOpenDoesNothing) {
  CQxCtlBarDocuments documents(&engine, &bar, &bar);
  int boxes = 0;
  QxModalDriver driver("About Quillora", [&](HWND dialog) {
    boxes = 0;
    // The callback captures nothing, as a Windows callback pointer requires, so the counter's
    // address travels through the LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM count) {
          char caption[64] = {};
          GetWindowTextA(window, caption, sizeof(caption));
          if (std::string(caption) == "About Quillora") ++*reinterpret_cast<int*>(count);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    EXPECT_EQ(documents.IsAboutShowing(), 1);
    documents.OnAppbarAboutAppBar();  // returns at once: else this waits for a box nobody closes
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  documents.OnAppbarAboutAppBar();
  EXPECT_TRUE(driver.Acted());
  EXPECT_EQ(boxes, 1);
  // The guard has to drop once the box closes, or a later request would be ignored too.
  EXPECT_EQ(documents.IsAboutShowing(), 0);
}

TEST_F(BarDocumentsTest, TheSettingsDialogsNotificationsStopAndRestartTheEngineAndGuardClosing) {
  const struct {
    const char* name;
    int floating;
    // Codes are sent in order to one open dialog. For example {0, 6} stops the engine, then the
    // settings change gives OldRestart instead of ChangeUser and clears the stopped flag, whereas
    // {6} alone gives ChangeUser.
    std::vector<int> codes;
    Calls calls;
    bool top_most, open;
    int stopped, close_allowed;
  } kCases[] = {
      {"training begins, floating", 1, {0}, {"StopBecauseTraining"}, false, true, 1, 1},
      {"training begins, docked", 0, {0}, {"StopBecauseTraining"}, true, true, 1, 1},
      {"training ends", 1, {0, 1}, {"StopBecauseTraining", "OldRestart"}, true, true, 0, 1},
      {"training ends without beginning", 1, {1}, {}, true, true, 0, 1},
      {"closed", 0, {7, 4}, {}, true, false, 0, 1},
      // Closed while training had stopped the engine: it dictates again.
      {"closed during training", 0, {0, 4}, {"StopBecauseTraining", "OldRestart"}, true, false, 1, 1},
      {"cancelled during training", 0, {0, 5}, {"StopBecauseTraining", "OldRestart"}, true, false, 1, 1},
      {"cancelled", 0, {7, 5}, {}, true, false, 0, 1},
      {"settings changed", 0, {6}, {"ChangeUser"}, true, true, 0, 1},
      {"settings changed during training", 0, {0, 6}, {"StopBecauseTraining", "OldRestart"}, true, true, 0, 1},
      {"closing forbidden", 0, {7}, {}, true, true, 0, 0},
      {"closing allowed again", 0, {7, 8}, {}, true, true, 0, 1},
      {"unknown codes", 1, {2, 3, 9, -1}, {}, true, true, 0, 1},
      {"after closing nothing counts", 1, {4, 0, 7}, {}, true, false, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.floating = c.floating;
    // Training on a floating bar takes away its top-most state, so each row puts it back first;
    // otherwise the first row would spoil the top_most value of those after it.
    SetWindowPos(bar.window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CQxCtlBarDocuments documents(&engine, &bar, &bar);
    // The engine calls are cleared below, but a notification wrongly accepted here would still
    // show in the stopped flag, as in the "closed" row, which expects 0.
    documents.UserDialogNotification(kQxTrainingBegins);  // no dialog open: nothing
    documents.OnUserSettings();
    ASSERT_NE(documents.GetOpenUserSettingsDlg(), nullptr);
    engine.calls.clear();
    for (int code : c.codes) documents.UserDialogNotification(code);
    EXPECT_EQ(engine.calls, c.calls);
    EXPECT_EQ(bar.IsTopMost(), c.top_most);
    EXPECT_EQ(documents.GetOpenUserSettingsDlg() != nullptr, c.open);
    EXPECT_EQ(documents.IsStoppedForTraining(), c.stopped);
    EXPECT_EQ(documents.IsCloseAllowed(), c.close_allowed);
  }
}

TEST_F(BarDocumentsTest, TheSettingsDialogOpensOncePerModeAndItsButtonsNotifyTheBar) {
  CQxCtlBarDocuments documents(&engine, &bar, &bar);
  documents.OnUserSettings();
  CQxUserSettingsDlg* dialog = documents.GetOpenUserSettingsDlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetMode(), 0);
  EXPECT_EQ(dialog->GetUser().GetName(), CQxString("Carla"));
  // The handle is kept apart from the dialog object so that it can still be tested with IsWindow
  // after the dialog has closed.
  HWND window = dialog->GetSafeHwnd();
  documents.OnSystemSettings();  // the user's dialog is left alone
  documents.OnUserSettings();
  EXPECT_EQ(documents.GetOpenUserSettingsDlg(), dialog);
  EXPECT_EQ(dialog->GetSafeHwnd(), window);
  EXPECT_EQ(dialog->GetMode(), 0);

  engine.calls.clear();
  // A button's id is kFirstNotifyButton plus the notification code. SendMessage returns after the
  // click has been handled, so the results can be checked straight away.
  SendMessageA(GetDlgItem(window, CQxUserSettingsDlg::kFirstNotifyButton + kQxTrainingBegins), BM_CLICK, 0, 0);
  SendMessageA(GetDlgItem(window, CQxUserSettingsDlg::kFirstNotifyButton + kQxClosingForbidden), BM_CLICK, 0, 0);
  EXPECT_EQ(documents.IsCloseAllowed(), 0);
  SendMessageA(GetDlgItem(window, CQxUserSettingsDlg::kFirstNotifyButton + kQxDialogCancelled), BM_CLICK, 0, 0);
  // Cancelling restarts the engine because the training click had stopped it, and it also lifts
  // the ban on closing set by the second click.
  EXPECT_EQ(engine.calls, Calls({"StopBecauseTraining", "OldRestart"}));
  EXPECT_EQ(documents.IsCloseAllowed(), 1);
  EXPECT_EQ(documents.GetOpenUserSettingsDlg(), nullptr);
  EXPECT_FALSE(IsWindow(window));

  documents.OnSystemSettings();
  ASSERT_NE(documents.GetOpenUserSettingsDlg(), nullptr);
  // Mode 1 is reached only now: the same request made earlier was ignored while the user's dialog,
  // mode 0, was open.
  EXPECT_EQ(documents.GetOpenUserSettingsDlg()->GetMode(), 1);
  char caption[64] = {};
  GetWindowTextA(documents.GetOpenUserSettingsDlg()->GetSafeHwnd(), caption, sizeof(caption));
  EXPECT_STREQ(caption, "System Properties");
  // The close box counts as cancelling.
  SendMessageA(documents.GetOpenUserSettingsDlg()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(documents.GetOpenUserSettingsDlg(), nullptr);
}

}  // namespace
}  // namespace qx_bar_menus
