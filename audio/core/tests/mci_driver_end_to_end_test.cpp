// The MCI machine on the real WINMM path through our "Vocarell" driver (vocarell.dll beside the tests),
// registered in the MCI configuration for the test: files, positions, deletion, settings and the
// device-wide values.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "audio/core/audio_mci_machine.h"
#include "audio/core/global_audio.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/tests/kernel_fixture.h"

namespace {

constexpr const char* kMciKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI";

class MciDriverEndToEndTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMciKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr),
              ERROR_SUCCESS);
    const char driver[] = "vocarell.dll";
    RegSetValueExA(m_key, "Vocarell", 0, REG_SZ, reinterpret_cast<const BYTE*>(driver), sizeof driver);
  }
  void TearDown() override {
    RegDeleteValueA(m_key, "Vocarell");
    RegCloseKey(m_key);
    KernelTest::TearDown();
  }
  static void Callback(void* const&, const QXDCORE_NOTIFICATION& kind, uintptr_t value1, uintptr_t, void* user) {
    auto* self = static_cast<MciDriverEndToEndTest*>(user);
    if (kind == QXDCORE_LENGTH_CHANGED) self->m_lengths.push_back(static_cast<unsigned long>(value1));
  }

  HKEY m_key = nullptr;
  std::vector<unsigned long> m_lengths;
};

TEST_F(MciDriverEndToEndTest, TheMachineWorksOnAWaveFileThroughTheDriver) {
  // One second of audio.
  const CQxString path = m_folder + "dictation.wav";
  {
    CQxTheSoundFile file(path, 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    CQxAudioData second(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 32000);
    second.SetLength(32000);
    file.Write(second, kQxSoundFilePosEnd);
    file.Close();
  }
  CQxString temporary;
  {
    CQxAudioMCIMachine machine(QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    machine.SetCallback(&Callback, this);
    machine.SetIOFile(CQxFileName(path), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
    unsigned long length = 0, position = 0;
    ASSERT_EQ(machine.GetIOFileLength(length), 1u);
    EXPECT_EQ(length, 1000u);
    machine.SetPosition(400);
    machine.GetPosition(position);
    EXPECT_EQ(position, 400u);
    machine.Truncate(600);
    EXPECT_EQ(m_lengths, std::vector<unsigned long>{600});
    machine.GetIOFileLength(length);
    EXPECT_EQ(length, 600u);

    const struct { const char* name; unsigned long (CQxAudioMCIMachine::*set)(const unsigned long&);
                   unsigned long (CQxAudioMCIMachine::*get)(unsigned long&); } kSettings[] = {
        {"VOR level", &CQxAudioMCIMachine::SetVORLevel, &CQxAudioMCIMachine::GetVORLevel},
        {"wind factor", &CQxAudioMCIMachine::SetWindFactor, &CQxAudioMCIMachine::GetWindFactor},
        {"end-of-speech timeout", &CQxAudioMCIMachine::SetEOSTimeout, &CQxAudioMCIMachine::GetEOSTimeout},
        {"volume", &CQxAudioMCIMachine::SetVolume, &CQxAudioMCIMachine::GetVolume},
        {"speed", &CQxAudioMCIMachine::SetPlaybackSpeed, &CQxAudioMCIMachine::GetPlaybackSpeed},
        {"tone", &CQxAudioMCIMachine::SetPlaybackTone, &CQxAudioMCIMachine::GetPlaybackTone},
    };
    unsigned long value = 300;
    for (const auto& c : kSettings) {
      SCOPED_TRACE(c.name);
      ++value;
      EXPECT_EQ((machine.*c.set)(value), 1u);
      unsigned long read = 0;
      EXPECT_EQ((machine.*c.get)(read), 1u);
      EXPECT_EQ(read, value);
    }
    // A driver error reaches the caller with its command.
    try {
      machine.SetIOFile(CQxFileName(m_folder + "missing.wav"), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 12000u + MCIERR_FILE_NOT_FOUND);
      EXPECT_EQ(e.GetFunctionName(), "Open");
    }
    CQxFileName now("c:\\x.wav");
    machine.GetIOFile(now);
    EXPECT_TRUE(now.GetName().IsEmpty());  // on a temporary file again
  }
  EXPECT_EQ(CQxGlobalAudio::GetDeviceID(), 0u);
}

}  // namespace
