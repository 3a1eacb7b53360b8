// The core API: the relative VOR level, the machine choice and its override, the installation check,
// the file-format probe and the functions that answer without a machine.
#include <gtest/gtest.h>

#include "audio/core/audio_machine.h"
#include "audio/core/dcore_api.h"
#include "audio/core/tests/fake_mci_driver.h"
#include "audio/core/tests/fake_wave_driver.h"
#include "platform/audiary.h"
#include "platform/basalk/testing/kernel_fixture.h"

namespace {

class DCoreApiTest : public KernelTest {
 protected:
  void StoreServerValue(const char* subkey, const char* name, const CQxString& text) {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE), server, key;
    root.OpenSubKey("AudioServer", server, 1);
    if (subkey == nullptr) {
      server.SetValue(name, text);
    } else {
      server.OpenSubKey(subkey, key, 1);
      key.SetValue(name, text);
    }
  }
  static unsigned long CodeOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const CQxException& e) {
      return e.GetErrorCode();
    }
    return 0;
  }
  FakeWaveDriver m_driver;
};

TEST_F(DCoreApiTest, RelativeVORLevel) {
  const struct { unsigned long level; unsigned long answer, percent; } kCases[] = {
      {32767, 1, 159}, {10240, 1, 50}, {0, 1, 0}, {32768, 0, 0xdeadbeef},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    unsigned long percent = 0xdeadbeef;
    EXPECT_EQ(QXDCoreGetRelativeVORLevel(c.level, percent), c.answer);
    EXPECT_EQ(percent, c.percent);
  }
  // A maximum of 0 would divide by zero: it counts as the default.
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE), server, recorder;
  root.OpenSubKey("AudioServer", server, 1);
  server.OpenSubKey("Recorder", recorder, 1);
  recorder.SetValue("MaxVORLevelValue", 0ul);
  unsigned long percent = 0;
  EXPECT_EQ(QXDCoreGetRelativeVORLevel(10240, percent), 1u);
  EXPECT_EQ(percent, 50u);
}

TEST_F(DCoreApiTest, InstallationCheck) {
  EXPECT_EQ(QXDCoreCheckInstallation(), 1u);
  m_driver.support = 0;
  EXPECT_EQ(CodeOf([] { QXDCoreCheckInstallation(); }), QXDCORE_FATAL_NO_VOLUME);
  m_driver.in_devices = 0;
  EXPECT_EQ(CodeOf([] { QXDCoreCheckInstallation(); }), QXDCORE_ERROR_NO_INPUT_DEVICE);
}

TEST_F(DCoreApiTest, FileFormatProbe) {
  EXPECT_EQ(CodeOf([&] { QXDCoreIsFileFormatSupported(Path("missing.wav")); }), QXDCORE_ERROR_NO_SUCH_FILE);
  ASSERT_NE(QxWriteFileAtomically(Path("text.wav"), "not a wave file"), 0u);
  EXPECT_EQ(QXDCoreIsFileFormatSupported(Path("text.wav")), 0u);
  { CQxTheSoundFile(Path("good.wav"), 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0); }
  EXPECT_EQ(QXDCoreIsFileFormatSupported(Path("good.wav")), 1u);
}

TEST_F(DCoreApiTest, HandlesAndFunctionsThatDoNothing) {
  void* handle = nullptr;
  EXPECT_EQ(QXDCoreClose(handle), 1u);
  ASSERT_EQ(QXDCoreOpen(handle, QXDCORE_NOMODE, nullptr, nullptr, QXAUDIO_DATAFORMAT_PCM16_16KHZ), 1u);
  unsigned long value = 0xdeadbeef;
  EXPECT_EQ(QXDCoreSetLevelInterval(handle, 5), 0u);
  EXPECT_EQ(QXDCoreGetVORTimeout(handle, value), 1u);
  EXPECT_EQ(value, 0xdeadbeefu);
  EXPECT_EQ(QXDCorePutData(handle, CQxAudioData()), 1u);
  EXPECT_EQ(QXDCoreUseMCI(handle), 0u);
  EXPECT_EQ(QXDCoreInit(), 1u);
  EXPECT_EQ(QXDCoreUnInit(), 1u);
  EXPECT_EQ(QXDCoreClose(handle), 1u);
  EXPECT_EQ(handle, nullptr);
}

// Last in this file: the override lasts for the rest of the process.
TEST_F(DCoreApiTest, TheMCISettingAndItsOverride) {
  StoreServerValue(nullptr, "UseMCI", "ON");
  // The MCI machine over the MCI driver.
  FakeMciDriver mci;
  void* handle = nullptr;
  ASSERT_EQ(QXDCoreOpen(handle, QXDCORE_OUTPUT, nullptr, nullptr, QXAUDIO_DATAFORMAT_PCM16_16KHZ), 1u);
  EXPECT_EQ(QXDCoreUseMCI(handle), 1u);
  QXDCoreClose(handle);
  mci.calls.clear();
  // Initialisation holds a device-wide device of the MCI driver; volume, speed and tone go to the
  // driver's device-wide settings whatever the handle.
  EXPECT_EQ(QXDCoreInit(), 1u);
  ASSERT_EQ(mci.calls.size(), 1u);
  const MCIDEVICEID held = mci.last_id;
  EXPECT_EQ(mci.calls[0].flags, static_cast<DWORD_PTR>(0x3002000 | MCI_OPEN_ALIAS));
  EXPECT_EQ(QXDCoreInit(), 1u);
  EXPECT_EQ(mci.calls.size(), 1u);
  EXPECT_EQ(QXDCoreSetPlaybackSpeed(nullptr, 120), 1u);
  EXPECT_EQ(mci.calls[2].speed, 120u);
  mci.items[QXMCI_GLOBAL_VOLUME] = 55;
  unsigned long volume = 0;
  EXPECT_EQ(QXDCoreGetVolume(nullptr, volume), 1u);
  EXPECT_EQ(volume, 55u);
  EXPECT_EQ(QXDCoreUnInit(), 1u);
  EXPECT_EQ(mci.calls.back().message, static_cast<UINT>(MCI_CLOSE));
  EXPECT_EQ(mci.calls.back().id, held);
  // The installation check tries an MCI machine before it checks the wave devices.
  mci.calls.clear();
  EXPECT_EQ(QXDCoreCheckInstallation(), 1u);
  EXPECT_EQ(mci.Calls(MCI_OPEN).size(), mci.Calls(MCI_CLOSE).size());
  EXPECT_FALSE(mci.Calls(MCI_OPEN).empty());
  mci.failures[MCI_OPEN] = MCIERR_DEVICE_NOT_INSTALLED;
  EXPECT_EQ(CodeOf([] { QXDCoreCheckInstallation(); }), QXDCORE_FATAL_MCI_UNUSABLE);
  mci.failures.clear();
  QXDCoreOverrideMCISetting(0);
  ASSERT_EQ(QXDCoreOpen(handle, QXDCORE_OUTPUT, nullptr, nullptr, QXAUDIO_DATAFORMAT_PCM16_16KHZ), 1u);
  EXPECT_EQ(static_cast<CQxObject*>(static_cast<CQxAudioMachineBase*>(handle))->GetObjectType(), "CQxAudioMachine");
  EXPECT_EQ(QXDCoreSetVolume(handle, 40), 1u);  // to the machine's device
  EXPECT_EQ(m_driver.volume, 26214u * 0x10001);
  QXDCoreClose(handle);
}

}  // namespace
