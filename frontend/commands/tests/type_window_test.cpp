// Key-stroke targets and new lines, as the system's low-level keyboard hook sees the events.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/commands/edit_window.h"
#include "frontend/commands/key_typing.h"
#include "frontend/commands/testing/key_recorder.h"
#include "frontend/commands/tests/own_windows.h"
#include "frontend/commands/type_window.h"
#include "platform/focustap/testing/notepad_program.h"

namespace {

// Pressing A gives "65 down, 65 up, ". A character sent as Unicode input arrives as VK_PACKET with
// the character in the scan code, so it is written as "U+" and that number in decimal.
std::string Describe(const std::vector<QxRecordedKey>& keys) {
  std::string text;
  for (const QxRecordedKey& k : keys) {
    text += (k.key == VK_PACKET ? "U+" + std::to_string(k.scan) : std::to_string(k.key)) + (k.up ? " up, " : " down, ");
  }
  return text;
}

// Turns the wanted keys into recorded ones, so both sides of a comparison go through the same
// text. Scan code and time are set to 0, as the text shows neither for ordinary keys.
std::string Describe(const std::vector<std::pair<DWORD, bool>>& keys) {
  std::vector<QxRecordedKey> recorded;
  for (const auto& [key, up] : keys) recorded.push_back({key, 0, up, 0});
  return Describe(recorded);
}

// Modifiers are released in the reverse order of pressing, with a pause after the last goes down
// and before the first comes up. A key without modifiers needs no pause.
TEST(KeyTypingTest, CharacterBecomesItsKeyWithEveryModifierOrUnicodeInput) {
  using K = QxKeyEvent;
  // The 50 is the length of the pause in milliseconds; the recorder test below measures it between
  // real events.
  const K pause = {K::kPause, 50, false};
  const struct {
    const char* name;
    char c;
    // In the form of VkKeyScan: the low byte is the key, the high byte the modifiers, 1 for Shift,
    // 2 for Ctrl and 4 for Alt. 0x0651 is thus key 0x51, 'Q', with 6 = Ctrl and Alt. -1 means that
    // the keyboard layout has no key for the character.
    SHORT scan;
    std::vector<K> want;
  } kCases[] = {
      {"plain key", 'a', 0x0041, {{K::kKey, 'A', false}, {K::kKey, 'A', true}}},
      {"shifted key", 'B', 0x0142,
       {{K::kKey, VK_SHIFT, false}, pause, {K::kKey, 'B', false}, {K::kKey, 'B', true}, pause, {K::kKey, VK_SHIFT, true}}},
      {"AltGr (Ctrl and Alt)", '@', 0x0651,
       {{K::kKey, VK_CONTROL, false}, {K::kKey, VK_MENU, false}, pause, {K::kKey, 'Q', false}, {K::kKey, 'Q', true},
        pause, {K::kKey, VK_MENU, true}, {K::kKey, VK_CONTROL, true}}},
      {"no key, Latin-1", '\xE9', -1, {{K::kUnicode, 0xE9, false}, {K::kUnicode, 0xE9, true}}},
      {"no key, code page 1252 above Latin-1", '\x80', -1, {{K::kUnicode, 0x20AC, false}, {K::kUnicode, 0x20AC, true}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QxKeyEventsForCharacter(c.c, c.scan), c.want);
  }
}

TEST(TypeWindowTest, TypesIntoTheForegroundedWindow) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  // Another program takes the foreground first; otherwise the target might be in front already and
  // the check after typing would prove nothing.
  QxNotepad other;
  QxCharacterSink window;
  ASSERT_NE(other.Window(), nullptr);
  SetForegroundWindow(other.Window());
  QxPumpUntil([&] { return GetForegroundWindow() == other.Window(); }, 2000);
  CQxTypeWindow target(window.Window());

  target.AppendText("aB");
  EXPECT_EQ(GetForegroundWindow(), window.Window()) << "the target was not brought to the foreground";
  // The pauses are not key events, so the hook sees six events for "aB"; the pauses are measured
  // by time stamps below.
  const std::vector<std::pair<DWORD, bool>> want = {{'A', false},     {'A', true}, {VK_SHIFT, false},
                                                    {'B', false},     {'B', true}, {VK_SHIFT, true}};
  const std::vector<QxRecordedKey> keys = recorder.Wait(want.size());
  // Stops on a difference, because the indexes 2 to 5 below count on exactly these events.
  ASSERT_EQ(Describe(keys), Describe(want));
  // Asks for 40 ms where the pause is 50, which leaves room for coarse time stamps.
  EXPECT_GE(keys[3].time_ms - keys[2].time_ms, 40u) << "no pause after Shift down";
  EXPECT_GE(keys[5].time_ms - keys[4].time_ms, 40u) << "no pause before Shift up";

  recorder.Clear();
  target.ReplaceSelection("\xE9");
  const std::vector<QxRecordedKey> unicode = recorder.Wait(2);
  ASSERT_EQ(unicode.size(), 2u) << Describe(unicode);
  // 0xE9 is 233 in decimal.
  EXPECT_EQ(Describe(unicode), "U+233 down, U+233 up, ");

  // A line break, written CR LF or LF alone, is one Return.
  recorder.Clear();
  target.AppendText("a\r\nb\n");
  // Four keys for five characters: the CR LF pair gives one Return, and the final LF another.
  const std::vector<std::pair<DWORD, bool>> lines = {{'A', false},       {'A', true}, {VK_RETURN, false},
                                                     {VK_RETURN, true},  {'B', false}, {'B', true},
                                                     {VK_RETURN, false}, {VK_RETURN, true}};
  EXPECT_EQ(Describe(recorder.Wait(lines.size())), Describe(lines));
}

// A program's child control as the target: the foreground takes only its top-level window, which is
// brought forward before the keys are typed.
TEST(TypeWindowTest, ChildControlsTopLevelWindowIsBroughtForward) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  QxNotepad other;
  QxCharacterSink window;
  // The child lies inside the sink's window, and SetForegroundWindow works on top-level windows,
  // so the target has to find the parent by itself.
  const HWND child = CreateWindowA("Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window.Window(), nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(other.Window(), nullptr);
  SetForegroundWindow(other.Window());
  // Required here, since the check after typing means something only if the sink's window was not
  // in front before.
  ASSERT_TRUE(QxPumpUntil([&] { return GetForegroundWindow() == other.Window(); }, 2000));
  CQxTypeWindow target(child);
  target.AppendText("a");
  EXPECT_EQ(GetForegroundWindow(), window.Window()) << "the child's top-level window was not brought forward";
  const std::vector<std::pair<DWORD, bool>> want = {{'A', false}, {'A', true}};
  EXPECT_EQ(Describe(recorder.Wait(want.size())), Describe(want));
}

TEST(TypeWindowTest, NewLineKeyEvents) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  QxCharacterSink window;
  CQxEditWindow edit_without_key_down(window.Window(), 0);
  CQxEditWindow edit_with_key_down(window.Window(), 1);
  CQxTypeReturnWindow type_return(window.Window());
  CQxTypeWindow type(window.Window());
  const struct {
    const char* name;
    // Points to targets that live on the stack above, so they outlast the table.
    CQxWindow* target;
    std::vector<std::pair<DWORD, bool>> want;
  } kCases[] = {
      {"edit target, flag 0", &edit_without_key_down, {{VK_RETURN, true}}},
      {"edit target, flag 1", &edit_with_key_down, {{VK_RETURN, false}, {VK_RETURN, true}}},
      {"key-stroke target with Return", &type_return, {{VK_RETURN, false}, {VK_RETURN, true}}},
      {"key-stroke target", &type, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    recorder.Clear();
    c.target->NewLine();
    // The hook sees events in order, so once F24 arrives, all that NewLine sent before it has been
    // recorded. Without this mark the last case, which expects no keys, could only be judged by
    // waiting.
    keybd_event(VK_F24, 0, 0, 0);  // closes the case
    keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
    std::vector<QxRecordedKey> keys = recorder.Wait(c.want.size() + 2);
    // Makes sure that the subtraction below can't go under zero when too few events arrived.
    ASSERT_GE(keys.size(), 2u);
    // Cuts off the two F24 events and leaves what NewLine itself caused.
    keys.resize(keys.size() - 2);
    EXPECT_EQ(Describe(keys), Describe(c.want));
  }
}

}  // namespace
