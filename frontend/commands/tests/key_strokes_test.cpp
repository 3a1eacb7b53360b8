// The key-stroke primitives as event sequences, and the events a low-level hook sees when they are sent.
#include "frontend/commands/key_strokes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "frontend/commands/testing/key_stroke_log.h"
#include "platform/focustap/testing/notepad_program.h"

namespace {

TEST(KeyStrokesTest, PrimitivesAsEventSequences) {
  const struct {
    const char* name;
    QxKeyStrokes keys;
    const char* want;
  } kCases[] = {
      {"press and release", QxKeyStrokes().Press(VK_SHIFT).Release(VK_SHIFT), "+Shift -Shift"},
      {"tap", QxKeyStrokes().Tap(VK_HOME), "+Home wait -Home"},
      {"chord", QxKeyStrokes().Chord(VK_CONTROL, VK_END), "+Ctrl wait +End wait -End wait -Ctrl"},
      {"repeat: no wait between taps", QxKeyStrokes().Repeat(VK_DOWN, 2), "+Down wait -Down +Down wait -Down"},
      {"repeat 0", QxKeyStrokes().Repeat(VK_DOWN, 0), ""},
      {"repeat negative", QxKeyStrokes().Repeat(VK_DOWN, -3), ""},
      {"a character with Shift", QxKeyStrokes().Character('A', 0x0141), "+Shift wait +A -A wait -Shift"},
      {"a character without a key", QxKeyStrokes().Character('\xE9', -1), "u+00E9 u-00E9"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QxDescribeKeys(c.keys.Events()), c.want);
  }
}

TEST(KeyStrokesTest, SentKeysReachTheSystemInOrderWithTheirWaits) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  QxKeyStrokes keys;
  keys.Press(VK_CONTROL).Wait().Repeat(VK_RIGHT, 2).Wait().Release(VK_CONTROL).Character('\xE9', -1);
  const ULONGLONG start = GetTickCount64();
  keys.Send();
  const ULONGLONG took = GetTickCount64() - start;
  std::vector<QxRecordedKey> seen;
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  EXPECT_EQ(QxDescribeKeys(seen), "+Ctrl +Right -Right +Right -Right -Ctrl u+00E9 u-00E9");
  EXPECT_GE(took, 4 * QxKeyStrokes::kWaitMs - 10u);  // four waits
}

TEST(KeyStrokesTest, HeldModifiersAreLiftedAroundTheSequence) {
  const struct {
    const char* name;
    QxKeyStrokes keys;
    std::vector<WORD> held, let_go;
    const char* lifted;
    const char* again;
  } kCases[] = {
      {"nothing held", QxKeyStrokes().Tap(VK_HOME), {}, {}, "+Home wait -Home", ""},
      {"the command key's Ctrl and Shift", QxKeyStrokes().Tap(VK_HOME), {VK_LCONTROL, VK_LSHIFT}, {},
       "-Ctrl -Shift +Home wait -Home", "+Ctrl +Shift"},
      {"a sequence pressing a held modifier itself", QxKeyStrokes().Chord(VK_CONTROL, VK_END), {VK_LCONTROL}, {},
       "-Ctrl +Ctrl wait +End wait -End wait -Ctrl", "+Ctrl"},
      {"Shift let go while the keys went", QxKeyStrokes().Tap(VK_HOME), {VK_LCONTROL, VK_LSHIFT}, {VK_LSHIFT},
       "-Ctrl -Shift +Home wait -Home", "+Ctrl"},
      {"the whole command key let go", QxKeyStrokes().Tap(VK_HOME), {VK_LCONTROL, VK_LSHIFT},
       {VK_LSHIFT, VK_LCONTROL}, "-Ctrl -Shift +Home wait -Home", ""},
      {"an empty sequence", QxKeyStrokes(), {VK_LCONTROL, VK_LSHIFT}, {}, "", "+Ctrl +Shift"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QxDescribeKeys(QxWithModifiersLifted(c.keys.Events(), c.held)), c.lifted);
    EXPECT_EQ(QxDescribeKeys(QxModifiersPressedAgain(c.held, c.let_go)), c.again);
  }
}

// Ctrl and Shift held down, as the user holds the command key, for the object's lifetime.
struct HeldCommandModifiers {
  HeldCommandModifiers() {
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event(VK_SHIFT, 0, 0, 0);
  }
  ~HeldCommandModifiers() {
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  }
};

// A user holding Ctrl+Shift (the command key's modifiers) while a command's keys go: the window gets
// Home alone, and the modifiers are down again afterwards.
TEST(KeyStrokesTest, KeysSentWhileTheUserHoldsModifiersComeWithoutThem) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  std::vector<QxRecordedKey> seen;
  {
    HeldCommandModifiers held;
    ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
    ASSERT_EQ(QxDescribeKeys(seen), "+Ctrl +Shift");
    QxKeyStrokes().Tap(VK_HOME).Send();
    ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
    EXPECT_EQ(QxDescribeKeys(seen), "-Ctrl -Shift +Home -Home +Ctrl +Shift");
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  }
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  EXPECT_EQ(QxDescribeKeys(seen), "-Shift -Ctrl");
}

// A user who lets go of the command key while a command's keys go: the modifiers are not pressed again
// after the keys, so none stays down.
TEST(KeyStrokesTest, ModifiersLetGoWhileTheKeysGoStayUp) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  std::vector<QxRecordedKey> seen;
  keybd_event(VK_CONTROL, 0, 0, 0);
  keybd_event(VK_SHIFT, 0, 0, 0);
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  ASSERT_EQ(QxDescribeKeys(seen), "+Ctrl +Shift");
  QxKeyStrokes keys;
  keys.Tap(VK_HOME);
  for (int i = 0; i < 20; ++i) keys.Wait();
  keys.Tap(VK_END);
  std::thread command([&keys] { keys.Send(); });
  // Let go once the command's first key went, within the second of waits after it.
  recorder.Wait(4);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  command.join();
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  EXPECT_EQ(QxDescribeKeys(seen), "-Ctrl -Shift +Home -Home -Shift -Ctrl +End -End");
  EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  // Whatever the outcome, the keys go up for the tests after this one.
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

// The editing commands' undo, Alt+Backspace, into notepad again and again while the user holds the command
// key's Ctrl and Shift: each undoes the change, and none leaves notepad in menu mode (a window that takes an
// Alt press and release as alone opens its menu bar). A window of another test that came to the front while
// a chord went took its keys: that chord is sent again, as a user would after moving back to notepad.
TEST(KeyStrokesTest, AltChordsIntoNotepadUndoAndNeverEnterItsMenu) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr);
  SetForegroundWindow(notepad.Window());
  ASSERT_TRUE(QxPumpUntil([&] { return GetForegroundWindow() == notepad.Window(); }));
  const DWORD thread = GetWindowThreadProcessId(notepad.Window(), nullptr);
  const auto in_menu = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(thread, &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
  };
  const auto text = [&] {
    char buffer[64] = {};
    SendMessageA(notepad.Edit(), WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer);
  };
  HeldCommandModifiers held;
  constexpr int kChords = 50, kSendings = 3;
  int undone = 0, menus = 0, taken = 0;
  for (int i = 0; i < kChords; ++i) {
    for (int sending = 1; sending <= kSendings; ++sending) {
      SetForegroundWindow(notepad.Window());
      ASSERT_TRUE(QxPumpUntil([&] { return GetForegroundWindow() == notepad.Window(); })) << "chord " << i;
      SendMessageA(notepad.Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two"));
      SendMessageA(notepad.Edit(), EM_SETSEL, 0, -1);
      SendMessageA(notepad.Edit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
      QxKeyStrokes().Chord(VK_MENU, VK_BACK).Send();
      bool in_front = GetForegroundWindow() == notepad.Window();
      // Under a loaded suite a chord can take seconds to reach notepad; what counts is that it undoes.
      const bool undid = QxPumpUntil([&] {
        in_front = in_front && GetForegroundWindow() == notepad.Window();
        return text() == "one two";
      }, 10000);
      undone += undid ? 1 : 0;
      if (undid || in_front) break;
      ++taken;
      std::printf("chord %d: another window came to the front and took its keys\n", i);
    }
    if (!QxPumpUntil(in_menu, 200)) continue;
    ++menus;
    for (int key = 0; key < 2; ++key) QxKeyStrokes().Tap(VK_ESCAPE).Send();
    QxPumpUntil([&] { return !in_menu(); }, 2000);
  }
  EXPECT_EQ(undone, kChords) << taken << " sendings went to another window";
  EXPECT_EQ(menus, 0);
}

TEST(KeyStrokesTest, TheSinkTakesTheSequenceInsteadOfTheSystem) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  {
    QxKeyStrokeLog log;
    QxKeyStrokes().Tap(VK_F1).Send();
    EXPECT_EQ(log.Take(), "+F1 wait -F1");
  }
  std::vector<QxRecordedKey> seen;
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  EXPECT_EQ(QxDescribeKeys(seen), "");
}

}  // namespace
