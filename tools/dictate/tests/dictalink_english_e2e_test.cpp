// English dictation into notepad through the real programs: qxenginstall installs the English data of
// the build tree into the store with the user "Speaker", notepad has the focus, and qxtype dictates a
// sentence spoken by a voice no training used, once from its sound file and once from the sound
// server's microphone (which speaks it when Sonavel records); command words said at a dictation's end
// end it as their commands. A spoken command reaches the executer
// of its grammar, with this test as the recognizer application. Each microphone case runs beside a
// sound server of its own that speaks its sound file (the command's: "select all"). Spoken punctuation
// and a new paragraph are written as meant. Runs with a system instance and a desktop of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clients/clientel.h"
#include "clients/dictalink.h"
#include "clients/clientel/sound_file_placement.h"
#include "frontend/commands/edit_window.h"
#include "tools/dictate/tests/english_sentence.h"
#include "tools/dictate/testing/english_store.h"
#include "tools/dictate/tests/typing_fixture.h"

namespace {

constexpr const char* kSentence = "the president said that the new plan would help the city";

bool HoldsTheSentence(const std::string& text) { return QxHoldsSentence(text, kSentence); }

class DictalinkEnglishTest : public QxTypingTest {
 protected:
  DictalinkEnglishTest() : QxTypingTest("dictalink-english", {"qxenginstall.exe"}) {}
  void SetUp() override {
    QxTypingTest::SetUp();
    std::string output;
    ASSERT_EQ(m_install->Run("qxenginstall.exe", QxEnglishStoreArguments(DataFolder(), "Speaker"), kRunMs, &output),
              0)
        << output;
    ASSERT_TRUE(StartBroker());
  }
};

// Runs first: the sound server speaks only to the first recorder, the microphone case's.
TEST_F(DictalinkEnglishTest, SoundFileLandsInNotepad) {
  const CQxString speech = QxGetProgramFolder() + CQxString("setup_english_speech.wav");
  ASSERT_TRUE(StartTyping("Speaker " + QxQuoteArgument(speech).str()));
  std::string output;
  EXPECT_EQ(TypingResult(&output), 0) << output;
  const std::string text = NotepadText();
  EXPECT_EQ(output, text + "\r\n");
  EXPECT_TRUE(HoldsTheSentence(text)) << "notepad: " << text;
}

// Punctuation and layout words as a dictating person says them, written as meant.
TEST_F(DictalinkEnglishTest, SpokenPunctuationLandsInNotepad) {
  const CQxString speech = QxGetProgramFolder() + CQxString("dictation_punctuation.wav");
  ASSERT_TRUE(StartTyping("Speaker " + QxQuoteArgument(speech).str()));
  std::string output;
  EXPECT_EQ(TypingResult(&output), 0) << output;
  EXPECT_EQ(NotepadText(), "Hello, world.\r\n\r\nThank you.");
}

bool IsIdle(unsigned long state) { return state == QXRA_READY || state == QXRA_NO_DOCUMENT; }

// Notes whether the application has left its idle states since the last reset.
class Busy : public CQxCommunicator {
 public:
  void OnStateSet(unsigned long, unsigned long state) override { left = left || !IsIdle(state); }
  bool left = false;
};

// Command words said during a dictation end it as the commands they are (the aborting phrases of the
// shipped dict.ini, loaded as the front-end loads them) and are not written. The cases run one after
// the other in one application: a dictation after one that a phrase ended writes its words too. Said
// in the middle of a sound file, the phrase ends the dictation there: nothing after it is written, and
// the application is idle again, not in its error state.
TEST_F(DictalinkEnglishTest, SpokenCommandWordsEndTheDictationInNotepad) {
  struct Case {
    const char* speech;
    unsigned long reason;
    const char* written;
  };
  const Case kCases[] = {{"dictation_stop_dictation.wav", QXRA_STOP_LEAVE_COMMAND_MODE, "Hello world"},
                         {"dictation_go_to_sleep.wav", QXRA_STOP_SLEEP, "Thank you"},
                         {"dictation_stop_dictation.wav", QXRA_STOP_LEAVE_COMMAND_MODE, "Hello world"},
                         {"dictation_stop_dictation_then_more.wav", QXRA_STOP_LEAVE_COMMAND_MODE, "Hello world"},
                         {"dictation_go_to_sleep.wav", QXRA_STOP_SLEEP, "Thank you"}};
  // Keeps the broker, which ends with its last application, running beside the application.
  m_client = std::make_unique<QxReplyClient>("DICTALINKENGLISHWORDSCLIENT", "command words");
  ASSERT_EQ(m_client->Register(kRunMs), 1u);
  CQxEditWindow edit(m_notepad->Edit(), 1);
  CQxRecognizerApp app("DICTALINKENGLISHWORDS");
  app.GetAbortingPhrases().Load(CQxFileName(QxGetProgramFolder() + CQxString("dict.ini")));
  ASSERT_EQ(app.Activate(1, 1, 1, 1, 0, nullptr), 1u) << app.GetErrorMessage().str();
  ASSERT_NE(app.GetState(), static_cast<unsigned long>(QXRA_ERROR)) << app.GetErrorMessage().str();
  CQxUser user;
  ASSERT_TRUE(LoadUser("Speaker", &user));
  Busy busy;
  app.AddCommunicator(&busy);
  CQxDocument document(user, user.GetDefaultContextSelection(), "command words");
  app.SetDocument(&document, &edit, 0, 0);
  ASSERT_EQ(app.SetCommandDictation(user, user.GetDefaultContextSelection().GetLanguageName()), 1u);
  ASSERT_TRUE(QxPumpUntil([&] { return IsIdle(app.GetState()); }, kRunMs)) << app.GetErrorMessage().str();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.speech);
    SendMessageA(m_notepad->Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    std::string placed;
    ASSERT_TRUE(QxPlaceSoundFile("Speaker", (QxGetProgramFolder() + CQxString(c.speech)).str(), &placed));
    busy.left = false;
    ASSERT_EQ(app.StartRecognition(CQxString(placed.c_str())), 1u) << app.GetErrorMessage().str();
    QxPumpUntil([&] { return (busy.left && IsIdle(app.GetState())) || app.GetState() == QXRA_ERROR; }, kRunMs);
    ASSERT_TRUE(busy.left && IsIdle(app.GetState()))
        << "the state: " << app.GetState() << " " << app.GetErrorMessage().str();
    EXPECT_EQ(app.GetStopReason(0), c.reason);
    EXPECT_EQ(NotepadText(), c.written);
  }
  app.RemoveCommunicator(&busy);
  app.SetDocument(nullptr, nullptr, 0, 0);
  app.Stop(1);
}

TEST_F(DictalinkEnglishTest, MicrophoneLandsInNotepad) {
  ASSERT_TRUE(StartTyping("Speaker mic"));
  // Stopped once the sentence is there; the stop delivers what the recognizer still holds.
  EXPECT_TRUE(QxPumpUntil([&] { return HoldsTheSentence(NotepadText()); }, kRunMs)) << "notepad: " << NotepadText();
  CloseInput();
  std::string output;
  EXPECT_EQ(TypingResult(&output), 0) << output;
  const std::string text = NotepadText();
  EXPECT_EQ(output, text + "\r\n");
  EXPECT_TRUE(HoldsTheSentence(text)) << "notepad: " << text;
}

// Notes the groups whose commands it was given.
class Heard : public CQxCommandExecuter {
 public:
  unsigned long Execute(CQxCommandResult& result) override {
    groups.push_back(result.GetGrammarId().str() + ":" + std::to_string(result.A().Integer()));
    return 1;
  }
  CQxCommandExecuter* Clone() const override { return new Heard(*this); }
  std::vector<std::string> groups;
};

TEST_F(DictalinkEnglishTest, SpokenCommandReachesItsGrammarsExecuter) {
  CQxRecognizerApp app("DICTALINKENGLISHTEST");
  ASSERT_EQ(app.Activate(1, 1, 1, 1, 0, nullptr), 1u) << app.GetErrorMessage().str();
  ASSERT_NE(app.GetState(), static_cast<unsigned long>(QXRA_ERROR)) << app.GetErrorMessage().str();
  CQxUser user;
  ASSERT_TRUE(LoadUser("Speaker", &user));
  ASSERT_EQ(app.SetCommandDictation(user, user.GetDefaultContextSelection().GetLanguageName()), 1u);
  ASSERT_TRUE(QxPumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; }, kRunMs)) << app.GetErrorMessage().str();
  const CQxString grammar = m_install->Path("edit.bnf");
  std::ofstream(grammar.GetText(), std::ios::binary) << "<root> = \"select\" \"all\" [#A=1] | \"copy\" [#A=2].\n";
  Heard heard;
  ASSERT_EQ(app.AddGrammar(grammar, "Edit", &heard), 1u);
  ASSERT_EQ(app.SetAlwaysInCommandMode(1, 0), 1u);
  EXPECT_TRUE(QxPumpUntil([&] { return !heard.groups.empty() || app.GetState() == QXRA_ERROR; }, kRunMs));
  EXPECT_EQ(heard.groups, std::vector<std::string>{"Edit:1"}) << app.GetErrorMessage().str();
  app.Stop(1);
}

}  // namespace
