// The MCI machine on the real WINMM path through our "Vocarell" driver (vocarell.dll beside the tests),
// registered in the MCI configuration for the test: files, positions, deletion, settings and the
// device-wide values.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "audio/core/audio_mci_machine.h"
#include "audio/core/global_audio.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/process.h"
#include "platform/basalk/testing/kernel_fixture.h"
#include "testing/mci_driver_registration.h"

namespace {

// Runs the real CQxAudioMCIMachine through WINMM and the registered driver on a one-second wave
// file, and collects the notices that come back. Tests pass Callback with the fixture as its user
// value; it sorts notices into the record members under m_lock, and tests then compare those
// records with what the file should produce. Streaming and winding go on after the starting call
// returns, so the code polls the records with a time limit instead of expecting results at once.
// The records are filled over a whole test, so a test that repeats an operation has to clear them
// between rounds.
class MciDriverEndToEndTest : public KernelTest {
 protected:
  void SetUp() override {
    // The driver was registered when m_driver was constructed, before this runs. Creating the key
    // under HKEY_LOCAL_MACHINE can be refused for lack of rights; the fatal assertion then keeps
    // the test body from running without a driver.
    KernelTest::SetUp();
    ASSERT_TRUE(m_driver.IsRegistered());
  }
  static void Callback(void* const&, const QXDCORE_NOTIFICATION& kind, uintptr_t value1, uintptr_t, void* user) {
    auto* self = static_cast<MciDriverEndToEndTest*>(user);
    CQxBlockExcluder hold(self->m_lock);
    // Relies on the four wind notices being numbered next to each other, from fast-forward started
    // to fast-rewind stopped.
    if (kind >= QXDCORE_FASTFORWARD_STARTED && kind <= QXDCORE_FASTREWIND_STOPPED) self->m_winds.push_back(kind);
    if (kind == QXDCORE_LENGTH_CHANGED) self->m_lengths.push_back(static_cast<unsigned long>(value1));
    // value1 changes meaning with the kind: a number for a length change, a pointer to the audio
    // block for data. It may be cast only after the kind is checked.
    if (kind == QXDCORE_DATA) self->m_data_bytes += reinterpret_cast<const CQxAudioData*>(value1)->GetLength();
    if (kind == QXDCORE_EOS || kind == QXDCORE_INPUT_STOPPED || kind == QXDCORE_DATA) {
      // A notice equal to the last entry is not added, so the number of data blocks does not
      // matter: DATA, DATA, DATA, EOS gives just DATA, EOS.
      if (self->m_ends.empty() || self->m_ends.back() != kind) self->m_ends.push_back(kind);
    }
  }
  // One second of audio in the scratch folder.
  CQxString MakeSecond() {
    const CQxString path = m_folder + "dictation.wav";
    CQxTheSoundFile file(path, 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    // 16000 samples of 2 bytes make 32000 bytes, which the tests expect to see as 1000 ms.
    CQxAudioData second(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 32000);
    second.SetLength(32000);
    file.Write(second, kQxSoundFilePosEnd);
    file.Close();
    return path;
  }
  // Streams the file from its start with a file-only machine until the input-stopped notice.
  void StreamFileOnly(const CQxString& path) {
    CQxAudioMCIMachine machine(QXDCORE_FILEONLY, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    machine.SetCallback(&Callback, this);
    machine.SetIOFile(CQxFileName(path), QXDCORE_FILEONLY, QXAUDIO_DATAFORMAT_DEFAULT);
    machine.SetDataOut(1);
    machine.SetPosition(0);
    // A failed assertion here leaves only this helper; the calling test goes on to its own checks.
    ASSERT_EQ(machine.StartInput(0), 1u);
    // Waits at most 500 * 10 ms, about five seconds. Running out of time reports nothing here, and
    // the caller's checks on the records have to show it.
    for (int i = 0; i < 500; ++i) {
      {
        // The lock covers just the look at the records. It is released before the sleep and, on
        // return, before the machine is destroyed, so a callback waiting for it can finish.
        CQxBlockExcluder hold(m_lock);
        if (!m_ends.empty() && m_ends.back() == QXDCORE_INPUT_STOPPED) return;
      }
      QxSleep(10);
    }
  }

  // Lives as long as the fixture, so the registry entry outlasts the machines, which are local to
  // the test bodies and the helper.
  QxMciDriverRegistration m_driver;
  CQxCriticalSection m_lock;
  std::vector<unsigned long> m_lengths;
  std::vector<QXDCORE_NOTIFICATION> m_winds;
  unsigned long m_data_bytes = 0;
  std::vector<QXDCORE_NOTIFICATION> m_ends;  // data runs, ends of stream and input stopped, in order
};

TEST_F(MciDriverEndToEndTest, TheMachineWorksOnAWaveFileThroughTheDriver) {
  const CQxString path = MakeSecond();
  {
    CQxAudioMCIMachine machine(QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    machine.SetCallback(&Callback, this);
    machine.SetIOFile(CQxFileName(path), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
    unsigned long length = 0, position = 0;
    ASSERT_EQ(machine.GetIOFileLength(length), 1u);
    // Lengths and positions are in milliseconds: 32000 bytes at 32 bytes per millisecond.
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
    // Every setting gets a different value, 301 to 306, so a getter that reads another setting's
    // value would not match.
    unsigned long value = 300;
    for (const auto& c : kSettings) {
      SCOPED_TRACE(c.name);
      ++value;
      unsigned long before = 0;
      (machine.*c.get)(before);
      EXPECT_EQ((machine.*c.set)(value), 1u);
      unsigned long read = 0;
      EXPECT_EQ((machine.*c.get)(read), 1u);
      EXPECT_EQ(read, value);
      (machine.*c.set)(before);  // the device-wide values are every process's
    }
    // A driver error reaches the caller with its command.
    try {
      machine.SetIOFile(CQxFileName(m_folder + "missing.wav"), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      // MCIERR_FILE_NOT_FOUND is 275, so the caller sees 12275.
      EXPECT_EQ(e.GetErrorCode(), 12000u + MCIERR_FILE_NOT_FOUND);
      EXPECT_EQ(e.GetFunctionName(), "Open");
    }
    // Starts with a name so that the empty result proves GetIOFile wrote to it.
    CQxFileName now("c:\\x.wav");
    machine.GetIOFile(now);
    EXPECT_TRUE(now.GetName().IsEmpty());  // on a temporary file again
  }
  // Neither the device-wide settings nor the failed file change may leave a global device open
  // once the machine is gone.
  EXPECT_EQ(CQxGlobalAudio::GetDeviceID(), 0u);
}

TEST_F(MciDriverEndToEndTest, FileOnlyInputStreamsTheFileAndEndsWithOneEndOfStream) {
  StreamFileOnly(MakeSecond());
  CQxBlockExcluder hold(m_lock);
  EXPECT_EQ(m_data_bytes, 32000u);
  // The end of stream must come after the data and before the input-stopped notice.
  EXPECT_EQ(m_ends, (std::vector<QXDCORE_NOTIFICATION>{QXDCORE_DATA, QXDCORE_EOS, QXDCORE_INPUT_STOPPED}));
}

// The driver makes each data block's shared memory afresh: names that another holder took already are
// passed over, so that no audio lands in memory someone else controls, and none is lost.
TEST_F(MciDriverEndToEndTest, DataBlocksPassOverNamesTakenAlready) {
  constexpr DWORD kBytes = 4096;
  std::vector<HANDLE> taken;
  // Takes the first 64 names for this process. The process id is the test's own, since an MCI
  // driver is loaded into the process that uses it.
  for (int n = 1; n <= 64; ++n) {
    const std::wstring name = L"VocarellData-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBytes, name.c_str());
    ASSERT_NE(mapping, nullptr);
    taken.push_back(mapping);
  }
  // The handles stay open while streaming, because a named mapping disappears with its last handle
  // and the name would be free again.
  StreamFileOnly(MakeSecond());
  for (HANDLE mapping : taken) {
    const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kBytes));
    ASSERT_NE(view, nullptr);
    // Memory backed by the paging file starts zeroed, so a mapping that nobody wrote to still
    // equals 4096 zero bytes.
    EXPECT_EQ(std::string(view, kBytes), std::string(kBytes, '\0')) << "audio written into memory taken already";
    UnmapViewOfFile(view);
    CloseHandle(mapping);
  }
  CQxBlockExcluder hold(m_lock);
  // The full count shows that skipping the taken names cost no audio.
  EXPECT_EQ(m_data_bytes, 32000u);
}

// Winding runs to the file's end or start by itself and reports its start and its end.
TEST_F(MciDriverEndToEndTest, WindingRunsToTheEndsOfTheFile) {
  const CQxString path = MakeSecond();
  CQxAudioMCIMachine machine(QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  machine.SetCallback(&Callback, this);
  machine.SetIOFile(CQxFileName(path), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  machine.SetWindFactor(4);
  // Leaves the forward wind 700 ms to run. The rewind row then starts at 1000, where the forward
  // row ended, so the order of the rows matters.
  machine.SetPosition(300);
  const struct { const char* name; unsigned long (CQxAudioMCIMachine::*wind)(); unsigned long end;
                 QXDCORE_NOTIFICATION started, stopped; } kCases[] = {
      {"forward", &CQxAudioMCIMachine::FastForward, 1000, QXDCORE_FASTFORWARD_STARTED, QXDCORE_FASTFORWARD_STOPPED},
      {"rewind", &CQxAudioMCIMachine::FastRewind, 0, QXDCORE_FASTREWIND_STARTED, QXDCORE_FASTREWIND_STOPPED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      CQxBlockExcluder hold(m_lock);
      // The previous row's two notices would otherwise satisfy the wait below at once.
      m_winds.clear();
    }
    ASSERT_EQ((machine.*c.wind)(), 1u);
    // Waits up to three seconds for the started and stopped notices; if one is missing, the
    // comparison after the loop fails.
    for (int i = 0; i < 300; ++i) {
      {
        CQxBlockExcluder hold(m_lock);
        if (m_winds.size() == 2) break;
      }
      QxSleep(10);
    }
    {
      CQxBlockExcluder hold(m_lock);
      EXPECT_EQ(m_winds, (std::vector<QXDCORE_NOTIFICATION>{c.started, c.stopped}));
    }
    // 1 is neither of the expected ends, so a GetPosition that wrote nothing would be noticed.
    unsigned long position = 1;
    machine.GetPosition(position);
    EXPECT_EQ(position, c.end);
  }
}

}  // namespace
