// Edit-control targets against another program's edit control (notepad's) and rich-edit and edit
// controls of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontend/commands/edit_window.h"
#include "frontend/commands/paint_brush_edit_window.h"
#include "frontend/commands/selecting_edit_window.h"
#include "frontend/commands/tests/own_windows.h"
#include "platform/focustap/testing/notepad_program.h"

namespace {

// Drives edit-control targets through their public calls and compares what they did with the text
// and selection read back afterwards. Two helpers do the reading, and both start from filler
// values so that an output left untouched shows up as a mismatch. The steps of the first test
// build on one another within a control, so their order matters. The later tests cover windows
// closed under a live target, the number of selection attempts, insertions that stay selected, and
// characters posted to a window.
std::string TextOf(CQxWindow& target) {
  char buffer[512];
  // Nonzero filler, so a NUL found after the call was written by GetText.
  std::memset(buffer, 0x7F, sizeof(buffer));
  const long length = target.GetText(buffer, sizeof(buffer));
  // A length of zero or less reads as empty text; the marker makes the comparison fail when the
  // terminator is missing, even if the characters match.
  return std::string(buffer, length > 0 ? length : 0) + (buffer[length > 0 ? length : 0] == 0 ? "" : "<no NUL>");
}

struct Selection {
  long start, end;
  bool operator==(const Selection&) const = default;
};

Selection SelectionOf(CQxWindow& target) {
  // No test expects -7, so a GetSelection that writes nothing cannot pass for the {0, 0} expected
  // of a closed window.
  Selection got = {-7, -7};
  target.GetSelection(&got.start, &got.end);
  return got;
}

TEST(EditWindowTest, WritesReadsSelectsAndUndoesInEditAndRichEditControls) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr) << "notepad did not start";
  QxOwnRichEdit rich_edit;
  ASSERT_NE(rich_edit.Window(), nullptr);
  const struct {
    const char* name;
    HWND window;
  } kControls[] = {{"notepad's Edit", notepad.Edit()}, {"own RichEdit20A", rich_edit.Window()}};
  for (const auto& control : kControls) {
    SCOPED_TRACE(control.name);
    CQxEditWindow target(control.window, 0);
    // Expected positions follow from the lengths: "Hello world" ends at 11, replacing 6 to 11 by
    // four characters puts the caret at 6 + 4 = 10, and four characters inserted at 0 leave it at
    // 4.
    const struct {
      const char* step;
      std::function<void()> act;
      std::string text;
      std::optional<Selection> selection;  // none: the control decides where undo leaves it
    } kSteps[] = {
        {"append", [&] { target.AppendText("Hello world"); }, "Hello world", Selection{11, 11}},
        {"select", [&] { target.SetSelection(6, 11); }, "Hello world", Selection{6, 11}},
        {"replace the selection, above 0x7F", [&] { target.ReplaceSelection("caf\xE9"); }, "Hello caf\xE9", Selection{10, 10}},
        {"replace a range", [&] { target.ReplaceSelection("Oh, ", 0, 0); }, "Oh, Hello caf\xE9", Selection{4, 4}},
        {"undo", [&] { SendMessageA(control.window, EM_UNDO, 0, 0); }, "Hello caf\xE9", std::nullopt},
        {"append after the text", [&] { target.AppendText("!"); }, "Hello caf\xE9!", Selection{11, 11}},
    };
    for (const auto& step : kSteps) {
      SCOPED_TRACE(step.step);
      step.act();
      EXPECT_EQ(TextOf(target), step.text);
      EXPECT_EQ(target.GetTextLen(), static_cast<long>(step.text.size()));
      if (step.selection) {
        EXPECT_EQ(SelectionOf(target), *step.selection);
      }
    }
    // Room for three characters and the NUL, so the longer text must come back cut to "Hel" with a
    // length of 3.
    char small[4];
    std::memset(small, 0x7F, sizeof(small));
    EXPECT_EQ(target.GetText(small, sizeof(small)), 3);
    EXPECT_STREQ(small, "Hel");
  }
}

TEST(EditWindowTest, AClosedWindowGivesNothing) {
  auto notepad = std::make_unique<QxNotepad>();
  ASSERT_NE(notepad->Edit(), nullptr) << "notepad did not start";
  auto rich_edit = std::make_unique<QxOwnRichEdit>();
  const struct {
    const char* name;
    HWND window;
    std::function<void()> close;
  } kControls[] = {{"notepad's Edit", notepad->Edit(), [&] { notepad.reset(); }},
                   {"own RichEdit20A", rich_edit->Window(), [&] { rich_edit.reset(); }}};
  for (const auto& control : kControls) {
    SCOPED_TRACE(control.name);
    CQxEditWindow target(control.window, 0);
    // Gives the control text while it is open, so the empty results below come from the closing.
    target.AppendText("text");
    control.close();
    ASSERT_FALSE(IsWindow(control.window));
    target.AppendText("more");
    target.SetSelection(1, 2);
    EXPECT_EQ(TextOf(target), "");
    EXPECT_EQ(target.GetTextLen(), 0);
    EXPECT_EQ(SelectionOf(target), (Selection{0, 0}));
  }
}

TEST(EditWindowTest, SelectionIsTriedAtMostFiveTimes) {
  const struct {
    const char* name;
    bool refuses;
    int requests;
  } kCases[] = {{"taken at once", false, 1}, {"refused", true, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QxOwnEdit edit(c.refuses);
    SendMessageA(edit.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdef"));
    CQxEditWindow target(edit.Window(), 0);
    // The second call shows that a refusal is not remembered here: it costs five requests again.
    for (int call = 0; call < 2; ++call) {
      edit.selection_requests = 0;
      target.SetSelection(2, 4);
      EXPECT_EQ(edit.selection_requests, c.requests) << "call " << call;
    }
  }
}

TEST(EditWindowTest, SelectingTargetKeepsInsertedTextSelected) {
  QxOwnEdit edit(false);
  SendMessageA(edit.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one three"));
  CQxSelectingEditWindow target(edit.Window());
  // The four characters of "two " go in at 4, so the selection kept is 4 to 8.
  target.ReplaceSelection("two ", 4, 4);
  EXPECT_EQ(TextOf(target), "one two three");
  EXPECT_EQ(SelectionOf(target), (Selection{4, 8}));
  // Asks the control directly as well, so the check does not rest on the target's own answer
  // alone.
  DWORD start = 0, end = 0;
  SendMessageA(edit.Window(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ((Selection{static_cast<long>(start), static_cast<long>(end)}), (Selection{4, 8}));
}

TEST(EditWindowTest, PaintBrushTargetPostsUnsignedCharacters) {
  QxCharacterSink sink;
  CQxPaintBrushEditWindow target(sink.Window());
  // Where char is signed, 0xE9 widened without a cast to unsigned char would arrive as a huge
  // WPARAM instead of 0xE9.
  target.ReplaceSelection("a\xE9\xFF");
  const std::vector<WPARAM> want = {0x61, 0xE9, 0xFF};
  // Posted messages arrive only while the queue is pumped, hence the wait before comparing.
  EXPECT_TRUE(QxPumpUntil([&] { return sink.characters.size() >= want.size(); }));
  EXPECT_EQ(sink.characters, want);
}

}  // namespace
