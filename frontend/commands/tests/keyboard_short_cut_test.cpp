// Parsing the hot-key texts of the settings.
#include <gtest/gtest.h>

#include "frontend/commands/keyboard_short_cut.h"

namespace {

// Builds a short cut from each text in a table and compares the modifiers, hold flag, key, window
// and three numbers it reports. The rows vary letter case, separators and missing parts, with the
// first and third number fixed at 1 and 3.
TEST(KeyboardShortCutTest, ParsesModifiersKeyAndHold) {
  // An arbitrary value that the test only compares; no window stands behind it.
  const HWND window = reinterpret_cast<HWND>(0x1234);
  const struct {
    const char* text;
    long second;
    int ctrl, shift, alt, hold;
    char key;
    // Null for the empty text alone: "Hold" names no key either, yet keeps the window.
    HWND window;
    // A second number of -1 comes back as 1 and also turns the third from 3 into 1, whatever the
    // text.
    long want_second, want_third;
  } kCases[] = {
      {"Ctrl+Shift+A;Hold", 33009, 1, 1, 0, 1, 'A', window, 33009, 3},
      {"ctrl+shift+p", 33009, 1, 1, 0, 0, 'P', window, 33009, 3},
      {"Control+Alt+X", 33009, 1, 0, 1, 0, 'X', window, 33009, 3},
      {"Ctrl+Shift+T", -1, 1, 1, 0, 0, 'T', window, 1, 1},
      {"", 33009, 0, 0, 0, 0, 0, nullptr, 33009, 3},
      {"", -1, 0, 0, 0, 0, 0, nullptr, 1, 1},
      {"X", 33009, 0, 0, 0, 0, 'X', window, 33009, 3},
      {"A;Hold", 33009, 0, 0, 0, 1, 'A', window, 33009, 3},
      {"shift+a hold", 33009, 0, 1, 0, 1, 'A', window, 33009, 3},
      // Texts too short for their key name none.
      {"Hold", 33009, 0, 0, 0, 1, 0, window, 33009, 3},
      {";Hold", 33009, 0, 0, 0, 1, 0, window, 33009, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" second " + std::to_string(c.second));
    const CQxKeyboardShortCut s(c.text, window, 1, c.second, 3);
    EXPECT_EQ(s.GetCtrl(), c.ctrl);
    EXPECT_EQ(s.GetShift(), c.shift);
    EXPECT_EQ(s.GetAlt(), c.alt);
    EXPECT_EQ(s.GetHold(), c.hold);
    EXPECT_EQ(s.GetKey(), c.key);
    EXPECT_EQ(s.GetWindow(), c.window);
    EXPECT_EQ(s.GetFirst(), 1);
    EXPECT_EQ(s.GetSecond(), c.want_second);
    EXPECT_EQ(s.GetThird(), c.want_third);
  }
}

}  // namespace
