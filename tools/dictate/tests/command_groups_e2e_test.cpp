// Voice commands of the shipped groups in Mervalo.exe through the real programs: with the command key
// held, spoken phrases move notepad's caret, select its text, delete the selection and undo that. Runs beside a sound server
// (tools/sound-server.sh) whose microphone speaks each phrase as a cue; the system's names and the
// desktop are shared: locks "desktop" and "mediast".
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/mervalo_resources.h"
#include "frontend/commands/spoken_command_manager.h"
#include "tools/dictate/tests/mervalo_fixture.h"

namespace {

constexpr QxSpokenSentence kStartOfLine{"command_start_of_line.wav", "go to start of line"};
constexpr QxSpokenSentence kEndOfLine{"command_end_of_line.wav", "go to end of line"};
constexpr QxSpokenSentence kSelectAll{"command_select_all.wav", "select all"};
constexpr QxSpokenSentence kDeleteSelection{"command_delete_selection.wav", "delete selection"};
constexpr QxSpokenSentence kUndoChanges{"command_undo_changes.wav", "undo changes"};

// The groups' grammar and phrase files, installed beside Mervalo.exe.
std::vector<std::string> CommandFiles() {
  std::vector<std::string> files;
  std::istringstream list(QX_COMMAND_FILES);
  for (std::string name; std::getline(list, name, ',');) files.push_back(name);
  return files;
}

class CommandGroupsTest : public QxMervaloTest {
 protected:
  CommandGroupsTest() : QxMervaloTest("command-groups", CommandFiles()) {}

  // notepad's selection as "start-end".
  std::string Selection() const {
    DWORD start = 0, end = 0;
    SendMessageA(m_notepad->Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + "-" + std::to_string(end);
  }

  // Holds the command key: its press and release reach Mervalo as its hook posts them (Ctrl and Shift
  // typed for real would still be down while a command's keys go to notepad, the command ending at the
  // silence after the phrase; and Ctrl+Shift+A selects all in Wine's edit control).
  ::testing::AssertionResult HoldCommandKey() {
    PostMessageA(m_window, WM_COMMAND, ID_BAR_COMMAND_MODE_ON, 0);
    if (!QxPumpUntil([&] { return State() == "Command listening"; }, kWaitMs))
      return ::testing::AssertionFailure() << "no command listening; state: " << State();
    return ::testing::AssertionSuccess();
  }
  void ReleaseCommandKey() { PostMessageA(m_window, WM_COMMAND, ID_BAR_COMMAND_MODE_OFF, 0); }

  // Speaks phrase until observe() gives want, as a user repeats a command that was not understood (at
  // most kAttempts times); prepare runs before each attempt.
  ::testing::AssertionResult Command(const QxSpokenSentence& phrase, const std::function<void()>& prepare,
                                     const std::function<std::string()>& observe, const std::string& want) {
    static constexpr int kAttempts = 3;
    static constexpr unsigned long kAttemptMs = 8000;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      prepare();
      const std::string cue = Speak(phrase);
      if (cue.empty() || !QxPumpUntil([&] { return Said(cue); }, kWaitMs))
        return ::testing::AssertionFailure() << "the microphone did not say " << phrase.wave;
      const ULONGLONG end_of_speech = GetTickCount64();
      if (QxPumpUntil([&] { return observe() == want; }, kAttemptMs)) {
        std::printf("end of speech to the effect of \"%s\" (attempt %d): %llu ms\n", phrase.text, attempt,
                    GetTickCount64() - end_of_speech);
        return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure() << "\"" << phrase.text << "\" spoken " << kAttempts << " times: "
                                         << observe() << ", not " << want << "; state: " << State();
  }
  // With the caret put at caret, speaks phrase until notepad's selection is want.
  ::testing::AssertionResult CaretCommand(const QxSpokenSentence& phrase, int caret, const std::string& want) {
    return Command(
        phrase, [&] { SendMessageA(m_notepad->Edit(), EM_SETSEL, caret, caret); }, [&] { return Selection(); },
        want);
  }
  // Speaks phrase until notepad's text is want.
  ::testing::AssertionResult TextCommand(const QxSpokenSentence& phrase, const std::string& want) {
    return Command(phrase, [] {}, [&] { return TextOf(m_notepad->Edit()); }, want);
  }
};

TEST_F(CommandGroupsTest, CursorPhrasesMoveNotepadsCaret) {
  // The command groups' trace, for a failure to show.
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), logging;
  ASSERT_TRUE(root.OpenSubKey("Logging", logging, 1));
  for (const char* name : {"Commands", "Grammars"}) ASSERT_TRUE(logging.SetValue(name, 1L));
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two three four"));
  ASSERT_TRUE(HoldCommandKey());
  EXPECT_TRUE(CaretCommand(kStartOfLine, 18, "0-0"));
  EXPECT_TRUE(CaretCommand(kEndOfLine, 0, "18-18"));
  ReleaseCommandKey();
  EXPECT_EQ(TextOf(edit), "one two three four");
}

// A spoken selection, its deletion and the undo, each in notepad's text.
TEST_F(CommandGroupsTest, SelectionIsDeletedAndComesBack) {
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  const std::string kText = "one two three four";
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kText.c_str()));
  ASSERT_TRUE(HoldCommandKey());
  ASSERT_TRUE(CaretCommand(kSelectAll, 5, "0-18"));
  ASSERT_TRUE(TextCommand(kDeleteSelection, ""));
  EXPECT_TRUE(TextCommand(kUndoChanges, kText));
  ReleaseCommandKey();
}

// The command manager's fixed groups built from the shipped files and registered with the real command
// recognizer: the time until the recognizer has taken the last of them.
TEST_F(CommandGroupsTest, FixedGroupsRegisterWithinTwoSeconds) {
  CQxMvRecognizerApp app(nullptr, QxGetProgramFolder(), "COMMANDGROUPSTEST");
  ASSERT_EQ(app.Activate(1, 1, 1, 1, 0, nullptr), 1u) << app.GetErrorMessage().str();
  CQxUser user;
  ASSERT_TRUE(LoadUser("Speaker", &user));
  ASSERT_EQ(app.SetCommandDictation(user, user.GetDefaultContextSelection().GetLanguageName()), 1u);
  ASSERT_TRUE(QxPumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; }, kWaitMs)) << app.GetErrorMessage().str();
  const ULONGLONG start = GetTickCount64();
  unsigned long taken = 0;
  {
    CQxSpokenCommandManager manager(&app, nullptr, nullptr);
    // The recognizer answers requests in order: its list of the last group's sentences comes after it
    // has taken every group.
    CQxGrammarStringList sentences;
    taken = app.WhatCanISay(sentences, "Cursor Movement Commands", 1);
    const ULONGLONG took = GetTickCount64() - start;
    std::printf("fixed groups built and registered in %llu ms\n", took);
    EXPECT_EQ(taken, 1u);
    EXPECT_GT(sentences.Length(), 0u);
    EXPECT_LT(took, 2000u);
  }
  app.Stop(1);
}

}  // namespace
