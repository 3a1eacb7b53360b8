// The recorder and player in one process without a broker: their replies and notices are caught at
// the trace hook every message passes. Dispatch tables and error-reply ids, the opener rule, notice
// pacing, the input and output types by IO mode, the disk-space check, the end of stream at stop,
// the sound-file folder and a refused shutdown; with "UseMCI" on, playing, winding, recording and
// editing through our MCI driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/core/audio_machine.h"
#include "audio/server/audio_manager.h"
#include "audio/server/free_disk_space.h"
#include "audio/server/play_server.h"
#include "audio/server/record_server.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/testing/protocol_printers.h"
#include "testing/mci_driver_registration.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {


// A server that keeps its replies and notices in order; notices may come from the core's threads.
template <typename Server>
class Capturing : public Server {
 public:
  explicit Capturing(const char* name) : Server(name, 0) {}
  void OnResponse(const CQxTelvanAddress&, const CQxMessage& message) override {
    std::lock_guard<std::mutex> hold(lock);
    sent.push_back(message);
    sent.back().Reset();
    if (GetCurrentThreadId() == m_asking) m_reply = sent.back();
  }
  // Hands request to the server as from sender and returns the last message the server sent on this
  // thread while it handled it (its reply; the core's threads may send notices meanwhile), empty without
  // one. What was sent before is forgotten.
  CQxMessage Ask(CQxTelvanAddress sender, CQxMessage& request) {
    {
      std::lock_guard<std::mutex> hold(lock);
      sent.clear();
      m_asking = GetCurrentThreadId();
      m_reply = CQxMessage();
    }
    this->OnReceived(sender, request);
    std::lock_guard<std::mutex> hold(lock);
    m_asking = 0;
    return m_reply;
  }
  // Whether count messages with function_id are among those sent, waiting up to timeout_ms for them.
  bool WaitFor(unsigned long function_id, unsigned long timeout_ms, size_t count = 1) {
    for (const DWORD start = GetTickCount();; Sleep(20)) {
      {
        std::lock_guard<std::mutex> hold(lock);
        size_t found = 0;
        for (const CQxMessage& m : sent) found += m.GetFunctionID() == function_id;
        if (found >= count) return true;
      }
      if (GetTickCount() - start > timeout_ms) return false;
    }
  }
  std::mutex lock;
  std::vector<CQxMessage> sent;

 private:
  DWORD m_asking = 0;
  CQxMessage m_reply;
};
using Recorder = Capturing<CQxRecordServerImpl>;
using Player = Capturing<CQxPlayServerImpl>;

// The names of the messages the recorder sent, in order.
std::vector<std::string> RecorderMessages(Recorder& recorder) {
  std::lock_guard<std::mutex> hold(recorder.lock);
  std::vector<std::string> names;
  for (const CQxMessage& m : recorder.sent) names.push_back(QxRecorderMessageName(m.GetFunctionID()));
  return names;
}

// An output that keeps what the device puts, in order.
class Recording : public CQxExternalData {
 public:
  explicit Recording(std::vector<unsigned long>* log) : CQxExternalData("log", nullptr, nullptr), m_log(log) {}
  unsigned long PutData(const CQxAudioData&) override { return Log(QXAUDIO_STREAM_DATA); }
  unsigned long PutEOS(unsigned long) override { return Log(QXAUDIO_STREAM_EOS); }
  unsigned long PutTimestamp(unsigned long time) override {
    stamps.push_back(time);
    return Log(QXAUDIO_STREAM_TIMESTAMP);
  }
  unsigned long PutStop(unsigned long) override { return Log(QXAUDIO_STREAM_STOP); }
  unsigned long fail_with = 0;
  std::vector<unsigned long> stamps;

 private:
  unsigned long Log(unsigned long kind) {
    m_log->push_back(kind);
    if (!fail_with) return 1;
    m_error = fail_with;
    return 0;
  }
  std::vector<unsigned long>* m_log;
};

class AudioServerTest : public QxRegistryRootTest {
 protected:
  void SetUp() override {
    QxRegistryRootTest::SetUp();
    m_scratch.emplace("audioserver");
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server;
    ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1));
    server.SetValue("SoundFileFolder", m_scratch->Folder());
    m_client.SetApplicationID("CLIENT");
    m_recorder = std::make_unique<Recorder>(kQxRecorderServerName);
    m_player = std::make_unique<Player>(kQxPlayerServerName);
  }
  void TearDown() override {
    m_player.reset();
    m_recorder.reset();
    m_scratch.reset();
    QxRegistryRootTest::TearDown();
  }

  template <typename Server>
  CQxMessage Request(Server& server, unsigned long function_id, std::initializer_list<unsigned long> values,
                     const CQxTelvanAddress* from = nullptr) {
    CQxMessage request;
    request.SetFunctionID(function_id);
    for (unsigned long v : values) request << v;
    return server.Ask(from ? *from : m_client, request);
  }
  // A request of (device id, object).
  template <typename Server, typename Body>
  CQxMessage RequestWith(Server& server, unsigned long function_id, unsigned long id, const Body& body) {
    CQxMessage request;
    request.SetFunctionID(function_id);
    request << id << body;
    return server.Ask(m_client, request);
  }
  // The device id of an open reply, 0 when the reply is too short to hold one.
  unsigned long OpenRecorder() {
    CQxMessage reply = Request(*m_recorder, QXTORECORDER_OPEN, {});
    unsigned long id = 0;
    EXPECT_GE(reply.Length(), 4u) << "open reply " << reply.GetFunctionID();
    if (reply.Length() >= 4) reply >> id;
    return id;
  }
  CQxAudioDeviceEx* Device(unsigned long id) { return CQxAudioServerImpl::GetAudioManager()->FindDevice(id); }
  // Gives device an output that logs what it is put into log; the output stays the device's.
  static Recording* AddRecording(CQxAudioDeviceEx* device, std::vector<unsigned long>* log) {
    auto output = std::make_unique<Recording>(log);
    Recording* recording = output.get();
    device->AddExternalOutput(std::move(output));
    return recording;
  }
  // Plays the core: one notification to device.
  static void Notify(CQxAudioDeviceEx* device, QXDCORE_NOTIFICATION kind, uintptr_t value1, uintptr_t value2 = 0) {
    CQxAudioDevice::Notify(device->GetCore(), kind, value1, value2, device);
  }
  static void ExpectError(CQxMessage reply, unsigned long function_id, unsigned long id, long code) {
    EXPECT_EQ(reply.GetFunctionID(), function_id)
        << "recorder: " << QxRecorderMessageName(reply.GetFunctionID())
        << ", player: " << QxPlayerMessageName(reply.GetFunctionID());
    ASSERT_GE(reply.Length(), 12u) << "error reply " << reply.GetFunctionID() << " too short";
    unsigned long got_id = 0, request = 0;
    long got_code = 0;
    reply >> got_id >> got_code >> request;
    EXPECT_EQ(got_id, id);
    EXPECT_EQ(got_code, code);
  }

  // A file of ms milliseconds of silence in the sound-file folder.
  void MakeFile(const char* name, unsigned long ms) {
    CQxTheSoundFile file(m_scratch->Path(name), 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    CQxAudioData audio(QXAUDIO_DATAFORMAT_PCM16_16KHZ, ms * 32);
    audio.SetLength(ms * 32);
    file.Write(audio, kQxSoundFilePosEnd);
    file.Close();
  }
  // The value of a parameter reply (id, value); 0xFFFFFFFF when the reply holds none.
  static unsigned long Value(CQxMessage reply) {
    unsigned long id = 0, value = 0xFFFFFFFF;
    reply >> id >> value;
    return value;
  }

  std::optional<QxScratchFolder> m_scratch;
  CQxTelvanAddress m_client;
  std::unique_ptr<Recorder> m_recorder;
  std::unique_ptr<Player> m_player;
};

TEST_F(AudioServerTest, ErrorRepliesByCommand) {
  const unsigned long id = OpenRecorder();
  ASSERT_NE(id, 0u);
  struct Case {
    bool player;
    unsigned long function_id;
    std::initializer_list<unsigned long> body;
    unsigned long reply_id, device_id;
    long code;
  } cases[] = {
      {false, 0, {}, QXFROMRECORDER_ERROR, 0, kQxAudioNotSupported},
      {false, QXTORECORDER_NOT_SUPPORTED, {}, QXFROMRECORDER_ERROR, 0, kQxAudioNotSupported},
      {false, QXTORECORDER_SHUTDOWN + 1, {}, QXFROMRECORDER_ERROR, 0, kQxAudioNotSupported},
      {false, QXTORECORDER_GET_EOS_TIMEOUT, {999}, QxRecorderErrorReply(QXTORECORDER_GET_EOS_TIMEOUT), 999,
       kQxAudioInvalidId},
      {false, QXTORECORDER_PAUSE, {999}, QxRecorderErrorReply(QXTORECORDER_PAUSE), 999, kQxAudioInvalidId},
      {true, QXTOPLAYER_NOT_SUPPORTED, {}, QXFROMPLAYER_ERROR, 0, kQxAudioNotSupported},
      {true, QXTOPLAYER_SHUTDOWN + 1, {}, QXFROMPLAYER_ERROR, 0, kQxAudioNotSupported},
      {true, QXTOPLAYER_START, {999}, QxPlayerErrorReply(QXTOPLAYER_START), 999, kQxAudioInvalidId},
      {true, QXTOPLAYER_IS_FILE_FORMAT_SUPPORTED, {999}, QxPlayerErrorReply(QXTOPLAYER_IS_FILE_FORMAT_SUPPORTED), 999,
       kQxAudioInvalidId},
      // Without the MCI machine the write mode is the core's refusal.
      {false, QXTORECORDER_SET_WRITE_MODE, {id, QXAUDIO_WRITEMODE_INSERT}, QxRecorderErrorReply(QXTORECORDER_SET_WRITE_MODE),
       id, QXDCORE_ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    CQxMessage reply = c.player ? Request(*m_player, c.function_id, c.body) : Request(*m_recorder, c.function_id, c.body);
    SCOPED_TRACE(c.player ? QxPlayerRequestName(c.function_id) : QxRecorderRequestName(c.function_id));
    ExpectError(reply, c.reply_id, c.device_id, c.code);
  }
}

TEST_F(AudioServerTest, ParametersAnswerWithTheDeviceIdAndOnlyTheOpenerCommands) {
  const unsigned long id = OpenRecorder();
  CQxMessage reply = Request(*m_recorder, QXTORECORDER_SET_LEVEL_INTERVAL, {id, 300});
  unsigned long got_id = 0, value = 0;
  reply >> got_id >> value;
  EXPECT_EQ(QXTORECORDER_COMMAND(reply.GetFunctionID()), QXTORECORDER_SET_LEVEL_INTERVAL);
  EXPECT_EQ(got_id, id);
  EXPECT_EQ(value, 300u);
  reply = Request(*m_recorder, QXTORECORDER_GET_STATE, {id});
  reply >> got_id >> value;
  EXPECT_EQ(value, QXAUDIO_STATE_STOPPED);
  // A player command that names the recorder's device acts on it.
  reply = Request(*m_player, QXTOPLAYER_GET_STATE, {id});
  EXPECT_EQ(QXTOPLAYER_COMMAND(reply.GetFunctionID()), QXTOPLAYER_GET_STATE);

  CQxTelvanAddress other;
  other.SetApplicationID("OTHER");
  ExpectError(Request(*m_recorder, QXTORECORDER_CLOSE, {id}, &other), QxRecorderErrorReply(QXTORECORDER_CLOSE), id,
              kQxAudioInvalidId);
  reply = Request(*m_recorder, QXTORECORDER_GET_LAST_ERROR, {id}, &other);
  EXPECT_EQ(QXTORECORDER_COMMAND(reply.GetFunctionID()), QXTORECORDER_GET_LAST_ERROR);
  reply >> got_id;
  EXPECT_EQ(got_id, 0u);
  EXPECT_EQ(reply.Remaining(), 0u);
  EXPECT_NE(Device(id), nullptr);
  reply = Request(*m_recorder, QXTORECORDER_CLOSE, {id});
  EXPECT_EQ(QXTORECORDER_COMMAND(reply.GetFunctionID()), QXTORECORDER_CLOSE);
  EXPECT_EQ(Device(id), nullptr);
}

TEST_F(AudioServerTest, FreedIdsAreReusedAndOutputsListedWhenEmpty) {
  const unsigned long a = OpenRecorder(), b = OpenRecorder(), c = OpenRecorder();
  Request(*m_recorder, QXTORECORDER_CLOSE, {b});
  EXPECT_EQ(OpenRecorder(), b);
  CQxMessage reply = Request(*m_recorder, QXTORECORDER_GET_OUTPUTS, {a});
  unsigned long id = 0, count = 0;
  CQxAudioOutputDevice output(CQxString("x"), 9);
  reply >> id >> count >> output;
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(output, CQxAudioOutputDevice());
  (void)c;
}

TEST_F(AudioServerTest, ShutdownOnlyFromTheBroker) {
  const unsigned long id = OpenRecorder();
  ExpectError(Request(*m_recorder, QXTORECORDER_SHUTDOWN, {}), QXFROMRECORDER_ERROR, 0, kQxAudioNotSupported);
  EXPECT_NE(Device(id), nullptr);
  CQxTelvanAddress broker;
  broker.SetApplicationID(kQxSocketEventSender);
  CQxMessage notice = Request(*m_recorder, QXTORECORDER_SHUTDOWN, {}, &broker);
  EXPECT_EQ(QXRECORDER_NOTICE(notice.GetFunctionID()), QXFROMRECORDER_SHUTDOWN);
  EXPECT_EQ(Device(id), nullptr);
}

TEST_F(AudioServerTest, InputAndOutputTypesByIOMode) {
  std::ofstream(m_scratch->Path("in.wav").str(), std::ios::binary).close();
  struct Case {
    const char* name;
    bool input;  // else output
    unsigned long type;
    const char* file;
    QXDCORE_IOMODE mode_before;
    long code;  // 0: taken
  } cases[] = {
      {"receiver input", true, AUDIOINPUT_RECEIVER, "", QXDCORE_NOMODE, kQxAudioReceiverInput},
      {"input type 5", true, 5, "", QXDCORE_NOMODE, kQxAudioWrongType},
      {"driver output on input", false, AUDIOOUTPUT_DRIVER, "", QXDCORE_INPUT, kQxAudioWrongType},
      {"driver input on output", true, AUDIOINPUT_DRIVER, "", QXDCORE_OUTPUT, kQxAudioWrongType},
      {"file output on output", false, AUDIOOUTPUT_FILE, "out.wav", QXDCORE_OUTPUT, kQxAudioWrongType},
      {"output type 0", false, AUDIOOUTPUT_NONE, "", QXDCORE_NOMODE, kQxAudioWrongType},
      {"missing input file", true, AUDIOINPUT_FILE, "none.wav", QXDCORE_NOMODE, kQxAudioMissingFile},
      {"file outside the folder", false, AUDIOOUTPUT_FILE, "..\\escape.wav", QXDCORE_NOMODE, kQxAudioMissingFile},
      {"driver input", true, AUDIOINPUT_DRIVER, "", QXDCORE_NOMODE, 0},
      {"file output", false, AUDIOOUTPUT_FILE, "out.wav", QXDCORE_NOMODE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned long id = OpenRecorder();
    CQxAudioDeviceEx* device = Device(id);
    if (c.mode_before == QXDCORE_INPUT) device->SetInputDevice(CQxAudioInputDevice("", AUDIOINPUT_DRIVER));
    if (c.mode_before == QXDCORE_OUTPUT) device->AddOutputDevice(CQxAudioOutputDevice("", AUDIOOUTPUT_DRIVER));
    ASSERT_EQ(device->GetIOMode(), c.mode_before);
    long code = 0;
    try {
      if (c.input) device->SetInputDevice(CQxAudioInputDevice(c.file, c.type));
      else device->AddOutputDevice(CQxAudioOutputDevice(c.file, c.type));
    } catch (const CQxException& e) {
      code = static_cast<long>(e.GetErrorCode());
    }
    EXPECT_EQ(code, c.code);
    Request(*m_recorder, QXTORECORDER_CLOSE, {id});
  }
  EXPECT_FALSE(CQxFileSystemFile(CQxFileName(m_scratch->Path("..\\escape.wav"))).IsOnDisk());
}

TEST_F(AudioServerTest, AFileOutputWithoutRecordingFileBecomesIt) {
  const unsigned long id = OpenRecorder();
  CQxAudioDeviceEx* device = Device(id);
  device->AddOutputDevice(CQxAudioOutputDevice("take.wav", AUDIOOUTPUT_FILE));
  EXPECT_EQ(device->GetIOMode(), QXDCORE_INPUT);
  std::vector<CQxAudioOutputDevice> outputs;
  device->GetOutputDevices(outputs);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].GetName(), m_scratch->Path("take.wav"));
}

// The drive answers 1,000,000 free bytes: 31,250 ms of 16-bit 16 kHz audio.
unsigned long long OneMegabyteFree(const CQxString&) { return 1000000; }

TEST_F(AudioServerTest, StartRefusedBelowTheDiskSpaceLimit) {
  struct FreeSpaceStandIn {
    FreeSpaceStandIn() { QxSetFreeBytesQuery(&OneMegabyteFree); }
    ~FreeSpaceStandIn() { QxSetFreeBytesQuery(nullptr); }
  } stand_in;
  constexpr struct {
    long limit_ms;
    bool refused;
  } kCases[] = {{31251, true}, {0x7FFFFFFF, true}, {31250, false}, {0, false}};
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server, recorder;
  ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1) && server.OpenSubKey("Recorder", recorder, 1));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.limit_ms);
    recorder.SetValue("DiskspaceLimit", c.limit_ms);
    const unsigned long id = OpenRecorder();
    Device(id)->AddOutputDevice(CQxAudioOutputDevice("take.wav", AUDIOOUTPUT_FILE));
    CQxMessage reply = Request(*m_recorder, QXTORECORDER_START, {id});
    if (c.refused) {
      ExpectError(reply, QxRecorderErrorReply(QXTORECORDER_START), id, kQxAudioDiskFull);
      EXPECT_EQ(Device(id)->GetState(), 0u);
    } else {
      // Whatever the machine's devices answer, it is not the disk-space refusal.
      long code = 0;
      if (reply.GetFunctionID() == QxRecorderErrorReply(QXTORECORDER_START) && reply.Length() >= 8) {
        unsigned long got_id = 0;
        reply >> got_id >> code;
      }
      EXPECT_NE(code, static_cast<long>(kQxAudioDiskFull));
    }
    Request(*m_recorder, QXTORECORDER_STOP, {id});
    Request(*m_recorder, QXTORECORDER_CLOSE, {id});
  }
}

TEST_F(AudioServerTest, NoticePacing) {
  const unsigned long id = OpenRecorder();
  CQxAudioDeviceEx* device = Device(id);
  auto notify = [&](QXDCORE_NOTIFICATION kind, uintptr_t v1, uintptr_t v2 = 0) { Notify(device, kind, v1, v2); };
  auto count = [&](unsigned long function_id) {
    unsigned long n = 0;
    for (const CQxMessage& m : m_recorder->sent) n += m.GetFunctionID() == function_id;
    return n;
  };
  struct Case {
    unsigned long interval, reports, expected;
  } levels[] = {{300, 9, 3}, {0, 4, 4}, {kQxNoNotices, 9, 0}};
  for (const Case& c : levels) {
    device->SetLevelInterval(c.interval);
    m_recorder->sent.clear();
    for (unsigned long i = 0; i < c.reports; ++i) notify(QXDCORE_LEVEL, 10);
    EXPECT_EQ(count(QXFROMRECORDER_LEVEL), c.expected) << c.interval;
  }
  // The start sends the first position at once; a pending position goes out before the stop notice.
  device->SetPositionInterval(500);
  std::vector<unsigned long> log;
  device->AddExternalOutput(std::make_unique<Recording>(&log));
  m_recorder->sent.clear();
  notify(QXDCORE_INPUT_STARTED, 0);
  notify(QXDCORE_POSITION, 100);
  notify(QXDCORE_POSITION, 200);
  notify(QXDCORE_INPUT_STOPPED, 250);
  EXPECT_EQ(RecorderMessages(*m_recorder), (std::vector<std::string>{"QXFROMRECORDER_STARTED", "QXFROMRECORDER_POSITION",
                                                                      "QXFROMRECORDER_POSITION", "QXFROMRECORDER_STOPPED"}));
  // The forced position carries no time stamp to the outputs: after the stop it would stand for the
  // start of the next recording.
  EXPECT_EQ(log, (std::vector<unsigned long>{QXAUDIO_STREAM_TIMESTAMP, QXAUDIO_STREAM_TIMESTAMP, QXAUDIO_STREAM_STOP}));
}

TEST_F(AudioServerTest, EveryUtteranceEndsWithOneEndOfStream) {
  const unsigned long id = OpenRecorder();
  CQxAudioDeviceEx* device = Device(id);
  std::vector<unsigned long> log;
  Recording* recording = AddRecording(device, &log);
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 320);
  block.SetLength(320);
  auto notify = [&](QXDCORE_NOTIFICATION kind, uintptr_t v1) { Notify(device, kind, v1); };
  // One utterance whose end of speech came in time, one where it never came before the stop.
  notify(QXDCORE_INPUT_STARTED, 0);
  notify(QXDCORE_POSITION, 0);
  notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
  notify(QXDCORE_EOS, 10);
  notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
  notify(QXDCORE_INPUT_STOPPED, 20);
  using S = QXAUDIO_STREAM_MESSAGE;
  EXPECT_EQ(log, (std::vector<unsigned long>{S::QXAUDIO_STREAM_TIMESTAMP, S::QXAUDIO_STREAM_DATA,
                                             S::QXAUDIO_STREAM_EOS, S::QXAUDIO_STREAM_DATA,
                                             S::QXAUDIO_STREAM_EOS, S::QXAUDIO_STREAM_STOP}));
  // A failing output is reported with its own code under the error notice.
  recording->fail_with = 17;
  m_recorder->sent.clear();
  notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
  ASSERT_FALSE(m_recorder->sent.empty());
  ExpectError(m_recorder->sent.front(), QXFROMRECORDER_ERROR, id, 17);
  EXPECT_EQ(device->GetLastError(), 17);
}

// When the consumer has gone (its channel closed), the output fails: the device reports it and stops,
// and the stop completes, so the client hears it, the dead output can go and the device can start again.
TEST_F(AudioServerTest, AFailedOutputStillCompletesTheStop) {
  const unsigned long id = OpenRecorder();
  CQxAudioDeviceEx* device = Device(id);
  std::vector<unsigned long> log;
  Recording* recording = AddRecording(device, &log);
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 320);
  block.SetLength(320);
  auto notify = [&](QXDCORE_NOTIFICATION kind, uintptr_t v1) { Notify(device, kind, v1); };
  notify(QXDCORE_INPUT_STARTED, 0);
  ASSERT_NE(device->GetState(), 0u);
  recording->fail_with = 17;
  m_recorder->sent.clear();
  notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
  notify(QXDCORE_INPUT_STOPPED, 100);
  EXPECT_EQ(device->GetState(), 0u);
  EXPECT_EQ(RecorderMessages(*m_recorder),
            (std::vector<std::string>{"QXFROMRECORDER_ERROR", "QXFROMRECORDER_ERROR", "QXFROMRECORDER_STOPPED"}));
  EXPECT_EQ(QXTORECORDER_COMMAND(Request(*m_recorder, QXTORECORDER_REMOVE_ALL_OUTPUTS, {id}).GetFunctionID()), QXTORECORDER_REMOVE_ALL_OUTPUTS);  // not refused as busy
}

// A client starts the recorder before the consumer's channel is there and adds the stream when it is:
// the output gets everything from the start on, in order, and a take that stopped before any output
// joined is not handed to the next take's output.
TEST_F(AudioServerTest, WhatARecorderCapturedBeforeItsStreamJoinedIsDelivered) {
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 3200);
  block.SetLength(3200);
  using S = QXAUDIO_STREAM_MESSAGE;
  // Whether or not an earlier take stopped before any output joined, the output gets this take alone.
  const std::vector<unsigned long> kinds = {
      S::QXAUDIO_STREAM_TIMESTAMP, S::QXAUDIO_STREAM_DATA, S::QXAUDIO_STREAM_TIMESTAMP, S::QXAUDIO_STREAM_DATA,
      S::QXAUDIO_STREAM_EOS,       S::QXAUDIO_STREAM_TIMESTAMP, S::QXAUDIO_STREAM_DATA, S::QXAUDIO_STREAM_TIMESTAMP,
      S::QXAUDIO_STREAM_DATA,      S::QXAUDIO_STREAM_EOS,       S::QXAUDIO_STREAM_STOP};
  const std::vector<unsigned long> stamps = {0, 100, 200, 300};
  struct Case {
    const char* name;
    bool stopped_take_before;
  } cases[] = {{"held from the start", false}, {"an earlier take stopped unheard", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned long id = OpenRecorder();
    CQxAudioDeviceEx* device = Device(id);
    auto notify = [&](QXDCORE_NOTIFICATION kind, uintptr_t v1) { Notify(device, kind, v1); };
    if (c.stopped_take_before) {
      notify(QXDCORE_INPUT_STARTED, 0);
      for (unsigned long position : {0ul, 100ul, 200ul}) {
        notify(QXDCORE_POSITION, 5000 + position);
        notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
      }
      notify(QXDCORE_INPUT_STOPPED, 5300);
    }
    notify(QXDCORE_INPUT_STARTED, 0);
    notify(QXDCORE_POSITION, 0);
    notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
    notify(QXDCORE_POSITION, 100);
    notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
    notify(QXDCORE_EOS, 200);
    notify(QXDCORE_POSITION, 200);
    std::vector<unsigned long> log;
    Recording* recording = AddRecording(device, &log);
    EXPECT_TRUE(log.empty()) << "put from the command's thread";
    notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
    notify(QXDCORE_POSITION, 300);
    notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
    notify(QXDCORE_INPUT_STOPPED, 400);
    EXPECT_EQ(log, kinds);
    EXPECT_EQ(recording->stamps, stamps);
    Request(*m_recorder, QXTORECORDER_CLOSE, {id});
  }
}

// The stream to a consumer may join a running recorder; files and the input may not change while it runs.
TEST_F(AudioServerTest, OnlyAStreamJoinsARunningRecorder) {
  const unsigned long id = OpenRecorder();
  Device(id)->SetInputDevice(CQxAudioInputDevice("", AUDIOINPUT_DRIVER));
  Notify(Device(id), QXDCORE_INPUT_STARTED, 0);
  ASSERT_NE(Device(id)->GetState(), static_cast<unsigned long>(QXAUDIO_STATE_STOPPED));
  EXPECT_EQ(QXTORECORDER_COMMAND(RequestWith(*m_recorder, QXTORECORDER_ADD_OUTPUT, id, CQxAudioOutputDevice("nobody-listens", AUDIOOUTPUT_SENDER))
                .GetFunctionID()),
            QXTORECORDER_ADD_OUTPUT);
  ExpectError(RequestWith(*m_recorder, QXTORECORDER_ADD_OUTPUT, id, CQxAudioOutputDevice("take.wav", AUDIOOUTPUT_FILE)),
              QxRecorderErrorReply(QXTORECORDER_ADD_OUTPUT), id, kQxAudioBusy);
  ExpectError(RequestWith(*m_recorder, QXTORECORDER_SET_INPUT, id, CQxAudioInputDevice("", AUDIOINPUT_DRIVER)),
              QxRecorderErrorReply(QXTORECORDER_SET_INPUT), id, kQxAudioBusy);
  std::vector<CQxAudioOutputDevice> outputs;
  Device(id)->GetOutputDevices(outputs);
  EXPECT_EQ(outputs, (std::vector<CQxAudioOutputDevice>{CQxAudioOutputDevice("nobody-listens", AUDIOOUTPUT_SENDER)}));
  EXPECT_EQ(QXTORECORDER_COMMAND(Request(*m_recorder, QXTORECORDER_CLOSE, {id}).GetFunctionID()), QXTORECORDER_CLOSE);
}

// Nobody listens on the channel: adding the sender answers at once and the device closes at once, so the
// window thread that serves both servers is not held up while the sender tries to connect.
TEST_F(AudioServerTest, ASenderToAChannelNobodyListensOnHoldsNothingUp) {
  const unsigned long id = OpenRecorder();
  DWORD start = GetTickCount();
  CQxMessage reply = RequestWith(*m_recorder, QXTORECORDER_ADD_OUTPUT, id, CQxAudioOutputDevice("nobody-listens", AUDIOOUTPUT_SENDER));
  EXPECT_EQ(QXTORECORDER_COMMAND(reply.GetFunctionID()), QXTORECORDER_ADD_OUTPUT);
  EXPECT_LT(GetTickCount() - start, 2000u);
  std::vector<CQxAudioOutputDevice> outputs;
  Device(id)->GetOutputDevices(outputs);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0], CQxAudioOutputDevice("nobody-listens", AUDIOOUTPUT_SENDER));
  start = GetTickCount();
  EXPECT_EQ(QXTORECORDER_COMMAND(Request(*m_recorder, QXTORECORDER_CLOSE, {id}).GetFunctionID()), QXTORECORDER_CLOSE);
  EXPECT_LT(GetTickCount() - start, 2000u);
}

}  // namespace

namespace {

// A stop that comes before the driver has played the first buffer stops the playback, and the next
// start plays again.
TEST_F(AudioServerTest, AStopBeforeTheFirstPlayedBufferStopsThePlayer) {
  MakeFile("long.wav", 4000);
  CQxMessage opened = Request(*m_player, QXTOPLAYER_OPEN, {});
  unsigned long player = 0;
  opened >> player;
  ASSERT_NE(Device(player), nullptr);
  Device(player)->SetInputDevice(CQxAudioInputDevice("long.wav", AUDIOINPUT_FILE));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Request(*m_player, QXTOPLAYER_START, {player});
    Request(*m_player, QXTOPLAYER_STOP, {player});
    // The stop's answer and the stop notice look alike; an ignored stop shows in the start that follows.
    EXPECT_FALSE(m_player->WaitFor(QXFROMPLAYER_STARTED, 500)) << "the stop was ignored";
    EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_GET_STATE, {player})), QXAUDIO_STATE_STOPPED);
    EXPECT_LT(Value(Request(*m_player, QXTOPLAYER_GET_POSITION, {player})), 1000u);
  }
  Request(*m_player, QXTOPLAYER_START, {player});
  EXPECT_TRUE(m_player->WaitFor(QXFROMPLAYER_STARTED, 2000)) << "the next start did not play";
  Request(*m_player, QXTOPLAYER_STOP, {player});
  EXPECT_TRUE(m_player->WaitFor(QXFROMPLAYER_STOPPED, 2000));
  EXPECT_EQ(QXTOPLAYER_COMMAND(Request(*m_player, QXTOPLAYER_CLOSE, {player}).GetFunctionID()), QXTOPLAYER_CLOSE);
}

// The devices report to the server that opened them: a server that goes closes its devices first,
// also one that plays, and leaves the other server's devices open.
TEST_F(AudioServerTest, AServerThatGoesClosesItsDevicesFirst) {
  MakeFile("long.wav", 4000);
  CQxMessage opened = Request(*m_player, QXTOPLAYER_OPEN, {});
  unsigned long player = 0;
  opened >> player;
  ASSERT_NE(Device(player), nullptr);
  Device(player)->SetInputDevice(CQxAudioInputDevice("long.wav", AUDIOINPUT_FILE));
  Request(*m_player, QXTOPLAYER_SET_POSITION_INTERVAL, {player, 0});  // a position notice for every report
  Request(*m_player, QXTOPLAYER_START, {player});
  ASSERT_TRUE(m_player->WaitFor(QXFROMPLAYER_POSITION, 2000));
  const unsigned long recorder = OpenRecorder();
  m_player.reset();
  EXPECT_EQ(Device(player), nullptr);
  EXPECT_NE(Device(recorder), nullptr);
}

TEST_F(AudioServerTest, ConsecutiveRecordingsBothDeliverAudio) {
  for (int take = 0; take < 2; ++take) {
    SCOPED_TRACE(take);
    const unsigned long id = OpenRecorder();
    CQxAudioDeviceEx* device = Device(id);
    std::vector<unsigned long> log;
    device->AddExternalOutput(std::make_unique<Recording>(&log));
    device->SetInputDevice(CQxAudioInputDevice("", AUDIOINPUT_DRIVER));
    device->AddOutputDevice(CQxAudioOutputDevice(take ? "b.wav" : "a.wav", AUDIOOUTPUT_FILE));
    Request(*m_recorder, QXTORECORDER_SET_LENGTH_INTERVAL, {id, 0});  // a position notice for every block
    Request(*m_recorder, QXTORECORDER_SET_VOR_LEVEL, {id, 0});   // record silence too
    device->Start();
    ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_POSITION, 10000, 8)) << "no audio came";
    device->Stop();
    ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_STOPPED, 5000));
    Request(*m_recorder, QXTORECORDER_CLOSE, {id});
    size_t data = 0;
    for (unsigned long kind : log) data += kind == QXAUDIO_STREAM_DATA;
    EXPECT_GT(data, 5u);
  }
}

}  // namespace

namespace {

TEST_F(AudioServerTest, ClosingARunningRecordingStopsItBeforeItsOutputsGo) {
  const unsigned long id = OpenRecorder();
  CQxAudioDeviceEx* device = Device(id);
  std::vector<unsigned long> log;
  device->AddExternalOutput(std::make_unique<Recording>(&log));
  device->SetInputDevice(CQxAudioInputDevice("", AUDIOINPUT_DRIVER));
  device->AddOutputDevice(CQxAudioOutputDevice("c.wav", AUDIOOUTPUT_FILE));
  Request(*m_recorder, QXTORECORDER_SET_LENGTH_INTERVAL, {id, 0});  // a position notice for every block
  Request(*m_recorder, QXTORECORDER_SET_VOR_LEVEL, {id, 0});
  device->Start();
  ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_POSITION, 10000, 4)) << "no audio came";
  EXPECT_EQ(QXTORECORDER_COMMAND(Request(*m_recorder, QXTORECORDER_CLOSE, {id}).GetFunctionID()), QXTORECORDER_CLOSE);
  ASSERT_GE(log.size(), 3u);
  std::string order;
  for (unsigned long k : log) order += std::to_string(k);
  SCOPED_TRACE(order);
  // The outputs saw the stop, and the end of stream after the last audio, before they went.
  EXPECT_EQ(log.back(), static_cast<unsigned long>(QXAUDIO_STREAM_STOP));
  const auto last_data = std::find(log.rbegin(), log.rend(), static_cast<unsigned long>(QXAUDIO_STREAM_DATA));
  EXPECT_NE(std::find(log.rbegin(), last_data, static_cast<unsigned long>(QXAUDIO_STREAM_EOS)), last_data);
}

}  // namespace

namespace {

// The same servers over our MCI driver: "UseMCI" on, the driver registered for the test. Its files are
// 16-bit mono 16 kHz WAVE files in the sound-file folder.
class AudioServerMciTest : public AudioServerTest {
 protected:
  void SetUp() override {
    AudioServerTest::SetUp();
    ASSERT_TRUE(m_driver.IsRegistered());
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server;
    ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1));
    server.SetValue("UseMCI", CQxString("ON"));
  }
  QxMciDriverRegistration m_driver;
};

TEST_F(AudioServerMciTest, ThePlayerWindsAndPlaysThroughTheDriver) {
  MakeFile("take.wav", 1000);
  CQxMessage opened = Request(*m_player, QXTOPLAYER_OPEN, {});
  unsigned long player = 0;
  opened >> player;
  ASSERT_NE(Device(player), nullptr);
  ASSERT_EQ(CQxAudioServerImpl::AmIReallyUsingMCI(), 1u);
  Device(player)->SetInputDevice(CQxAudioInputDevice("take.wav", AUDIOINPUT_FILE));
  Request(*m_player, QXTOPLAYER_SET_POSITION_INTERVAL, {player, kQxNoNotices});  // no position notices
  EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_GET_LENGTH, {player})), 1000u);
  EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_SET_WIND_FACTOR, {player, 4})), 4u);  // wind factor
  EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_GET_WIND_FACTOR, {player})), 4u);
  EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_SET_POSITION, {player, 300})), 300u);
  EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_GET_POSITION, {player})), 300u);
  const struct {
    const char* name;
    unsigned long command, started, stopped, end_position;
  } kCases[] = {
      {"forward", QXTOPLAYER_FAST_FORWARD, QXFROMPLAYER_FORWARD, QXFROMPLAYER_FORWARD_STOP, 1000},
      {"rewind", QXTOPLAYER_FAST_REWIND, QXFROMPLAYER_REWIND, QXFROMPLAYER_REWIND_STOP, 0},
      {"play", QXTOPLAYER_START, QXFROMPLAYER_STARTED, QXFROMPLAYER_STOPPED, 1000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Request(*m_player, c.command, {player});
    EXPECT_TRUE(m_player->WaitFor(c.started, 1000));
    ASSERT_TRUE(m_player->WaitFor(c.stopped, 10000)) << "did not end by itself";
    EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_GET_STATE, {player})), QXAUDIO_STATE_STOPPED);
    EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_GET_POSITION, {player})), c.end_position);
  }
  // Sections play their ranges only: the playback ends at the end of the last one.
  CQxSoundfileSectionList sections;
  for (const CQxSoundfileSection& section : {CQxSoundfileSection(0, 200), CQxSoundfileSection(600, 800)})
    sections.Add(&section, 1);
  ASSERT_EQ(QXDCoreSetSoundfileSections(Device(player)->GetCore(), sections), 1u);
  {
    std::lock_guard<std::mutex> hold(m_player->lock);
    m_player->sent.clear();
  }
  Request(*m_player, QXTOPLAYER_START, {player});
  ASSERT_TRUE(m_player->WaitFor(QXFROMPLAYER_STOPPED, 10000));
  EXPECT_EQ(Value(Request(*m_player, QXTOPLAYER_GET_POSITION, {player})), 800u);
  EXPECT_EQ(QXTOPLAYER_COMMAND(Request(*m_player, QXTOPLAYER_CLOSE, {player}).GetFunctionID()), QXTOPLAYER_CLOSE);
}

// However seldom the driver reports positions, a take ends at the position where recording stopped, so
// that the next take starts there instead of overwriting the end of the last one, and the client hears
// the length it ends with.
TEST_F(AudioServerMciTest, TheNextTakeStartsWhereTheLastEnded) {
  const unsigned long id = OpenRecorder();
  CQxAudioDeviceEx* device = Device(id);
  ASSERT_NE(device, nullptr);
  device->SetInputDevice(CQxAudioInputDevice("", AUDIOINPUT_DRIVER));
  device->AddOutputDevice(CQxAudioOutputDevice("takes.wav", AUDIOOUTPUT_FILE));
  Request(*m_recorder, QXTORECORDER_SET_VOR_LEVEL, {id, 0});
  Request(*m_recorder, QXTORECORDER_SET_LENGTH_INTERVAL, {id, 5000});  // position and length reports every 5 s
  Request(*m_recorder, QXTORECORDER_SET_LEVEL_INTERVAL, {id, 0});      // a level report for every block
  unsigned long length = 0;
  for (int take = 0; take < 2; ++take) {
    SCOPED_TRACE(take);
    Request(*m_recorder, QXTORECORDER_START, {id});
    ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_STARTED, 1000));
    ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_LEVEL, 5000, 7)) << "less than 700 ms recorded";
    Request(*m_recorder, QXTORECORDER_STOP, {id});
    ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_STOPPED, 5000));
    unsigned long noticed = 0;  // the last length notice
    {
      std::lock_guard<std::mutex> hold(m_recorder->lock);
      for (const CQxMessage& m : m_recorder->sent)
        if (m.GetFunctionID() == QXFROMRECORDER_LENGTH) noticed = Value(m);
    }
    const unsigned long now = Value(Request(*m_recorder, QXTORECORDER_GET_LENGTH, {id}));
    EXPECT_GE(now, length + 600) << "the take overwrote the last one";
    EXPECT_EQ(noticed, now) << "the final length was not reported";
    length = now;
  }
  EXPECT_EQ(QXTORECORDER_COMMAND(Request(*m_recorder, QXTORECORDER_CLOSE, {id}).GetFunctionID()), QXTORECORDER_CLOSE);
}

TEST_F(AudioServerMciTest, TheRecorderRecordsAndEditsItsFileThroughTheDriver) {
  const unsigned long id = OpenRecorder();
  CQxAudioDeviceEx* device = Device(id);
  ASSERT_NE(device, nullptr);
  device->SetInputDevice(CQxAudioInputDevice("", AUDIOINPUT_DRIVER));
  device->AddOutputDevice(CQxAudioOutputDevice("edit.wav", AUDIOOUTPUT_FILE));
  Request(*m_recorder, QXTORECORDER_SET_VOR_LEVEL, {id, 0});     // record silence too
  Request(*m_recorder, QXTORECORDER_SET_LEVEL_INTERVAL, {id, 0});  // a level report for every block
  Request(*m_recorder, QXTORECORDER_START, {id});
  ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_STARTED, 1000));
  ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_LEVEL, 5000, 12)) << "less than 1200 ms recorded";
  Request(*m_recorder, QXTORECORDER_STOP, {id});
  ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_STOPPED, 5000));
  const unsigned long recorded = Value(Request(*m_recorder, QXTORECORDER_GET_LENGTH, {id}));
  ASSERT_GE(recorded, 1000u);
  ASSERT_LT(recorded, 60000u);
  EXPECT_EQ(Value(Request(*m_recorder, QXTORECORDER_GET_POSITION, {id})), recorded);  // the position is at the end
  // Deleting a range and truncating shorten the file, also while the device is the driver's.
  EXPECT_EQ(QXTORECORDER_COMMAND(Request(*m_recorder, QXTORECORDER_DELETE_FROM_FILE, {id, 100, 300}).GetFunctionID()), QXTORECORDER_DELETE_FROM_FILE);
  EXPECT_EQ(Value(Request(*m_recorder, QXTORECORDER_GET_LENGTH, {id})), recorded - 200);
  EXPECT_EQ(Value(Request(*m_recorder, QXTORECORDER_GET_POSITION, {id})), 100u);
  Request(*m_recorder, QXTORECORDER_TRUNCATE, {id, 250});
  EXPECT_EQ(Value(Request(*m_recorder, QXTORECORDER_GET_LENGTH, {id})), 250u);
  // Recording again inserts at the position.
  Request(*m_recorder, QXTORECORDER_SET_WRITE_MODE, {id, QXAUDIO_WRITEMODE_INSERT});
  Request(*m_recorder, QXTORECORDER_SET_POSITION, {id, 100});
  m_recorder->sent.clear();
  Request(*m_recorder, QXTORECORDER_START, {id});
  ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_STARTED, 1000));
  ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_LEVEL, 5000, 6)) << "less than 600 ms recorded";
  Request(*m_recorder, QXTORECORDER_STOP, {id});
  ASSERT_TRUE(m_recorder->WaitFor(QXFROMRECORDER_STOPPED, 5000));
  const unsigned long inserted = Value(Request(*m_recorder, QXTORECORDER_GET_LENGTH, {id})) - 250;
  EXPECT_GE(inserted, 500u);
  EXPECT_EQ(Value(Request(*m_recorder, QXTORECORDER_GET_POSITION, {id})), 100 + inserted);
  EXPECT_EQ(QXTORECORDER_COMMAND(Request(*m_recorder, QXTORECORDER_CLOSE, {id}).GetFunctionID()), QXTORECORDER_CLOSE);
  CQxTheSoundFile file(m_scratch->Path("edit.wav"), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  EXPECT_EQ(file.GetLengthMs(), 250 + inserted);
}

}  // namespace
