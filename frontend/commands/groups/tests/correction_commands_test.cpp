// The correction commands on the words that notepad's selection touches, through the text target the
// recognizer application is bound to.
#include "frontend/commands/groups/correction_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/commands/edit_window.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "platform/focustap/testing/notepad_program.h"

namespace {

// WM_GETTEXT copies at most 255 characters and the terminating zero here, which is enough for the
// short texts of the cases.
std::string TextOf(HWND window) {
  char text[256] = {};
  SendMessageA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
  return text;
}

// Runs each command on a freshly set text and selection, then compares the result and the whole
// text, so a change outside the touched words shows too.
TEST(CorrectionCommandsTest, TouchedWordsInNotepad) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr) << "notepad did not start";
  CQxEditWindow target(notepad.Edit(), 0);
  // The process number in the name keeps test runs at the same time apart.
  CQxRecognizerApp application(CQxString("QXCORRECTION") + CQxString(std::to_string(GetCurrentProcessId())));
  ASSERT_EQ(application.SetDocument(nullptr, &target, 0, 0), 1u);
  CQxCorrectionCommandExecuter executer(&application);
  // Positions count characters from 0. In "new york city" the word "york" spans 4 to 8, so a caret
  // at 5 touches it, while a selection from 0 to 4 ends just before it and touches only "new". A
  // line break counts as two characters, which makes "new\r\nyork city" 14 long. B chooses
  // capitals at the start of words (0), lower case (1), upper case (2) or merging (3).
  const struct {
    const char* name;
    const char* text;
    long start, end;
    const char* annotations;  // B the command
    const char* want;
    unsigned long want_result;
  } kCases[] = {
      {"capitalize with the caret inside a word", "new york city", 5, 5, "A=5 B=0", "new York city", 1},
      {"merge two selected words", "new york city", 0, 8, "A=5 B=3", "newyork city", 1},
      {"a selection ending after a word leaves the next one", "new york city", 0, 3, "A=5 B=2", "NEW york city", 1},
      {"a selection from inside a word takes all of it", "new york city", 5, 7, "A=5 B=2", "new YORK city", 1},
      {"lower case of every touched word", "NEW York CITY", 1, 10, "A=5 B=1", "new york city", 1},
      {"a word starting with a digit stays", "4th avenue", 0, 10, "A=5 B=0", "4th Avenue", 1},
      {"a selection ending after a blank leaves the next word", "new york city", 0, 4, "A=5 B=2", "NEW york city", 1},
      {"upper case keeps a line break", "new\r\nyork city", 0, 14, "A=5 B=2", "NEW\r\nYORK CITY", 1},
      {"lower case keeps a tab", "ONE\tTWO", 0, 7, "A=5 B=1", "one\ttwo", 1},
      {"capitalize keeps a run of blanks", "new   york", 0, 10, "A=5 B=0", "New   York", 1},
      {"a caret in leading blanks touches no word", "  new york", 1, 1, "A=5 B=2", "  new york", 0},
      {"an empty text", "", 0, 0, "A=5 B=0", "", 0},
      {"a command outside the table", "new york city", 5, 5, "A=5 B=4", "new york city", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The text is set before the selection, because the positions refer to the new text.
    SendMessageA(notepad.Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
    target.SetSelection(c.start, c.end);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), c.want_result);
    EXPECT_EQ(TextOf(notepad.Edit()), c.want);
  }

  // Without a target the command must answer 0 and leave notepad alone. The text is set anew, so
  // that "new york city" below proves that nothing was written, whatever the last case left.
  SendMessageA(notepad.Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new york city"));
  ASSERT_EQ(application.SetDocument(nullptr, nullptr, 0, 0), 1u);
  CQxCommandResult result = QxMakeCommandResult("A=5 B=0");
  EXPECT_EQ(executer.ExecuteAfterSaid(result), 0u) << "no target";
  EXPECT_EQ(TextOf(notepad.Edit()), "new york city");
}

}  // namespace
