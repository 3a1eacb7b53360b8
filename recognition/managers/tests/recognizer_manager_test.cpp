// The recognizer manager base: update interval, parameter install, the audio clock and bounded
// feature buffer against a recording core, the audio stream's messages, and the feature and result
// logs with their settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/basalk/testing/kernel_fixture.h"
#include "recognition/features/testing/test_audio.h"
#include "recognition/managers/recognizer_manager.h"
#include "recognition/managers/resource_set_settings.h"

namespace {

// Drives the recognizer manager base through a small subclass that writes its callbacks into a
// text string, while a recording core library logs the core functions that get called. The tests
// feed settings, audio blocks or stream messages into the manager and then compare both logs, the
// audio clock and the log files on disk. The fixture binds the manager to a fake engine and to the
// core wrapper before each test and then empties the core's log, so counts start from zero. Log
// settings travel through the registry: a test writes them under the server key, and they take
// effect at the next ReadLogSettings.
constexpr const char* kRecordingCore = "qxcore_recording.dll";

// Stands in for the engine with plain public state. The manager's installed flag ends up in a
// field the tests read, and the log folder can be changed between two reads of the settings.
class FakeEngine : public CQxRecognizerEngineInterface {
 public:
  CQxThread* GetThread() override { return nullptr; }
  uint32_t IsCoreInstalled() const override { return installed; }
  void SetCoreInstalled(uint32_t value) override { installed = value; }
  CQxString GetLogFolder() const override { return folder; }
  uint32_t installed = 0;
  CQxString folder;
};

// The abstract operations recorded; the protected feeding made reachable.
class ProbeManager : public CQxRecognizerManager {
 public:
  // Clears the prepared flag that SetPrepared raised, so the base sees the release as done. The
  // argument goes into the text, which lets the shutdown test check that a full release (1) was
  // asked for.
  uint32_t Release(uint32_t full) override {
    calls += "Release " + std::to_string(full) + ";";
    m_prepared = 0;
    return 1;
  }
  uint32_t StopRecognition() override {
    calls += "Stop;";
    // Drops the running flag through the base's own method, so the stop leaves the same state
    // behind as a real one would.
    StartStopRcgThread(0);
    return 0;
  }
  void SendIntermediateResult() override {}
  void SendFinalResult(uint32_t, uint32_t) override {}
  void OnMessage(CQxMessage&) override {}
  uint32_t OnFifoEntry(uint32_t, CQxMessage&) override { return 1; }
  void SendStreamNotice(unsigned long id) override {
    calls += std::string("Notice ") + QxRecognizerNoticeName(id) + ";";
  }
  void OnAudioProcessed(unsigned long vectors) override {
    calls += "Audio;";
    processed += vectors;
  }
  void OnEndOfUtterance() override { calls += "End;"; }
  void OnAudioTimeSet() override { calls += "Time " + std::to_string(GetAudioTime()) + ";"; }
  using CQxRecognizerManager::OnAudioStreamMessage;
  using CQxRecognizerManager::ProcessAudio;
  // Raises the flag directly, so that Shutdown has something to release without a resource set
  // being loaded.
  void SetPrepared() { m_prepared = 1; }
  std::string calls;
  // Sum of the vector counts reported through OnAudioProcessed. What a flush feeds to the core is
  // not part of it.
  unsigned long processed = 0;
};

// Keeps the recording core library loaded and reads its call log.
class RecordingCore {
 public:
  RecordingCore() : m_dll(QxGetProgramFolder() + kRecordingCore, 1) { Clear(); }
  std::string Log() const {
    // The function is looked up by name at each call. If the library lacks it, the text "<no log>"
    // takes the place of the log and an exact comparison shows the reason.
    auto log = reinterpret_cast<const char* (*)()>(m_dll.GetFuncAddress("QXTestCallLog"));
    return log ? log() : "<no log>";
  }
  void Clear() {
    auto clear = reinterpret_cast<void (*)()>(m_dll.GetFuncAddress("QXTestClearLog"));
    if (clear) clear();
  }
  // How often the log holds the text.
  int Count(const std::string& text) const {
    const std::string log = Log();
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches would count too.
    // Callers pass enough context to be exact: " 5000;" with its space and semicolon does not
    // match inside 15000 or 50000.
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

 private:
  CQxWindowsDLL m_dll;
};

class RecognizerManagerTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    engine.folder = m_folder;
    // The last argument switches the statistics calls, here off. Binding comes before the log is
    // cleared, so whatever it may call in the core does not show up in a test's counts.
    manager.Bind(nullptr, &engine, &core, 0);
    recording.Clear();
  }
  static void SetServerValue(const char* name, unsigned long value) {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    // The last argument 1 creates the key if it is missing. A failed ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, server, 1));
    server.SetValue(name, value);
  }
  static void SetServerValue(const char* name, const CQxString& value) {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, server, 1));
    server.SetValue(name, value);
  }
  static void DeleteServerValue(const char* name) {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    // Opens with 0, which does not create the key, so a value must have been set before it can be
    // deleted.
    ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, server, 0));
    server.DeleteValue(name);
  }

  // The order of these members matters. They are destroyed in reverse, so the manager goes first
  // while the engine and core it was bound to still exist, and the recording library is let go
  // last.
  RecordingCore recording;
  CQxRecognizerCoreWrapper core{kRecordingCore};
  FakeEngine engine;
  ProbeManager manager;
};

// Values below 200 are raised to 200, so 0 and 199 both store 200. There is no upper limit: the
// largest 32-bit value is kept as given.
TEST_F(RecognizerManagerTest, UpdateIntervalHasALowerBound) {
  const struct {
    uint32_t given, stored;
  } cases[] = {{0, 200}, {199, 200}, {200, 200}, {1000, 1000}, {0xFFFFFFFF, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    manager.SetUpdateTime(c.given);
    EXPECT_EQ(manager.GetUpdateTime(), c.stored);
  }
}

TEST_F(RecognizerManagerTest, ParametersAreInstalledOncePerLanguage) {
  CQxRecognizerParameters parameters;
  manager.InstallParameters("English", parameters);
  manager.InstallParameters("English", parameters);
  // One entry after two calls: the second install for the same language does not reach the core.
  EXPECT_EQ(recording.Log(), "QXInstallRecognizerParameters;");
  EXPECT_EQ(engine.installed, 1u);
  manager.InstallParameters("German", parameters);
  // The log was not cleared, so it still begins with the English install. A change of language
  // must uninstall the old parameters before it installs the new ones.
  EXPECT_EQ(recording.Log(), "QXInstallRecognizerParameters;QXUninstallRecognizerParameters;QXInstallRecognizerParameters;");
  recording.Clear();
  // Prepared and running are both set, so that Shutdown has to stop and then release. Afterwards
  // it uninstalls the parameters and clears the engine's installed flag.
  manager.SetPrepared();
  manager.StartStopRcgThread(1);
  manager.Shutdown();
  EXPECT_EQ(manager.calls, "Stop;Release 1;");
  EXPECT_EQ(recording.Log(), "QXUninstallRecognizerParameters;");
  EXPECT_EQ(engine.installed, 0u);
}

TEST_F(RecognizerManagerTest, RunningFlagIsGuarded) {
  EXPECT_EQ(manager.IsRunning(), 0u);
  manager.StartStopRcgThread(1);
  EXPECT_EQ(manager.IsRunning(), 1u);
  // Running does not end the idle state. That takes audio data, as the stream message test shows.
  EXPECT_EQ(manager.IsIdle(), 1u);
}

// A block longer than the buffer gives a buffer full at once; the rest stays in the processor and
// arrives with the flush, every vector once, stamped 10 ms apart from the start time. The flush then
// gives the last vector again for the core's search lag, stamped on without moving the clock, and only
// after vectors came.
TEST_F(RecognizerManagerTest, LongBlockIsFedInBoundedPartsWithoutLoss) {
  // 8 * 16000 samples at 16 kHz are 8 s, or about 800 vectors at one per 10 ms, which is more than
  // the buffer holds.
  const std::string audio = QxPcmBytes(QxTestSignal(8 * 16000));
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  block.SetData(audio.data(), static_cast<unsigned long>(audio.size()));
  manager.SetAudioTime(5000);
  EXPECT_EQ(manager.ProcessAudio(block), CQxRecognizerManager::kFeatureBufferSize);
  // The clock moves 10 ms per vector fed, so the 6000 ms stand for 600 vectors. The remaining 200
  // or so come only with the flush.
  EXPECT_EQ(manager.GetAudioTime(), 5000u + 6000u);
  manager.FlushFeatures();
  const int lag = static_cast<int>(CQxRecognizerManager::kCoreSearchLag);
  // The flush adds kCoreSearchLag copies of the last vector to the core's calls. They are taken
  // off to get the number of real vectors.
  const int vectors = recording.Count("QXProcessFeature") - lag;
  EXPECT_GE(vectors, 795);  // 8 s of audio, less the front end's edges
  EXPECT_LE(vectors, 801);
  EXPECT_EQ(manager.GetAudioTime(), 5000u + 10u * static_cast<uint32_t>(vectors));
  // The three stamps checked are those of the first vector, the last real one and the last copy.
  // With 800 vectors they would be 5000, 12990 and 13000 + 10 * (lag - 1), while the clock stands
  // at 13000. A count of 1 shows that no stamp was given twice.
  EXPECT_EQ(recording.Count(" 5000;"), 1);
  EXPECT_EQ(recording.Count(" " + std::to_string(5000 + 10 * (vectors - 1)) + ";"), 1);
  EXPECT_EQ(recording.Count(" " + std::to_string(5000 + 10 * (vectors + lag - 1)) + ";"), 1);
  EXPECT_EQ(recording.Count("QXUpdateStatistics"), 0) << "statistics off";
  manager.FlushFeatures();
  EXPECT_EQ(recording.Count("QXProcessFeature"), vectors + lag) << "nothing left, and no copies without vectors";
}

// The audio stream's messages in the order a recorder sends them, with a block whose body does not
// read and an id outside the stream among them.
TEST_F(RecognizerManagerTest, AudioStreamMessagesReachTheirHandlers) {
  const std::string audio = QxPcmBytes(QxTestSignal(16000));  // 1 s
  auto message = [&](unsigned long id, bool body) {
    CQxMessage m(8000);
    m.SetFunctionID(id);
    // Only data and time stamp messages can carry a body here. For the other ids the flag changes
    // nothing.
    if (body && id == QXAUDIO_STREAM_DATA) {
      CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
      block.SetData(audio.data(), static_cast<unsigned long>(audio.size()));
      m << block;
    }
    if (body && id == QXAUDIO_STREAM_TIMESTAMP) m << CQxAudioTimestamp(7000);
    m.Reset();
    return m;
  };
  // The steps share one manager, so their order counts: the time stamp sets the clock for the data
  // after it, and the first block uses up the one BUSY notice. An empty string means that no
  // callback may run.
  const struct {
    unsigned long id;
    bool body;
    const char* calls;
  } kSteps[] = {
      {QXAUDIO_STREAM_TIMESTAMP, true, "Time 7000;"},
      {QXAUDIO_STREAM_DATA, true, "Notice BUSY;Audio;"},  // busy once after idle
      {QXAUDIO_STREAM_DATA, true, "Audio;"},
      {QXAUDIO_STREAM_DATA, false, ""},                   // dropped
      {QXAUDIO_STREAM_TIMESTAMP, false, ""},              // dropped
      {QXAUDIO_STREAM_EOS, false, "End;"},
      {QXAUDIO_STREAM_STOP, false, "Notice SOURCE_STOPPED;"},
      {QXAUDIO_STREAM_STOP + 1, false, ""},
  };
  for (const auto& step : kSteps) {
    // The name function is also asked about the id after STOP. It must return text even then,
    // since a std::string cannot be built from a null pointer.
    SCOPED_TRACE(std::string(QxAudioStreamMessageName(step.id)) + (step.body ? " with body" : ""));
    manager.calls.clear();
    CQxMessage m = message(step.id, step.body);
    manager.OnAudioStreamMessage(m);
    EXPECT_EQ(manager.calls, step.calls);
  }
  EXPECT_EQ(manager.IsIdle(), 0u);
  // What the blocks gave and what the end of stream flushed, all stamped from the time stamp on.
  const int vectors = recording.Count("QXProcessFeature") - static_cast<int>(CQxRecognizerManager::kCoreSearchLag);
  EXPECT_GT(manager.processed, 0u);
  // Strictly greater, because the flush at the end of stream feeds vectors that OnAudioProcessed
  // never reported.
  EXPECT_GT(vectors, static_cast<int>(manager.processed));
  EXPECT_EQ(manager.GetAudioTime(), 7000u + 10u * static_cast<uint32_t>(vectors));
}

TEST_F(RecognizerManagerTest, StatisticsFollowEveryVectorWhenOn) {
  // Binds again with the last argument 1, which turns the statistics calls on.
  manager.Bind(nullptr, &engine, &core, 1);
  const std::string audio = QxPcmBytes(QxTestSignal(16000));
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  block.SetData(audio.data(), static_cast<unsigned long>(audio.size()));
  manager.ProcessAudio(block);
  manager.FlushFeatures();
  EXPECT_GT(recording.Count("QXProcessFeature"), 0);
  // Every vector but the flush's copies of the last one.
  EXPECT_EQ(recording.Count("QXUpdateStatistics") + static_cast<int>(CQxRecognizerManager::kCoreSearchLag),
            recording.Count("QXProcessFeature"));
}

// With nothing set in the registry both switches stay 0. Neither the heading passed to
// ReadLogSettings nor a result written later may then create a file.
TEST_F(RecognizerManagerTest, LogsAreOffUntilSwitchedOn) {
  manager.ReadLogSettings("Letter");
  EXPECT_EQ(manager.GetLogs().IsLoggingFeatures(), 0u);
  EXPECT_EQ(manager.GetLogs().IsLoggingResult(), 0u);
  CQxWordList words;
  words.Append(CQxWord("abc", 1, 2, 0));
  manager.GetLogs().WriteResultLog(words);
  EXPECT_FALSE(OnDisk(Path("result.log")));
  EXPECT_FALSE(OnDisk(Path("feature.log")));
}

TEST_F(RecognizerManagerTest, LogFilesLieInTheLogFolderWithOneSeparator) {
  SetServerValue(kQxLogFeaturesValue, 1ul);
  SetServerValue(kQxLogResultValue, 1ul);
  // The folder is tried with its final separator and with that last character cut off. Both must
  // give the same path.
  for (const CQxString& folder : {m_folder, CQxString(m_folder.str().substr(0, m_folder.Length() - 1))}) {
    SCOPED_TRACE(folder.GetText());
    engine.folder = folder;
    manager.ReadLogSettings("Letter");
    EXPECT_EQ(manager.GetLogs().GetFeatureLogPath(), Path("feature.log"));
    EXPECT_EQ(manager.GetLogs().GetResultLogPath(), Path("result.log"));
  }
  // Each ReadLogSettings appends its heading to the file, so two rounds leave two lines.
  EXPECT_EQ(ReadFile(Path("feature.log")), "Letter\r\nLetter\r\n");
  // The configured name is a full path and is used as it is, in place of the default result.log in
  // the log folder.
  SetServerValue(kQxResultLogFileNameValue, Path("mine.txt"));
  manager.ReadLogSettings("Memo");
  EXPECT_EQ(manager.GetLogs().GetResultLogPath(), Path("mine.txt"));
  EXPECT_EQ(ReadFile(Path("mine.txt")), "Memo\r\n");
}

// A missing value is not the same as 0. After the delete the switch stays on and "Second" is still
// written, while a stored 0 turns the log off and "Third" is not.
TEST_F(RecognizerManagerTest, SwitchesKeepTheirValueWhenTheSettingGoes) {
  SetServerValue(kQxLogResultValue, 1ul);
  manager.ReadLogSettings("First");
  DeleteServerValue(kQxLogResultValue);
  manager.ReadLogSettings("Second");
  EXPECT_EQ(manager.GetLogs().IsLoggingResult(), 1u);
  EXPECT_EQ(ReadFile(Path("result.log")), "First\r\nSecond\r\n");
  SetServerValue(kQxLogResultValue, 0ul);
  manager.ReadLogSettings("Third");
  EXPECT_EQ(manager.GetLogs().IsLoggingResult(), 0u);
  EXPECT_EQ(ReadFile(Path("result.log")), "First\r\nSecond\r\n");
}

TEST_F(RecognizerManagerTest, FeatureAndResultLogFormats) {
  SetServerValue(kQxLogFeaturesValue, 1ul);
  SetServerValue(kQxLogResultValue, 1ul);
  manager.ReadLogSettings("Letter");
  QxFeatureVector vector;
  // Gives 7, 15, 23 and so on up to 31 * 8 + 7 = 255, which just fits a byte. All 32 values
  // differ, so a swapped or dropped element would show.
  for (unsigned long k = 0; k < 32; ++k) vector[k] = static_cast<unsigned char>(k * 8 + 7);
  manager.GetLogs().WriteFeatureLog(vector);
  std::string line;
  for (unsigned long k = 0; k < 32; ++k) {
    // Two hex digits, a space and the terminating zero fill the four characters exactly.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned>(k * 8 + 7));
    line += hex;
  }
  EXPECT_EQ(ReadFile(Path("feature.log")), "Letter\r\n" + line + "\r\n");
  // Checks the expected text itself against four values written out by hand, three characters
  // each.
  EXPECT_EQ(line.substr(0, 12), "07 0F 17 1F ");

  CQxWordList words;
  words.Append(CQxWord("abc", 120, 4560, 0));
  // Longer than the column and with a six-digit start time. The padding sets minimum widths only,
  // so neither is cut, while 7 becomes 00007.
  words.Append(CQxWord("twentycharacterswide", 123456, 7, 0));
  manager.GetLogs().WriteResultLog(words);
  manager.GetLogs().WriteResultLogLine("after flush 00042");
  EXPECT_EQ(ReadFile(Path("result.log")),
            "Letter\r\n"
            "\r\n"
            "0: abc              starttime: 00120   endtime: 04560\r\n"
            "1: twentycharacterswide  starttime: 123456   endtime: 00007\r\n"
            "after flush 00042\r\n");
}

}  // namespace
