// The recording road through the real programs, beside a sound server that feeds speech: the broker
// starts Auralith and Sonavel on demand; a client prepares a dictation, connects the recognizer's audio
// to a channel, adds a sender of that channel to a recorder device and records a WAVE file, once through
// the wave devices and once ("UseMCI" on) through our MCI driver. The dictation manager computes one
// feature vector per 10 ms of everything recorded, and "source stopped" answers the stop at the end of
// the stream. The installation has a system instance of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "audio/server/record_server.h"
#include "platform/audiary/audio_endpoint.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/testing/store_installation_fixture.h"
#include "testing/mci_driver_registration.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

// The parameter is the audio server's "UseMCI" setting.
class SonavelDictationTest : public QxStoreInstallationTest, public testing::WithParamInterface<const char*> {
 protected:
  SonavelDictationTest() : QxStoreInstallationTest("sonaveldict", {"Mediast.exe", "Auralith.exe", "Sonavel.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    if (CQxString(GetParam()) == "ON") {
      m_driver.emplace();
      ASSERT_TRUE(m_driver->IsRegistered());
    }
    {
      CQxPersistentDataManager manager{CQxFileName(DataFolder()), CQxFileName(DataFolder())};
      ASSERT_TRUE(QxToneTask::Store(manager));
      ASSERT_TRUE(manager.CreateUser(QxToneTask::Dictation().GetUser()));
    }
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server;
    ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1));
    server.SetValue("SoundFileFolder", m_folder);
    server.SetValue("UseMCI", CQxString(GetParam()));
    // The recognizer logs every feature vector it computes: one per 10 ms of audio it received.
    CQxRegistryKey recognition;
    ASSERT_TRUE(root.OpenSubKey("Recognition Server", recognition, 1));
    recognition.SetValue("LogFeatures", 1ul);
    recognition.SetValue("FeatureLogFileName", m_folder + CQxString("features.log"));
    for (const char* name : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
      ASSERT_TRUE(m_install->RecordServer(name, "Auralith.exe"));
    for (const char* name : {kQxRecorderServerName, kQxPlayerServerName}) ASSERT_TRUE(m_install->RecordServer(name, "Sonavel.exe"));
    ASSERT_TRUE(StartBroker());
    m_client = std::make_unique<QxReplyClient>("SONAVELDICTATION", "audio to recognizer test");
    ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  }
  void Send(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    CQxMessage request(4000);
    request.SetFunctionID(id);
    if (fill) fill(request);
    EXPECT_EQ(m_client->SendRequest(server, request), 1u);
  }
  // The next message from server with function id expect (others stay for later waits); 0xFFFFFFFF when
  // none came.
  CQxMessage WaitFor(const char* server, unsigned long expect) {
    CQxMessage reply;
    if (!m_client->WaitForReplyFrom(server, expect, &reply, 4 * kWaitMs)) reply.SetFunctionID(0xFFFFFFFF);
    return reply;
  }

  std::optional<QxMciDriverRegistration> m_driver;
};

TEST_P(SonavelDictationTest, RecordedSpeechReachesTheDictationRecognizer) {
  const char* recognizer = kQxDictationRecognizerName;
  ASSERT_EQ(m_client->ConnectServer(recognizer, kWaitMs), kQxServerConnected);
  ASSERT_EQ(m_client->ConnectServer(kQxRecorderServerName, kWaitMs), kQxServerConnected);
  ASSERT_TRUE(m_client->TakeFocus(recognizer));
  Send(recognizer, QXRCG_PREPARE, [](CQxMessage& m) { m << QxToneTask::Dictation() << 0ul; });
  ASSERT_EQ(WaitFor(recognizer, QXRCG_PREPARED).GetFunctionID(), static_cast<unsigned long>(QXRCG_PREPARED));
  const CQxString channel(("sonavel-dictation-" + std::to_string(GetCurrentProcessId())).c_str());
  Send(recognizer, QXRCG_CONNECT_AUDIO, [&](CQxMessage& m) { m << channel << 0ul; });
  ASSERT_EQ(WaitFor(recognizer, QXRCG_AUDIO_CONNECTED).GetFunctionID(), static_cast<unsigned long>(QXRCG_AUDIO_CONNECTED));
  Send(recognizer, QXRCG_START);
  ASSERT_EQ(WaitFor(recognizer, QXRCG_STARTED).GetFunctionID(), static_cast<unsigned long>(QXRCG_STARTED));

  Send(kQxRecorderServerName, QXTORECORDER_OPEN);
  CQxMessage opened = WaitFor(kQxRecorderServerName, QXTORECORDER_OPEN);
  ASSERT_EQ(QXTORECORDER_COMMAND(opened.GetFunctionID()), QXTORECORDER_OPEN);
  unsigned long id = 0;
  opened >> id;
  const struct {
    unsigned long function_id;
    std::function<void(CQxMessage&)> body;
  } kSetUp[] = {
      {QXTORECORDER_SET_VOR_LEVEL, [](CQxMessage& m) { m << 0ul; }},  // the silence is recorded too
      {QXTORECORDER_SET_LENGTH_INTERVAL, [](CQxMessage& m) { m << 500ul; }},  // length notices every half second
      {QXTORECORDER_SET_INPUT, [](CQxMessage& m) { m << CQxAudioInputDevice("", AUDIOINPUT_DRIVER); }},
      {QXTORECORDER_ADD_OUTPUT, [](CQxMessage& m) { m << CQxAudioOutputDevice("dictated.wav", AUDIOOUTPUT_FILE); }},
      {QXTORECORDER_ADD_OUTPUT, [&](CQxMessage& m) { m << CQxAudioOutputDevice(channel, AUDIOOUTPUT_SENDER); }},
  };
  for (const auto& step : kSetUp) {
    Send(kQxRecorderServerName, step.function_id, [&](CQxMessage& m) {
      m << id;
      step.body(m);
    });
    ASSERT_EQ(WaitFor(kQxRecorderServerName, step.function_id).GetFunctionID(), step.function_id);
  }
  Send(kQxRecorderServerName, QXTORECORDER_START, [&](CQxMessage& m) { m << id; });
  ASSERT_EQ(QXRECORDER_NOTICE(WaitFor(kQxRecorderServerName, QXFROMRECORDER_STARTED).GetFunctionID()), QXFROMRECORDER_STARTED);
  // Recording goes on until more than two and a half seconds are in the file.
  for (unsigned long length = 0; length <= 2500;) {
    CQxMessage notice = WaitFor(kQxRecorderServerName, QXFROMRECORDER_LENGTH);
    ASSERT_EQ(QXRECORDER_NOTICE(notice.GetFunctionID()), QXFROMRECORDER_LENGTH) << "the recording stopped growing at " << length;
    unsigned long device = 0;
    notice >> device >> length;
  }
  Send(kQxRecorderServerName, QXTORECORDER_STOP, [&](CQxMessage& m) { m << id; });
  ASSERT_EQ(QXRECORDER_NOTICE(WaitFor(kQxRecorderServerName, QXFROMRECORDER_STOPPED).GetFunctionID()), QXFROMRECORDER_STOPPED);

  ASSERT_EQ(WaitFor(recognizer, QXRCG_SOURCE_STOPPED).GetFunctionID(), static_cast<unsigned long>(QXRCG_SOURCE_STOPPED));
  // Every recorded millisecond reached the recognizer: one feature vector per 10 ms of the WAVE file
  // (the last partial frames aside), all computed before the stop arrived.
  std::ifstream log(m_install->Path("features.log").GetText());
  std::string line;
  unsigned long vectors = 0;
  while (std::getline(log, line)) vectors += line.size() >= 96;
  std::ifstream wave(m_install->Path("dictated.wav").GetText(), std::ios::binary | std::ios::ate);
  const unsigned long recorded_ms = static_cast<unsigned long>((static_cast<long long>(wave.tellg()) - 44) / 32);
  EXPECT_GT(recorded_ms, 2000u);
  EXPECT_LE(vectors * 10, recorded_ms);
  EXPECT_GE(vectors * 10 + 100, recorded_ms) << vectors << " vectors";

  Send(recognizer, QXRCG_STOP);
  EXPECT_EQ(WaitFor(recognizer, QXRCG_STOPPED).GetFunctionID(), static_cast<unsigned long>(QXRCG_STOPPED));
  Send(recognizer, QXRCG_RELEASE, [](CQxMessage& m) { m << 1ul; });
  EXPECT_EQ(WaitFor(recognizer, QXRCG_RELEASED).GetFunctionID(), static_cast<unsigned long>(QXRCG_RELEASED));
  Send(kQxRecorderServerName, QXTORECORDER_CLOSE, [&](CQxMessage& m) { m << id; });
  EXPECT_EQ(QXTORECORDER_COMMAND(WaitFor(kQxRecorderServerName, QXTORECORDER_CLOSE).GetFunctionID()), QXTORECORDER_CLOSE);
  for (const char* server : {kQxRecorderServerName, recognizer}) m_client->DisconnectServer(server);
  m_client->Unregister();
}

INSTANTIATE_TEST_SUITE_P(UseMCI, SonavelDictationTest, testing::Values("OFF", "ON"));

}  // namespace
