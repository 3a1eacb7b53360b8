// The wave input device through the driver seam: buffer sizing, the multimedia-error mapping, opening,
// starting and stopping, the VOR framing table, and recovery after an error on the data thread.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "audio/core/audio_input_device.h"
#include "audio/core/tests/fake_wave_driver.h"
#include "platform/basalk/exceptions.h"

namespace {

// Runs the input device against the fake wave driver and compares the order of its notifications
// with expected logs. Buffer makes audio whose sample value carries the buffer's number, Record
// hands it to the device, and LoggingInputDevice turns the delivered data back into that number.
// Notifications may arrive on the device's data thread while the test reads, so the logs sit
// behind a mutex and the tests wait for a result before going on. Further tests cover refused
// calls, error codes, buffer sizes and a restart after a failure.
const CQxWAVEFormat kPcm(QXAUDIO_DATAFORMAT_PCM16_16KHZ);

// 100 ms buffers whose samples all hold one value: small values are silence (level 0), values from
// 10000 up are speech (level 48). The value names the buffer in the log.
std::string Buffer(int index, bool loud) {
  // 1600 samples of two bytes make 3200 bytes, low byte first. Loud buffer 3 holds 10003, stored
  // as 0x13 0x27, and quiet buffer 3 holds 4. Indexes must stay small enough that quiet values
  // remain below 10000.
  const int16_t value = static_cast<int16_t>(loud ? 10000 + index : 1 + index);
  std::string bytes;
  for (int i = 0; i < 1600; ++i) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
  }
  return bytes;
}

// Logs every notification in order ("d<n>" for the data of buffer n).
class LoggingInputDevice : public CQxCoreAudioInputDevice {
 public:
  LoggingInputDevice() : CQxCoreAudioInputDevice(kPcm, 1, 0) {}
  // Closes while the overrides and the log still exist; by the time the base destructor runs,
  // virtual calls no longer reach this class and its members are gone.
  ~LoggingInputDevice() override { CloseInput(); }
  void OnDataAvailable(const CQxAudioData& data) const override {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.GetData());
    // Reads just the first sample, which is enough because a buffer holds one value throughout:
    // 0x13 and 0x27 give 10003, logged as "d3".
    const int value = bytes[0] | bytes[1] << 8;
    Add("d" + std::to_string(value >= 10000 ? value - 10000 : value - 1));
  }
  // Levels are kept out of the log so that the expected sequences stay short. Their number doubles
  // as the count of buffers served.
  void OnInputLevel(const unsigned long& level) const override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_levels.push_back(level);
  }
  // OnEOS and OnBOS hand on to the base class so that its own handling still runs; the other
  // overrides replace it.
  void OnEOS() override {
    CQxCoreAudioInputDevice::OnEOS();
    Add("eos");
  }
  void OnBOS() override {
    CQxCoreAudioInputDevice::OnBOS();
    Add("bos");
  }
  void OnAboveVOR() const override { Add("above"); }
  void OnBelowVOR() const override { Add("below"); }
  void OnInputStarted() const override { Add("started"); }
  void OnInputStopped() const override { Add("stopped"); }
  void OnInputError(const long& code) const override { Add("error " + std::to_string(code)); }

  std::vector<std::string> Log() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
  }
  std::vector<unsigned long> Levels() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_levels;
  }
  size_t Served() const { return Levels().size(); }

 private:
  void Add(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.push_back(entry);
  }
  mutable std::mutex m_mutex;
  mutable std::vector<std::string> m_log;
  mutable std::vector<unsigned long> m_levels;
};

// Records a run of buffers ('S' silence, 'L' speech) and stops after the last one was served.
std::vector<std::string> RecordRun(FakeWaveDriver* driver, LoggingInputDevice* device, const std::string& run) {
  device->OpenInput(0);
  device->StartInput();
  for (size_t i = 0; i < run.size(); ++i) {
    EXPECT_TRUE(driver->Record(Buffer(static_cast<int>(i), run[i] == 'L')));
    // Waiting here keeps the runs repeatable. The ring has ten buffers and one run has fourteen,
    // so without the wait Record could find the queue empty.
    EXPECT_TRUE(WaitUntil([&] { return device->Served() == i + 1; })) << "buffer " << i << " not served";
  }
  // The log is read right after the stop without waiting, so StopInput must have delivered the
  // held buffers and "stopped" before it returns.
  device->StopInput();
  return device->Log();
}

using Log = std::vector<std::string>;

// A buffer is held until its successor arrives, so a level change is logged before the data of the
// buffer ahead of it. In SSLSSSSSS, buffer 2 brings above, bos and then d1; buffer 3 brings below
// and then d2. Buffer 0 is dropped because one silent buffer is kept on each side. In the run with
// the short gap, d3 is missing for the same reason although no eos falls there.
TEST(InputDeviceTest, VORFramesSpeechWithKeptSilence) {
  const struct { const char* name; unsigned long vor_level; std::string run; Log want; } kCases[] = {
      {"silence only: no data, no signal", 5, "SSSS", {"started", "stopped"}},
      {"silence, speech, silence: one kept buffer each side, EOS once the silence lasts", 5, "SSLSSSSSS",
       {"started", "above", "bos", "d1", "below", "d2", "d3", "eos", "stopped"}},
      // Words with a stop and a soft sound between them ("next word") fall below the level for three
      // buffers: the phrase goes on. Half a second of silence ends it, and the next speech is a new one.
      {"a short quiet stretch inside a phrase, a long one after it", 5, "SLSSSLSSSSSSLS",
       {"started", "above", "bos", "d0", "below", "d1", "d2", "above", "d4", "below", "d5", "d6", "eos", "above",
        "bos", "d11", "below", "d12", "d13", "eos", "stopped"}},
      {"a single loud buffer", 5, "SLSS", {"started", "above", "bos", "d0", "below", "d1", "d2", "eos", "stopped"}},
      {"speech from the first buffer: BOS without above", 5, "LLSS",
       {"started", "bos", "d0", "below", "d1", "d2", "eos", "stopped"}},
      {"stop in the middle of speech flushes it", 5, "SL", {"started", "above", "bos", "d0", "d1", "eos", "stopped"}},
      {"VOR off passes everything", 0, "SL", {"above", "bos", "started", "d0", "d1", "below", "eos", "stopped"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Declared before the device and so destroyed after it: the device's destructor still closes
    // its input through this driver.
    FakeWaveDriver driver;
    LoggingInputDevice device;
    device.SetVORLevel(c.vor_level);
    EXPECT_EQ(RecordRun(&driver, &device, c.run), c.want);
  }
}

TEST(InputDeviceTest, EveryBufferReportsItsLevelAndGoesBackToTheDriver) {
  FakeWaveDriver driver;
  LoggingInputDevice device;
  device.OpenInput(0);
  device.StartInput();
  // Checked without waiting: StartInput has to queue the whole ring before it returns.
  EXPECT_EQ(driver.InQueued(), 10u);
  ASSERT_TRUE(driver.Record(Buffer(0, true)));
  ASSERT_TRUE(driver.Record(Buffer(1, false)));
  // Covers the levels alone. The return of a buffer to the queue can come later and has its own
  // wait below: ten queued, two taken, one back makes nine.
  ASSERT_TRUE(WaitUntil([&] { return device.Served() == 2; }));
  EXPECT_EQ(device.Levels(), (std::vector<unsigned long>{48, 0}));
  // The first buffer stays with the VOR decision until the next one arrived.
  EXPECT_TRUE(WaitUntil([&] { return driver.InQueued() == 9; }));
  EXPECT_EQ(device.StopInput(), 1u);
  EXPECT_EQ(device.StopInput(), 0u);  // a second stop does nothing
}

TEST(InputDeviceTest, StartAndStopDriveTheDriverInOrder) {
  FakeWaveDriver driver;
  LoggingInputDevice device;
  device.OpenInput(0);
  device.StartInput();
  device.StopInput();
  device.CloseInput();
  // The query asks whether the format is accepted and opens nothing. Preparing and queueing
  // buffers is absent because the fake does not log those calls.
  EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"waveInOpen query mapper", "waveInOpen mapper", "waveInStart",
                                                      "waveInStop", "waveInReset", "waveInClose"}));
}

TEST(InputDeviceTest, RefusedCallsRaiseTheirCodes) {
  // Gives 0 when nothing was thrown. An exception of another type is not caught here and fails the
  // test.
  const auto code_of = [](const std::function<void()>& call) -> unsigned long {
    try {
      call();
    } catch (const CQxSeriousException& e) {
      return e.GetErrorCode();
    }
    return 0;
  };
  FakeWaveDriver driver;
  LoggingInputDevice device;
  device.OpenInput(0);
  device.StartInput();
  EXPECT_EQ(code_of([&] { device.StartInput(); }), QXDCORE_ERROR_RUNNING);
  EXPECT_EQ(code_of([&] { device.SetVORLevel(101); }), QXDCORE_ERROR_BAD_PARAMETER);
  // 100 is the highest level accepted, and it can be set while the input is running.
  EXPECT_EQ(code_of([&] { device.SetVORLevel(100); }), 0u);
  driver.in_devices = 0;
  EXPECT_EQ(code_of([] { CQxCoreAudioInputDevice::CheckIfAnyDevicesInstalled(); }), QXDCORE_ERROR_NO_INPUT_DEVICE);
  driver.in_devices = 1;
  // An allocated device is tried again; a format the driver refuses for good ends as 49.
  driver.open_results = {MMSYSERR_ALLOCATED, MMSYSERR_ALLOCATED};
  // The two refusals are used up by the first two tries; the empty list then answers 0, so the
  // third try succeeds.
  EXPECT_EQ(code_of([] { CQxCoreAudioInputDevice(kPcm, 1, 0); }), 0u);
  driver.open_results = {MMSYSERR_NODRIVER};
  // The list holds one refusal, so a second try would have succeeded: the expected code shows that
  // this error is not retried.
  EXPECT_EQ(code_of([] { CQxCoreAudioInputDevice(kPcm, 1, 0); }), QXDCORE_ERROR_NO_DRIVER);
  // The driver would answer 0 by now, so this refusal comes from the device's own look at the
  // format.
  EXPECT_EQ(code_of([] { CQxCoreAudioInputDevice(CQxWAVEFormat(), 1, 0); }), QXDCORE_ERROR_UNKNOWN_FORMAT);
}

TEST(InputDeviceTest, MultimediaCodesMapToExceptionCodes) {
  FakeWaveDriver driver;
  LoggingInputDevice device;
  // Code 33, a buffer still playing, passes like success. Codes without a mapping of their own,
  // such as 1 and 99, end as 51, and an unknown number keeps its value in the text.
  const struct { long code; unsigned long want; const char* info; } kCases[] = {
      {0, 0, ""},
      {4, 14, " <waveInOpen> MMSYSERR_ALLOCATED (4)"},
      {6, 53, " <waveInOpen> MMSYSERR_NODRIVER (6)"},
      {7, 11, " <waveInOpen> MMSYSERR_NOMEM (7)"},
      {32, 49, " <waveInOpen> WAVERR_BADFORMAT (32)"},
      {33, 0, ""},
      {1, 51, " <waveInOpen> MMSYSERR_ERROR (1)"},
      {99, 51, " <waveInOpen> UNKNOWN (99)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    try {
      EXPECT_EQ(device.HandleMMError("C", "F", "waveInOpen", c.code, "P"), 0);
      // Reached only when the call returned, which is right just for the rows that want 0. A row
      // that wants a code fails here if nothing is thrown.
      EXPECT_EQ(c.want, 0u);
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), c.want);
      EXPECT_EQ(e.GetAdditionalInfo(), c.info);
      EXPECT_EQ(e.GetFunctionName(), "F");
      EXPECT_EQ(e.GetClassName(), "C");
    }
  }
}

TEST(InputDeviceTest, BuffersHoldAbout100MsInARingOfAboutOneSecond) {
  FakeWaveDriver driver;
  const struct { const char* name; CQxWAVEFormat format; unsigned long count, bytes; } kCases[] = {
      {"16 kHz", kPcm, 10, 3200},
      {"11025 Hz: 2205 bytes rounded up to whole blocks", CQxWAVEFormat(1, 1, 11025, 22050, 2, 16), 10, 2228},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxCoreAudioInputDevice device(c.format, 1, 0);
    // At 32000 bytes a second 3200 bytes last 100 ms, and at 22050 bytes a second 2228 bytes last
    // about 101 ms, so ten buffers hold about one second.
    ASSERT_EQ(device.GetBufferCount(), c.count);
    EXPECT_EQ(device.GetBuffer(0)->GetAudioData().GetCapacity(), c.bytes);
    EXPECT_EQ(device.GetBuffer(0)->GetHeader()->dwBufferLength, c.bytes);
    EXPECT_EQ(device.SetFormat(c.format), 1u);  // the same format again changes nothing
  }
  // Windows shares named events by name, so two devices that start from the same base name must
  // end with different ones or they would signal each other.
  CQxCoreAudioInputDevice first(kPcm, 1, 0), second(kPcm, 1, 0);
  CQxString a = "QXData", b = "QXData";
  first.MakeEventName(a);
  second.MakeEventName(b);
  EXPECT_NE(a, b);
}

TEST(InputDeviceTest, AfterAnErrorOnTheDataThreadTheDeviceServesAgain) {
  FakeWaveDriver driver;
  LoggingInputDevice device;
  // Level 0 turns the framing off, so the result does not depend on speech and silence.
  device.SetVORLevel(0);
  device.OpenInput(0);
  device.StartInput();
  driver.add_buffer_result = MMSYSERR_ERROR;  // handing the first buffer back fails
  ASSERT_TRUE(driver.Record(Buffer(0, true)));
  ASSERT_TRUE(WaitUntil([&] { return device.Log().back() == "error 51"; }));
  // The error must have ended the run, or the StartInput below would be refused with
  // QXDCORE_ERROR_RUNNING. The input is not opened again in between.
  EXPECT_FALSE(device.IsRunning());
  device.StartInput();
  ASSERT_TRUE(driver.Record(Buffer(1, true)));
  // With the framing off a buffer is delivered without waiting for a successor, so one recorded
  // buffer is enough to see "d1".
  EXPECT_TRUE(WaitUntil([&] { return device.Log().back() == "d1"; }));
  device.StopInput();
  EXPECT_EQ(device.Log().back(), "stopped");
}

}  // namespace
