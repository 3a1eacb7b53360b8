// Voice commands of the shipped groups in Mervalo.exe through the real programs: with the command key
// held as a user holds it, spoken phrases move notepad's caret, select its text, delete the selection
// and undo that, press keys, spell letters, send the program to sleep and wake it, and start a program.
// Runs beside a sound server (tools/sound-server.sh) whose microphone speaks each phrase as a cue, with a
// system instance and a desktop of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/mervalo_resources.h"
#include "frontend/commands/spoken_command_manager.h"
#include "tools/dictate/tests/command_listening_fixture.h"

namespace {

constexpr QxSpokenSentence kStartOfLine{"command_start_of_line.wav", "go to start of line"};
constexpr QxSpokenSentence kEndOfLine{"command_end_of_line.wav", "go to end of line"};
constexpr QxSpokenSentence kSelectAll{"command_select_all.wav", "select all"};
constexpr QxSpokenSentence kDeleteSelection{"command_delete_selection.wav", "delete selection"};
constexpr QxSpokenSentence kUndoChanges{"command_undo_changes.wav", "undo changes"};
constexpr QxSpokenSentence kSelectLine{"command_select_line.wav", "select line"};
constexpr QxSpokenSentence kSelectNextWord{"command_select_next_word.wav", "select next word"};
constexpr QxSpokenSentence kPressEnter{"command_press_enter.wav", "press enter"};
constexpr QxSpokenSentence kPageDown{"command_page_down.wav", "page down"};
constexpr QxSpokenSentence kStepDownOneLine{"command_step_down_one_line.wav", "step down one line"};
constexpr QxSpokenSentence kStartSpelling{"command_start_spelling.wav", "start spelling"};
constexpr QxSpokenSentence kAlpha{"command_alpha.wav", "alpha"};
constexpr QxSpokenSentence kBravo{"command_bravo.wav", "bravo"};
constexpr QxSpokenSentence kCapitalCharlie{"command_capital_charlie.wav", "capital charlie"};
constexpr QxSpokenSentence kStopSpelling{"command_stop_spelling.wav", "stop spelling"};
constexpr QxSpokenSentence kTakeANap{"command_take_a_nap.wav", "take a nap"};
constexpr QxSpokenSentence kWakeUp{"command_wake_up.wav", "wake up"};
constexpr QxSpokenSentence kStartNotepad{"command_start_notepad.wav", "start notepad"};

class CommandGroupsTest : public QxCommandListeningTest {
 protected:
  CommandGroupsTest() : QxCommandListeningTest("command-groups") {}

  // notepad's selection as "start-end".
  std::string Selection() const {
    DWORD start = 0, end = 0;
    SendMessageA(m_notepad->Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + "-" + std::to_string(end);
  }

  // Whether the bar's title ends with end: its mode ("Command Mode", "Sleeping", "Spelling", ...).
  bool TitleEndsWith(const std::string& end) const {
    char title[512] = {};
    GetWindowTextA(m_window, title, sizeof(title));
    const std::string text(title);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  // With the caret put at caret, speaks phrase until notepad's selection is want.
  ::testing::AssertionResult CaretCommand(const QxSpokenSentence& phrase, int caret, const std::string& want) {
    return Command(
        phrase, [&] { SendMessageA(m_notepad->Edit(), EM_SETSEL, caret, caret); }, [&] { return Selection(); },
        want);
  }
  // Speaks phrase until notepad's text is want. What a misheard attempt typed is taken back before the
  // next (the text as it was, caret at its end), as a user does before saying the phrase again; with a
  // caret, every attempt starts with the caret there.
  ::testing::AssertionResult TextCommand(const QxSpokenSentence& phrase, const std::string& want, int caret = -1) {
    const HWND edit = m_notepad->Edit();
    const std::string before = TextOf(edit);
    const auto take_back = [&] {
      if (TextOf(edit) != before) {
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
        SendMessageA(edit, EM_SETSEL, before.size(), before.size());
      }
      if (caret >= 0) SendMessageA(edit, EM_SETSEL, caret, caret);
    };
    return Command(phrase, take_back, [&] { return TextOf(edit); }, want);
  }
  // Speaks phrase until the bar's title ends with mode.
  ::testing::AssertionResult ModeCommand(const QxSpokenSentence& phrase, const std::string& mode) {
    return Command(phrase, [] {}, [&] { return TitleEndsWith(mode) ? mode : "not " + mode; }, mode);
  }
  // notepad's caret line.
  std::string CaretLine() const {
    return std::to_string(SendMessageA(m_notepad->Edit(), EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
  }
};

// notepad's top-level windows other than except.
std::vector<HWND> OtherNotepads(HWND except) {
  std::vector<HWND> found;
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, "Notepad", nullptr)) != nullptr)
    if (window != except) found.push_back(window);
  return found;
}

TEST_F(CommandGroupsTest, CursorPhrasesMoveNotepadsCaret) {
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
  // "select next word" has a quiet stop and soft sounds between its words: a recorder that ends an
  // utterance on a short quiet stretch cuts it in two ("select to", then "word").
  EXPECT_TRUE(CaretCommand(kSelectNextWord, 5, "8-14"));
  ASSERT_TRUE(CaretCommand(kSelectAll, 5, "0-18"));
  ASSERT_TRUE(TextCommand(kDeleteSelection, ""));
  EXPECT_TRUE(TextCommand(kUndoChanges, kText));
  ReleaseCommandKey();
}

// The line at the caret selected: the second of three.
TEST_F(CommandGroupsTest, SelectLineSelectsTheLineAtTheCaret) {
  ASSERT_TRUE(StartMervalo());
  SendMessageA(m_notepad->Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two\r\nthree four\r\nfive"));
  ASSERT_TRUE(HoldCommandKey());
  EXPECT_TRUE(CaretCommand(kSelectLine, 12, "9-19"));
}

// Keys by name, a page and lines down: Enter into the text, the caret on later lines.
TEST_F(CommandGroupsTest, KeyboardAndNavigationPhrasesPressTheirKeys) {
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two"));
  ASSERT_TRUE(HoldCommandKey());
  // A misheard key ("press tab") is taken back before the next attempt.
  EXPECT_TRUE(TextCommand(kPressEnter, "one\r\n two", 3));
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lines.c_str()));
  const auto at_start = [&] { SendMessageA(edit, EM_SETSEL, 0, 0); };
  EXPECT_TRUE(Command(kStepDownOneLine, at_start, [&] { return CaretLine(); }, "1"));
  // A page is more lines than one, however tall the window is.
  EXPECT_TRUE(Command(kPageDown, at_start, [&] { return std::stoi(CaretLine()) > 1 ? "past line 1" : CaretLine(); },
                      "past line 1"));
}

// Spelling mode entered by voice: letters spoken go into notepad as letters, until it is left again.
TEST_F(CommandGroupsTest, SpelledLettersAreTypedIntoNotepad) {
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
  ASSERT_TRUE(HoldCommandKey());
  SendMessageA(edit, EM_SETSEL, 1, 1);
  ASSERT_TRUE(ModeCommand(kStartSpelling, "Spelling"));
  // Each letter is judged on what it adds to the text as it stands: a letter that is not heard fails
  // alone, not every later one with it.
  const struct {
    const QxSpokenSentence& phrase;
    const char* typed;
  } kLetters[] = {{kAlpha, "a"}, {kBravo, "b"}, {kCapitalCharlie, "C"}};
  for (const auto& letter : kLetters) {
    SCOPED_TRACE(letter.phrase.text);
    EXPECT_TRUE(TextCommand(letter.phrase, TextOf(edit) + letter.typed));
  }
  EXPECT_TRUE(ModeCommand(kStopSpelling, "Command Mode"));
}

// Asleep, the program ignores commands other than its sleeping ones; woken up, it takes them again.
TEST_F(CommandGroupsTest, SleepingModeIsEnteredAndLeftByVoice) {
  ASSERT_TRUE(StartMervalo());
  const HWND edit = m_notepad->Edit();
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two"));
  ASSERT_TRUE(HoldCommandKey());
  ASSERT_TRUE(ModeCommand(kTakeANap, "Sleeping"));
  SendMessageA(edit, EM_SETSEL, 0, 0);
  const std::string cue = Speak(kEndOfLine);
  ASSERT_TRUE(QxPumpUntil([&] { return Said(cue); }, kWaitMs));
  // The recognizer answers utterances in order: once awake, the cursor phrase before had its answer.
  ASSERT_TRUE(ModeCommand(kWakeUp, "Command Mode"));
  EXPECT_EQ(Selection(), "0-0") << "a cursor command was executed while sleeping";
  EXPECT_TRUE(CaretCommand(kEndOfLine, 0, "7-7"));
}

// "Start" and an application's name from the start commands' file beside the program starts it.
TEST_F(CommandGroupsTest, StartCommandStartsTheNamedProgram) {
  ASSERT_TRUE(StartMervalo());
  const HWND ours = m_notepad->Window();
  ASSERT_TRUE(OtherNotepads(ours).empty());
  ASSERT_TRUE(HoldCommandKey());
  const ::testing::AssertionResult started = Command(
      kStartNotepad, [] {}, [&] { return OtherNotepads(ours).empty() ? "none" : "started"; }, "started");
  ReleaseCommandKey();
  for (HWND window : OtherNotepads(ours)) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, process_id);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (process != nullptr) {
      if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
      CloseHandle(process);
    }
  }
  EXPECT_TRUE(started);
}

// The command manager's fixed groups built from the shipped files and registered with the real command
// recognizer: the time until the recognizer has taken the last of them. A loaded machine can stall any
// one registration (a quiet one takes about 200 ms): the best of three counts, as a benchmark's would.
TEST_F(CommandGroupsTest, FixedGroupsRegisterWithinTwoSeconds) {
  CQxMvRecognizerApp app(nullptr, QxGetProgramFolder(), "COMMANDGROUPSTEST");
  ASSERT_EQ(app.Activate(1, 1, 1, 1, 0, nullptr), 1u) << app.GetErrorMessage().str();
  CQxUser user;
  ASSERT_TRUE(LoadUser("Speaker", &user));
  ASSERT_EQ(app.SetCommandDictation(user, user.GetDefaultContextSelection().GetLanguageName()), 1u);
  ASSERT_TRUE(QxPumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; }, kWaitMs)) << app.GetErrorMessage().str();
  ULONGLONG best = ~0ull;
  for (int attempt = 1; attempt <= 3 && best >= 2000; ++attempt) {
    const ULONGLONG start = GetTickCount64();
    CQxSpokenCommandManager manager(&app, nullptr, nullptr);
    // The recognizer answers requests in order: its list of the last group's sentences comes after it
    // has taken every group.
    CQxGrammarStringList sentences;
    const unsigned long taken = app.WhatCanISay(sentences, "Cursor Movement Commands", 1);
    const ULONGLONG took = GetTickCount64() - start;
    std::printf("fixed groups built and registered in %llu ms (attempt %d)\n", took, attempt);
    ASSERT_EQ(taken, 1u);
    ASSERT_GT(sentences.Length(), 0u);
    best = std::min(best, took);
  }
  EXPECT_LT(best, 2000u);
  app.Stop(1);
}

}  // namespace
