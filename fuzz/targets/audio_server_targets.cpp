// The audio servers "SRV_RECORDER" and "SRV_PLAYER": the endpoint records their requests carry, and
// their request bodies as the servers read them from frames. Each input meets a recorder (id 1) and a
// player (id 2) that the client "APP1" has just opened, with the sound-file folder in the fuzzer's
// folder; every device is closed after the input.
#include <memory>

#include "audio/server/audio_manager.h"
#include "audio/server/play_server.h"
#include "audio/server/record_server.h"
#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"
#include "recognition/server/recognizers/tests/tone_task.h"

namespace {

constexpr unsigned long kRecorderId = 1, kPlayerId = 2;
constexpr const char* kRecorderName = "SRV_RECORDER";
constexpr const char* kPlayerName = "SRV_PLAYER";

std::vector<std::string> InputDeviceSeeds() {
  return {QxFuzzWritten(CQxAudioInputDevice()), QxFuzzWritten(CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE))};
}

std::vector<std::string> OutputDeviceSeeds() {
  return {QxFuzzWritten(CQxAudioOutputDevice()), QxFuzzWritten(CQxAudioOutputDevice("take.wav", AUDIOOUTPUT_FILE))};
}

class AudioServers {
 public:
  static AudioServers& The() {
    static AudioServers servers;
    return servers;
  }

  void Ask(CQxMessage& request, bool recorder) {
    CQxMessage open = QxFuzzRequest(1, kRecorderName);
    Deliver(*m_recorder, open);
    open = QxFuzzRequest(1, kPlayerName);
    Deliver(*m_player, open);
    if (recorder)
      Deliver(*m_recorder, request);
    else
      Deliver(*m_player, request);
    CQxAudioServerImpl::GetAudioManager()->CloseAll();
  }

 private:
  AudioServers() {
    const CQxString folder(QxFuzzScratchFolder() + "sounds\\");
    CQxFileSystemDirectory(folder).CreateOnDisk();
    QxToneTask::WriteWave((folder + CQxString("take.wav")).str(), QxToneTask::Samples());
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), settings;
    if (root.OpenSubKey("AudioServer", settings, 1)) settings.SetValue("SoundFileFolder", folder);
    m_recorder = std::make_unique<CQxRecordServerImpl>(kRecorderName, 0);
    m_player = std::make_unique<CQxPlayServerImpl>(kPlayerName, 0);
  }
  ~AudioServers() {
    m_player.reset();
    m_recorder.reset();
  }

  static void Deliver(CQxAudioServerImpl& server, CQxMessage& request) {
    CQxTelvanAddress sender = request.Sender();
    server.OnReceived(sender, request);
  }

  std::unique_ptr<CQxRecordServerImpl> m_recorder;
  std::unique_ptr<CQxPlayServerImpl> m_player;
};

// Requests with the device id first, then the body bytes fill writes.
std::string Frame(const char* server, unsigned long id, unsigned long device,
                  const std::function<void(CQxMessage&)>& fill = {}) {
  CQxMessage m = QxFuzzRequest(id, server);
  m << device;
  if (fill) fill(m);
  return QxEncodeFrame(m);
}

std::vector<std::string> RecorderSeeds() {
  std::vector<std::string> seeds;
  for (unsigned long id : {2ul, 3ul, 4ul, 5ul, 7ul, 9ul, 11ul, 13ul, 15ul, 18ul, 19ul, 21ul, 23ul, 25ul, 27ul, 29ul, 31ul})
    seeds.push_back(Frame(kRecorderName, id, kRecorderId));
  for (unsigned long id : {8ul, 10ul, 12ul, 20ul, 22ul, 24ul, 26ul, 30ul})
    seeds.push_back(Frame(kRecorderName, id, kRecorderId, [](CQxMessage& m) { m << 100ul; }));
  seeds.push_back(Frame(kRecorderName, 14, kRecorderId,
                        [](CQxMessage& m) { m << CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE); }));
  seeds.push_back(Frame(kRecorderName, 17, kRecorderId,
                        [](CQxMessage& m) { m << CQxAudioOutputDevice("take.wav", AUDIOOUTPUT_FILE); }));
  seeds.push_back(Frame(kRecorderName, 32, kRecorderId, [](CQxMessage& m) { m << 100ul << 500ul; }));
  seeds.push_back(Frame(kRecorderName, 33, kRecorderId, [](CQxMessage& m) { m << CQxFileName(CQxString("take.wav")); }));
  return seeds;
}

std::vector<std::string> PlayerSeeds() {
  std::vector<std::string> seeds;
  for (unsigned long id : {2ul, 3ul, 4ul, 5ul, 7ul, 9ul, 11ul, 12ul, 13ul, 15ul, 17ul, 21ul, 23ul, 25ul, 26ul, 27ul, 29ul})
    seeds.push_back(Frame(kPlayerName, id, kPlayerId));
  for (unsigned long id : {6ul, 8ul, 14ul, 16ul, 20ul, 22ul, 24ul, 28ul})
    seeds.push_back(Frame(kPlayerName, id, kPlayerId, [](CQxMessage& m) { m << 100ul; }));
  seeds.push_back(Frame(kPlayerName, 10, kPlayerId,
                        [](CQxMessage& m) { m << CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE); }));
  CQxSoundfileSectionList sections;
  sections.Insert(CQxSoundfileSection(100, 400), -1);
  for (unsigned long id : {18ul, 19ul})
    seeds.push_back(Frame(kPlayerName, id, kPlayerId, [&](CQxMessage& m) { m << sections; }));
  seeds.push_back(Frame(kPlayerName, 31, kPlayerId, [](CQxMessage& m) { m << CQxFileName(CQxString("take.wav")); }));
  return seeds;
}

// Adding an output to the recorder opens the pipe or the socket the request names and waits for its
// peer; that request is left out here (its record is a target of its own).
constexpr unsigned long kRecorderAddOutput = 16;

template <bool kRecorder>
QxFuzzResult ReadRequest(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  if (kRecorder && message.GetFunctionID() == kRecorderAddOutput) return std::string();
  AudioServers::The().Ask(message, kRecorder);
  return std::string();
}

}  // namespace

QX_FUZZ_STREAM_TARGET(audio_input_device, "audiary/audio-input-device", CQxAudioInputDevice, InputDeviceSeeds);
QX_FUZZ_STREAM_TARGET(audio_output_device, "audiary/audio-output-device", CQxAudioOutputDevice, OutputDeviceSeeds);
QX_FUZZ_TARGET(recorder_requests, "messages/recorder-requests", RecorderSeeds, &ReadRequest<true>);
QX_FUZZ_TARGET(player_requests, "messages/player-requests", PlayerSeeds, &ReadRequest<false>);
