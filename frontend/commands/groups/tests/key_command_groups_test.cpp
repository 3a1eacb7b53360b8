// The key-stroke groups of editing, navigation and the keyboard: annotations to key sequences, the
// double F1 as the system sees it, and mouse clicks landing on the window under the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/commands/groups/edit_commands.h"
#include "frontend/commands/groups/keyboard_mouse_commands.h"
#include "frontend/commands/groups/navigation_commands.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/testing/key_stroke_log.h"
#include "platform/focustap/testing/notepad_program.h"

namespace {

// One spoken command and what must follow: the executer's answer and the exact key sequence, where
// "+" is a press, "-" a release and an empty string means no key at all.
struct KeyCase {
  const char* name;
  CQxCommandResult result;
  unsigned long want_result;
  const char* want_keys;
};

// Runs the cases in order through one executer and one log. Each Take() has to yield just the
// strokes since the previous one, so a case that sends too much fails under its own name. The
// cases come by value, which lets each result be passed on as a non-const object.
void ExpectKeys(CQxTalkingCommandExecuter* executer, std::vector<KeyCase> cases) {
  QxKeyStrokeLog log;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(executer->ExecuteAfterSaid(c.result), c.want_result);
    EXPECT_EQ(log.Take(), c.want_keys);
  }
}

// A stays 5 and B selects the stroke from 0 to 4; 5 and -1 probe just beyond both ends and must
// send nothing.
TEST(KeyCommandGroupsTest, EditingKeys) {
  CQxEditCommandExecuter executer;
  const auto b = [](long value) { return QxMakeCommandResult("A=5 B=" + std::to_string(value)); };
  ExpectKeys(&executer, {
      {"copy", b(0), 1, "+Ctrl wait +C wait -C wait -Ctrl"},
      {"cut", b(1), 1, "+Ctrl wait +X wait -X wait -Ctrl"},
      {"paste", b(2), 1, "+Ctrl wait +V wait -V wait -Ctrl"},
      {"delete", b(3), 1, "+Del wait -Del"},
      {"undo", b(4), 1, "+Alt wait +Back wait -Back wait -Alt"},
      {"outside the table", b(5), 0, ""},
      {"negative", b(-1), 0, ""},
  });
}

TEST(KeyCommandGroupsTest, NavigationKeys) {
  CQxNavigationCommandExecuter executer;
  // Builds all three annotations even when unit and count are left out: a(10, 3, 2) gives "A=10
  // B=3 E=2", a(4) gives "A=4 B=0 E=0".
  const auto a = [](long code, long unit = 0, long count = 0) {
    return QxMakeCommandResult("A=" + std::to_string(code) + " B=" + std::to_string(unit) + " E=" +
                               std::to_string(count));
  };
  // A count repeats the key while its modifier stays down: a(10, 3, 2) presses Ctrl once around
  // two Right strokes. An unknown unit still answers 1, whereas a code the group does not take,
  // such as 2 or 110, answers 0; neither sends a key.
  ExpectKeys(&executer, {
      {"two words right through the cursor movement", a(10, 3, 2),
       1, "+Ctrl wait +Right wait -Right +Right wait -Right wait -Ctrl"},
      {"three lines down", a(0, 2, 3), 1, "+Down wait -Down +Down wait -Down +Down wait -Down"},
      {"an unknown unit moves nothing and still answers 1", a(1, 7, 2), 1, ""},
      {"home", a(4), 1, "+Home wait -Home"},
      {"space", a(100), 1, "+Space wait -Space"},
      {"open the list", a(101), 1, "+Alt wait +Down wait -Down wait -Alt"},
      {"escape", a(102), 1, "+Esc wait -Esc"},
      {"tab", a(103), 1, "+Tab wait -Tab"},
      {"back tab", a(104), 1, "+Shift wait +Tab wait -Tab wait -Shift"},
      {"next page", a(105), 1, "+Ctrl wait +Tab wait -Tab wait -Ctrl"},
      {"previous page", a(106), 1, "+Shift wait +Ctrl wait +Tab wait -Tab wait -Ctrl wait -Shift"},
      {"enter", a(107), 1, "+Enter wait -Enter"},
      {"context menu", a(108), 1, "+Apps wait -Apps"},
      {"space again", a(109), 1, "+Space wait -Space"},
      {"a cursor move the group does not hand on", a(2), 0, ""},
      {"past the table", a(110), 0, ""},
  });
}

// Function keys sit at 20 plus their number, so 21 is F1 and 32 is F12. F1 goes out twice, unlike
// F2 and F12. Codes 13 and 20 test both ends of the gap before them.
TEST(KeyCommandGroupsTest, KeyboardKeys) {
  CQxKeyboardMouseCommandExecuter executer;
  const auto a = [](long code) { return QxMakeCommandResult("A=" + std::to_string(code)); };
  ExpectKeys(&executer, {
      {"insert", a(2), 1, "+Ins wait -Ins"},
      {"back space", a(6), 1, "+Back wait -Back"},
      {"escape", a(12), 1, "+Esc wait -Esc"},
      {"F1 twice", a(21), 1, "+F1 wait -F1 +F1 wait -F1"},
      {"F2", a(22), 1, "+F2 wait -F2"},
      {"F12", a(32), 1, "+F12 wait -F12"},
      {"a gap in the table", a(13), 0, ""},
      {"the end of the gap", a(20), 0, ""},
      {"past the table", a(33), 0, ""},
      {"negative", a(-1), 0, ""},
  });
}

TEST(KeyCommandGroupsTest, FunctionKeyOneReachesTheSystemTwice) {
  // Has to be recording before the command runs, or its strokes would be missed.
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  CQxKeyboardMouseCommandExecuter executer;
  CQxCommandResult result = QxMakeCommandResult("A=21");
  EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
  std::vector<QxRecordedKey> seen;
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  EXPECT_EQ(QxDescribeKeys(seen), "+F1 -F1 +F1 -F1");
}

// A window of this process that lists the mouse buttons it got ("L+ L- R+ R-").
class ButtonWindow {
 public:
  ButtonWindow(int x, int y) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "QxButtonWindow";
    // The second window's registration fails because the class name is taken; its result is not
    // needed, as both windows share the class from the first.
    RegisterClassA(&window_class);
    // Topmost, so that ordinary windows on the desktop do not cover the point the test clicks.
    m_window = CreateWindowExA(WS_EX_TOPMOST, "QxButtonWindow", "", WS_POPUP | WS_VISIBLE, x, y, 100, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    // Messages sent during creation come before this, so Procedure sees a null pointer for them.
    // From here the window holds this object's address, and the object must stay in place as long
    // as the window lives.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // Runs before the members are destroyed, so messages sent by DestroyWindow still find a valid
  // m_buttons.
  ~ButtonWindow() { DestroyWindow(m_window); }
  HWND Window() const { return m_window; }
  const std::string& Buttons() const { return m_buttons; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<ButtonWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    const char* button = message == WM_LBUTTONDOWN ? "L+" : message == WM_LBUTTONUP ? "L-"
                       : message == WM_RBUTTONDOWN ? "R+" : message == WM_RBUTTONUP ? "R-" : nullptr;
    // The space goes only between entries: "L+" followed by "L-" gives "L+ L-".
    if (self != nullptr && button != nullptr) self->m_buttons += std::string(self->m_buttons.empty() ? "" : " ") + button;
    return DefWindowProcA(window, message, w, l);
  }
  HWND m_window;
  std::string m_buttons;
};

// The focus is on one window and the cursor over the other, so a click sent to the focused window
// would show up in the wrong list. The windows cover 0 to 100 and 300 to 400 on both axes, which
// puts 350, 350 in the middle of the second.
TEST(KeyCommandGroupsTest, ClicksLandOnTheWindowUnderTheCursor) {
  ButtonWindow focused(0, 0), under(300, 300);
  ASSERT_NE(focused.Window(), nullptr);
  ASSERT_NE(under.Window(), nullptr);
  SetForegroundWindow(focused.Window());
  SetFocus(focused.Window());
  ASSERT_TRUE(SetCursorPos(350, 350));
  // Waits until the system reports the window at that point, since a click before that could land
  // elsewhere.
  ASSERT_TRUE(QxPumpUntil([&] { return WindowFromPoint({350, 350}) == under.Window(); }));
  CQxKeyboardMouseCommandExecuter executer;
  const struct {
    const char* name;
    long code;
    const char* want;
  } kCases[] = {{"left click", kQxLeftClick, "L+ L-"}, {"right click", kQxRightClick, "L+ L- R+ R-"}};
  // The button list is not cleared between cases, so the right click expects the left click's
  // entries in front of its own.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxCommandResult result = QxMakeCommandResult("A=" + std::to_string(c.code));
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    // The clicks arrive as messages on this thread, so they are recorded only while it pumps.
    EXPECT_TRUE(QxPumpUntil([&] { return under.Buttons() == c.want; })) << under.Buttons();
  }
  EXPECT_EQ(focused.Buttons(), "") << "the focused window got a click";
}

}  // namespace
