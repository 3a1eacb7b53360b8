// Sonavel end to end, beside its own sound server: the broker starts it for "SRV_RECORDER", a client
// records speech through WINMM into a WAVE file while the recorder streams it to a recognizer engine's
// audio receiver (pipe channel and TCP audio port), then plays the file through "SRV_PLAYER". The
// engine runs in this process without its managers, so its queue shows exactly what arrived. Also a
// second copy, "nobroker", the exit command, and a start on demand that leaves notepad the focus. Runs
// with a system instance and a desktop of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/server/audio_sender.h"
#include "audio/server/play_server.h"
#include "audio/server/record_server.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "platform/audiary/audio_endpoint.h"
#include "platform/audiary/sound_file.h"
#include "platform/focustap/testing/notepad_program.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/engine/recognizer_engine.h"
#include "testing/installed_programs.h"
#include "testing/processor_time.h"
#include "testing/reply_client.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

class SonavelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_install.emplace("sonavel", std::vector<std::string>{"Mediast.exe", "Sonavel.exe", "codecward.exe"});
    ASSERT_TRUE(m_install->IsReady()) << m_install->Error();
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server;
    ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1));
    server.SetValue("SoundFileFolder", m_install->Folder());
  }
  void TearDown() override {
    m_client.reset();
    m_install->EndPrograms(kWaitMs, true);
    m_install.reset();
  }
  bool StartAll() {
    if (!m_install->RecordServer(kQxRecorderServerName, "Sonavel.exe") || !m_install->RecordServer(kQxPlayerServerName, "Sonavel.exe") ||
        !m_install->StartBroker())
      return false;
    m_client = std::make_unique<QxReplyClient>("SONAVELTESTCLIENT", "audio server test");
    return m_client->Register(kWaitMs) == 1;
  }
  // Sends a request (device id first unless 0) and answers the next message whose function id is
  // expect (notices that come first are skipped); function id 0xFFFFFFFF when none came.
  CQxMessage Ask(const char* server, unsigned long id, unsigned long device, unsigned long expect,
                 const std::function<void(CQxMessage&)>& fill = {}) {
    CQxMessage request;
    request.SetFunctionID(id);
    if (device) request << device;
    if (fill) fill(request);
    EXPECT_EQ(m_client->SendRequest(server, request), 1u);
    return WaitFor(expect);
  }
  CQxMessage WaitFor(unsigned long expect, unsigned long timeout_ms = kWaitMs) {
    CQxMessage reply;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout_ms) {
      if (!m_client->WaitForReply(&reply, 1000)) continue;
      if (reply.GetFunctionID() == expect) return reply;
    }
    reply.SetFunctionID(0xFFFFFFFF);
    return reply;
  }
  unsigned long Open(const char* server) {
    CQxMessage reply = Ask(server, QXTORECORDER_OPEN, 0, QXTORECORDER_OPEN);  // the player's open has the same id
    unsigned long id = 0;
    if (reply.GetFunctionID() == QXTORECORDER_OPEN) reply >> id;
    return id;
  }
  // Records about two seconds of the fed speech into take.wav and to the output.
  void Record(const CQxAudioOutputDevice& output, CQxRecognizerEngine& engine, const char* file);

  std::optional<QxInstalledPrograms> m_install;
  std::unique_ptr<QxReplyClient> m_client;
};

// Appends the kinds the engine has queued, in order, and counts the audio bytes among them.
void Drain(CQxRecognizerEngine& engine, std::vector<unsigned long>* kinds, unsigned long* bytes) {
  unsigned long kind = 0;
  CQxMessage* message = nullptr;
  while (engine.GetNextFifoEntry(&kind, &message)) {
    if (!message) continue;
    kinds->push_back(message->GetFunctionID());
    if (message->GetFunctionID() == QXAUDIO_STREAM_DATA) {
      CQxAudioData data;
      *message >> data;
      *bytes += data.GetLength();
    }
    delete message;
  }
}

// Drains the engine until done() holds; false when it does not within the wait.
template <typename Done>
bool DrainUntil(CQxRecognizerEngine& engine, std::vector<unsigned long>* kinds, unsigned long* bytes, Done done) {
  for (const DWORD start = GetTickCount(); !done(); Sleep(20)) {
    Drain(engine, kinds, bytes);
    if (GetTickCount() - start > kWaitMs) return false;
  }
  return true;
}

unsigned long WaveDataBytes(const CQxString& path) {
  std::ifstream in(path.GetText(), std::ios::binary | std::ios::ate);
  const long long size = in.tellg();
  return size > 44 ? static_cast<unsigned long>(size - 44) : 0;
}

void SonavelTest::Record(const CQxAudioOutputDevice& output, CQxRecognizerEngine& engine, const char* file) {
  const unsigned long id = Open(kQxRecorderServerName);
  ASSERT_NE(id, 0u);
  CQxMessage reply = Ask(kQxRecorderServerName, QXTORECORDER_SET_INPUT, id, QXTORECORDER_SET_INPUT, [](CQxMessage& m) { m << CQxAudioInputDevice("", AUDIOINPUT_DRIVER); });
  ASSERT_EQ(QXTORECORDER_COMMAND(reply.GetFunctionID()), QXTORECORDER_SET_INPUT);
  reply = Ask(kQxRecorderServerName, QXTORECORDER_ADD_OUTPUT, id, QXTORECORDER_ADD_OUTPUT,
              [&](CQxMessage& m) { m << CQxAudioOutputDevice(file, AUDIOOUTPUT_FILE); });
  ASSERT_EQ(QXTORECORDER_COMMAND(reply.GetFunctionID()), QXTORECORDER_ADD_OUTPUT);
  reply = Ask(kQxRecorderServerName, QXTORECORDER_ADD_OUTPUT, id, QXTORECORDER_ADD_OUTPUT, [&](CQxMessage& m) { m << output; });
  ASSERT_EQ(QXTORECORDER_COMMAND(reply.GetFunctionID()), QXTORECORDER_ADD_OUTPUT);
  // Voice level 0: the silence around the speech is recorded too.
  ASSERT_EQ(QXTORECORDER_COMMAND(Ask(kQxRecorderServerName, QXTORECORDER_SET_VOR_LEVEL, id, QXTORECORDER_SET_VOR_LEVEL, [](CQxMessage& m) { m << 0ul; })
                .GetFunctionID()),
            QXTORECORDER_SET_VOR_LEVEL);
  HANDLE sonavel = QxInstalledPrograms::ServerProcess(kQxRecorderServerName);
  const double cpu0 = sonavel ? QxProcessorSeconds(sonavel) : 0;
  const DWORD started = GetTickCount();
  ASSERT_EQ(QXRECORDER_NOTICE(Ask(kQxRecorderServerName, QXTORECORDER_START, id, QXFROMRECORDER_STARTED).GetFunctionID()), QXFROMRECORDER_STARTED);
  std::vector<unsigned long> kinds;
  unsigned long bytes = 0;
  // Recording goes on until more than two seconds have arrived.
  ASSERT_TRUE(DrainUntil(engine, &kinds, &bytes, [&] { return bytes > 32000u * 2 + 16000; })) << bytes;
  ASSERT_EQ(QXRECORDER_NOTICE(Ask(kQxRecorderServerName, QXTORECORDER_STOP, id, QXFROMRECORDER_STOPPED).GetFunctionID()), QXFROMRECORDER_STOPPED);
  if (sonavel) {
    const double cpu_ms = (QxProcessorSeconds(sonavel) - cpu0) * 1000.0;
    std::printf("audio server CPU during %lu ms of recording (%s): %.0f ms = %.1f %%\n", GetTickCount() - started,
                output.GetType() == AUDIOOUTPUT_SOCKET ? "socket" : "channel", cpu_ms,
                100.0 * cpu_ms / (GetTickCount() - started));
    CloseHandle(sonavel);
  }
  ASSERT_EQ(QXTORECORDER_COMMAND(Ask(kQxRecorderServerName, QXTORECORDER_CLOSE, id, QXTORECORDER_CLOSE).GetFunctionID()), QXTORECORDER_CLOSE);

  // Time stamp, the audio, end of stream and stop, in order; every recorded byte arrived.
  EXPECT_TRUE(DrainUntil(engine, &kinds, &bytes, [&] { return !kinds.empty() && kinds.back() == QXAUDIO_STREAM_STOP; }));
  std::string order;
  for (unsigned long k : kinds) order += std::to_string(k);
  ASSERT_GE(kinds.size(), 4u) << order;
  EXPECT_EQ(kinds.front(), QXAUDIO_STREAM_TIMESTAMP);
  EXPECT_EQ(kinds.back(), QXAUDIO_STREAM_STOP);
  EXPECT_EQ(kinds[kinds.size() - 2], QXAUDIO_STREAM_EOS);
  for (size_t i = 1; i + 2 < kinds.size(); ++i) EXPECT_TRUE(kinds[i] == QXAUDIO_STREAM_DATA || kinds[i] == QXAUDIO_STREAM_EOS) << i;
  EXPECT_GT(bytes, 32000u * 2) << "more than two seconds were recorded";
  EXPECT_EQ(bytes, WaveDataBytes(m_install->Path(file)));
}

TEST_F(SonavelTest, RecordsToTheRecognizerAndPlaysTheRecording) {
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(m_client->ConnectServer(kQxRecorderServerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(m_client->ConnectServer(kQxPlayerServerName, kWaitMs), kQxServerConnected);
  {
    CQxRecognizerEngine engine(0, kQxOverflowThreshold);
    const CQxString channel(("sonavel.e2e." + std::to_string(GetCurrentProcessId())).c_str());
    ASSERT_EQ(engine.ConnectAudioSource(kQxLoopbackInterface, 1), 1u);
    Record(CQxAudioOutputDevice(kQxLoopbackInterface, AUDIOOUTPUT_SOCKET), engine, "socket.wav");
    ASSERT_EQ(engine.ConnectAudioSource(channel, 0), 1u);
    Record(CQxAudioOutputDevice(channel, AUDIOOUTPUT_SENDER), engine, "take.wav");
  }

  const unsigned long id = Open(kQxPlayerServerName);
  ASSERT_NE(id, 0u);
  CQxMessage reply = Ask(kQxPlayerServerName, QXTOPLAYER_SET_INPUT, id, QXTOPLAYER_SET_INPUT,
                           [](CQxMessage& m) { m << CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE); });
  ASSERT_EQ(QXTOPLAYER_COMMAND(reply.GetFunctionID()), QXTOPLAYER_SET_INPUT);
  ASSERT_EQ(QXPLAYER_NOTICE(Ask(kQxPlayerServerName, QXTOPLAYER_START, id, QXFROMPLAYER_STARTED).GetFunctionID()), QXFROMPLAYER_STARTED);
  EXPECT_EQ(QXPLAYER_NOTICE(WaitFor(QXFROMPLAYER_STOPPED).GetFunctionID()), QXFROMPLAYER_STOPPED) << "playback ends with the file";
  // A file outside the sound-file folder is refused.
  const unsigned long refused = QxPlayerErrorReply(QXTOPLAYER_SET_INPUT);
  reply = Ask(kQxPlayerServerName, QXTOPLAYER_SET_INPUT, id, refused,
              [](CQxMessage& m) { m << CQxAudioInputDevice("C:\\windows\\win.ini", AUDIOINPUT_FILE); });
  EXPECT_EQ(reply.GetFunctionID(), refused);

  // The broker tells both servers their last user left: the program ends.
  m_client->DisconnectServer(kQxPlayerServerName);
  m_client->DisconnectServer(kQxRecorderServerName);
  m_client->Unregister();
}

// E&xit while the player plays: the program closes the player's devices before the player goes, and
// ends cleanly.
TEST_F(SonavelTest, ExitWhileThePlayerPlays) {
  {
    CQxTheSoundFile file(m_install->Path("long.wav"), 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    CQxAudioData audio(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 10 * 32000);
    audio.SetLength(10 * 32000);
    file.Write(audio, kQxSoundFilePosEnd);
    file.Close();
  }
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(m_client->ConnectServer(kQxPlayerServerName, kWaitMs), kQxServerConnected);
  const unsigned long id = Open(kQxPlayerServerName);
  ASSERT_NE(id, 0u);
  CQxMessage reply = Ask(kQxPlayerServerName, QXTOPLAYER_SET_INPUT, id, QXTOPLAYER_SET_INPUT,
                           [](CQxMessage& m) { m << CQxAudioInputDevice("long.wav", AUDIOINPUT_FILE); });
  ASSERT_EQ(QXTOPLAYER_COMMAND(reply.GetFunctionID()), QXTOPLAYER_SET_INPUT);
  ASSERT_EQ(QXPLAYER_NOTICE(Ask(kQxPlayerServerName, QXTOPLAYER_START, id, QXFROMPLAYER_STARTED).GetFunctionID()), QXFROMPLAYER_STARTED);
  HANDLE sonavel = QxInstalledPrograms::ServerProcess(kQxPlayerServerName);
  ASSERT_NE(sonavel, nullptr);
  HWND dialog = QxInstalledPrograms::WindowOf(sonavel, "QX Audio Server V 1.0 R 378.0");
  ASSERT_NE(dialog, nullptr);
  PostMessageA(dialog, WM_COMMAND, 32771, 0);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(sonavel, kWaitMs), 0) << "the program crashed on its way out";
  CloseHandle(sonavel);
  m_client->Unregister();
}

// Started on demand while the user types into notepad: the dialog hides itself at once, notepad keeps the
// focus.
TEST_F(SonavelTest, StartedOnDemandItLeavesTheFocusWithTheUsersWindow) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Window(), nullptr);
  SetForegroundWindow(notepad.Window());
  ASSERT_TRUE(QxPumpUntil([&] { return GetForegroundWindow() == notepad.Window(); }));
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(m_client->ConnectServer(kQxRecorderServerName, kWaitMs), kQxServerConnected);

  HANDLE sonavel = QxInstalledPrograms::ServerProcess(kQxRecorderServerName);
  ASSERT_NE(sonavel, nullptr);
  HWND dialog = QxInstalledPrograms::WindowOf(sonavel, "QX Audio Server V 1.0 R 378.0");
  ASSERT_NE(dialog, nullptr);
  // The dialog hides itself by a command it posts to itself while it starts; a message sent to it can be
  // answered before that command comes, so the test waits for the hidden state itself.
  EXPECT_TRUE(QxPumpUntil([&] { return !IsWindowVisible(dialog); }, kWaitMs)) << "the dialog stays visible";
  EXPECT_TRUE(QxInstalledPrograms::WaitUntilIdle(sonavel, dialog, kWaitMs));
  CloseHandle(sonavel);
  EXPECT_EQ(GetForegroundWindow(), notepad.Window());
  m_client->DisconnectServer(kQxRecorderServerName);
  m_client->Unregister();
}

TEST_F(SonavelTest, SecondCopyNoBrokerAndTheExitCommand) {
  ASSERT_TRUE(m_install->StartBroker());
  HANDLE first = m_install->Start("Sonavel.exe", "NOBROKER");
  ASSERT_NE(first, nullptr);
  HWND dialog = QxInstalledPrograms::WindowOf(first, "QX Audio Server V 1.0 R 378.0");
  ASSERT_NE(dialog, nullptr) << "the dialog with the product version in its title";
  HANDLE second = m_install->Start("Sonavel.exe");
  EXPECT_EQ(QxInstalledPrograms::ExitCode(second, kWaitMs), 0) << "a second copy ends at once";
  m_client = std::make_unique<QxReplyClient>("SONAVELTESTCLIENT", "audio server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  EXPECT_NE(m_client->ConnectServer(kQxRecorderServerName, 3000), kQxServerConnected) << "nobroker registers nothing";
  PostMessageA(dialog, WM_COMMAND, 32771, 0);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, kWaitMs), 0);
  m_client->Unregister();
  std::ifstream boxes(m_install->MessageBoxLog().GetText());
  std::stringstream text;
  text << boxes.rdbuf();
  EXPECT_EQ(text.str(), "");
}

// The codec watcher: a missing program leaves start-up alone; a present one gets the visibility, the
// interval and, at the end, the stop. Only the program of that name in the programs' folder starts.
TEST_F(SonavelTest, CodecWatcherLink) {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server, warder;
  ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1) && server.OpenSubKey("CodecWarder", warder, 1));
  warder.SetValue("UseIt", "ON");
  warder.SetValue("Visible", "OFF");
  warder.SetValue("CheckInterval", 7ul);
  for (const char* executable : {"nothere.exe", "C:\\elsewhere\\codecward.exe"}) {
    SCOPED_TRACE(executable);
    warder.SetValue("Executable", executable);
    HANDLE sonavel = m_install->Start("Sonavel.exe", "nob");
    ASSERT_NE(sonavel, nullptr);
    HWND dialog = QxInstalledPrograms::WindowOf(sonavel, "QX Audio Server V 1.0 R 378.0");
    ASSERT_NE(dialog, nullptr) << "start-up went on";
    PostMessageA(dialog, WM_COMMAND, 32771, 0);
    EXPECT_EQ(QxInstalledPrograms::ExitCode(sonavel, kWaitMs), 0);
  }
  std::string log;
  for (int i = 0; i < 300 && log.find("4\n") == std::string::npos; ++i, Sleep(100)) {
    std::ifstream in(m_install->Path("codecward.log").GetText());
    std::stringstream text;
    text << in.rdbuf();
    log = text.str();
  }
  EXPECT_EQ(log, "2\n0 7\n4\n");
}

}  // namespace
