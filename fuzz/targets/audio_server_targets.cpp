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
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "recognition/recognizers/testing/tone_task.h"

namespace {

// Exercises the recorder and player servers with framed requests, and the two endpoint device
// records through stream targets. The seeds put a device id first in the body; the reader decodes
// a frame and gives it to AudioServers, which opens one recorder and one player, delivers the
// request to the server chosen by the template flag and closes all devices. The servers live on
// between inputs while the devices do not. The seeds rely on the opens in Ask giving exactly these
// ids, so keep the order of the opens and the numbers together.
constexpr unsigned long kRecorderId = 1, kPlayerId = 2;
constexpr const char* kRecorderName = kQxRecorderServerName;
constexpr const char* kPlayerName = kQxPlayerServerName;

// A default record and one that names a file. "take.wav" is also the wave the AudioServers
// constructor writes, so the file requests below name a sound that exists.
std::vector<std::string> InputDeviceSeeds() {
  return {QxFuzzWritten(CQxAudioInputDevice()), QxFuzzWritten(CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE))};
}

std::vector<std::string> OutputDeviceSeeds() {
  return {QxFuzzWritten(CQxAudioOutputDevice()), QxFuzzWritten(CQxAudioOutputDevice("take.wav", AUDIOOUTPUT_FILE))};
}

// Keeps the servers for the whole process and builds them on the first request. Making seeds does
// not need them.
class AudioServers {
 public:
  static AudioServers& The() {
    static AudioServers servers;
    return servers;
  }

  void Ask(CQxMessage& request, bool recorder) {
    // Both devices are opened whichever server the request is for, so the ids are the same in
    // either target.
    CQxMessage open = QxFuzzRequest(QXTORECORDER_OPEN, kRecorderName);
    Deliver(*m_recorder, open);
    open = QxFuzzRequest(QXTOPLAYER_OPEN, kPlayerName);
    Deliver(*m_player, open);
    if (recorder)
      Deliver(*m_recorder, request);
    else
      Deliver(*m_player, request);
    // One call closes the devices of both servers, because they share the audio manager. Without
    // it, devices left open would carry over and the next opens would not start from the same
    // state.
    CQxAudioServerImpl::GetAudioManager()->CloseAll();
  }

 private:
  // Folder, wave and registry setting come before the servers, so they are in place from the
  // moment a server exists. If the registry key does not open, the setting is left out and the
  // construction goes on.
  AudioServers() {
    const CQxString folder(QxFuzzScratchFolder() + "sounds\\");
    CQxFileSystemDirectory(folder).CreateOnDisk();
    QxToneTask::WriteWave((folder + CQxString("take.wav")).str(), QxToneTask::Samples());
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), settings;
    if (root.OpenSubKey("AudioServer", settings, 1)) settings.SetValue("SoundFileFolder", folder);
    m_recorder = std::make_unique<CQxRecordServerImpl>(kRecorderName, 0);
    m_player = std::make_unique<CQxPlayServerImpl>(kPlayerName, 0);
  }
  // The servers are released in the reverse of the order they were made.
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
std::string AudioFrame(const char* server, unsigned long id, unsigned long device,
                  const std::function<void(CQxMessage&)>& fill = {}) {
  CQxMessage m = QxFuzzRequest(id, server);
  m << device;
  // An empty function tests as false, so a call without a fill sends a body of just the device id.
  if (fill) fill(m);
  return QxEncodeFrame(m);
}

std::vector<std::string> RecorderSeeds() {
  std::vector<std::string> seeds;
  for (unsigned long id :
       {QXTORECORDER_CLOSE, QXTORECORDER_START, QXTORECORDER_STOP, QXTORECORDER_PAUSE, QXTORECORDER_GET_LENGTH,
        QXTORECORDER_GET_VOR_LEVEL, QXTORECORDER_GET_VOR_TIMEOUT, QXTORECORDER_GET_EOS_TIMEOUT, QXTORECORDER_GET_INPUT,
        QXTORECORDER_REMOVE_ALL_OUTPUTS, QXTORECORDER_GET_OUTPUTS, QXTORECORDER_GET_LAST_ERROR,
        QXTORECORDER_GET_LENGTH_INTERVAL, QXTORECORDER_GET_LEVEL_INTERVAL, QXTORECORDER_GET_POSITION,
        QXTORECORDER_GET_DATA_FORMAT, QXTORECORDER_GET_WRITE_MODE})
    seeds.push_back(AudioFrame(kRecorderName, id, kRecorderId));
  // These eight requests take one number. The ul suffix matters: the type picks the << operator,
  // and the body needs an unsigned long like the device id.
  for (unsigned long id : {QXTORECORDER_SET_VOR_LEVEL, QXTORECORDER_SET_VOR_TIMEOUT, QXTORECORDER_SET_EOS_TIMEOUT,
                           QXTORECORDER_TRUNCATE, QXTORECORDER_SET_LENGTH_INTERVAL, QXTORECORDER_SET_LEVEL_INTERVAL,
                           QXTORECORDER_SET_POSITION, QXTORECORDER_SET_WRITE_MODE})
    seeds.push_back(AudioFrame(kRecorderName, id, kRecorderId, [](CQxMessage& m) { m << 100ul; }));
  seeds.push_back(AudioFrame(kRecorderName, QXTORECORDER_SET_INPUT, kRecorderId,
                        [](CQxMessage& m) { m << CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE); }));
  // No request before it in the same input has added this output, since the recorder was opened
  // just before.
  seeds.push_back(AudioFrame(kRecorderName, QXTORECORDER_REMOVE_OUTPUT, kRecorderId,
                        [](CQxMessage& m) { m << CQxAudioOutputDevice("take.wav", AUDIOOUTPUT_FILE); }));
  // Two numbers follow the device id, so this body is one field longer than those of the setters
  // above.
  seeds.push_back(AudioFrame(kRecorderName, QXTORECORDER_DELETE_FROM_FILE, kRecorderId,
                        [](CQxMessage& m) { m << 100ul << 500ul; }));
  // The name is sent as a CQxFileName record and not as a bare string.
  seeds.push_back(AudioFrame(kRecorderName, QXTORECORDER_IS_FILE_FORMAT_SUPPORTED, kRecorderId,
                        [](CQxMessage& m) { m << CQxFileName(CQxString("take.wav")); }));
  return seeds;
}

std::vector<std::string> PlayerSeeds() {
  std::vector<std::string> seeds;
  for (unsigned long id :
       {QXTOPLAYER_CLOSE, QXTOPLAYER_START, QXTOPLAYER_STOP, QXTOPLAYER_GET_STATE, QXTOPLAYER_GET_POSITION,
        QXTOPLAYER_GET_VOLUME, QXTOPLAYER_GET_INPUT, QXTOPLAYER_GET_LENGTH, QXTOPLAYER_GET_LAST_ERROR,
        QXTOPLAYER_GET_POSITION_INTERVAL, QXTOPLAYER_GET_LEVEL_INTERVAL, QXTOPLAYER_GET_SPEED,
        QXTOPLAYER_GET_WIND_FACTOR, QXTOPLAYER_GET_MONKEY_CHATTER, QXTOPLAYER_FAST_REWIND, QXTOPLAYER_FAST_FORWARD,
        QXTOPLAYER_GET_TONE})
    seeds.push_back(AudioFrame(kPlayerName, id, kPlayerId));
  for (unsigned long id : {QXTOPLAYER_SET_POSITION, QXTOPLAYER_SET_VOLUME, QXTOPLAYER_SET_POSITION_INTERVAL,
                           QXTOPLAYER_SET_LEVEL_INTERVAL, QXTOPLAYER_SET_SPEED, QXTOPLAYER_SET_WIND_FACTOR,
                           QXTOPLAYER_SET_MONKEY_CHATTER, QXTOPLAYER_SET_TONE})
    seeds.push_back(AudioFrame(kPlayerName, id, kPlayerId, [](CQxMessage& m) { m << 100ul; }));
  seeds.push_back(AudioFrame(kPlayerName, QXTOPLAYER_SET_INPUT, kPlayerId,
                        [](CQxMessage& m) { m << CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE); }));
  CQxSoundfileSectionList sections;
  // One section list serves both requests. The lambda captures it by reference, which holds
  // because AudioFrame calls the lambda before it returns.
  sections.Insert(CQxSoundfileSection(100, 400), -1);
  for (unsigned long id : {QXTOPLAYER_SET_SECTIONS, QXTOPLAYER_ADD_SECTIONS})
    seeds.push_back(AudioFrame(kPlayerName, id, kPlayerId, [&](CQxMessage& m) { m << sections; }));
  seeds.push_back(AudioFrame(kPlayerName, QXTOPLAYER_IS_FILE_FORMAT_SUPPORTED, kPlayerId,
                        [](CQxMessage& m) { m << CQxFileName(CQxString("take.wav")); }));
  return seeds;
}

// Adding an output to the recorder connects to the pipe or the socket the request names, on a thread
// that tries for up to ten attempts; that request is left out here (its record is a target of its own).
template <bool kRecorder>
QxFuzzResult ReadAudioRequest(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  // The flag is tested first because the id has this meaning for the recorder only. The empty
  // string counts the input as accepted although it was not delivered.
  if (kRecorder && message.GetFunctionID() == QXTORECORDER_ADD_OUTPUT) return std::string();
  AudioServers::The().Ask(message, kRecorder);
  return std::string();
}

}  // namespace

// The two device records are read straight from the stream, without a server or an open device.
// This also covers the output record, which the skipped add-output request would otherwise carry.
QX_FUZZ_STREAM_TARGET(audio_input_device, "audiary/audio-input-device", CQxAudioInputDevice, InputDeviceSeeds);
QX_FUZZ_STREAM_TARGET(audio_output_device, "audiary/audio-output-device", CQxAudioOutputDevice, OutputDeviceSeeds);
QX_FUZZ_TARGET(recorder_requests, "messages/recorder-requests", RecorderSeeds, &ReadAudioRequest<true>);
QX_FUZZ_TARGET(player_requests, "messages/player-requests", PlayerSeeds, &ReadAudioRequest<false>);
