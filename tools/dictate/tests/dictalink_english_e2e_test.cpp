// English dictation into notepad through the real programs: qxenginstall installs the English data of
// the build tree into the store with the user "Speaker", notepad has the focus, and qxtype dictates a
// sentence spoken by a voice no training used, once from its sound file and once from the sound
// server's microphone (which speaks it when Sonavel records). The system's names and the desktop are
// shared: locks "desktop" and "mediast".
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "tools/dictate/tests/typing_fixture.h"

namespace {

constexpr const char* kSentence = "the president said that the new plan would help the city";

// Whether text holds at least half of the sentence's words (the English references are trained on
// synthetic speech of other voices only).
bool HoldsTheSentence(const std::string& text) {
  std::istringstream spoken(kSentence), written(text);
  std::set<std::string> words;
  for (std::string word; written >> word;) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    words.insert(word);
  }
  int found = 0, total = 0;
  for (std::string word; spoken >> word; ++total) found += words.count(word) != 0;
  return found * 2 >= total;
}

class DictalinkEnglishTest : public QxTypingTest {
 protected:
  DictalinkEnglishTest() : QxTypingTest("dictalink-english", {"qxenginstall.exe"}) {}
  void SetUp() override {
    QxTypingTest::SetUp();
    const CQxString programs = QxGetProgramFolder();
    std::string output;
    ASSERT_EQ(m_install->Run("qxenginstall.exe",
                             QxQuoteArgument(DataFolder()).str() + " " + QxQuoteArgument(QX_ENGLISH_DATA_PATH).str() +
                                 " " + QxQuoteArgument(programs + CQxString("stt")).str() + " " +
                                 QxQuoteArgument(programs + CQxString("Lemmora.dll")).str() + " " +
                                 QxQuoteArgument(programs + CQxString("US_ENGLI.BLD")).str() + " Speaker 140 0 2000",
                             kRunMs, &output),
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

}  // namespace
