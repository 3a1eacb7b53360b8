// Dictation into another program through the real programs: notepad has the focus, qxtype binds its
// Edit control through the recognizer-application library, the broker starts Auralith and Sonavel on
// demand, and the words recognised from the tone task's sound (tone_task.h) land in notepad, read back
// as another program reads them: from a sound file, and from the sound server's microphone, which
// speaks that sound to the first recorder. Runs with a system instance and a desktop of its own.
#include <gtest/gtest.h>

#include <string>

#include "clients/clientel/sound_file_check.h"
#include "protocols/recorder_protocol.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "tools/dictate/tests/typing_fixture.h"

namespace {

class DictalinkTest : public QxTypingTest {
 protected:
  DictalinkTest() : QxTypingTest("dictalink") {}
  void SetUp() override {
    QxTypingTest::SetUp();
    {
      CQxPersistentDataManager manager{CQxFileName(DataFolder()), CQxFileName(DataFolder())};
      ASSERT_TRUE(QxToneTask::Store(manager));
      ASSERT_TRUE(manager.CreateUser(QxToneTask::Dictation().GetUser()));
    }
    ASSERT_TRUE(StartBroker());
  }
};

TEST_F(DictalinkTest, SoundFileLandsInNotepad) {
  const CQxString wave = m_install->Path("song.wav");
  ASSERT_TRUE(QxToneTask::WriteWave(wave.str(), QxToneTask::Samples()));
  ASSERT_TRUE(StartTyping(std::string(QxToneTask::kUser) + " " + QxQuoteArgument(wave).str()));
  std::string output;
  EXPECT_EQ(TypingResult(&output), 0) << output;
  EXPECT_EQ(output, "Low high\r\n");
  EXPECT_EQ(NotepadText(), "Low high");
}

TEST_F(DictalinkTest, MicrophoneLandsInNotepadAndInTheDocumentsSoundFile) {
  // The audio server's sound-file folder is the installation's folder.
  const CQxString recording = m_install->Path("recording.wav");
  ASSERT_TRUE(StartTyping(std::string(QxToneTask::kUser) + " mic " + QxQuoteArgument(recording).str()));
  // Voice-operated recording makes each tone an utterance of its own; the task's models, made from the
  // whole sound, recognise the first reliably, the second, cut from its silence, not always.
  EXPECT_TRUE(QxPumpUntil([&] { return NotepadText().starts_with("Low"); }, kRunMs)) << "notepad: " << NotepadText();
  CloseInput();
  std::string output;
  EXPECT_EQ(TypingResult(&output), 0) << output;
  const std::string text = NotepadText();
  EXPECT_EQ(output, text + "\r\n");
  EXPECT_TRUE(text == "Low" || text == "Low high") << "notepad: " << text;
  // What the recorder heard, at least the first tone's half second, as recognition takes it.
  EXPECT_EQ(QxCheckSoundFile(CQxSoundFile(recording)), 0u);
  WIN32_FILE_ATTRIBUTE_DATA file{};
  ASSERT_TRUE(GetFileAttributesExA(recording.GetText(), GetFileExInfoStandard, &file));
  EXPECT_GT(file.nFileSizeLow, 16000u);
}

TEST_F(DictalinkTest, ARecordingOutsideTheSoundFileFolderIsRefused) {
  const std::string outside = "C:\\windows\\temp\\qxtype-refused.wav";
  ASSERT_TRUE(StartTyping(std::string(QxToneTask::kUser) + " mic " + outside));
  std::string output;
  EXPECT_EQ(TypingResult(&output), 7) << output;
  EXPECT_NE(output.find(kQxRecorderServerName), std::string::npos) << output;
  EXPECT_NE(output.find("(1996)"), std::string::npos) << output;
  EXPECT_EQ(GetFileAttributesA(outside.c_str()), INVALID_FILE_ATTRIBUTES) << "written outside the folder";
}

}  // namespace
