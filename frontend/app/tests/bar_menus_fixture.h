// The bar's menus and dialogs over an engine that writes down what it is asked and answers with lists of
// any length, a bar with a real top-level window, a private registry root with a current user, and a
// reader that turns a menu into text.
#ifndef FRONTEND_APP_TESTS_BAR_MENUS_FIXTURE_H
#define FRONTEND_APP_TESTS_BAR_MENUS_FIXTURE_H

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/app/bar_engine.h"
#include "frontend/app/ctl_bar_documents.h"
#include "frontend/app/ctl_bar_menus.h"
#include "frontend/app/testing/command_sink.h"
#include "frontend/app/testing/recording_bar.h"
#include "testing/registry_root.h"

namespace qx_bar_menus {

using Calls = std::vector<std::string>;

// Lets tests run the bar's menus without a recognizer and compare the outcome as text. The fake
// engine answers from its public fields and logs requests in calls; the bar keeps a log of its own
// and owns a real window for the menus to belong to. BarMenusTest sets the current user and the
// popup hook before a test's body runs. When the menus ask for a popup, the hook checks the owner,
// stores the menu's lines in tracked through ReadMenu, and then runs while_tracking if the test
// has set it.
class FakeBarEngine : public CQxBarEngine {
 public:
  Calls calls;
  std::vector<CQxString> alternatives;
  std::vector<CQxString> contexts;
  CQxUserList users;
  int destination = 1;
  unsigned long state = 1;
  std::vector<unsigned long> can;  // the activities Can answers 1 for
  // What the three Pre calls return; a test sets one to 0 to see how the caller handles that
  // answer.
  int pre_open = 1, pre_save = 1, pre_adaptation = 1;

  int GetAlternatives(std::vector<CQxString>* list) override {
    calls.push_back("GetAlternatives");
    // With no alternatives the caller's list is left untouched, though the request is logged
    // already. GetContextNames differs: it overwrites the list even when it answers 0, and logs
    // nothing.
    if (alternatives.empty()) return 0;
    *list = alternatives;
    return 1;
  }
  void SelectAlternative(const CQxString& text) override { calls.push_back("SelectAlternative " + text.str()); }
  int GetContextNames(std::vector<CQxString>* list) override {
    *list = contexts;
    return contexts.empty() ? 0 : 1;
  }
  void SetContext(const CQxString& name) override { calls.push_back("SetContext " + name.str()); }
  unsigned long GetAvailableUsers(CQxUserList* list) override {
    *list = users;
    // Answers 1 even when the list of users is empty.
    return 1;
  }
  void SetCurrentUser(const CQxUser& user) override { calls.push_back("SetCurrentUser " + user.GetName().str()); }
  int IsDestinationActive() const override { return destination; }
  int PreOpen() override { return Answer("PreOpen", pre_open); }
  void PostOpen(int done, int import, const CQxFileName& file) override {
    calls.push_back("PostOpen " + std::to_string(done) + " " + std::to_string(import) + " " + file.GetOSString().str());
  }
  int PreSave() override { return Answer("PreSave", pre_save); }
  void PostSave(int done, int export_sound, const CQxFileName& file) override {
    calls.push_back("PostSave " + std::to_string(done) + " " + std::to_string(export_sound) + " " +
                    file.GetOSString().str());
  }
  int PreAdaptation() override { return Answer("PreAdaptation", pre_adaptation); }
  void PostAdaptation() override { calls.push_back("PostAdaptation"); }
  HWND GetAdaptationHandle() const override { return nullptr; }
  void StopBecauseTraining() override { calls.push_back("StopBecauseTraining"); }
  void OldRestart() override { calls.push_back("OldRestart"); }
  void ChangeUser() override { calls.push_back("ChangeUser"); }
  unsigned long GetState() const override { return state; }
  unsigned long Can(unsigned long activity) const override {
    // With nothing in can, every activity is answered with 0.
    for (unsigned long a : can) {
      if (a == activity) return 1;
    }
    return 0;
  }
  CQxMvRecognizerApp* GetRecognizerApp() const override { return nullptr; }
  void ActivateAlternativeSelection(unsigned long count) override {
    calls.push_back("ActivateAlternativeSelection " + std::to_string(count));
  }
  void DeactivateAlternativeSelection() override { calls.push_back("DeactivateAlternativeSelection"); }

 private:
  // Logs before answering, so a Pre call that returns 0 still shows in calls.
  int Answer(const char* call, int result) {
    calls.push_back(call);
    return result;
  }
};

// A bar with a top-level window of its own and the mode, floating and restore of the host.
class MenuBar : public RecordingBar, public CQxCtlBarMenuHost {
 public:
  // Starts the window topmost without moving, sizing or activating it, so a test can see whether
  // that changes. The sink is a member and therefore exists before this body runs.
  MenuBar() { SetWindowPos(window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }
  HWND GetSafeHwnd() const override { return sink.Window(); }
  unsigned long GetMode() const override { return mode; }
  int IsFloating() const override { return floating; }
  void OnRestore() override { calls.push_back("OnRestore"); }
  HWND window() const { return sink.Window(); }
  // Reads the style from the window itself, so it reflects the real state and not a recorded
  // request.
  bool IsTopMost() const { return (GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

  CommandSink sink;
  unsigned long mode = 2;
  int floating = 0;
};

// One line per item: "<id> <text>", " [greyed]" when greyed, "<id> owner-drawn <bitmap> <text>" for an
// owner-drawn one, "-" for a separator, "> <text>" then the submenu's lines indented by two blanks.
inline void ReadMenu(HMENU menu, const std::string& indent, std::vector<std::string>* lines) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    MENUITEMINFOA info = {};
    // The size must be filled in first, or the query fails.
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
    info.dwTypeData = text;
    // Set anew for each item because the query overwrites it with the text's length. Texts longer
    // than 255 characters are cut.
    info.cch = sizeof(text);
    // TRUE asks by position, which also reaches separators and submenus. A failed query still
    // yields a line, so later lines keep their places.
    if (!GetMenuItemInfoA(menu, i, TRUE, &info)) {
      lines->push_back(indent + "?");
      continue;
    }
    std::string line;
    if (info.fType & MFT_SEPARATOR) {
      line = "-";
    } else if (info.fType & MFT_OWNERDRAW) {
      // The item data is a pointer to the drawn item, so the menu has to be read while those items
      // still exist.
      const auto* item = reinterpret_cast<const QxOwnerDrawnItem*>(info.dwItemData);
      line = std::to_string(info.wID) + " owner-drawn " + std::to_string(item->bitmap_id) + " " + item->text.str();
    } else if (info.hSubMenu != nullptr) {
      line = std::string("> ") + text;
    } else {
      line = std::to_string(info.wID) + " " + text;
    }
    // A greyed separator stays a plain "-".
    if ((info.fState & MFS_GRAYED) && !(info.fType & MFT_SEPARATOR)) line += " [greyed]";
    lines->push_back(indent + line);
    // The submenu's lines follow their parent at once, whatever kind of item the parent is.
    if (info.hSubMenu != nullptr) ReadMenu(info.hSubMenu, indent + "  ", lines);
  }
}

inline std::vector<std::string> ReadMenu(HMENU menu) {
  std::vector<std::string> lines;
  ReadMenu(menu, "", &lines);
  return lines;
}

inline std::vector<CQxString> Names(const char* prefix, int count) {
  std::vector<CQxString> names;
  // Counts from 1: the prefix "User" with a count of 2 gives User1 and User2, and a count of 0
  // gives an empty list.
  for (int i = 1; i <= count; ++i) names.push_back(CQxString((prefix + std::to_string(i)).c_str()));
  return names;
}

class BarMenusTest : public ::testing::Test {
 protected:
  BarMenusTest() : m_root("barmenus") {}
  void SetUp() override {
    ASSERT_EQ(CQxSystem().SetCurrentUser(CQxUser("Carla", 1)), 1u);
    // Takes the place of the real popup, which would wait for the user. The menu is turned into
    // text here, since its handle need not outlive the call.
    options.track_popup = [this](HMENU menu, HWND owner) {
      EXPECT_EQ(owner, bar.window());
      tracked.push_back(ReadMenu(menu));
      // Runs after the reading, so tracked shows the menu as it was before the test acts on it. An
      // empty function would throw if called.
      if (while_tracking) while_tracking(menu);
    };
    options.alternatives_delay_ms = 0;
  }

  // Stands first because members are built in this order and destroyed in reverse: the engine, the
  // bar and the options all live within the private root.
  QxPrivateRegistryRoot m_root;
  FakeBarEngine engine;
  MenuBar bar;
  CQxCtlBarMenus::Options options;
  // One entry for each popup, in the order they were asked for.
  std::vector<std::vector<std::string>> tracked;
  std::function<void(HMENU)> while_tracking;
};

}  // namespace qx_bar_menus

#endif  // FRONTEND_APP_TESTS_BAR_MENUS_FIXTURE_H
