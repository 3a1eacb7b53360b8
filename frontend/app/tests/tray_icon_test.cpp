// The notification-area icon against the fake task bar: what each call hands the shell, calls that
// ask nothing of it, and the tip cut to 63 characters.
#include "frontend/app/tray_icon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/mervalo_resources.h"
#include "testing/installed_programs.h"

namespace {

// 1024 + 100 = 1124, the message number expected in the task bar's log lines.
constexpr UINT kTrayMessage = WM_USER + 100;

// Reads the whole log again on each call. A file that does not exist gives no lines, the same as a
// task bar that has heard nothing.
std::vector<std::string> Lines(const CQxString& path) {
  std::ifstream in(path.GetText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The nine states of the control bar.
void AddBarStates(CQxTrayIcon* tray) {
  // A state's index is its place in this table, counted from 0: Modify(3) therefore means
  // "Dictation Below VOR".
  const struct {
    UINT icon;
    const char* tip;
  } kStates[] = {
      {IDI_TRAY_MICROPHONE_OFF, "Microphone Off"},
      {IDI_TRAY_COMMAND_BELOW_VOR, "Command Below VOR"},
      {IDI_TRAY_COMMAND_ABOVE_VOR, "Command Above VOR"},
      {IDI_TRAY_DICTATION_BELOW_VOR, "Dictation Below VOR"},
      {IDI_TRAY_DICTATION_ABOVE_VOR, "Dictation Above VOR"},
      {IDI_TRAY_SPELLING_BELOW_VOR, "Spelling Below VOR"},
      {IDI_TRAY_SPELLING_ABOVE_VOR, "Spelling Above VOR"},
      {IDI_TRAY_SLEEPING, "Sleeping"},
      {IDI_TRAY_PRODUCT, "Quillora"},
  };
  for (const auto& s : kStates) tray->AddState({s.icon, kTrayMessage, s.tip});
}

// Starts a helper program whose window has the class name Shell_TrayWnd, under which the shell
// looks for the task bar. What the shell sends it ends up in a log file, and the tests compare
// lines of that log.
class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programs_.IsReady()) << programs_.Error();
    // A task bar that is already running could receive the calls instead, and the log would stay
    // empty.
    ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr) << "a task bar runs already";
    ASSERT_NE(programs_.Start("qxfaketaskbar.exe", "\"" + std::string(Log().GetText()) + "\""), nullptr);
    // The program starts on its own time, so its window is polled for up to ten seconds. The
    // unsigned difference stays right when the tick count wraps.
    const DWORD start = GetTickCount();
    while (!(task_bar_ = FindWindowA("Shell_TrayWnd", nullptr)) && GetTickCount() - start < 10000) Sleep(20);
    ASSERT_NE(task_bar_, nullptr);
    ASSERT_TRUE(owner_.Create("tray owner"));
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed part-way, when there may be no window yet.
    if (task_bar_) PostMessageA(task_bar_, WM_CLOSE, 0, 0);
    programs_.EndPrograms(10000, true);
  }
  CQxString Log() const { return programs_.Path("taskbar.log"); }
  std::string OwnerText() const {
    char text[32];
    std::snprintf(text, sizeof(text), "%lx",
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(owner_.GetSafeHwnd())));
    return text;
  }

  QxInstalledPrograms programs_{"tray", {"qxfaketaskbar.exe"}};
  HWND task_bar_ = nullptr;
  CFrameWnd owner_;
};

TEST_F(TrayIconTest, EachCallHandsTheTaskBarItsStateOrNothing) {
  CQxTrayIcon tray(&owner_, 0);
  AddBarStates(&tray);
  const std::string long_tip(70, 'x');
  tray.AddState({IDI_TRAY_PRODUCT, kTrayMessage, CQxString(long_tip.c_str())});  // state 9
  // Flags 7 is NIF_MESSAGE, NIF_ICON and NIF_TIP together. The action in front is 0 for adding, 1
  // for modifying and 2 for deleting.
  const std::string head = " bytes=2016 window=" + OwnerText() + " id=0 flags=7 message=1124 icon=16x16 tip=";
  // The order matters: the icon is added, then modified, and deleted last. With ten states, 0 to
  // 9, index 10 is the first one beyond. 4000000000 does not fit a signed int and would turn
  // negative if the index were compared as one.
  const struct {
    const char* name;
    std::function<int()> call;
    bool answered;
    std::string line;  // empty: the task bar hears nothing
  } kCases[] = {
      {"add in state 0", [&] { return tray.Add(0); }, true, "action=0" + head + "Microphone Off"},
      {"modify to state 3", [&] { return tray.Modify(3); }, true, "action=1" + head + "Dictation Below VOR"},
      {"modify to the last state", [&] { return tray.Modify(8); }, true, "action=1" + head + "Quillora"},
      {"modify beyond the states", [&] { return tray.Modify(10); }, false, ""},
      {"add beyond the states", [&] { return tray.Add(4000000000u); }, false, ""},
      {"a 70-character tip is cut to 63", [&] { return tray.Modify(9); }, true,
       "action=1" + head + long_tip.substr(0, 63)},
      {"delete", [&] { return tray.Delete(); }, true,
       "action=2 bytes=960 window=" + OwnerText() + " id=0 flags=0 message=0 icon=0x0 tip="},
  };
  // The number of log lines expected so far. A call that is refused must leave it unchanged, and
  // an answered call must add exactly one line.
  size_t heard = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call() != 0, c.answered);
    const std::vector<std::string> lines = Lines(Log());
    if (c.line.empty()) {
      EXPECT_EQ(lines.size(), heard);
      continue;
    }
    ASSERT_EQ(lines.size(), ++heard);
    EXPECT_EQ(lines.back(), c.line);
  }
}

TEST_F(TrayIconTest, DeleteWithoutStatesAsksNothing) {
  CQxTrayIcon tray(&owner_, 0);
  EXPECT_EQ(tray.Delete(), 0);
  // No state was ever added, so even index 0 is out of range, and the shell is not asked.
  EXPECT_EQ(tray.Add(0), 0);
  EXPECT_TRUE(Lines(Log()).empty());
}

// Stands outside the fixture because that would start a task bar. The states are valid here, so
// the 0 comes from the shell finding nobody to tell.
TEST(TrayIconWithoutTaskBarTest, TheShellsRefusalComesBack) {
  ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr);
  CFrameWnd owner;
  ASSERT_TRUE(owner.Create("tray owner"));
  CQxTrayIcon tray(&owner, 0);
  AddBarStates(&tray);
  EXPECT_EQ(tray.Add(0), 0);
  EXPECT_EQ(tray.Delete(), 0);
}

}  // namespace
