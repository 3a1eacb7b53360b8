// The IO device: only the directions of its mode are built and driven, a failed start leaves the
// direction closed, and the format comes from whichever direction exists.
#include <gtest/gtest.h>

#include "audio/core/audio_io_device.h"
#include "audio/core/audio_machine.h"
#include "audio/core/tests/fake_wave_driver.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/testing/kernel_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class IODeviceTest : public KernelTest {
 protected:
  FakeWaveDriver m_driver;
  CQxAudioMachine m_machine;  // takes the device's events; mode 0 opens nothing
  const CQxWAVEFormat m_pcm{QXAUDIO_DATAFORMAT_PCM16_16KHZ};
};

TEST_F(IODeviceTest, OnlyTheDirectionsOfTheModeAreBuiltAndStopped) {
  {
    CQxMyAudioIODevice device(&m_machine, m_pcm, QXDCORE_OUTPUT);
    EXPECT_EQ(device.GetFormat(), m_pcm);  // from the output: the input is a shell
    EXPECT_EQ(m_driver.Calls(), (Calls{"waveOutOpen query mapper"}));
  }
  m_driver.ClearCalls();
  CQxMyAudioIODevice device(&m_machine, m_pcm, QXDCORE_INPUT);
  device.Record();
  device.Stop();
  EXPECT_EQ(m_driver.Calls(), (Calls{"waveInOpen query mapper", "waveInOpen mapper", "waveInStart", "waveInStop",
                                     "waveInReset", "waveInClose"}));
}

TEST_F(IODeviceTest, AFailedStartClosesTheInputBeforeTheErrorArrives) {
  CQxMyAudioIODevice device(&m_machine, m_pcm, QXDCORE_INPUT);
  m_driver.start_result = MMSYSERR_ERROR;
  try {
    device.Record();
    ADD_FAILURE() << "started";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), QXDCORE_ERROR_DRIVER);
  }
  EXPECT_EQ(m_driver.Calls().back(), "waveInClose");
  m_driver.start_result = MMSYSERR_NOERROR;
  device.Record();  // the direction can be started again
  device.StopRecord();
}

}  // namespace
