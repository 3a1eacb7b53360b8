/*
 * Runs wave audio in three ways: device blocks go into files, a file is played along a list of
 * sections, or a worker thread feeds a file block by block into the same path that recorded blocks
 * take. SetIOFile prepares each of them, since it opens the file and sets up the device or the
 * thread. Blocks then flow through OnNeedData and OnDataAvailable, and the On... methods update
 * the shared state and positions before they call the client. Files, mode and position may change
 * only while both input and output are stopped.
 */
#include "audio/core/audio_machine.h"

#include <string>

#include "audio/core/diccor_registry.h"
#include "audio/core/mixer_control.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/process.h"

namespace {

constexpr const char* kMachineClass = "CQxAudioMachine";
// Also limits how long StopInput waits for the IO thread's stop and EndIOThread for its end, so
// these calls can block for up to ten seconds.
constexpr unsigned long kThreadStartWaitMs = 10000;
constexpr unsigned long kThreadRestartWaitMs = 1000;
constexpr long kGoOnMaximum = 10;

// Number for the next machine; it becomes part of the semaphore names, which keeps the machines of
// one process apart.
std::atomic<unsigned long> g_machine_counter{0};

CQxString Decimal(unsigned long value) { return CQxString(std::to_string(value)); }

// Data formats 22 and 26 stand for 2, 23 for 1 when a device format is chosen.
QXAUDIO_DATAFORMAT DeviceDataFormat(QXAUDIO_DATAFORMAT format) {
  // Consulted only when no IO file is open; otherwise the file's own format decides the device's.
  switch (static_cast<int>(format)) {
    case 22:
    case 26: return QXAUDIO_DATAFORMAT_SPECTRAL;
    case 23: return QXAUDIO_DATAFORMAT_CODEC;
    default: return format;
  }
}

}  // namespace

// SetIOMode runs with no file yet, so it only stores the mode and creates a device where the mode
// needs one. Registration comes last: if SetIOMode throws, the destructor does not run and could
// not take the pointer out of the mixer control again.
CQxAudioMachine::CQxAudioMachine(const QXDCORE_IOMODE& mode, const QXAUDIO_DATAFORMAT& format)
    : m_instance(g_machine_counter), m_data_format(format),
      m_position_rounder(0, QXAUDIO_ROUND_NEAREST), m_start_rounder(0, QXAUDIO_ROUND_NEAREST),
      m_end_rounder(0, QXAUDIO_ROUND_NEAREST) {
  SetIOMode(mode);
  m_realtime_factor = GetDiccorRegistry().GetSenderRealtimeFactor();
  ++g_machine_counter;
  GetMixerControl().Register(this);
}

// Stopping still raises the stop events, so the client's callback and user pointer must stay valid
// until the destructor is done. The IO thread works on this object and therefore has to end before
// the members are destroyed.
CQxAudioMachine::~CQxAudioMachine() {
  GetMixerControl().Unregister(this);
  try {
    if (m_input_state == 1 || m_input_state == 3) StopInput();
    if (m_output_state == 1) StopOutput();
  } catch (const CQxException&) {
    // A device that refuses to stop is closed with the device below.
  }
  m_device.reset();
  EndIOThread();
}

void CQxAudioMachine::Raise(unsigned long code, const char* function, const CQxString& parameters,
                            const CQxString& additional) const {
  throw CQxSeriousException(code, function, kMachineClass, parameters, additional);
}

void CQxAudioMachine::CheckNotBusy(const char* function) const {
  if (Busy()) Raise(QXDCORE_ERROR_RUNNING, function);
}

// Turns a missing IO file into error 84 under the name of the calling operation. Some callers
// ignore the result and want just this check.
CQxTheSoundFile& CQxAudioMachine::IOFile(const char* function) const {
  if (!m_io_file) Raise(QXDCORE_ERROR_NO_IO_FILE, function);
  return *m_io_file;
}

// Runs the callback directly on the thread that raised the event, so a client may call back into
// the machine from the IO thread; StopInput allows for that. The handle is the address of a
// CQxAudioMachine and must be cast back to that type, not straight to a base class.
void CQxAudioMachine::Notify(QXDCORE_NOTIFICATION kind, uintptr_t value1, uintptr_t value2) {
  if (m_callback == nullptr) return;
  void* const handle = this;
  m_callback(handle, kind, value1, value2, m_user);
}

// A null callback switches the events off.
unsigned long CQxAudioMachine::SetCallback(QXDCORE_CALLBACK callback, void* user) {
  m_callback = callback;
  m_user = user;
  return 1;
}

// Instance 3 in process 4120 turns "QXIOExit" into "QXIOExit-3-4120".
CQxString CQxAudioMachine::MakeObjectName(const char* base) const {
  return CQxString(std::string(base) + "-" + std::to_string(m_instance) + "-" + std::to_string(QxGetCurrentProcessId()));
}

// ---- IO file, mode and output files ----

unsigned long CQxAudioMachine::SetIOFile(const CQxFileName& file, const QXDCORE_IOMODE& mode,
                                         const QXAUDIO_DATAFORMAT& format) {
  // Both checks come before the old file is closed, so a refused call changes nothing. After them
  // the steps depend on each other: the file gives the format, the format gives the rounders and
  // the demands on the output files, and only then is the device or IO thread set up.
  CheckNotBusy("SetIOFile");
  if ((mode & QXDCORE_OUTPUT) && (mode & QXDCORE_FILEONLY))
    throw CQxFatalException(QXDCORE_ERROR_NOT_SUPPORTED, "SetIOFile", kMachineClass, "", "QXDCORE_OUTPUT + QXDCORE_FILEONLY");
  // The old file must be closed before the new one is opened, because SetIOMode passes the same
  // name again.
  if (m_io_file) m_io_file->Close();
  m_io_file.reset();
  m_mode = mode;
  const CQxString name = file.GetOSString();
  if (!name.IsEmpty()) {
    if (mode & QXDCORE_INPUT) {
      m_io_file = std::make_unique<CQxTheSoundFile>(name, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
      SetPosition(kQxSoundFilePosEnd);
      // For input and file-only the file's own format replaces the machine's. The output branch
      // leaves m_data_format alone, and GetDataFormat asks the file there.
      m_data_format = m_io_file->GetDataFormat();
    } else if (mode & QXDCORE_FILEONLY) {
      m_io_file = std::make_unique<CQxTheSoundFile>(name, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
      m_io_file->SetPosition(kQxSoundFilePosStart);
      m_position = 0;
      m_data_format = m_io_file->GetDataFormat();
    } else {
      m_io_file = std::make_unique<CQxTheSoundFile>(name, 0, format, 0);
      SetPosition(kQxSoundFilePosStart);
      m_position = 0;
    }
    // The rounding step is the block length of the file's format, so the rounders are rebuilt with
    // each file. AddSoundfileSections and Truncate rely on them to keep cuts on block borders.
    const unsigned long step = CQxWAVEFormat(m_io_file->GetDataFormat()).GetBlockAlignmentMs();
    const CQxDiccorRegistry& settings = GetDiccorRegistry();
    m_position_rounder = CQxAudioRounder(step, static_cast<QXAUDIO_ROUNDMODE>(settings.GetRoundPosition()));
    m_start_rounder = CQxAudioRounder(step, static_cast<QXAUDIO_ROUNDMODE>(settings.GetRoundStart()));
    m_end_rounder = CQxAudioRounder(step, static_cast<QXAUDIO_ROUNDMODE>(settings.GetRoundEnd()));
    // Walks from the back because erasing moves later entries down: with three files, erasing
    // index 1 leaves index 0, the next one visited, in place.
    for (size_t i = m_output_files.size(); i-- > 0;) {
      CQxTheSoundFile& output = *m_output_files[i];
      // A file must not be both IO file and output file; AddOutputFile keeps the same rule.
      if (CQxFileName(output.GetFileName()) == CQxFileName(name)) {
        output.Close();
        m_output_files.erase(m_output_files.begin() + static_cast<long>(i));
      } else if (FileOnly() && output.GetDataFormat() != m_io_file->GetDataFormat()) {
        if (output.GetLengthMs() != 0) {
          // Drops the new IO file so that the machine does not keep one that its outputs cannot
          // take.
          m_io_file.reset();
          Raise(QXDCORE_ERROR_FORMAT_MISMATCH, "SetIOFile", output.GetFileName());
        }
        // Name and file format are copied first because both are needed after the old file is
        // gone. The old object lives until the assignment below, so it has to be closed explicitly
        // before its file is deleted.
        const CQxString output_name = output.GetFileName();
        const unsigned long file_format = output.GetFileFormat();
        output.Close();
        CQxFileSystemFile(CQxFileName(output_name)).DeleteFromDisk();
        m_output_files[i] = std::make_unique<CQxTheSoundFile>(output_name, 1, m_io_file->GetDataFormat(), file_format);
      }
    }
  }
  // Without a mode, a device that already exists is kept whatever its format and direction.
  if (mode == QXDCORE_NOMODE && !m_device) CreateDevice(CQxWAVEFormat(format), mode);
  if ((mode == QXDCORE_NOMODE || FileOnly()) && m_io_file) {
    // The thread is replaced with each file, because IOThread sizes its block from the file's
    // format once, at its start.
    RestartIOThread();
  } else if (mode != QXDCORE_NOMODE && !FileOnly()) {
    const CQxWAVEFormat target(m_io_file ? m_io_file->GetDataFormat() : DeviceDataFormat(format));
    unsigned long volume = 0, vor_level = 0;
    bool have_volume = false, have_vor_level = false;
    // A device is replaced for another format, and for another mode: a device built without a
    // direction can never use it.
    if (m_device && (m_device->GetFormat() != target || m_device->GetIOMode() != mode)) {
      // Volume and VOR level belong to the device object and would be lost with it. The two flags
      // record what could be read, so a value that was never read is not written to the new
      // device.
      try {
        if (m_device->GetIOMode() & QXDCORE_OUTPUT)
          have_volume = static_cast<CQxCoreAudioOutputDevice&>(*m_device).GetVolume(volume) != 0;
      } catch (const CQxException&) {
        // The old device's volume is only carried over when it can be read.
      }
      have_vor_level = static_cast<CQxCoreAudioInputDevice&>(*m_device).GetVORLevel(vor_level) != 0;
      // Without this reset both devices would exist for a moment, since CreateDevice builds the
      // new one before its assignment frees the old.
      m_device.reset();
    }
    if (!m_device) {
      CreateDevice(target, mode);
      try {
        if (have_volume && (mode & QXDCORE_OUTPUT)) static_cast<CQxCoreAudioOutputDevice&>(*m_device).SetVolume(volume);
        if (have_vor_level) static_cast<CQxCoreAudioInputDevice&>(*m_device).SetVORLevel(vor_level);
      } catch (const CQxException&) {
        // Carrying the settings over is best effort.
      }
    }
  }
  // Replaces the sections that SetPosition left above, which begin at the current position, by the
  // whole file. The IO thread may already be running here, but it touches nothing until StartInput
  // signals it.
  if (m_io_file) ResetSections(0);
  return 1;
}

void CQxAudioMachine::CreateDevice(const CQxWAVEFormat& format, QXDCORE_IOMODE mode) {
  m_device = std::make_unique<CQxMyAudioIODevice>(this, format, mode);
}

// Needs an open IO file. Two lists describe the same audio: the read list shrinks as blocks are
// fetched, the play list as their positions are reported, so during playback the read list runs
// ahead.
void CQxAudioMachine::ResetSections(unsigned long from) {
  m_read_sections.Clear();
  m_read_sections.Insert(CQxSoundfileSection(from, m_io_file->GetLengthMs()), -1);
  m_play_sections = m_read_sections;
}

// Reopens the current file in the new mode. The name is copied because SetIOFile destroys the file
// it comes from. The format is passed by reference to m_data_format, so inside SetIOFile an
// assignment to that field changes the parameter too.
unsigned long CQxAudioMachine::SetIOMode(const QXDCORE_IOMODE& mode) {
  CheckNotBusy("SetIOMode");
  if ((mode & QXDCORE_OUTPUT) && (mode & QXDCORE_FILEONLY))
    throw CQxFatalException(QXDCORE_ERROR_NOT_SUPPORTED, "SetIOMode", kMachineClass, "", "QXDCORE_OUTPUT + QXDCORE_FILEONLY");
  const CQxFileName name = m_io_file ? CQxFileName(m_io_file->GetFileName()) : CQxFileName();
  return SetIOFile(name, mode, m_data_format);
}

unsigned long CQxAudioMachine::GetIOFile(CQxFileName& file) {
  file = m_io_file ? CQxFileName(m_io_file->GetFileName()) : CQxFileName();
  return 1;
}

unsigned long CQxAudioMachine::GetIOMode(QXDCORE_IOMODE& mode) {
  mode = m_mode;
  return 1;
}

unsigned long CQxAudioMachine::GetDataFormat(QXAUDIO_DATAFORMAT& format) {
  // Output and file-only modes need an IO file here and raise error 84 without one; the other
  // modes answer from the field.
  format = (m_mode & (QXDCORE_OUTPUT | QXDCORE_FILEONLY)) == 0 ? m_data_format : IOFile("GetDataFormat").GetDataFormat();
  return 1;
}

unsigned long CQxAudioMachine::AddOutputFile(const CQxFileName& file) {
  CheckNotBusy("AddOutputFile");
  const CQxString name = file.GetOSString();
  // Naming the IO file or a file already listed counts as success and changes nothing.
  if (m_io_file && CQxFileName(m_io_file->GetFileName()) == file) return 1;
  for (const auto& output : m_output_files) {
    if (CQxFileName(output->GetFileName()) == file) return 1;
  }
  const QXAUDIO_DATAFORMAT format = FileOnly() && m_io_file ? m_io_file->GetDataFormat() : m_data_format;
  unsigned long file_format = 0;
  {
    // The probe finds out what the file already holds. Its block ends before the file is opened
    // again below, so the two objects never have it open together. The file format it reports is
    // kept even when an empty file is deleted and recreated in another data format.
    CQxTheSoundFile probe(name, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    file_format = probe.GetFileFormat();
    if (probe.GetDataFormat() != format) {
      // Blocks of the machine's format must not be appended to audio of another format.
      if (probe.GetLengthMs() != 0) Raise(QXDCORE_ERROR_FORMAT_MISMATCH, "AddOutputFile", name);
      probe.Close();
      CQxFileSystemFile(file).DeleteFromDisk();
    }
  }
  auto output = std::make_unique<CQxTheSoundFile>(name, 1, format, file_format);
  // OnDataAvailable writes at the current position, so new blocks follow the audio already
  // present.
  output->SetPosition(kQxSoundFilePosEnd);
  m_output_files.push_back(std::move(output));
  return 1;
}

// Adds to the caller's list without clearing it first.
unsigned long CQxAudioMachine::GetOutputFiles(CQxChunkValueList<CQxString>& names) {
  for (const auto& output : m_output_files) names.Add(output->GetFileName());
  return 1;
}

unsigned long CQxAudioMachine::RemoveOutputFile(const CQxFileName& file) {
  CheckNotBusy("RemoveOutputFile");
  for (size_t i = m_output_files.size(); i-- > 0;) {
    if (m_output_files[i]->GetFileName() == file.GetOSString()) {
      m_output_files[i]->Close();
      m_output_files.erase(m_output_files.begin() + static_cast<long>(i));
      return 1;
    }
  }
  Raise(QXDCORE_ERROR_NO_SUCH_FILE, "RemoveOutputFile", file.GetOSString());
}

// Unless the mode is exactly QXDCORE_FILEONLY, the IO file is dropped as well, and operations that
// need one then raise error 84.
unsigned long CQxAudioMachine::RemoveAllOutputFiles() {
  CheckNotBusy("RemoveAllOutputFiles");
  for (auto& output : m_output_files) output->Close();
  m_output_files.clear();
  if (m_mode != QXDCORE_FILEONLY && m_io_file) {
    m_io_file->Close();
    m_io_file.reset();
  }
  return 1;
}

// ---- device settings ----

unsigned long CQxAudioMachine::SetVORLevel(const unsigned long& level) {
  // Without a device, as can be the case in file-only mode, the four VOR and volume calls return 0
  // and raise no error.
  return m_device ? static_cast<CQxCoreAudioInputDevice&>(*m_device).SetVORLevel(level) : 0;
}

unsigned long CQxAudioMachine::GetVORLevel(unsigned long& level) {
  return m_device ? static_cast<CQxCoreAudioInputDevice&>(*m_device).GetVORLevel(level) : 0;
}

unsigned long CQxAudioMachine::SetVolume(const unsigned long& volume) {
  return m_device ? static_cast<CQxCoreAudioOutputDevice&>(*m_device).SetVolume(volume) : 0;
}

unsigned long CQxAudioMachine::GetVolume(unsigned long& volume) {
  return m_device ? static_cast<CQxCoreAudioOutputDevice&>(*m_device).GetVolume(volume) : 0;
}

unsigned long CQxAudioMachine::GetLevel(unsigned long& level) {
  level = m_level;
  return 1;
}

unsigned long CQxAudioMachine::SetDataOut(const unsigned long& on) {
  m_data_out = on;
  return 1;
}

// ---- recording ----

unsigned long CQxAudioMachine::StartInput(const unsigned long& paused) {
  // With a device, pausing and resuming only switch the state and report it: OnDataAvailable
  // discards the blocks that arrive in state 3, so the device need not be restarted.
  if (paused == 0 && m_input_state == 3) {
    OnInputStarted();
    return 1;
  }
  if (paused != 0 && m_input_state == 1) {
    OnInputPaused();
    return 1;
  }
  // Set before Record, so that blocks arriving at once are already discarded. It also keeps
  // OnInputPaused from sending an end-of-speech event for input that never ran.
  if (paused != 0) m_input_state = 3;
  if (!FileOnly()) {
    if (m_device) m_device->Record();
    if (paused != 0) OnInputPaused();
    return 1;
  }
  IOFile("StartInput");  // the IO thread reads it
  // A thread that ended after an error is replaced here.
  if (!m_io_thread || m_io_thread_ended) StartIOThread("", "IOThread");
  // The state must be 1 before the signal. The IO thread swallows a go-on signal in any other
  // state without renewing it, and nothing would run.
  OnInputStarted();
  m_go_on->Release();
  return 1;
}

// Pausing paused input again does nothing and sends no event.
unsigned long CQxAudioMachine::PauseInput() {
  if (m_mode != QXDCORE_INPUT) Raise(QXDCORE_ERROR_NOT_INPUT_MODE, "PauseInput");
  if (m_input_state != 3) {
    StartInput(1);
    OnInputPaused();
  }
  return 1;
}

unsigned long CQxAudioMachine::StopInput() {
  if (!FileOnly()) {
    // Returns after the device's last block and its stop events (see the device's StopInput).
    if (m_device) m_device->StopRecord();
  } else if (m_input_state == 1 || m_input_state == 3) {
    // State 4 keeps the IO thread from starting another block. A stop made on the IO thread itself
    // leaves m_io_stopped signalled with nobody waiting, so old signals are drained before the new
    // request; otherwise the wait below could return too early.
    m_input_state = 4;
    while (m_io_stopped->Wait(0) == QXWAIT_SIGNALED) {}
    m_standby->Release();
    // The IO thread reaches this through OnNeedData's end of data, an error or a client callback.
    // It must not wait for itself, as it serves the request only after returning to its loop; a
    // thread that has ended would never answer.
    const bool on_io_thread = m_io_thread && m_io_thread->GetThreadID() == GetCurrentThreadId();
    if (!on_io_thread && !m_io_thread_ended) m_io_stopped->Wait(kThreadStartWaitMs);
  }
  CloseFiles();
  return 1;
}

// Closes the files but keeps the objects, which are still asked for names, positions and lengths
// and are used again by the next run.
void CQxAudioMachine::CloseFiles() {
  if (m_io_file) m_io_file->Close();
  for (auto& output : m_output_files) output->Close();
}

unsigned long CQxAudioMachine::OnDataAvailable(const CQxAudioData& data) {
  // Reports success, so dropping blocks during a pause does not look like a failure.
  if (m_input_state == 3) return 1;
  if (!FileOnly()) {
    // Without a file the position is counted from the block lengths and reported before each
    // block: 0, 100, 200 for blocks of 100 ms.
    if (!m_io_file) {
      OnPosition(m_position, 0);
      m_position += data.GetLengthMs();
    } else {
      OnPosition(m_io_file->GetPosition(), 0);
      const unsigned long length = m_io_file->GetLengthMs();
      m_io_file->Write(data, kQxSoundFilePosCurrent);
      // Writing over existing audio leaves the length unchanged and sends no event. The flag makes
      // OnInputStopped repeat the final length once at the end.
      if (m_io_file->GetLengthMs() != length) {
        OnLengthChanged(m_io_file->GetLengthMs(), 0);
        m_length_changed = 1;
      }
    }
  }
  for (size_t i = 0; i < m_output_files.size(); ++i) {
    CQxTheSoundFile& output = *m_output_files[i];
    // In file-only mode the first output file stands for the recording; the others are written
    // without events.
    const bool reports = FileOnly() && i == 0;
    if (reports) OnPosition(output.GetPosition(), 0);
    const unsigned long length = output.GetLengthMs();
    output.Write(data, kQxSoundFilePosCurrent);
    if (reports && output.GetLengthMs() != length) {
      OnLengthChanged(output.GetLengthMs(), 0);
      m_length_changed = 1;
    }
  }
  // The client gets the address of the caller's block, not a copy. The IO thread refills the same
  // block, so the data must be used or copied within the callback.
  if (m_data_out != 0) Notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&data), 0);
  return 1;
}

// ---- playback ----

unsigned long CQxAudioMachine::StartOutput() {
  IOFile("StartOutput");
  if (m_read_sections.Length() == 0) Raise(QXDCORE_ERROR_NO_SECTION, "StartOutput");
  // OnNeedData counts its closing blocks of silence from here, so the count has to be zero before
  // the device asks for data.
  m_end_of_output_count = 0;
  if (m_device) m_device->Play();
  return 1;
}

unsigned long CQxAudioMachine::StopOutput() {
  IOFile("StopOutput");
  if (m_device) m_device->StopPlay();
  OnOutputStopped();
  // Takes back what was read ahead. If 800 ms were read and 500 ms reported as played, the next
  // start reads from 500; the positions still queued belong to blocks that will be read again, so
  // they are cleared.
  m_read_sections = m_play_sections;
  m_positions.Clear();
  return 1;
}

// The block is zeroed and set to full length first, so a short or failed read still leaves a whole
// block, with silence behind the audio. One block may join several sections: at 32 bytes per ms, a
// 3200-byte block over sections 0-40 and 200-1000 takes 1280 bytes from the first and 1920 from
// the second, and *end becomes 260.
unsigned long CQxAudioMachine::ReadSections(CQxAudioData& block, unsigned long* end) {
  std::memset(block.GetData(), 0, block.GetCapacity());
  block.SetLength(block.GetCapacity());
  if (m_read_sections.Length() == 0 || !m_io_file) return 0;
  unsigned long filled = 0;
  CQxAudioData stretch;
  while (filled < block.GetCapacity() && m_read_sections.Length() != 0) {
    CQxSoundfileSection& section = m_read_sections.Get(0);
    const unsigned long room_ms = m_io_file->BytesToMs(block.GetCapacity() - filled);
    const unsigned long length_ms = std::min(section.GetEnd() - section.GetStart(), room_ms);
    // Less than one millisecond of room is left in the block; without this exit the loop would go
    // on without progress.
    if (length_ms == 0 && section.GetStart() < section.GetEnd()) break;
    if (m_io_file->Read(section.GetStart(), length_ms, &stretch) == 0) return 0;
    std::memcpy(block.GetData() + filled, stretch.GetData(), stretch.GetLength());
    filled += stretch.GetLength();
    section.SetStart(section.GetStart() + length_ms);
    *end = section.GetStart();
    // The end position is taken before this, because the reference to the section is no longer
    // usable once its entry is deleted.
    if (section.GetStart() >= section.GetEnd()) m_read_sections.Delete(0);
  }
  return 1;
}

unsigned long CQxAudioMachine::OnNeedData(CQxAudioData& data, unsigned long advance) {
  unsigned long end = 0;
  unsigned long result = ReadSections(data, &end);
  // Slows file-only input down towards recording speed: a factor of 1.0 sleeps 100 ms for each 100
  // ms block, 0.5 sleeps 50 ms, and 0 reads at full speed.
  if (m_input_state == 1 && m_realtime_factor > 0.0f) QxSleep(static_cast<unsigned long>(m_realtime_factor * 100));
  // Queues where each block ends, to be reported later. File-only input with output files is left
  // out, since OnDataAvailable reports the first output's position instead.
  if (result != 0 && !(FileOnly() && !m_output_files.empty())) m_positions << end;
  // With a device, a nonzero advance takes the oldest queued position, so the client is told of a
  // block queued earlier rather than of the one just read. In file-only mode IOThread does this
  // after the block is delivered.
  if (advance != 0 && m_positions.Length() != 0 && !FileOnly()) {
    unsigned long position = 0;
    m_positions >> position;
    AdvancePlaySections();
    OnPosition(position, 0);
  }
  // Once the queue is empty, two more calls still return 1, and at the end of the audio these
  // blocks are silence. The third call stops a running playback and returns the result of the
  // read, which ends file-only input when it is 0.
  if (m_positions.Length() == 0) {
    if (m_end_of_output_count == 2) {
      if (m_output_state == 1) StopOutput();
    } else {
      ++m_end_of_output_count;
      result = 1;
    }
  }
  return result != 0 ? 1 : 0;
}

// Takes the same 100 ms per block as ReadSections, across section borders. From 0-60 and 200-1000
// the first section is deleted, and the remaining 40 ms turn the second into 240-1000.
unsigned long CQxAudioMachine::AdvancePlaySections() {
  unsigned long step = kBlockMs;
  while (m_play_sections.Length() != 0) {
    CQxSoundfileSection& first = m_play_sections.Get(0);
    const unsigned long length = first.GetEnd() - first.GetStart();
    if (length >= step) {
      first.SetStart(first.GetStart() + step);
      return 1;
    }
    step -= length;
    m_play_sections.Delete(0);
  }
  return 0;
}

// ---- positions, sections and editing ----

unsigned long CQxAudioMachine::SetPosition(const unsigned long& position) {
  CheckNotBusy("SetPosition");
  CQxTheSoundFile& file = IOFile("SetPosition");
  // The position kept is the one the file reports after rounding, not the one asked for. Sections
  // set earlier are lost, so SetSoundfileSections has to come after this call.
  file.SetPosition(m_position_rounder.Round(position));
  m_position = file.GetPosition();
  ResetSections(m_position);
  return 1;
}

unsigned long CQxAudioMachine::GetPosition(unsigned long& position) {
  position = m_position;
  return 1;
}

unsigned long CQxAudioMachine::SetSoundfileSections(const CQxSoundfileSectionList& sections) {
  if (m_output_state != 0) Raise(QXDCORE_ERROR_RUNNING, "SetSoundfileSections");
  CQxTheSoundFile& file = IOFile("SetSoundfileSections");
  m_read_sections.Clear();
  // An empty list selects the whole file.
  if (sections.Length() != 0) return AddSoundfileSections(sections);
  CQxSoundfileSectionList whole;
  whole.Insert(CQxSoundfileSection(0, file.GetLengthMs()), -1);
  return AddSoundfileSections(whole);
}

unsigned long CQxAudioMachine::AddSoundfileSections(const CQxSoundfileSectionList& sections) {
  const unsigned long length = IOFile("AddSoundfileSections").GetLengthMs();
  CQxSoundfileSectionList rounded(sections);
  for (unsigned long i = 0; i < rounded.Length(); ++i) {
    CQxSoundfileSection& section = rounded.Get(i);
    section.SetStart(m_start_rounder.Round(section.GetStart()));
    // Only the end is limited to the file length. For a 5000 ms file, 4990-6000 becomes 4990-5000,
    // while 6000-7000 becomes 6000-5000 and is removed by the next loop, as is a section whose
    // ends round to the same value.
    section.SetEnd(std::min(m_end_rounder.Round(section.GetEnd()), length));
  }
  for (unsigned long i = rounded.Length(); i-- > 0;) {
    if (rounded.Get(i).GetEnd() <= rounded.Get(i).GetStart()) rounded.Delete(i);
  }
  for (unsigned long i = 0; i < rounded.Length(); ++i) m_read_sections.Insert(rounded.Get(i), -1);
  m_play_sections = m_read_sections;
  return 1;
}

unsigned long CQxAudioMachine::Truncate(const unsigned long& position) {
  CheckNotBusy("Truncate");
  IOFile("Truncate");
  CQxTheSoundFile* target = m_io_file.get();
  // File-only mode shortens the first output file, not the source, and succeeds without doing
  // anything when there is none.
  if (FileOnly()) {
    if (m_output_files.empty()) return 1;
    target = m_output_files.front().get();
  }
  if (position > target->GetLengthMs()) Raise(QXDCORE_ERROR_BAD_PARAMETER, "Truncate", Decimal(position));
  const unsigned long result = target->Truncate(m_position_rounder.Round(position));
  // Keeps the reported position from pointing behind the new end.
  if (target->GetLengthMs() < m_position) m_position = target->GetLengthMs();
  return result;
}

unsigned long CQxAudioMachine::GetIOFileLength(unsigned long& length) {
  if (FileOnly() && !m_output_files.empty()) {
    length = m_output_files.front()->GetLengthMs();
  } else {
    length = IOFile("GetIOFileLength").GetLengthMs();
  }
  return 1;
}

unsigned long CQxAudioMachine::DeleteFromFile(const unsigned long& from, const unsigned long& to,
                                              const CQxFileName& file) {
  const CQxString name = file.GetOSString();
  // A named file is edited on its own and sends no events. With an empty name the machine's own
  // files are edited: the IO file, or in file-only mode the same range in each output file, with
  // events for the first one only.
  if (!name.IsEmpty()) {
    CQxTheSoundFile other(name, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    other.DeleteFromFile(from, to);
    other.Close();
    return 1;
  }
  if (!FileOnly()) {
    CQxTheSoundFile& io = IOFile("DeleteFromFile");
    io.DeleteFromFile(from, to);
    io.Close();
    OnPosition(io.GetPosition(), 1);
    OnLengthChanged(io.GetLengthMs(), 1);
    return 1;
  }
  for (size_t i = 0; i < m_output_files.size(); ++i) {
    CQxTheSoundFile& output = *m_output_files[i];
    output.DeleteFromFile(from, to);
    output.Close();
    if (i == 0) {
      OnPosition(output.GetPosition(), 1);
      OnLengthChanged(output.GetLengthMs(), 1);
    }
  }
  return 1;
}

unsigned long CQxAudioMachine::GetCurrentPosition() const {
  if (FileOnly()) return m_output_files.empty() ? m_position : m_output_files.front()->GetPosition();
  return m_io_file ? m_io_file->GetPosition() : m_position;
}

// ---- events ----

void CQxAudioMachine::OnLevel(const unsigned long& level) {
  m_level = level;
  Notify(QXDCORE_LEVEL, level, 0);
}

// The field is set first, so GetPosition already returns the new value inside the callback.
void CQxAudioMachine::OnPosition(const unsigned long& position, unsigned long flag) {
  m_position = position;
  Notify(QXDCORE_POSITION, position, flag);
}

void CQxAudioMachine::OnLengthChanged(const unsigned long& length, unsigned long flag) {
  Notify(QXDCORE_LENGTH_CHANGED, length, flag);
}

void CQxAudioMachine::OnError(const long& code) { Notify(QXDCORE_ERROR, static_cast<uintptr_t>(code), 0); }

// Nothing is reported while paused; OnInputPaused therefore has to call this before it sets state
// 3.
void CQxAudioMachine::OnEOS() {
  if (m_input_state != 3) Notify(QXDCORE_EOS, GetCurrentPosition(), 0);
}

void CQxAudioMachine::OnBOS() {
  if (m_input_state != 3) Notify(QXDCORE_BOS, GetCurrentPosition(), 0);
}

void CQxAudioMachine::OnAboveVOR() { Notify(QXDCORE_ABOVE_VOR, GetCurrentPosition(), 0); }

void CQxAudioMachine::OnBelowVOR() { Notify(QXDCORE_BELOW_VOR, GetCurrentPosition(), 0); }

void CQxAudioMachine::OnOutputStarted() {
  m_output_state = 1;
  // Uses the play list, because the read list may already have moved on by the blocks fetched
  // ahead.
  const unsigned long start = m_play_sections.Length() != 0 ? m_play_sections.Get(0).GetStart() : m_position;
  Notify(QXDCORE_OUTPUT_STARTED, start, 0);
  OnPosition(start, 0);
}

void CQxAudioMachine::OnOutputStopped() {
  // Cleared before the event, so an operation that the client calls from its callback no longer
  // finds output busy.
  m_output_state = 0;
  Notify(QXDCORE_OUTPUT_STOPPED, m_position, 0);
  m_level = 0;
}

void CQxAudioMachine::OnInputStarted() {
  m_input_state = 1;
  // Without an IO file every start, and every resume after a pause, counts from 0.
  if (!m_io_file) m_position = 0;
  m_position = GetCurrentPosition();
  Notify(QXDCORE_INPUT_STARTED, m_position, 0);
  // Here IOThread reports a position only after each block, so the starting position has to be
  // sent separately.
  if (FileOnly() && m_output_files.empty()) OnPosition(m_position, 0);
}

// The client gets the final position, then the length if it changed, then the stop. The state is
// cleared before all three, so the machine no longer counts as recording inside these callbacks.
void CQxAudioMachine::OnInputStopped() {
  m_input_state = 0;
  unsigned long length = 0;
  if (FileOnly() && !m_output_files.empty()) {
    length = m_output_files.front()->GetLengthMs();
  } else if (m_io_file) {
    length = m_io_file->GetLengthMs();
  }
  OnPosition(GetCurrentPosition(), 1);
  if (m_length_changed != 0) {
    OnLengthChanged(length, 1);
    m_length_changed = 0;
  }
  Notify(QXDCORE_INPUT_STOPPED, GetCurrentPosition(), 0);
  m_level = 0;
  m_positions.Clear();
}

void CQxAudioMachine::OnInputPaused() {
  if (m_input_state == 1) OnEOS();
  m_input_state = 3;
  Notify(QXDCORE_INPUT_PAUSED, GetCurrentPosition(), 0);
}

void CQxAudioMachine::OnVolumeChanged(const unsigned long& volume) { Notify(QXDCORE_VOLUME_CHANGED, volume, 0); }

// ---- the IO thread ----

void CQxAudioMachine::CreateIOSemaphores() {
  // Creates only what is missing. The semaphores outlive the single thread, which is why
  // StartIOThread has to drain them.
  if (!m_exit) m_exit = std::make_unique<CQxSemaphore>(MakeObjectName("QXIOExit"), 0, 1);
  if (!m_standby) m_standby = std::make_unique<CQxSemaphore>(MakeObjectName("QXIOStandby"), 0, 1);
  if (!m_go_on) m_go_on = std::make_unique<CQxSemaphore>(MakeObjectName("QXIOGoOn"), 0, kGoOnMaximum);
  if (!m_thread_started) m_thread_started = std::make_unique<CQxSemaphore>(MakeObjectName("QXIOThreadStarted"), 0, 1);
  if (!m_io_stopped) m_io_stopped = std::make_unique<CQxSemaphore>("", 0, 1);
}

void CQxAudioMachine::RestartIOThread() {
  CreateIOSemaphores();
  if (m_io_thread) {
    if (!m_io_thread_ended) {
      // The thread looks at this signal only between blocks, so a block in progress is finished
      // first.
      m_exit->Release();
      if (m_io_thread->WaitForTermination(kThreadRestartWaitMs) == QXWAIT_TIMEOUT) {
        m_io_thread->Stop(0);
        Raise(QXDCORE_ERROR_IO_THREAD_EXIT, "SetIOFile", "", "InThread() exit");
      }
    }
    m_io_thread.reset();
  }
  StartIOThread("StartIOThread", "");
}

void CQxAudioMachine::StartIOThread(const char* parameters, const char* additional) {
  CreateIOSemaphores();
  m_io_thread.reset();
  // Signals meant for an ended thread must not reach its successor.
  while (m_exit->Wait(0) == QXWAIT_SIGNALED) {}
  while (m_standby->Wait(0) == QXWAIT_SIGNALED) {}
  while (m_go_on->Wait(0) == QXWAIT_SIGNALED) {}
  // Must be cleared before the thread is created, because the thread sets it when it ends.
  m_io_thread_ended = false;
  m_io_thread = std::make_unique<CQxThread>(&CQxAudioMachine::IOThreadProc, this, 1);
  // After this signal the thread has taken the format and built its block from m_io_file. The
  // additional text also selects the function named in the error: StartInput passes one,
  // RestartIOThread an empty one.
  if (m_thread_started->Wait(kThreadStartWaitMs) != QXWAIT_SIGNALED)
    Raise(QXDCORE_ERROR_THREAD_START, *additional != '\0' ? "StartInput" : "SetIOFile", parameters, additional);
}

void CQxAudioMachine::EndIOThread() {
  if (!m_io_thread) return;
  if (!m_io_thread_ended) {
    m_exit->Release();
    m_io_thread->WaitForTermination(kThreadStartWaitMs);
  }
  m_io_thread->Stop(0);
  m_io_thread.reset();
}

unsigned long CQxAudioMachine::IOThreadProc(void* machine) {
  static_cast<CQxAudioMachine*>(machine)->IOThread();
  return 0;
}

// Handles one block per go-on signal and renews the signal itself, so stop and exit requests are
// noticed between blocks.
void CQxAudioMachine::IOThread() {
  const CQxWAVEFormat format(m_io_file->GetDataFormat());
  CQxAudioData block(m_io_file->GetDataFormat(), format.MsToBytes(kBlockMs));
  m_thread_started->Release();
  CQxMultipleWaitObject wait;
  wait.AddObject(m_go_on.get());
  wait.AddObject(m_standby.get());
  wait.AddObject(m_exit.get());
  // The thread ends after an error, so it serves the stop itself: otherwise input would stay
  // "stopping" and the machine busy for good.
  const auto fail = [this](long code) {
    // On this thread StopInput only sets state 4, signals standby and closes the files. The loop
    // is no longer there to serve that signal, so it is drained and the stop events are sent
    // directly, after the error.
    try {
      StopInput();
    } catch (const CQxException&) {
      // The error being reported is the first one.
    }
    OnError(code);
    if (m_input_state == 4) {
      while (m_standby->Wait(0) == QXWAIT_SIGNALED) {}
      OnInputStopped();
    }
  };
  try {
    for (;;) {
      CQxWaitObjectBase* signalled = nullptr;
      wait.Wait(kQxInfinite, &signalled);
      if (signalled == m_go_on.get()) {
        if (m_input_state == 1) {
          // At the end of the data StopInput returns at once, and the standby branch sends the
          // stop events on the next pass.
          if (OnNeedData(block, 1) == 0) {
            StopInput();
          } else {
            OnDataAvailable(block);
            // Filled only when there are no output files; the position then follows the data it
            // belongs to.
            if (m_positions.Length() != 0) {
              unsigned long position = 0;
              m_positions >> position;
              AdvancePlaySections();
              OnPosition(position, 0);
            }
          }
        }
        // The state is read again because a callback or the stop above may have changed it;
        // without a renewed signal the thread rests.
        if (m_input_state == 1) m_go_on->Release();
      } else if (signalled == m_standby.get()) {
        if (FileOnly()) OnEOS();
        OnInputStopped();
        // Released after the stop events, so a StopInput waiting on another thread returns only
        // once the client has received them.
        m_io_stopped->Release();
      } else {
        break;
      }
    }
  } catch (const CQxSeriousException& e) {
    fail(static_cast<long>(e.GetErrorCode()));
  } catch (...) {
    fail(1);
  }
  // From here on no signal is served: StopInput no longer waits for this thread, and StartInput
  // creates a new one.
  m_io_thread_ended = true;
}
