// The MCI audio machine over a stand-in driver: opening on a temporary file, recording, playing and
// winding with their completion notices, start retries, sections, deletion, and recorded data through
// the data window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/core/audio_mci_machine.h"
#include "audio/core/tests/fake_mci_driver.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/testing/kernel_fixture.h"

namespace {

// The value of a data event is stored as 0, because it would be the address of a block that is
// read only during the callback; its length is kept instead.
struct MciMachineEvent {
  QXDCORE_NOTIFICATION kind;
  uintptr_t value;
  unsigned long bytes;  // of a data block
};

// Runs a real machine over the fake MCI driver, which records the commands it receives and answers
// from preset items and failures. The driver's reports are not generated: a test calls OnNotify,
// OnPosition and the like itself, then compares the notifications that reached Callback.
class AudioMCIMachineTest : public KernelTest {
 protected:
  static void Callback(void* const& handle, const QXDCORE_NOTIFICATION& kind, uintptr_t value1, uintptr_t value2,
                       void* user) {
    auto* self = static_cast<AudioMCIMachineTest*>(user);
    CQxBlockExcluder hold(self->m_lock);
    const unsigned long bytes = kind == QXDCORE_DATA ? reinterpret_cast<const CQxAudioData*>(value1)->GetLength() : 0;
    self->m_events.push_back({kind, kind == QXDCORE_DATA ? 0 : value1, bytes});
  }
  std::vector<QXDCORE_NOTIFICATION> Kinds() {
    CQxBlockExcluder hold(m_lock);
    std::vector<QXDCORE_NOTIFICATION> kinds;
    for (const MciMachineEvent& e : m_events) kinds.push_back(e.kind);
    return kinds;
  }
  // The callback is attached after the constructor has opened the device, so notifications raised
  // by the constructor are not recorded.
  std::unique_ptr<CQxAudioMCIMachine> Make(QXDCORE_IOMODE mode) {
    auto machine = std::make_unique<CQxAudioMCIMachine>(mode, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    machine->SetCallback(&Callback, this);
    return machine;
  }

  // As a fixture member it outlives the machines, which are locals of the tests, so the commands
  // they send while being destroyed still reach it.
  FakeMciDriver m_driver;
  CQxCriticalSection m_lock;
  std::vector<MciMachineEvent> m_events;
};

TEST_F(AudioMCIMachineTest, OpensOnATemporaryFileAndLeavesNothing) {
  CQxString path;
  {
    // The inner block destroys the machine, so that the checks after it see what remains: no file,
    // and as many closes as opens.
    auto machine = Make(QXDCORE_INPUT);
    EXPECT_EQ(machine->GetObjectType(), "CQxAudioMCIMachine");
    // Starts with a name so that the empty result proves GetIOFile has overwritten it. The
    // temporary file is in use but is not given out as the IO file.
    CQxFileName file("c:\\x.wav");
    machine->GetIOFile(file);
    EXPECT_TRUE(file.GetName().IsEmpty());
    const auto opens = m_driver.Calls(MCI_OPEN);
    ASSERT_FALSE(opens.empty());
    const FakeMciCall& open = opens.back();  // the machine's own device
    EXPECT_EQ(open.flags, static_cast<DWORD_PTR>(0x2202000 | MCI_OPEN_ALIAS | MCI_OPEN_ELEMENT | 0x10000));
    EXPECT_EQ(open.buffer, 1u);
    EXPECT_EQ(open.type, "Vocarell");
    path = open.element.c_str();
    EXPECT_NE(CQxFileSystemFile(CQxFileName(path)).IsOnDisk(), 0u);
    // Points at the last four characters of the path, the extension.
    EXPECT_EQ(path.GetText() + path.Length() - 4, std::string(".wav"));
    const auto sets = m_driver.Calls(MCI_SET);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back().flags, 0xC000400u);  // Init: milliseconds
    unsigned long level = 1;
    EXPECT_EQ(machine->GetLevel(level), 1u);
    EXPECT_EQ(level, 1u);
  }
  EXPECT_EQ(CQxFileSystemFile(CQxFileName(path)).IsOnDisk(), 0u);
  EXPECT_EQ(m_driver.Calls(MCI_CLOSE).size(), m_driver.Calls(MCI_OPEN).size());
}

TEST_F(AudioMCIMachineTest, StartsEndWithOneStoppedNotification) {
  using Start = unsigned long (CQxAudioMCIMachine::*)();
  // Each case names the command expected at the driver, its flags and the full sequence of
  // notifications. File-only input is sent as a play and reports an output start, yet it ends with
  // an input stop.
  const struct {
    const char* name;
    QXDCORE_IOMODE mode;
    UINT message;
    DWORD_PTR flags;
    std::vector<QXDCORE_NOTIFICATION> events;
  } kCases[] = {
      // Input on a temporary file empties it first, which reports the position and length.
      {"record", QXDCORE_INPUT, MCI_RECORD, 0x201,
       {QXDCORE_POSITION, QXDCORE_LENGTH_CHANGED, QXDCORE_INPUT_STARTED, QXDCORE_EOS, QXDCORE_INPUT_STOPPED}},
      {"play", QXDCORE_OUTPUT, MCI_PLAY, 1, {QXDCORE_OUTPUT_STARTED, QXDCORE_OUTPUT_STOPPED}},
      {"file-only input plays", QXDCORE_FILEONLY, MCI_PLAY, 1,
       {QXDCORE_POSITION, QXDCORE_LENGTH_CHANGED, QXDCORE_OUTPUT_STARTED, QXDCORE_EOS, QXDCORE_INPUT_STOPPED}},
      {"rewind", QXDCORE_OUTPUT, QXMCI_WIND, 0x10001, {QXDCORE_FASTREWIND_STARTED, QXDCORE_FASTREWIND_STOPPED}},
      {"forward", QXDCORE_OUTPUT, QXMCI_WIND, 0x20001, {QXDCORE_FASTFORWARD_STARTED, QXDCORE_FASTFORWARD_STOPPED}},
  };
  // Runs parallel to kCases by index, so a new case needs an entry in both. A null entry stands
  // for StartInput, whose parameter keeps it out of the Start type.
  const Start kStarts[] = {nullptr, &CQxAudioMCIMachine::StartOutput, nullptr, &CQxAudioMCIMachine::FastRewind,
                           &CQxAudioMCIMachine::FastForward};
  for (std::size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.name);
    auto machine = Make(c.mode);
    // Drops what the construction left behind, since the commands and events below are counted
    // exactly.
    m_events.clear();
    m_driver.calls.clear();
    if (kStarts[i] == nullptr) {
      machine->StartInput(0);
    } else {
      (machine.get()->*kStarts[i])();
    }
    const auto sent = m_driver.Calls(c.message);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].flags, c.flags);
    EXPECT_NE(sent[0].callback, 0u);  // the notification window
    // The command stays pending from the start until its notice has been handled, which is what
    // the 0 at the end of the loop confirms.
    EXPECT_EQ(machine->GetPendingCommand(), static_cast<unsigned long>(c.message));
    machine->Stop();
    // The stop asks for no notice of its own: the stopped command's is the only one, so none can come
    // late and end the next command.
    const auto stops = m_driver.Calls(MCI_STOP);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].flags & MCI_NOTIFY, 0u);
    // Plays the driver's part by delivering the notice of the stopped command. Together with the
    // stop it must give one stopped event, not two.
    machine->OnNotify();
    EXPECT_EQ(Kinds(), c.events);
    EXPECT_EQ(machine->GetPendingCommand(), 0u);
  }
}

TEST_F(AudioMCIMachineTest, BusyStartsAreTriedFiveTimes) {
  auto machine = Make(QXDCORE_OUTPUT);
  // With four failures the fifth attempt succeeds; with five the machine gives up and makes no
  // sixth. Both therefore send five commands.
  const struct { int failures; unsigned long attempts; bool started; } kCases[] = {{4, 5, true}, {5, 5, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.failures);
    m_driver.calls.clear();
    m_events.clear();
    m_driver.failures = {{MCI_PLAY, 320}};
    m_driver.failure_count = c.failures;
    if (c.started) {
      EXPECT_EQ(machine->StartOutput(), 1u);
      EXPECT_EQ(Kinds(), std::vector<QXDCORE_NOTIFICATION>{QXDCORE_OUTPUT_STARTED});
    } else {
      try {
        machine->StartOutput();
        ADD_FAILURE() << "no exception";
      } catch (const CQxSeriousException& e) {
        // The code is 12000 plus the driver's 320, and the additional text repeats the 320
        // together with the command that failed.
        EXPECT_EQ(e.GetErrorCode(), 12320u);
        EXPECT_EQ(e.GetFunctionName(), "StartOutput");
        EXPECT_EQ(e.GetAdditionalInfo(), "MCI error code (MCI_PLAY): 320");
      }
      // The first case was never notified and left its play pending on this same machine, so the 0
      // shows that a failed start leaves no command behind. It raises no started event either.
      EXPECT_EQ(machine->GetPendingCommand(), 0u);
      EXPECT_TRUE(m_events.empty());
    }
    EXPECT_EQ(m_driver.Calls(MCI_PLAY).size(), c.attempts);
    // Lets the machine work normally again before the next case or its destruction.
    m_driver.failures.clear();
    m_driver.failure_count = 0;
  }
}

TEST_F(AudioMCIMachineTest, SectionsPlayAsTextAndASeekClearsThem) {
  auto machine = Make(QXDCORE_OUTPUT);
  // The length the driver reports is what turns the section 0 to 0, meaning the whole file, into
  // the text 0,9000.
  m_driver.items[MCI_STATUS_LENGTH] = 9000;
  CQxSoundfileSectionList two, whole;
  const CQxSoundfileSection sections[] = {{0, 1500}, {3000, 4200}}, zero(0, 0);
  two.Add(sections, 2);
  whole.Add(&zero, 1);
  // Sections travel as start and end pairs in one string. The 0x10000 bit is expected exactly
  // where there is such a text; after a seek the play goes out plain.
  const struct { const char* name; const CQxSoundfileSectionList* list; bool seek; DWORD_PTR flags; const char* text; }
      kCases[] = {
          {"two", &two, false, 0x10001, "0,1500;3000,4200;"},
          {"whole file", &whole, false, 0x10001, "0,9000;"},
          {"cleared by a seek", &two, true, 1, ""},
      };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_driver.calls.clear();
    machine->SetSoundfileSections(*c.list);
    // The seek must come after the sections are set, since it is what discards them.
    if (c.seek) machine->SetPosition(100);
    machine->StartOutput();
    const auto plays = m_driver.Calls(MCI_PLAY);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].flags, c.flags);
    EXPECT_EQ(plays[0].text, c.text);
    // Ends this play, so that the next case starts on an idle machine.
    machine->OnNotify();
  }
}

TEST_F(AudioMCIMachineTest, DeletionReportsPositionAndLengthWhileStopped) {
  auto machine = Make(QXDCORE_INPUT);
  // These are preset answers that the delete command does not change. The events must carry what
  // the driver reports afterwards, 400 and 800.
  m_driver.items[MCI_STATUS_POSITION] = 400;
  m_driver.items[MCI_STATUS_LENGTH] = 800;
  m_events.clear();
  machine->DeleteFromFile(400, 1200, CQxFileName());
  // Must add nothing: the count of two below covers the deletion's own events, so a position
  // passed on while stopped would make it three.
  machine->OnPosition(500);  // a driver report while stopped
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].kind, QXDCORE_POSITION);
  EXPECT_EQ(m_events[0].value, 400u);
  EXPECT_EQ(m_events[1].kind, QXDCORE_LENGTH_CHANGED);
  EXPECT_EQ(m_events[1].value, 800u);
  const auto deletes = m_driver.Calls(MCI_DELETE);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].flags, static_cast<DWORD_PTR>(MCI_FROM | MCI_TO));
}

TEST_F(AudioMCIMachineTest, SettingsGoToTheDriver) {
  auto machine = Make(QXDCORE_INPUT);
  // Removes the commands of the construction, so that the three setters below match the indexes 0
  // to 2.
  m_driver.calls.clear();
  machine->SetMonkeyChatter(QXAUDIO_MONKEYCHATTER_OFF);
  machine->SetVORLevel(300);
  machine->SetDataOut(1);
  const auto sets = m_driver.Calls(QXMCI_SETEX);
  ASSERT_EQ(sets.size(), 3u);
  // The driver's switch works the other way round from the setting: turning chatter off sends
  // MCI_SET_ON, and a status of 1 reads back as off.
  EXPECT_EQ(sets[0].flags, static_cast<DWORD_PTR>(0x40000 | MCI_SET_ON));
  EXPECT_EQ(sets[1].flags, 0x300000u);
  EXPECT_NE(sets[1].callback, 0u);
  EXPECT_EQ(sets[2].flags, static_cast<DWORD_PTR>(0x4000000 | MCI_SET_ON));
  m_driver.items[QXMCI_STATUS_CHATTER_SWITCH] = 1;
  // Starts with the opposite value so that the result must come from the driver's answer.
  QXAUDIO_MONKEYCHATTER chatter = QXAUDIO_MONKEYCHATTER_ON;
  machine->GetMonkeyChatter(chatter);
  EXPECT_EQ(chatter, QXAUDIO_MONKEYCHATTER_OFF);
  // File-only input keeps data out to itself.
  auto file_only = Make(QXDCORE_FILEONLY);
  m_driver.calls.clear();
  // The call reports success, but no command goes out.
  EXPECT_EQ(file_only->SetDataOut(1), 1u);
  EXPECT_TRUE(m_driver.Calls(QXMCI_SETEX).empty());
}

TEST_F(AudioMCIMachineTest, RecordedBlocksReachTheClientThroughTheDataWindow) {
  auto machine = Make(QXDCORE_INPUT);
  const wchar_t* name = L"QxAudioMCIMachineTestBlock";
  // The name leads the window to a shared block of 24 header bytes, six DWORDs, followed by 3200
  // bytes of audio. The last header word carries that audio length.
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 24 + 3200, name);
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  const DWORD header[6] = {0, 0, 0, 0, 0, 3200};
  std::memcpy(view, header, sizeof header);
  // The mapping stays available under its name after the view is gone, because the handle is still
  // open.
  UnmapViewOfFile(view);
  // The data window's handle is the callback of the format that carries data notification.
  HWND data_window = nullptr;
  // The window belongs to the machine and has no accessor here, so its handle is taken from the
  // recorded command that passed it to the driver.
  for (const FakeMciCall& call : m_driver.Calls(MCI_SET)) {
    if (call.flags == 0x103F0000u) data_window = reinterpret_cast<HWND>(call.callback);
  }
  ASSERT_NE(data_window, nullptr);
  m_events.clear();
  // SendMessageA returns after the window has handled the block, so the events can be checked at
  // once. The block is acknowledged with 1 even though it is not passed on.
  EXPECT_EQ(SendMessageA(data_window, QXMCI_MSG_DATA, reinterpret_cast<WPARAM>(name), 0), 1);  // data out off
  EXPECT_TRUE(m_events.empty());
  machine->SetDataOut(1);
  EXPECT_EQ(SendMessageA(data_window, QXMCI_MSG_DATA, reinterpret_cast<WPARAM>(name), 0), 1);
  // At 32 bytes per ms, 50 ms is byte 1600, inside the first block of 3200. The end of speech
  // therefore belongs between the two blocks.
  machine->OnPosition(50);  // 1600 bytes in
  machine->OnEOS();
  EXPECT_EQ(SendMessageA(data_window, QXMCI_MSG_DATA, reinterpret_cast<WPARAM>(name), 0), 1);
  // Closing the last handle removes the name, so the next message finds no block and is answered
  // with 0. This also requires that the machine kept no handle of its own.
  CloseHandle(mapping);
  EXPECT_EQ(SendMessageA(data_window, QXMCI_MSG_DATA, reinterpret_cast<WPARAM>(name), 0), 0);  // gone
  ASSERT_EQ(m_events.size(), 3u);
  EXPECT_EQ(m_events[0].bytes, 3200u);
  EXPECT_EQ(m_events[1].kind, QXDCORE_EOS);  // the end lay before the second block
  EXPECT_EQ(m_events[2].bytes, 3200u);
}

TEST_F(AudioMCIMachineTest, DriverReportsBecomeNotifications) {
  auto machine = Make(QXDCORE_INPUT);
  m_events.clear();
  // Levels are passed on as a percentage of the maximum: 10240 of 20480 is 50. The error code and
  // the volume go through unchanged.
  machine->OnLevel(10240);  // of the default maximum 20480
  machine->OnError(101);
  machine->OnBOS();
  machine->OnAboveVOR();
  machine->OnVolumeChanged(70);
  const std::vector<std::pair<QXDCORE_NOTIFICATION, uintptr_t>> expected = {
      {QXDCORE_LEVEL, 50}, {QXDCORE_ERROR, 101}, {QXDCORE_BOS, 0}, {QXDCORE_ABOVE_VOR, 0}, {QXDCORE_VOLUME_CHANGED, 70}};
  ASSERT_EQ(m_events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(m_events[i].kind, expected[i].first);
    EXPECT_EQ(m_events[i].value, expected[i].second);
  }
}

TEST_F(AudioMCIMachineTest, FileServicesUseADeviceOfTheirOwn) {
  // The driver's filter text is split at the semicolons and loses its star and dot; an empty text
  // gives an empty list, not a list with one empty entry.
  const struct { const char* text; std::vector<std::string> list; } kCases[] = {
      {"*.abc;*.def", {"abc", "def"}}, {"*.wav", {"wav"}}, {"", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    m_driver.extensions = c.text;
    const CQxChunkValueList<CQxString> list = CQxAudioMCIMachine::GetFileExtensions();
    std::vector<std::string> got;
    for (unsigned long i = 0; i < list.Length(); ++i) got.push_back(list.Get(i).GetText());
    EXPECT_EQ(got, c.list);
  }
  // A refused delete closes its device before the error passes on.
  m_driver.calls.clear();
  m_driver.failures = {{QXMCI_FILE_DELETE, 263}};
  EXPECT_THROW(CQxAudioMCIMachine::DeleteFile(CQxFileName("c:\\gone.wav")), CQxSeriousException);
  // The three calls are the open, the refused delete and the close. The services are static, so no
  // machine exists whose destruction could close the device later.
  ASSERT_EQ(m_driver.calls.size(), 3u);
  EXPECT_EQ(m_driver.calls[0].flags, static_cast<DWORD_PTR>(0x2802000 | MCI_OPEN_ALIAS));
  EXPECT_EQ(m_driver.calls[2].message, static_cast<UINT>(MCI_CLOSE));
}

TEST_F(AudioMCIMachineTest, MachinesOnOneFileShareItsDevice) {
  const CQxFileName file(m_folder + "shared.wav");
  {
    // Opened without sharing, so the handle must be closed before a machine can open the file.
    HANDLE handle = CreateFileA(file.GetOSString().GetText(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(handle);
  }
  auto writer = Make(QXDCORE_INPUT);
  writer->SetIOFile(file, QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  auto reader = Make(QXDCORE_OUTPUT);
  reader->SetIOFile(file, QXDCORE_OUTPUT, QXAUDIO_DATAFORMAT_DEFAULT);
  std::size_t opens = 0;
  // Counts the opens for this path alone, as the machines also open their temporary files.
  for (const FakeMciCall& call : m_driver.Calls(MCI_OPEN)) opens += call.element == file.GetOSString().GetText() ? 1 : 0;
  EXPECT_EQ(opens, 1u);  // the reader opened none of its own
  EXPECT_EQ(reader->GetDeviceID(), writer->GetDeviceID());
  // A second writer is refused and goes over to a temporary file.
  auto second = Make(QXDCORE_INPUT);
  try {
    // The shared device admits the reader beside the writer but no second writer. After the
    // refusal the machine is on a temporary file, which it reports as an empty name.
    second->SetIOFile(file, QXDCORE_INPUT, QXAUDIO_DATAFORMAT_DEFAULT);
    ADD_FAILURE() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 89u);
    EXPECT_EQ(e.GetFunctionName(), "Open");
  }
  CQxFileName now("c:\\x.wav");
  second->GetIOFile(now);
  EXPECT_TRUE(now.GetName().IsEmpty());
  // The shared device closes with its last user, whatever mode the users changed to meanwhile.
  writer->SetIOMode(QXDCORE_OUTPUT);
  // Read before the writer is destroyed, because the closes are counted by this id.
  const MCIDEVICEID id = writer->GetDeviceID();
  auto closes_of = [&] {
    std::size_t n = 0;
    for (const FakeMciCall& call : m_driver.Calls(MCI_CLOSE)) n += call.id == id ? 1 : 0;
    return n;
  };
  // The writer opened the device but goes first, so the close has to wait for the reader. The
  // changed mode must not affect that count.
  writer.reset();
  EXPECT_EQ(closes_of(), 0u);
  reader.reset();
  EXPECT_EQ(closes_of(), 1u);
}

// An output file of a file-only machine: an empty file nobody uses is deleted and made again by the
// driver before the output is written, so that it has the driver's format; one that holds audio is kept.
TEST_F(AudioMCIMachineTest, AnEmptyOutputFileIsGivenUpBeforeTheOutput) {
  // A 16-bit mono 16 kHz WAVE file of ms milliseconds.
  auto write = [](const CQxFileName& file, unsigned long ms) {
    const uint32_t bytes = ms * 32;
    std::string wave = "RIFF____WAVEfmt ";
    auto u32 = [&](uint32_t v) { wave.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wave.append(reinterpret_cast<const char*>(&v), 2); };
    u32(16), u16(1), u16(1), u32(16000), u32(32000), u16(2), u16(16);
    wave += "data";
    u32(bytes);
    wave.append(bytes, '\0');
    const uint32_t riff = static_cast<uint32_t>(wave.size() - 8);
    std::memcpy(&wave[4], &riff, 4);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // machine opens it.
    std::ofstream(file.GetOSString().GetText(), std::ios::binary) << wave;
  };
  const CQxFileName source(m_folder + "source.wav");
  write(source, 300);
  const struct {
    const char* name;
    unsigned long ms;
    bool deleted;
  } kCases[] = {{"empty.wav", 0, true}, {"full.wav", 200, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxFileName output(m_folder + c.name);
    write(output, c.ms);
    auto machine = Make(QXDCORE_FILEONLY);
    machine->SetIOFile(source, QXDCORE_FILEONLY, QXAUDIO_DATAFORMAT_DEFAULT);
    // Cleared after the source is set, so that just the commands for the output file are searched.
    m_driver.calls.clear();
    EXPECT_EQ(machine->AddOutputFile(output), 1u);
    bool deleted = false, made = false;
    // Paths are compared because the machine may send deletes or opens for other files as well.
    for (const FakeMciCall& call : m_driver.Calls(QXMCI_FILE_DELETE)) deleted |= call.text == output.GetOSString().GetText();
    for (const FakeMciCall& call : m_driver.Calls(MCI_OPEN))
      made |= call.element == output.GetOSString().GetText() && (call.flags & QXMCI_OPEN_NEW_FILE) != 0;
    EXPECT_EQ(deleted, c.deleted);
    EXPECT_EQ(made, c.deleted) << "an empty file is made again by the driver";
    CQxChunkValueList<CQxString> names;
    machine->GetOutputFiles(names);
    // The file is listed in both cases, whether it was made again or kept.
    EXPECT_EQ(names.Length(), 1u);
  }
}

}  // namespace
