// The text selection and deletion commands: the keys of each row, and what the deleting rows do to
// notepad's text.
#include "frontend/commands/groups/text_sel_del_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/commands/edit_window.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/testing/key_stroke_log.h"
#include "platform/focustap/testing/notepad_program.h"

namespace {

// As the rows show, units 1 to 5 are character, word, line, paragraph and whole text. Extent 0 is
// the unit at the caret, 1 the previous, 2 the next, 3 to its start and 4 to its end.
TEST(TextSelDelCommandsTest, KeysOfTheRows) {
  const struct {
    const char* name;
    const char* annotations;  // A 2 deletes; B unit, D extent, E count
    const char* want;
  } kCases[] = {
      {"select the line", "A=1 B=3 D=0 E=1", "+Home wait -Home +Shift wait +End wait -End wait -Shift"},
      {"delete the next word",
       "A=2 B=2 D=2 E=1", "+Ctrl wait +Right wait -Right +Shift wait +Right wait -Right wait -Shift wait -Ctrl +Del wait -Del"},
      {"select the next three words: the one at the caret first", "A=1 B=2 D=2 E=3",
       "+Right wait -Right +Ctrl wait +Left wait -Left +Shift wait +Right wait -Right +Right wait -Right "
       "+Right wait -Right wait -Shift wait -Ctrl"},
      {"select the word", "A=1 B=2 D=0 E=0",
       "+Right wait -Right +Ctrl wait +Left wait -Left +Shift wait +Right wait -Right wait -Shift wait -Ctrl"},
      {"select the next character: past the one at the caret first", "A=1 B=1 D=2 E=1",
       "+Right wait -Right +Shift wait +Right wait -Right wait -Shift"},
      {"delete the previous two characters", "A=2 B=1 D=1 E=2",
       "+Shift wait +Left wait -Left +Left wait -Left wait -Shift +Del wait -Del"},
      {"select the previous line", "A=1 B=3 D=1 E=1",
       "+Home wait -Home +Shift wait +Up wait -Up +Home wait -Home wait -Shift"},
      {"select the next line", "A=1 B=3 D=2 E=1", "+Down wait -Down +Home wait -Home +Shift wait +Down wait -Down wait -Shift"},
      {"delete to the end of the paragraph", "A=2 B=4 D=4 E=0",
       "+Ctrl wait +Shift wait +Down wait -Down wait -Shift wait -Ctrl +Del wait -Del"},
      {"select the next paragraph", "A=1 B=4 D=2 E=1",
       "+Ctrl wait +Down wait -Down +Shift wait +Down wait -Down wait -Shift wait -Ctrl"},
      {"the whole text ignores the extent and the count", "A=2 B=5 D=3 E=4",
       "+Ctrl wait +Home wait -Home +Shift wait +End wait -End wait -Shift wait -Ctrl +Del wait -Del"},
      {"a word to its start: no key", "A=2 B=2 D=3 E=1", ""},
      {"a word to its end: no key", "A=2 B=2 D=4 E=1", ""},
      {"an unknown unit: no key", "A=2 B=6 D=0 E=1", ""},
      {"no count of previous characters: no Delete", "A=2 B=1 D=1 E=0", "+Shift wait wait -Shift"},
  };
  QxKeyStrokeLog log;
  CQxTextSelDelCommandExecuter executer;
  // Selecting a word first steps one to the right and then back by Ctrl+Left. From the start of a
  // word, Ctrl+Left alone would land on the word before.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    // The result is 1 even for rows that send no key. Delete is left out when nothing can have
    // been selected, because it would then remove the character after the caret.
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(log.Take(), c.want);
  }
}

std::string TextOf(CQxWindow& target) {
  // One more than the length, for the terminating zero. The resize afterwards cuts it off: "new
  // york city" needs 14 bytes and ends up as 13.
  std::string text(static_cast<size_t>(target.GetTextLen()) + 1, '\0');
  text.resize(static_cast<size_t>(target.GetText(text.data(), static_cast<long>(text.size()))));
  return text;
}

// Waits until the control took every key sent before: Ctrl+End, sent after them, has moved the caret to
// the end of the text.
bool KeysTaken(CQxWindow& target) {
  QxKeyStrokes().Chord(VK_CONTROL, VK_END).Send();
  return QxPumpUntil([&] {
    // The -1 values can match no text length, so a selection that was not filled in does not pass
    // for the end of the text.
    long start = -1, end = -1;
    target.GetSelection(&start, &end);
    // The start and the end must both be there, since a selection that merely reaches the end of
    // the text is not the caret. The length is asked for on each try because a deletion may still
    // be under way.
    return start == target.GetTextLen() && end == start;
  });
}

// Sends the row's keys into notepad, the caret after the "y" of "york"; the text once notepad took them.
TEST(TextSelDelCommandsTest, DeletingRowsInNotepad) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr) << "notepad did not start";
  CQxEditWindow target(notepad.Edit(), 0);
  const struct {
    const char* name;
    const char* annotations;
    const char* want;
  } kCases[] = {
      {"the word at the caret", "A=2 B=2 D=0 E=0", "new city"},
      {"the previous character", "A=2 B=1 D=1 E=1", "new ork city"},
      {"a word to its start selects nothing", "A=2 B=2 D=3 E=1", "new york city"},
      {"a word to its end selects nothing", "A=2 B=2 D=4 E=1", "new york city"},
      {"an unknown unit selects nothing", "A=2 B=9 D=0 E=1", "new york city"},
      {"no previous characters select nothing", "A=2 B=1 D=1 E=0", "new york city"},
  };
  CQxTextSelDelCommandExecuter executer;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same text. The system copies the string of WM_SETTEXT into the
    // other process, so a local pointer will do.
    SendMessageA(notepad.Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new york city"));
    // For the word at the caret, the keys move from 5 to 6, back to 4, and then select up to 9.
    // Deleting "york " with its blank leaves "new city".
    target.SetSelection(5, 5);
    // The keys go to the foreground window, so without this they would reach some other program.
    ASSERT_TRUE(SetForegroundWindow(notepad.Window()));
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    // The executer returns once the keys are sent, and notepad may handle them later. Reading the
    // text before this wait could show the old text.
    ASSERT_TRUE(KeysTaken(target));
    EXPECT_EQ(TextOf(target), c.want);
  }
}

}  // namespace
