// The wave devices on the real WINMM path under Wine: speech from a WAVE file reaches the input device,
// and audio the output device plays reaches a file. The harness (tools/sound-server.sh) runs these in a
// folder of their own beside a private sound server: the microphone plays speech.wav once something
// records, and every played byte lands in played.raw. Without the harness the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/core/audio_input_device.h"
#include "audio/core/audio_mci_machine.h"
#include "audio/core/audio_output_device.h"
#include "audio/core/dcore_api.h"
#include "audio/core/global_audio.h"
#include "testing/mci_driver_registration.h"
#include "platform/audiary.h"
#include "platform/basalk.h"

namespace {

const CQxWAVEFormat kWinmmPcm(QXAUDIO_DATAFORMAT_PCM16_16KHZ);

bool HaveSoundServer() { return CQxFileSystemFile(CQxFileName(".\\sound-server.ready")).IsOnDisk() != 0; }

std::string SpeechSamples() {
  CQxTheSoundFile file(".\\speech.wav", 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, file.GetLengthBytes());
  file.GetNextAudioData(&data);
  return std::string(data.GetData(), data.GetLength());
}

int16_t SampleAt(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>((bytes[offset] & 0xFF) | bytes[offset + 1] << 8);
}

bool Audible(const std::string& speech, size_t at) { return std::abs(SampleAt(speech, at)) >= 500; }

// Where speech starts in haystack, matched on 10 ms from its first clearly audible sample (a gap of
// silence a late player leaves may follow soon after): the offset in haystack of speech's first byte,
// or npos.
size_t FindSpeech(const std::string& haystack, const std::string& speech) {
  size_t first = 0;
  while (first + 1 < speech.size() && !Audible(speech, first)) first += 2;
  const size_t at = haystack.find(speech.substr(first, 320));
  return at == std::string::npos || at < first ? std::string::npos : at - first;
}

// Where the 10 ms up to speech's last clearly audible sample lie in bytes, for a failure that found no
// start.
std::string WhereItsEndIs(const std::string& bytes, const std::string& speech) {
  size_t last = speech.size() & ~size_t{1};
  while (last >= 2 && !Audible(speech, last - 2)) last -= 2;
  const size_t from = last - std::min<size_t>(last, 320);
  const size_t end = bytes.find(speech.substr(from, last - from));
  return end == std::string::npos ? "its last audible 10 ms are not there either"
                                  : "its last audible 10 ms are at " + std::to_string(end / 32) + " ms";
}

std::string Samples(size_t bytes) {
  return std::to_string(bytes / 2) + " samples (" + std::to_string(bytes / 32) + " ms)";
}

// Where bytes, holding speech from at, part from it: the first differing sample, what lies there (a
// gap of silence, after which the speech goes on or not; a skip, where the file goes on later; other
// samples), the speech cut short, and the silence around it. Empty when they do not differ.
std::string WhereTheyDiffer(const std::string& bytes, size_t at, const std::string& speech) {
  const size_t have = std::min(speech.size(), bytes.size() - at) & ~size_t{1};
  size_t first = 0;
  while (first < have && SampleAt(bytes, at + first) == SampleAt(speech, first)) first += 2;
  if (first == speech.size()) return "";
  std::string where = "the speech (" + Samples(speech.size()) + ") found at " + Samples(at) + " of " +
                      Samples(bytes.size()) + ", " + Samples(bytes.size() - std::min(bytes.size(), at + speech.size())) +
                      " after it; the first differing sample is " + Samples(first) + " into the speech: ";
  if (first == have) return where + "the bytes end there";
  size_t silent = 0;
  while (at + first + silent + 1 < bytes.size() && SampleAt(bytes, at + first + silent) == 0) silent += 2;
  const std::string rest = speech.substr(first);
  if (silent != 0) {
    where += "a gap of " + Samples(silent) + " of silence";
    if (bytes.compare(at + first + silent, rest.size(), rest) == 0) return where + ", then the rest of the speech unchanged";
    if (bytes.size() - at - first - silent < rest.size() &&
        rest.compare(0, bytes.size() - at - first - silent, bytes, at + first + silent, std::string::npos) == 0)
      return where + ", then the rest of the speech up to the end of the bytes";
    return where + ", then other samples";
  }
  const size_t probe = std::min<size_t>(320, have - first);
  const size_t resumes = speech.find(bytes.substr(at + first, probe), first);
  if (resumes != std::string::npos)
    return where + "the bytes skip " + Samples(resumes - first) + " of the speech and go on from there";
  const size_t repeats = speech.rfind(bytes.substr(at + first, probe), first);
  if (repeats != std::string::npos)
    return where + "the bytes go back " + Samples(first - repeats) + " and repeat the speech from there";
  size_t differing = 0;
  for (size_t i = first; i < have; i += 2) differing += SampleAt(bytes, at + i) != SampleAt(speech, i);
  return where + "other samples (" + std::to_string(differing) + " of the following " +
         std::to_string((have - first) / 2) + " differ)";
}

// Whether bytes hold speech from at with nothing lost or changed, where runs of silence may lie between
// its samples; the runs (offset into the speech, length) into *gaps. A run counts as one only when the
// next 10 ms of the speech follow it unchanged.
bool SpeechWithGaps(const std::string& bytes, size_t at, const std::string& speech,
                    std::vector<std::pair<size_t, size_t>>* gaps) {
  size_t i = 0, j = at;
  while (i + 1 < speech.size()) {
    if (j + 1 >= bytes.size()) return false;
    if (SampleAt(bytes, j) == SampleAt(speech, i)) {
      i += 2;
      j += 2;
      continue;
    }
    size_t silent = 0;
    while (j + silent + 1 < bytes.size() && SampleAt(bytes, j + silent) == 0) silent += 2;
    const size_t probe = std::min<size_t>(320, speech.size() - i);
    if (silent == 0 || bytes.compare(j + silent, probe, speech, i, probe) != 0) return false;
    gaps->emplace_back(i, silent);
    j += silent;
  }
  return true;
}

// The speech lies whole and unchanged in the bytes (kind: "played" or "recorded"); where not, the
// failure says where they differ. With gaps_of_silence, runs of silence between its samples pass and are
// printed: Wine writes silence ahead of a stream that ran dry before it goes on, as a player late under
// load leaves it; the speech must still come whole, in order and unchanged.
void ExpectWholeSpeech(const std::string& bytes, const std::string& speech, const std::string& kind,
                       bool gaps_of_silence = false) {
  const size_t at = FindSpeech(bytes, speech);
  ASSERT_NE(at, std::string::npos) << "speech not found in " << bytes.size() << " " << kind << " bytes; "
                                   << WhereItsEndIs(bytes, speech);
  std::vector<std::pair<size_t, size_t>> gaps;
  if (gaps_of_silence && SpeechWithGaps(bytes, at, speech, &gaps)) {
    for (const auto& [offset, length] : gaps)
      std::printf("%s speech: a gap of %s of silence %s into it\n", kind.c_str(), Samples(length).c_str(),
                  Samples(offset).c_str());
    return;
  }
  const std::string difference = WhereTheyDiffer(bytes, at, speech);
  EXPECT_EQ(difference, "") << kind << " speech differs from the file";
}

class CapturingInputDevice : public CQxCoreAudioInputDevice {
 public:
  CapturingInputDevice() : CQxCoreAudioInputDevice(kWinmmPcm, 1, 0) {}
  ~CapturingInputDevice() override { CloseInput(); }
  void OnDataAvailable(const CQxAudioData& data) const override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_captured.append(data.GetData(), data.GetLength());
  }
  void OnInputError(const long& code) const override { ADD_FAILURE() << "input error " << code; }
  std::string Captured() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_captured;
  }

 private:
  mutable std::mutex m_mutex;
  mutable std::string m_captured;
};

class SpeakingOutputDevice : public CQxCoreAudioOutputDevice {
 public:
  explicit SpeakingOutputDevice(const std::string& audio) : CQxCoreAudioOutputDevice(kWinmmPcm, 1, 0), m_audio(audio) {}
  ~SpeakingOutputDevice() override { CloseOutput(); }
  unsigned long OnNeedData(CQxAudioData& data, unsigned long refill) const override {
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t n = std::min<size_t>(data.GetCapacity(), m_audio.size() - m_offset);
    std::memset(data.GetData(), 0, data.GetCapacity());
    std::memcpy(data.GetData(), m_audio.data() + m_offset, n);
    m_offset += n;
    ++m_blocks;
    return n != 0;
  }
  void OnOutputError(const long& code) const override { ADD_FAILURE() << "output error " << code; }
  size_t Blocks() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks;
  }

 private:
  std::string m_audio;
  mutable std::mutex m_mutex;
  mutable size_t m_offset = 0, m_blocks = 0;
};

TEST(WinmmEndToEndTest, SpeechFromTheMicrophoneReachesTheInputDevice) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  const std::string speech = SpeechSamples();
  CapturingInputDevice device;
  device.SetVORLevel(0);
  device.OpenInput(0);
  device.StartInput();
  // The feeder starts the speech half a second after recording began; allow it 10 s in all.
  const auto complete = [&](const std::string& captured) {
    const size_t at = FindSpeech(captured, speech);
    return at != std::string::npos && at + speech.size() <= captured.size();
  };
  for (int i = 0; i < 100 && !complete(device.Captured()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  device.StopInput();
  const std::string captured = device.Captured();
  const size_t at = FindSpeech(captured, speech);
  ASSERT_NE(at, std::string::npos) << "speech not found in " << captured.size() << " recorded bytes";
  ASSERT_LE(at + speech.size(), captured.size()) << "recording stalled";
  EXPECT_TRUE(captured.compare(at, speech.size(), speech) == 0) << "recorded speech differs from the file";
}

TEST(WinmmEndToEndTest, PlayedAudioReachesTheFile) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  const std::string speech = SpeechSamples();
  SpeakingOutputDevice device(speech);
  device.OpenOutput(0);
  device.StartOutput();
  // Every block of the speech handed over, then one more ring of silence to push it through.
  const size_t blocks = speech.size() / 3200 + 1 + 10;
  for (int i = 0; i < 300 && device.Blocks() < blocks; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  device.StopOutput();
  device.CloseOutput();
  std::string played;
  ASSERT_TRUE(QxReadWholeFile(".\\played.raw", &played));
  ExpectWholeSpeech(played, speech, "played", true);
}

// What a machine's client sees: the data blocks in order and the other notification kinds.
struct Client {
  static void Callback(void* const&, const QXDCORE_NOTIFICATION& kind, uintptr_t value1, uintptr_t, void* user) {
    auto* self = static_cast<Client*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (kind == QXDCORE_DATA) {
      const auto* data = reinterpret_cast<const CQxAudioData*>(value1);
      self->data.append(data->GetData(), data->GetLength());
    } else if (kind == QXDCORE_LEVEL) {
      self->loudest = std::max<unsigned long>(self->loudest, static_cast<unsigned long>(value1));
    } else if (kind != QXDCORE_POSITION) {
      self->kinds.push_back(kind);
    }
  }
  std::string Data() {
    std::lock_guard<std::mutex> lock(mutex);
    return data;
  }
  bool Seen(QXDCORE_NOTIFICATION kind) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  }
  std::vector<unsigned long> Kinds() {
    std::lock_guard<std::mutex> lock(mutex);
    return kinds;
  }
  std::mutex mutex;
  std::string data;
  std::vector<unsigned long> kinds;
  unsigned long loudest = 0;  // the highest level reported, percent
};

TEST(WinmmEndToEndTest, TheMachineRecordsSpeechIntoItsFile) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  const std::string speech = SpeechSamples();
  Client client;
  void* handle = nullptr;
  QXDCoreOpen(handle, QXDCORE_INPUT, &Client::Callback, &client, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  QXDCoreSetIOFile(handle, CQxFileName(".\\recorded.wav"), QXDCORE_INPUT);
  QXDCoreSetVORLevel(handle, 0);
  QXDCoreStartInput(handle);
  for (int i = 0; i < 100; ++i) {
    const std::string data = client.Data();
    const size_t at = FindSpeech(data, speech);
    if (at != std::string::npos && at + speech.size() <= data.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  QXDCoreStopInput(handle);
  EXPECT_TRUE(client.Seen(QXDCORE_INPUT_STARTED));
  EXPECT_TRUE(client.Seen(QXDCORE_INPUT_STOPPED));
  QXDCoreClose(handle);
  std::string recorded;
  {
    CQxTheSoundFile file(".\\recorded.wav", 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, file.GetLengthBytes());
    file.GetNextAudioData(&data);
    recorded.assign(data.GetData(), data.GetLength());
  }
  EXPECT_EQ(recorded, client.Data());  // every block passed on was written
  ExpectWholeSpeech(recorded, speech, "recorded");
}

TEST(WinmmEndToEndTest, TheMachinePlaysItsFile) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  const std::string speech = SpeechSamples();
  Client client;
  void* handle = nullptr;
  QXDCoreOpen(handle, QXDCORE_OUTPUT, &Client::Callback, &client, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  QXDCoreSetIOFile(handle, CQxFileName(".\\speech.wav"), QXDCORE_OUTPUT);
  QXDCoreStartOutput(handle);
  for (int i = 0; i < 150 && !client.Seen(QXDCORE_OUTPUT_STOPPED); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(client.Seen(QXDCORE_OUTPUT_STARTED));
  EXPECT_TRUE(client.Seen(QXDCORE_OUTPUT_STOPPED)) << "playback did not end by itself";
  QXDCoreClose(handle);
  std::string played;
  ASSERT_TRUE(QxReadWholeFile(".\\played.raw", &played));
  ExpectWholeSpeech(played, speech, "played", true);
}

// The MCI machine plays through our driver to the sound card: the speech reaches the speaker, and the
// driver's completion notice ends the playback.
TEST(WinmmEndToEndTest, TheMciMachinePlaysItsFileThroughTheDriver) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  QxMciDriverRegistration driver;
  ASSERT_TRUE(driver.IsRegistered());
  const std::string speech = SpeechSamples();
  Client client;
  {
    CQxAudioMCIMachine machine(QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    machine.SetCallback(&Client::Callback, &client);
    machine.SetIOFile(CQxFileName(".\\speech.wav"), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
    machine.SetPosition(0);
    ASSERT_EQ(machine.StartOutput(), 1u);
    for (int i = 0; i < 150 && !client.Seen(QXDCORE_OUTPUT_STOPPED); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(client.Seen(QXDCORE_OUTPUT_STARTED));
    EXPECT_TRUE(client.Seen(QXDCORE_OUTPUT_STOPPED)) << "playback did not end by itself";
    unsigned long position = 0, length = 0;
    machine.GetPosition(position);
    machine.GetIOFileLength(length);
    EXPECT_EQ(position, length);
  }
  std::string played;
  ASSERT_TRUE(QxReadWholeFile(".\\played.raw", &played));
  ExpectWholeSpeech(played, speech, "played", true);
}

// Records ".\\recorded.wav" with an MCI machine through our driver at the VOR level (an end-of-speech
// time-out when nonzero) until the client has the speech and extra bytes after it, then stops and waits
// for the stop notice.
void RecordThroughTheDriver(Client& client, const std::string& speech, unsigned long vor_level,
                            unsigned long eos_timeout_ms, size_t extra) {
  CQxAudioMCIMachine machine(QXDCORE_INPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  machine.SetCallback(&Client::Callback, &client);
  machine.SetIOFile(CQxFileName(".\\recorded.wav"), QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  machine.SetVORLevel(vor_level);
  if (eos_timeout_ms != 0) machine.SetEOSTimeout(eos_timeout_ms);
  machine.SetDataOut(1);
  ASSERT_EQ(machine.StartInput(0), 1u);
  for (int i = 0; i < 100; ++i) {
    const std::string data = client.Data();
    const size_t at = FindSpeech(data, speech);
    if (at != std::string::npos && at + speech.size() + extra <= data.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  machine.Stop();
  for (int i = 0; i < 50 && !client.Seen(QXDCORE_INPUT_STOPPED); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The MCI machine records through our driver: the speech from the microphone reaches the client and
// the file, and stopping ends the recording with the driver's notice.
TEST(WinmmEndToEndTest, TheMciMachineRecordsSpeechThroughTheDriver) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  QxMciDriverRegistration driver;
  ASSERT_TRUE(driver.IsRegistered());
  const std::string speech = SpeechSamples();
  Client client;
  RecordThroughTheDriver(client, speech, 0, 0, 0);
  EXPECT_TRUE(client.Seen(QXDCORE_INPUT_STARTED));
  EXPECT_TRUE(client.Seen(QXDCORE_INPUT_STOPPED));
  std::string recorded;
  {
    CQxTheSoundFile file(".\\recorded.wav", 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, file.GetLengthBytes());
    file.GetNextAudioData(&data);
    recorded.assign(data.GetData(), data.GetLength());
  }
  const std::string delivered = client.Data();
  EXPECT_EQ(recorded.compare(0, delivered.size(), delivered), 0) << "the file differs from the blocks passed on";
  ExpectWholeSpeech(recorded, speech, "recorded");
}

// Winding with monkey chatter on plays a snippet of the file at each new position; with it off winding is
// silent.
TEST(WinmmEndToEndTest, TheMciDriverChattersWhileWinding) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  QxMciDriverRegistration driver;
  ASSERT_TRUE(driver.IsRegistered());
  const std::string speech = SpeechSamples();
  constexpr unsigned long kFactor = 4, kStepMs = 100 * kFactor;
  const auto played_snippets = [&] {
    std::string played;
    QxReadWholeFile(".\\played.raw", &played);
    size_t found = 0;
    for (size_t at = kStepMs * 32; at + 3200 <= speech.size(); at += kStepMs * 32)
      found += played.find(speech.substr(at, 3200)) != std::string::npos;
    return found;
  };
  const struct { const char* name; QXAUDIO_MONKEYCHATTER chatter; bool heard; } kCases[] = {
      {"chatter off", QXAUDIO_MONKEYCHATTER_OFF, false},
      {"chatter on", QXAUDIO_MONKEYCHATTER_ON, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Client client;
    CQxAudioMCIMachine machine(QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    machine.SetCallback(&Client::Callback, &client);
    machine.SetIOFile(CQxFileName(".\\speech.wav"), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
    machine.SetMonkeyChatter(c.chatter);
    machine.SetWindFactor(kFactor);
    machine.SetPosition(0);
    ASSERT_EQ(machine.FastForward(), 1u);
    for (int i = 0; i < 150 && !client.Seen(QXDCORE_FASTFORWARD_STOPPED); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(client.Seen(QXDCORE_FASTFORWARD_STOPPED));
    const size_t snippets = played_snippets();
    if (c.heard) {
      EXPECT_GE(snippets, speech.size() / (kStepMs * 32) / 2) << "too few snippets played";
    } else {
      EXPECT_EQ(snippets, 0u);
    }
  }
}

// With VOR on, the driver marks the speech it records: the client sees its levels, the threshold
// crossed both ways, and each begin of speech closed by one end of stream, the last before the stop.
TEST(WinmmEndToEndTest, TheMciDriverMarksTheSpeechItRecords) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  QxMciDriverRegistration driver;
  ASSERT_TRUE(driver.IsRegistered());
  const std::string speech = SpeechSamples();
  Client client;
  RecordThroughTheDriver(client, speech, 5, 300, 32000);  // and 1 s of silence after the speech
  EXPECT_GE(client.loudest, 5u);
  EXPECT_TRUE(client.Seen(QXDCORE_ABOVE_VOR));
  EXPECT_TRUE(client.Seen(QXDCORE_BELOW_VOR));
  std::string marks;  // + begin of speech, - end of stream, | input stopped
  for (unsigned long kind : client.Kinds()) {
    if (kind == QXDCORE_BOS) marks += '+';
    if (kind == QXDCORE_EOS) marks += '-';
    if (kind == QXDCORE_INPUT_STOPPED) marks += '|';
  }
  ASSERT_GE(marks.size(), 3u) << marks;
  EXPECT_EQ(marks.substr(marks.size() - 2), "-|") << marks;
  for (size_t i = 0; i + 1 < marks.size(); ++i) EXPECT_EQ(marks[i], i % 2 == 0 ? '+' : '-') << marks;
}

// Runs the value setter (a program beside the tests) with arguments; its exit code, -1 when it did not
// start or end.
long RunValueSetter(const std::string& arguments) {
  std::string line = QxQuoteArgument(QxGetProgramFolder() + "vocarell_value_setter.exe").str() + " " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.hProcess, &code))
    code = static_cast<DWORD>(-1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<long>(code);
}

// The device-wide volume is the driver's, not the process's: set from a second process while this one
// holds the driver, it reads back here and halves every sample the driver plays.
TEST(WinmmEndToEndTest, TheDriverPlaysWithTheValuesAnotherProcessSet) {
  ASSERT_TRUE(HaveSoundServer()) << "no sound server: run through tools/sound-server.sh";
  QxMciDriverRegistration driver;
  ASSERT_TRUE(driver.IsRegistered());
  const CQxGlobalAudio1 holder;  // keeps the driver, and with it the shared values, loaded here
  ASSERT_NE(holder.GetDeviceID(), 0u);
  const std::string speech = SpeechSamples();
  std::string halved = speech;
  for (size_t i = 0; i + 1 < halved.size(); i += 2) {
    const int16_t sample = static_cast<int16_t>((speech[i] & 0xFF) | speech[i + 1] << 8);
    const auto half = static_cast<int16_t>(std::lround(sample / 2.0));
    halved[i] = static_cast<char>(half & 0xFF);
    halved[i + 1] = static_cast<char>((half >> 8) & 0xFF);
  }
  // A section made afresh holds the defaults.
  const struct { const char* name; unsigned long (CQxGlobalAudio::*get)(unsigned long&) const; DWORD value; }
      kDefaults[] = {{"volume", &CQxGlobalAudio::GetVolume, kQxMciDefaultVolume},
                     {"speed", &CQxGlobalAudio::GetPlaybackSpeed, kQxMciDefaultSpeed},
                     {"tone", &CQxGlobalAudio::GetPlaybackTone, kQxMciDefaultTone}};
  for (const auto& c : kDefaults) {
    SCOPED_TRACE(c.name);
    unsigned long value = 0xdeadbeef;
    (GetGlobalAudio().*c.get)(value);
    EXPECT_EQ(value, c.value);
  }
  ASSERT_EQ(RunValueSetter("volume 50"), 0);
  unsigned long volume = 0;
  GetGlobalAudio().GetVolume(volume);
  EXPECT_EQ(volume, 50u);
  // The section's layout: magic, tone, speed, volume.
  HANDLE section = OpenFileMappingA(FILE_MAP_READ, FALSE, kQxMciDeviceSettingsName);
  ASSERT_NE(section, nullptr);
  if (const auto* words = static_cast<const DWORD*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 16))) {
    EXPECT_EQ(std::vector<DWORD>(words, words + 4),
              (std::vector<DWORD>{kQxMciDeviceSettingsMagic, kQxMciDefaultTone, kQxMciDefaultSpeed, 50}));
    UnmapViewOfFile(words);
  } else {
    ADD_FAILURE() << "section not mapped";
  }
  CloseHandle(section);
  Client client;
  {
    CQxAudioMCIMachine machine(QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    machine.SetCallback(&Client::Callback, &client);
    machine.SetIOFile(CQxFileName(".\\speech.wav"), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
    machine.SetPosition(0);
    ASSERT_EQ(machine.StartOutput(), 1u);
    for (int i = 0; i < 150 && !client.Seen(QXDCORE_OUTPUT_STOPPED); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(client.Seen(QXDCORE_OUTPUT_STOPPED)) << "playback did not end by itself";
  }
  GetGlobalAudio().SetVolume(kQxMciDefaultVolume);
  std::string played;
  ASSERT_TRUE(QxReadWholeFile(".\\played.raw", &played));
  ExpectWholeSpeech(played, halved, "played halved", true);
}

}  // namespace
