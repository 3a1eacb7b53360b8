// The wave machine with the wave devices behind the driver seam: IO modes and files, refused
// operations, file-only input, recording to files, playback along sections, sections and truncation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "audio/core/audio_machine.h"
#include "audio/core/tests/fake_wave_driver.h"
#include "platform/basalk/testing/kernel_fixture.h"

namespace {

// ms milliseconds of audio; sample i of the whole file holds value + i / 1600 (one step per 100 ms).
std::string Audio(unsigned long ms, int16_t value) {
  // At 16 samples per ms and two bytes per sample, low byte first, 1 ms takes 32 bytes and 100 ms
  // takes 3200, the block size used throughout these tests. Audio(250, 1000) is 8000 bytes: 1600
  // samples of 1000, 1600 of 1001 and 800 of 1002.
  std::string bytes;
  for (unsigned long i = 0; i < ms * 16; ++i) {
    const int16_t sample = static_cast<int16_t>(value + i / 1600);
    bytes += static_cast<char>(sample & 0xFF);
    bytes += static_cast<char>(sample >> 8);
  }
  return bytes;
}

// For a data event value1 is the address of the machine's block and is read only inside Callback;
// tests compare the copied bytes instead.
struct MachineEvent {
  QXDCORE_NOTIFICATION kind;
  uintptr_t value1, value2;
  std::string data;  // a copy of the block for QXDCORE_DATA
};

// Runs a real machine against the fake wave driver. The machine's notifications go through
// Callback into m_events, and the test bodies poll that list with WaitUntil, because blocks are
// handled while the test goes on. Every access to the list takes m_mutex.
class AudioMachineTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    m_file = Path("io.wav");
  }
  // A WAVE file of ms of audio at path.
  void MakeFile(const CQxString& path, unsigned long ms, int16_t value = 1000) {
    // The file object is destroyed on return, so a test's machine opens the path after this writer
    // has gone.
    CQxTheSoundFile file(path, 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    CQxAudioData data;
    const std::string audio = Audio(ms, value);
    data.SetData(audio.data(), static_cast<unsigned long>(audio.size()));
    file.Write(data, kQxSoundFilePosEnd);
  }
  // The callback is attached after construction, so notifications raised by the constructor itself
  // are not recorded.
  std::unique_ptr<CQxAudioMachine> Open(QXDCORE_IOMODE mode = QXDCORE_NOMODE) {
    auto machine = std::make_unique<CQxAudioMachine>(mode);
    machine->SetCallback(&AudioMachineTest::Callback, this);
    return machine;
  }
  static void Callback(void* const& handle, const QXDCORE_NOTIFICATION& kind, uintptr_t value1, uintptr_t value2,
                       void* user) {
    auto* self = static_cast<AudioMachineTest*>(user);
    MachineEvent event{kind, value1, value2, ""};
    if (kind == QXDCORE_DATA) {
      const auto* data = reinterpret_cast<const CQxAudioData*>(value1);
      event.data.assign(data->GetData(), data->GetLength());
    }
    // The audio has already been copied by now, so the lock covers just the append.
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_events.push_back(event);
  }
  // Returns a copy, so that a caller can walk the events without the lock while the machine goes
  // on adding to the list.
  std::vector<MachineEvent> Events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }
  // The kinds of the events received, leaving out levels and data when asked.
  std::vector<unsigned long> Kinds(bool with_data = false) {
    // Levels are dropped in either case; with_data decides about the data blocks alone. Without
    // both, the remaining sequence can be compared exactly.
    std::vector<unsigned long> kinds;
    for (const MachineEvent& e : Events()) {
      if (e.kind == QXDCORE_LEVEL || (e.kind == QXDCORE_DATA && !with_data)) continue;
      kinds.push_back(e.kind);
    }
    return kinds;
  }
  long DataBlocks() {
    const std::vector<unsigned long> kinds = Kinds(true);
    return std::count(kinds.begin(), kinds.end(), QXDCORE_DATA);
  }
  // Looks at everything since the last ClearEvents. A test that waits for the same kind twice must
  // clear in between, or the second wait ends at once on the old event.
  bool Seen(QXDCORE_NOTIFICATION kind) {
    for (const MachineEvent& e : Events()) {
      if (e.kind == kind) return true;
    }
    return false;
  }
  void ClearEvents() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
  }
  // Gives 0 when the call returns normally. An exception that is not a CQxException passes through
  // and fails the test.
  static unsigned long CodeOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const CQxException& e) {
      return e.GetErrorCode();
    }
    return 0;
  }

  // The machines are locals of the test bodies, so they are destroyed before these members, which
  // their callback still writes to while they shut down.
  FakeWaveDriver m_driver;
  CQxString m_file;
  std::mutex m_mutex;
  std::vector<MachineEvent> m_events;
};

TEST_F(AudioMachineTest, RefusedOperationsRaise10EvenWhileRecording) {
  auto machine = Open();
  MakeFile(m_file, 500);
  machine->SetIOFile(m_file, QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  // Input keeps running through all the calls below, so the refusals are checked in the state
  // where a start or stop of the device could do harm.
  machine->StartInput(0);
  unsigned long value = 0;
  QXAUDIO_MONKEYCHATTER chatter;
  QXAUDIO_WRITEMODE write_mode;
  const std::function<void()> kCalls[] = {
      [&] { machine->SetWindFactor(1); },       [&] { machine->GetWindFactor(value); },
      [&] { machine->SetPlaybackSpeed(1); },    [&] { machine->GetPlaybackSpeed(value); },
      [&] { machine->SetPlaybackTone(1); },     [&] { machine->GetPlaybackTone(value); },
      [&] { machine->FastRewind(); },           [&] { machine->FastForward(); },
      [&] { machine->Stop(); },                 [&] { machine->SetMonkeyChatter(QXAUDIO_MONKEYCHATTER_ON); },
      [&] { machine->GetMonkeyChatter(chatter); }, [&] { machine->SetWriteMode(QXAUDIO_WRITEMODE_INSERT); },
      [&] { machine->GetWriteMode(write_mode); }, [&] { machine->SetEOSTimeout(1); },
      [&] { machine->GetEOSTimeout(value); },
  };
  // The trace adds the index to a failure message, since the lambdas have no names.
  for (size_t i = 0; i < std::size(kCalls); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CodeOf(kCalls[i]), QXDCORE_ERROR_NOT_SUPPORTED);
  }
  // This setter answers through its return value instead of raising. The two calls after it fail
  // for another reason than those in the table: the machine is running.
  EXPECT_EQ(machine->SetLevelInterval(5), 0u);
  EXPECT_EQ(CodeOf([&] { machine->SetIOMode(QXDCORE_OUTPUT); }), QXDCORE_ERROR_RUNNING);
  EXPECT_EQ(CodeOf([&] { machine->AddOutputFile(Path("out.wav")); }), QXDCORE_ERROR_RUNNING);
  machine->StopInput();
}

TEST_F(AudioMachineTest, IOModesAndFiles) {
  auto machine = Open();
  MakeFile(m_file, 500);
  // Output with file-only is refused and leaves the IO file as it was.
  machine->SetIOFile(m_file, QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  // Written out instead of using CodeOf because the exception's type and its additional text are
  // part of what is checked.
  try {
    machine->SetIOFile(m_file, static_cast<QXDCORE_IOMODE>(QXDCORE_OUTPUT | QXDCORE_FILEONLY), QXAUDIO_DATAFORMAT_DEFAULT);
    ADD_FAILURE() << "accepted";
  } catch (const CQxFatalException& e) {
    EXPECT_EQ(e.GetErrorCode(), QXDCORE_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(e.GetAdditionalInfo(), "QXDCORE_OUTPUT + QXDCORE_FILEONLY");
  }
  CQxFileName io;
  machine->GetIOFile(io);
  EXPECT_EQ(io.GetOSString(), m_file);
  // Recording continues an existing file at its end, in its format.
  machine->SetIOFile(m_file, QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  unsigned long position = 0;
  // The file holds 500 ms, so the position in milliseconds is also its end. The default format
  // passed above resolves to the one stored in the file.
  machine->GetPosition(position);
  EXPECT_EQ(position, 500u);
  QXAUDIO_DATAFORMAT format = QXAUDIO_DATAFORMAT_DEFAULT;
  machine->GetDataFormat(format);
  EXPECT_EQ(format, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  // The IO file's name and a listed name add nothing.
  machine->AddOutputFile(m_file);
  machine->AddOutputFile(Path("out.wav"));
  machine->AddOutputFile(Path("out.wav"));
  CQxChunkValueList<CQxString> names;
  machine->GetOutputFiles(names);
  ASSERT_EQ(names.Length(), 1u);
  EXPECT_EQ(names.Get(0), Path("out.wav"));
  EXPECT_EQ(CodeOf([&] { machine->RemoveOutputFile(Path("other.wav")); }), QXDCORE_ERROR_NO_SUCH_FILE);
  // Pausing is accepted in input mode with no run under way, and it begins one; the stop ends it
  // before the file lists are changed.
  EXPECT_EQ(CodeOf([&] { machine->PauseInput(); }), 0u);
  machine->StopInput();
  // In mode input, removing all output files also lets go of the IO file; in file-only it stays.
  machine->RemoveAllOutputFiles();
  machine->GetIOFile(io);
  EXPECT_EQ(io.GetOSString(), "");
  machine->SetIOFile(m_file, QXDCORE_FILEONLY, QXAUDIO_DATAFORMAT_DEFAULT);
  machine->AddOutputFile(Path("out.wav"));
  machine->RemoveAllOutputFiles();
  machine->GetIOFile(io);
  EXPECT_EQ(io.GetOSString(), m_file);
  EXPECT_EQ(CodeOf([&] { machine->PauseInput(); }), QXDCORE_ERROR_NOT_INPUT_MODE);
  // An empty name takes the IO file away but leaves the mode set, so the starts below fail for
  // want of a file and not because of the mode. GetDataFormat fails as well, although a format was
  // passed.
  machine->SetIOFile(CQxFileName(), QXDCORE_FILEONLY, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  EXPECT_EQ(CodeOf([&] { machine->StartInput(0); }), QXDCORE_ERROR_NO_IO_FILE);
  machine->SetIOFile(CQxFileName(), QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  EXPECT_EQ(CodeOf([&] { machine->GetDataFormat(format); }), QXDCORE_ERROR_NO_IO_FILE);
  EXPECT_EQ(CodeOf([&] { machine->StartOutput(); }), QXDCORE_ERROR_NO_IO_FILE);
}

TEST_F(AudioMachineTest, OutputFileWithAudioInAnotherFormatIsRefused) {
  // An 8 kHz file that the machine's 16 kHz blocks must not be appended to.
  std::string wave = "RIFF" + std::string("\x2c\x00\x00\x00", 4) + "WAVEfmt " + std::string("\x10\0\0\0\1\0\1\0", 8) +
                     std::string("\x40\x1f\0\0\x80\x3e\0\0\2\0\x10\0", 12) + "data" + std::string("\4\0\0\0\1\0\2\0", 8);
  // The explicit lengths in the strings above keep their zero bytes, at which a plain C string
  // would end.
  ASSERT_NE(QxWriteFileAtomically(Path("8k.wav"), wave), 0u);
  auto machine = Open(QXDCORE_INPUT);
  EXPECT_NE(CodeOf([&] { machine->AddOutputFile(Path("8k.wav")); }), 0u);
  CQxChunkValueList<CQxString> names;
  machine->GetOutputFiles(names);
  EXPECT_EQ(names.Length(), 0u);
  // Comparing the whole content shows that the refusal came before anything was written, headers
  // included.
  EXPECT_EQ(ReadFile(Path("8k.wav")), wave);
}

TEST_F(AudioMachineTest, FileOnlyInputDeliversTenBlocksAndTwoSilentOnes) {
  {
    // The factor is stored before the machine is created, and the lower bound on the elapsed time
    // below depends on it. The braces close the keys first.
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE), server, recorder;
    root.OpenSubKey("AudioServer", server, 1);
    server.OpenSubKey("Recorder", recorder, 1);
    recorder.SetValue("SenderRealtimeFactor", "1.0");
  }
  MakeFile(m_file, 1000);
  const std::string audio = Audio(1000, 1000);
  auto machine = Open();
  machine->SetIOFile(m_file, QXDCORE_FILEONLY, QXAUDIO_DATAFORMAT_DEFAULT);
  // Taken before the start so that the pacing of the first block counts too. Twelve blocks make
  // 1200 ms; the bound of 1150 leaves 50 ms for timer inaccuracy.
  const auto start = std::chrono::steady_clock::now();
  machine->StartInput(0);
  ASSERT_TRUE(WaitUntil([&] { return Seen(QXDCORE_INPUT_STOPPED); }));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(1150));  // 12 blocks, each paced by 100 ms
  std::vector<std::string> blocks;
  for (const MachineEvent& e : Events()) {
    if (e.kind == QXDCORE_DATA) blocks.push_back(e.data);
  }
  ASSERT_EQ(blocks.size(), 12u);
  // Block 3, for example, begins at byte 9600 and holds samples of 1003. As the value changes with
  // each 100 ms, a repeated, lost or swapped block cannot compare equal.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(blocks[i], audio.substr(i * 3200, 3200)) << "block " << i;
  EXPECT_EQ(blocks[10], std::string(3200, '\0'));
  EXPECT_EQ(blocks[11], std::string(3200, '\0'));
  const std::vector<unsigned long> kinds = Kinds();
  // Guards the iterator arithmetic below, which needs three elements. The end of speech must come
  // before the final position and the stop.
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds.front(), QXDCORE_INPUT_STARTED);
  EXPECT_EQ(std::vector<unsigned long>(kinds.end() - 3, kinds.end()),
            (std::vector<unsigned long>{QXDCORE_EOS, QXDCORE_POSITION, QXDCORE_INPUT_STOPPED}));
  // A second run adds no silent blocks: only StartOutput resets the count.
  ClearEvents();
  machine->SetIOFile(m_file, QXDCORE_FILEONLY, QXAUDIO_DATAFORMAT_DEFAULT);
  machine->StartInput(0);
  ASSERT_TRUE(WaitUntil([&] { return Seen(QXDCORE_INPUT_STOPPED); }));
  EXPECT_EQ(DataBlocks(), 10);
}

TEST_F(AudioMachineTest, RecordingWritesEveryBlockBeforeTheFilesClose) {
  auto machine = Open();
  machine->SetIOFile(m_file, QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  machine->AddOutputFile(Path("copy.wav"));
  // A level above 0 brings in the voice decision, which holds a block back until the next one
  // arrives; the samples of about 10000 are meant to be loud against it.
  machine->SetVORLevel(5);
  machine->StartInput(0);
  const std::string loud = Audio(300, 10000);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_driver.Record(loud.substr(i * 3200, 3200)));
  // Two blocks are through; the third waits for its successor in the VOR decision.
  ASSERT_TRUE(WaitUntil([&] { return DataBlocks() == 2; }));
  // The files are read right after this call with no further wait, so it must not return before
  // the held block is written and the files are closed.
  machine->StopInput();
  // The stop flushed the held block into both files before closing them.
  for (const CQxString& path : {m_file, Path("copy.wav")}) {
    SCOPED_TRACE(path.str());
    CQxTheSoundFile file(path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    // 9600 bytes is the full 300 ms, so losing the held block would leave 6400 and the comparison
    // would fail.
    CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 9600);
    file.GetNextAudioData(&data);
    EXPECT_EQ(std::string(data.GetData(), data.GetLength()), loud);
  }
  const std::vector<unsigned long> kinds = Kinds();
  // Only the ends of the sequence are fixed here. How many position and length events fall between
  // them is left open.
  EXPECT_EQ(kinds.front(), QXDCORE_INPUT_STARTED);
  EXPECT_EQ(kinds.back(), QXDCORE_INPUT_STOPPED);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), QXDCORE_LENGTH_CHANGED), kinds.end());
  unsigned long length = 0;
  machine->GetIOFileLength(length);
  EXPECT_EQ(length, 300u);
}

TEST_F(AudioMachineTest, PausedInputDropsBlocksAndResumesWithoutTheDevice) {
  auto machine = Open();
  machine->SetIOFile(m_file, QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  // With level 0 no block is held back, so the single block recorded after the pause arrives
  // without a successor.
  machine->SetVORLevel(0);
  machine->PauseInput();  // starts the device paused
  std::vector<unsigned long> kinds = Kinds();
  // The one call reports the pause twice, and the test pins that number.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), QXDCORE_INPUT_PAUSED), 2);
  const std::string loud = Audio(200, 10000);
  ASSERT_TRUE(m_driver.Record(loud.substr(0, 3200)));
  // Levels are still reported during a pause. Waiting for one proves that the first block has been
  // handled; otherwise the resume could overtake it and the block would be kept.
  ASSERT_TRUE(WaitUntil([&] { return Seen(QXDCORE_LEVEL); }));
  // Both records are emptied so that what follows shows the effect of the resume alone: one
  // notification and no call to the driver.
  m_driver.ClearCalls();
  ClearEvents();
  machine->StartInput(0);
  EXPECT_EQ(Kinds(), (std::vector<unsigned long>{QXDCORE_INPUT_STARTED}));
  EXPECT_TRUE(m_driver.Calls().empty());
  ASSERT_TRUE(m_driver.Record(loud.substr(3200)));
  ASSERT_TRUE(WaitUntil([&] { return DataBlocks() == 1; }));
  machine->StopInput();
  unsigned long length = 0;
  machine->GetIOFileLength(length);
  // Of the 6400 bytes recorded, the second 3200 make 100 ms; keeping the first block as well would
  // give 200.
  EXPECT_EQ(length, 100u);  // only the block recorded after the pause
}

TEST_F(AudioMachineTest, PlaybackEndsTwoSilentBlocksAfterTheAudio) {
  MakeFile(m_file, 250);
  auto machine = Open();
  machine->SetIOFile(m_file, QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  machine->StartOutput();
  const std::string audio = Audio(250, 1000);
  // The 8000 bytes split into 3200, 3200 and 1600, so the third block needs 1600 bytes of silence
  // to be full.
  EXPECT_EQ(m_driver.Play(), audio.substr(0, 3200));
  ASSERT_TRUE(WaitUntil([&] { return Seen(QXDCORE_OUTPUT_STARTED); }));
  EXPECT_EQ(m_driver.Play(), audio.substr(3200, 3200));
  EXPECT_EQ(m_driver.Play(), audio.substr(6400) + std::string(1600, '\0'));  // the rest of the block silent
  // Plays out the silent tail. Each round waits for a full queue of ten before taking a block, and
  // the waits may time out once the machine has stopped, so their results are ignored and the
  // assertion after the loop decides.
  for (int i = 0; i < 3 && !Seen(QXDCORE_OUTPUT_STOPPED); ++i) {
    WaitUntil([&] { return m_driver.OutQueued() == 10; });
    m_driver.Play();
    WaitUntil([&] { return Seen(QXDCORE_OUTPUT_STOPPED) || m_driver.OutQueued() == 10; });
  }
  ASSERT_TRUE(WaitUntil([&] { return Seen(QXDCORE_OUTPUT_STOPPED); }));
  std::vector<std::pair<unsigned long, uintptr_t>> positions;
  for (const MachineEvent& e : Events()) {
    if (e.kind == QXDCORE_OUTPUT_STARTED || e.kind == QXDCORE_POSITION || e.kind == QXDCORE_OUTPUT_STOPPED)
      positions.push_back({e.kind, e.value1});
  }
  // The last position is the end of the audio, 250, and not 300, the end of the padded block. The
  // silent blocks add no positions of their own.
  EXPECT_EQ(positions, (std::vector<std::pair<unsigned long, uintptr_t>>{
                           {QXDCORE_OUTPUT_STARTED, 0}, {QXDCORE_POSITION, 0}, {QXDCORE_POSITION, 100},
                           {QXDCORE_POSITION, 200}, {QXDCORE_POSITION, 250}, {QXDCORE_OUTPUT_STOPPED, 250}}));
  // The section has been played to its end, so nothing is left to start again.
  EXPECT_EQ(CodeOf([&] { machine->StartOutput(); }), QXDCORE_ERROR_NO_SECTION);
}

TEST_F(AudioMachineTest, PlaybackResumesAfterTheLastBlockPlayed) {
  MakeFile(m_file, 2000);
  const std::string audio = Audio(2000, 1000);
  auto machine = Open();
  machine->SetIOFile(m_file, QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  machine->StartOutput();
  for (int i = 0; i < 3; ++i) {
    m_driver.Play();
    // A queue back at ten means that the machine has taken the played block back and replaced it,
    // so its progress is accounted for before the next step.
    ASSERT_TRUE(WaitUntil([&] { return m_driver.OutQueued() == 10; }));
  }
  machine->StopOutput();
  uintptr_t last = 0;
  for (const MachineEvent& e : Events()) {
    if (e.kind == QXDCORE_POSITION) last = e.value1;
  }
  // With three blocks played and ten more queued, reading has reached 1300 ms, but the position
  // counts what was played, 3 x 100.
  EXPECT_EQ(last, 300u);
  machine->StartOutput();
  // At 32 bytes per ms the resume point is byte 9600, so the queued but unplayed blocks are
  // delivered again.
  EXPECT_EQ(m_driver.Play(), audio.substr(300 * 32, 3200));
  machine->StopOutput();
}

TEST_F(AudioMachineTest, SectionsAreRoundedCutAndAppended) {
  MakeFile(m_file, 2000);
  auto machine = Open();
  machine->SetIOFile(m_file, QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  using Sections = std::vector<std::pair<unsigned long, unsigned long>>;
  // Reads the machine's list afresh on each call and turns it into plain pairs that gtest can
  // compare.
  const auto read = [&] {
    Sections got;
    for (unsigned long i = 0; i < machine->GetReadSections().Length(); ++i)
      got.push_back({machine->GetReadSections().Get(i).GetStart(), machine->GetReadSections().Get(i).GetEnd()});
    return got;
  };
  const auto list = [](const Sections& sections) {
    CQxSoundfileSectionList out;
    for (const auto& s : sections) out.Insert(CQxSoundfileSection(s.first, s.second), -1);
    return out;
  };
  EXPECT_EQ(read(), (Sections{{0, 2000}}));
  // The first section ends before it starts and is dropped; the second is cut from 5000 to the
  // file's length of 2000.
  machine->SetSoundfileSections(list({{500, 400}, {900, 5000}}));
  EXPECT_EQ(read(), (Sections{{900, 2000}}));
  // Setting replaces the earlier list, while adding extends it, so 900 to 2000 no longer appears.
  machine->SetSoundfileSections(list({{0, 100}}));
  machine->AddSoundfileSections(list({{200, 300}}));
  EXPECT_EQ(read(), (Sections{{0, 100}, {200, 300}}));
  // An empty list stands for the whole file, and a new position leaves one section from there to
  // the end.
  machine->SetSoundfileSections(CQxSoundfileSectionList());
  EXPECT_EQ(read(), (Sections{{0, 2000}}));
  machine->SetPosition(700);
  EXPECT_EQ(read(), (Sections{{700, 2000}}));
}

TEST_F(AudioMachineTest, TruncateAndDeleteEditTheIOFile) {
  MakeFile(m_file, 1000);
  auto machine = Open();
  machine->SetIOFile(m_file, QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  // The cases share one file and run in this order: the first two must leave all 1000 ms for the
  // third to cut.
  const struct { const char* name; unsigned long at; unsigned long code; unsigned long length; } kCases[] = {
      {"beyond the length", 1001, QXDCORE_ERROR_BAD_PARAMETER, 1000},
      {"at the length", 1000, 0, 1000},
      {"inside", 600, 0, 600},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodeOf([&] { machine->Truncate(c.at); }), c.code);
    unsigned long length = 0;
    machine->GetIOFileLength(length);
    EXPECT_EQ(length, c.length);
  }
  unsigned long position = 0;
  machine->GetPosition(position);
  EXPECT_EQ(position, 600u);  // the position followed the cut
  // An empty name means the IO file. Removing 100 to 300 takes 200 of the remaining 600 ms.
  machine->DeleteFromFile(100, 300, CQxFileName());
  unsigned long length = 0;
  machine->GetIOFileLength(length);
  EXPECT_EQ(length, 400u);
  const std::vector<unsigned long> kinds = Kinds();
  // This is the exact list since the machine was opened, so the refused and the ineffective
  // truncation cannot have added events of their own.
  EXPECT_EQ(kinds, (std::vector<unsigned long>{QXDCORE_POSITION, QXDCORE_LENGTH_CHANGED}));
  // Another file can be edited while recording runs.
  MakeFile(Path("other.wav"), 500);
  machine->StartInput(0);
  machine->DeleteFromFile(0, 200, Path("other.wav"));
  machine->StopInput();
  // Opened after the recording has stopped; 500 less the 200 removed gives 300.
  EXPECT_EQ(CQxTheSoundFile(Path("other.wav"), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0).GetLengthMs(), 300u);
}

}  // namespace
