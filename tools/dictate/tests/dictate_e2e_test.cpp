// The whole road through the real programs: the broker starts Auralith on demand; qxdictate, a
// process of its own, has a sound file of a task made from that very sound (tone_task.h) recognised
// for a user of the store and prints the words, then a list of two such files a line each; then this
// test, as a client, prepares command recognition, adds a grammar, connects an audio channel, sends the
// same sound as live audio and gets the grammar's command. qxload has four clients dictate that file side
// by side, taking turns at the recognizer's focus.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "containers/chunk_value_list.h"
#include "platform/syntarel.h"
#include "protocols/audio_stream_protocol.h"
#include "recognition/engine/recognizer_engine.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

class DictateTest : public QxStoreInstallationTest {
 protected:
  DictateTest() : QxStoreInstallationTest("dictate", {"Mediast.exe", "Auralith.exe", "qxdictate.exe", "qxload.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    m_data = DataFolder();
    {
      CQxPersistentDataManager manager{CQxFileName(m_data), CQxFileName(m_data)};
      ASSERT_TRUE(QxToneTask::Store(manager));
      ASSERT_TRUE(manager.CreateUser(QxToneTask::Dictation().GetUser()));
    }
    for (const char* name : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
      ASSERT_TRUE(m_install->RecordServer(name, "Auralith.exe"));
    ASSERT_NE(m_install->StartBroker(), nullptr);
  }

  // Runs qxdictate with its standard output in a file; its exit code and the output.
  long Run(const std::string& arguments, std::string* output) {
    return m_install->Run("qxdictate.exe", arguments, 4 * kWaitMs, output, false);
  }

  CQxMessage Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    CQxMessage request(4000);
    request.SetFunctionID(id);
    if (fill) fill(request);
    EXPECT_EQ(m_client->SendRequest(kQxCommandRecognizerName, request), 1u);
    return Next();
  }
  // The next reply or notice that is not a progress notice.
  CQxMessage Next() {
    CQxMessage reply;
    reply.SetFunctionID(0xffffffff);
    do {
      if (!m_client->WaitForReply(&reply, 4 * kWaitMs)) {
        reply.SetFunctionID(0xffffffff);
        break;
      }
    } while (reply.GetFunctionID() == QXRCG_PROGRESS || reply.GetFunctionID() == QXRCG_FIFO_LENGTH ||
             reply.GetFunctionID() == QXRCG_IDLE || reply.GetFunctionID() == QXRCG_BUSY);
    return reply;
  }

  CQxString m_data;
};

TEST_F(DictateTest, SoundFileIsDictatedAndSpokenCommandRecognised) {
  // Connected first: the broker ends with its last application, the program with its last user.
  m_client = std::make_unique<QxReplyClient>("DICTATETEST", "dictate test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  ASSERT_EQ(m_client->ConnectServer(kQxCommandRecognizerName, kWaitMs), kQxServerConnected);
  const CQxString wave = m_install->Path("song.wav");
  ASSERT_TRUE(QxToneTask::WriteWave(wave.str(), QxToneTask::Samples()));
  std::string text;
  EXPECT_EQ(Run(std::string(QxToneTask::kUser) + " \"" + wave.str() + "\"", &text), 0);
  EXPECT_EQ(text, "Low high\r\n");
  // A list: every file in one dictation, a line each; the text continues, so only the first is capitalised.
  const CQxString list = m_install->Path("songs.txt");
  std::ofstream(list.GetText(), std::ios::binary) << wave.str() << "\tfirst\r\n\n" << wave.str() << "\n";
  EXPECT_EQ(Run(std::string(QxToneTask::kUser) + " \"@" + list.str() + "\"", &text), 0);
  EXPECT_EQ(text, "Low high\r\nlow high\r\n");

  ASSERT_TRUE(m_client->TakeFocus(kQxCommandRecognizerName));
  ASSERT_EQ(Ask(QXRCG_PREPARE, [](CQxMessage& m) { m << QxToneTask::Dictation(); }).GetFunctionID(),
            static_cast<unsigned long>(QXRCG_PREPARED));
  CQxTokenList tokens;
  CQxChunkValueList<CQxString> messages;
  QxTokenizeGrammar("<root> = \"low\" \"high\" [#A=1] | \"high\" [#A=2].\n", &tokens, &messages);
  ASSERT_EQ(Ask(QXRCG_ADD_GRAMMAR, [&](CQxMessage& m) { m << CQxString("tones") << tokens; }).GetFunctionID(),
            static_cast<unsigned long>(QXRCG_GRAMMAR_ADDED));
  const CQxString channel("dictate-test-" + std::to_string(GetCurrentProcessId()));
  ASSERT_EQ(Ask(QXRCG_CONNECT_AUDIO, [&](CQxMessage& m) { m << channel << 0ul; }).GetFunctionID(),
            static_cast<unsigned long>(QXRCG_AUDIO_CONNECTED));
  ASSERT_EQ(Ask(QXRCG_START).GetFunctionID(), static_cast<unsigned long>(QXRCG_STARTED));

  CQxBlockingSender sender(channel, kQxAudioChannelCapacity);
  ASSERT_EQ(sender.OpenConnection(kWaitMs), QXCOMM_OK);
  const std::string bytes = QxPcmBytes(QxToneTask::Samples());
  for (std::size_t at = 0; at <= bytes.size(); at += 3200) {
    CQxMessage audio(4000);
    if (at < bytes.size()) {
      CQxAudioData block;
      block.SetData(bytes.data() + at, static_cast<unsigned long>(std::min<std::size_t>(3200, bytes.size() - at)));
      audio.SetFunctionID(QXAUDIO_STREAM_DATA);
      audio << block;
    } else {
      audio.SetFunctionID(QXAUDIO_STREAM_EOS);
    }
    ASSERT_EQ(sender.Send(audio, kWaitMs), QXCOMM_OK);
  }
  CQxMessage command = Next();
  ASSERT_EQ(command.GetFunctionID(), static_cast<unsigned long>(QXRCG_COMMAND_RECOGNISED));
  CQxString name;
  CQxAnnotationList annotations;
  command >> name >> annotations;
  EXPECT_EQ(name, CQxString("tones"));
  ASSERT_EQ(annotations.Length(), 1u);
  EXPECT_EQ(annotations[0].Integer(), 1);

  EXPECT_EQ(Ask(QXRCG_STOP).GetFunctionID(), static_cast<unsigned long>(QXRCG_STOPPED));
  EXPECT_EQ(Ask(QXRCG_RELEASE, [](CQxMessage& m) { m << 1ul; }).GetFunctionID(),
            static_cast<unsigned long>(QXRCG_RELEASED));
  m_client->DisconnectServer(kQxCommandRecognizerName);
  m_client->Unregister();
}

// Each client its own application: every turn is granted once and ends in a result.
TEST_F(DictateTest, ClientsSideBySideEachGetTheirTurnAndResult) {
  const CQxString wave = m_install->Path("song.wav");
  ASSERT_TRUE(QxToneTask::WriteWave(wave.str(), QxToneTask::Samples()));
  std::string table;
  EXPECT_EQ(m_install->Run("qxload.exe", std::string("4 ") + QxToneTask::kUser + " \"" + wave.str() + "\"",
                           8 * kWaitMs, &table),
            0);
  EXPECT_NE(table.find("clients 4 turns 4 results 4 errors 0 "), std::string::npos) << table;
  std::printf("%s", table.c_str());
}

}  // namespace
