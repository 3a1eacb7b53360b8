// The wave output device through the driver seam: prefill, refill and stop, the start notification
// from the driver's thread, and the volume in percent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "audio/core/audio_output_device.h"
#include "audio/core/tests/fake_wave_driver.h"
#include "platform/basalk/exceptions.h"

namespace {

const CQxWAVEFormat kOutputPcm(QXAUDIO_DATAFORMAT_PCM16_16KHZ);

// Fills every block with the next number (its first byte) and logs what it was asked.
class CountingOutputDevice : public CQxCoreAudioOutputDevice {
 public:
  CountingOutputDevice() : CQxCoreAudioOutputDevice(kOutputPcm, 1, 0) {}
  ~CountingOutputDevice() override { CloseOutput(); }
  unsigned long OnNeedData(CQxAudioData& data, unsigned long refill) const override {
    std::memset(data.GetData(), 0, data.GetCapacity());
    data.GetData()[0] = static_cast<char>(m_next++);
    Add("need " + std::to_string(refill));
    return 1;
  }
  void OnOutputLevel(const unsigned long& level) const override { Add("level"); }
  void OnOutputStarted() const override { Add("started"); }
  void OnOutputError(const long& code) const override { Add("error " + std::to_string(code)); }

  std::vector<std::string> Log() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
  }

 private:
  void Add(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.push_back(entry);
  }
  mutable std::atomic<int> m_next{0};
  mutable std::mutex m_mutex;
  mutable std::vector<std::string> m_log;
};

TEST(OutputDeviceTest, PrefillRefillAndStop) {
  FakeWaveDriver driver;
  CountingOutputDevice device;
  device.OpenOutput(0);
  device.StartOutput();
  EXPECT_EQ(device.Log(), std::vector<std::string>(10, "need 0"));
  EXPECT_EQ(driver.OutQueued(), 10u);
  EXPECT_FALSE(device.IsRunning());  // running only once the driver has played a buffer
  EXPECT_EQ(driver.Play()[0], 0);
  ASSERT_TRUE(WaitUntil([&] { return device.Log().size() == 13; }));
  EXPECT_TRUE(device.IsRunning());
  const std::vector<std::string> log = device.Log();
  EXPECT_EQ(std::vector<std::string>(log.begin() + 10, log.end()),
            (std::vector<std::string>{"started", "level", "need 1"}));
  ASSERT_TRUE(WaitUntil([&] { return driver.OutQueued() == 10; }));  // written again, behind the others
  for (int i = 1; i < 10; ++i) EXPECT_EQ(driver.Play()[0], i);
  EXPECT_EQ(driver.Play()[0], 10);  // the refilled first buffer
  driver.ClearCalls();
  EXPECT_EQ(device.StopOutput(), 1u);
  EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"waveOutWrite again", "waveOutPause", "waveOutReset"}));
  EXPECT_EQ(device.StopOutput(), 0u);
}

// A stop before the driver has played a buffer takes the buffers back, so that the next start plays.
TEST(OutputDeviceTest, AStopBeforeTheFirstPlayedBufferLetsTheNextStartPlay) {
  FakeWaveDriver driver;
  CountingOutputDevice device;
  device.OpenOutput(0);
  EXPECT_EQ(device.StopOutput(), 0u);  // never started: nothing to stop
  device.StartOutput();
  EXPECT_EQ(device.StopOutput(), 1u);
  EXPECT_EQ(driver.OutQueued(), 0u);
  EXPECT_FALSE(device.IsRunning());
  driver.ClearCalls();
  device.StartOutput();
  EXPECT_EQ(driver.OutQueued(), 10u);
  for (const std::string& call : driver.Calls()) EXPECT_NE(call, "waveOutWrite again");
  driver.Play();
  ASSERT_TRUE(WaitUntil([&] { return device.IsRunning(); }));
  const std::vector<std::string> log = device.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "started"), 1);
}

TEST(OutputDeviceTest, VolumeRoundTripsEveryPercent) {
  FakeWaveDriver driver;
  CountingOutputDevice device;
  device.SetVolume(50);
  EXPECT_EQ(driver.volume, 32768u * 0x10001);
  for (unsigned long percent = 0; percent <= 100; ++percent) {
    SCOPED_TRACE(percent);
    device.SetVolume(percent);
    unsigned long got = 0xdeadbeef;
    device.GetVolume(got);
    EXPECT_EQ(got, percent);
  }
  // The closed device was opened and closed around every call.
  EXPECT_EQ(driver.opens, 203);
  EXPECT_EQ(driver.closes, 203);
  try {
    device.SetVolume(101);
    ADD_FAILURE() << "accepted 101";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), QXDCORE_ERROR_BAD_PARAMETER);
  }
}

TEST(OutputDeviceTest, WithoutVolumeControlVolumeCallsDoNothing) {
  FakeWaveDriver driver;
  driver.support = 0;
  CountingOutputDevice device;
  EXPECT_EQ(device.SetVolume(101), 1u);
  unsigned long got = 0xdeadbeef;
  EXPECT_EQ(device.GetVolume(got), 1u);
  EXPECT_EQ(got, 0xdeadbeefu);
  EXPECT_EQ(driver.opens, 0);
  driver.out_devices = 0;
  EXPECT_EQ(CQxCoreAudioOutputDevice::SupportsVolume(), 0u);
  try {
    CQxCoreAudioOutputDevice::CheckIfAnyDevicesInstalled();
    ADD_FAILURE() << "no device accepted";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), QXDCORE_ERROR_NO_OUTPUT_DEVICE);
  }
}

}  // namespace
