/*
 * Drives one wave device of the MCI driver per machine and turns its messages into the machine's
 * notices to the client. SetIOFile saves and closes the old device, opens one for the new or a
 * temporary file and carries the settings across. A start command notes in m_pending what is
 * running; OnNotify takes that value out again and reports the matching stop. Recorded blocks come
 * in through OnDataAvailable, go to the optional output file and pass through m_delivery to the
 * callback. Machines of this process that open the same named file share a device id through two
 * static tables, so a device is closed only when the last of them lets go.
 */
#include "audio/core/audio_mci_machine.h"

#include <map>
#include <string>

#include "audio/core/audio_device_base.h"
#include "audio/core/diccor_registry.h"
#include "audio/core/file_name_ex.h"
#include "audio/core/global_audio.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/process.h"

namespace {

// The first try counts: five tries with a sleep of kStartRetryMs between them make at most 400 ms
// of sleeping before the error goes to the caller.
constexpr int kStartAttempts = 5;
constexpr unsigned long kStartRetryMs = 100;
// Bounds the search in MakeTemporaryFile, where a name that cannot be created exclusively costs
// one attempt.
constexpr int kTemporaryNameAttempts = 100;
constexpr const char* kMciMachineClass = "CQxAudioMCIMachine";

// Files in use by machines of this process (the user value is the device id), and the use count of
// each open device id.
CQxFileNameExList& FilesInUse() {
  static CQxFileNameExList list;
  return list;
}
std::map<MCIDEVICEID, unsigned long>& DeviceUses() {
  // The stored number counts the further users: the first Open of an id stores 0, a second one
  // raises it to 1, and Close erases the entry when it finds 0.
  static std::map<MCIDEVICEID, unsigned long> uses;
  return uses;
}
// Numbers the aliases of the machines' devices. It moves on only after a successful open, so a
// failed open leaves its number for the next try.
unsigned long g_alias_counter = 0;

CQxString MciDecimal(unsigned long value) { return std::to_string(value).c_str(); }

bool OnDisk(const CQxFileName& file) { return CQxFileSystemFile(file).IsOnDisk() != 0; }

// Opens a file-service device, runs the command and closes the device, also after a failure.
template <class Block>
unsigned long RunFileService(DWORD open_flags, const CQxString& alias, const CQxString& element, UINT message,
                             DWORD flags, Block& block, const char* operation, const char* command) {
  MCIDEVICEID id = 0;
  // Stands before the try block: when the open itself fails there is no device to close.
  QxMciOpenDevice(id, open_flags, 0, QxMciApplicationID() + alias, element);
  try {
    // Saving needs only the id and the target path, so flags and block are not used on this branch
    // and CreateNewFile can pass a dummy int.
    if (message == MCI_SAVE) {
      QxMciSaveDevice(id, element);
    } else {
      QxMciSendCommand(id, message, flags, &block, operation, command);
    }
  } catch (...) {
    // The close goes straight to the driver and its result is dropped, so the caller sees the
    // command's own exception.
    MCI_GENERIC_PARMS close = {};
    QxGetMciDriver().SendCommand(id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
    throw;
  }
  QxMciCloseDevice(id);
  return 1;
}

}  // namespace

// Opens a new-file device on the path and saves it at once, which leaves a sound file without a
// recording, written by the driver itself.
unsigned long CQxAudioMCIMachine::CreateNewFile(const CQxFileName& file) {
  int none = 0;
  return RunFileService(QXMCI_OPEN_NEW_FILE, "CreateNewFile", file.GetOSString(), MCI_SAVE, 0, none, "Save",
                        "MCI_SAVE");
}

unsigned long CQxAudioMCIMachine::DeleteFile(const CQxFileName& file) {
  // The block holds just a pointer to this text, so the string has to live until RunFileService
  // returns.
  const CQxString path = file.GetOSString();
  QXMCI_FILE_DELETE_PARMS block = {};
  block.lpstrPath = path.GetText();
  return RunFileService(QXMCI_OPEN_FILE_SERVICE, "DeleteFile", "", QXMCI_FILE_DELETE, QXMCI_FILE_SERVICE_FLAG, block,
                        "DeleteFile", "MCI_FILE_DELETE");
}

unsigned long CQxAudioMCIMachine::CopyFile(const CQxFileName& source, const CQxFileName& target) {
  const CQxString from = source.GetOSString(), to = target.GetOSString();
  QXMCI_FILE_COPY_PARMS block = {};
  block.lpstrSource = from.GetText();
  block.lpstrTarget = to.GetText();
  return RunFileService(QXMCI_OPEN_FILE_SERVICE, "CopyFile", "", QXMCI_FILE_COPY, QXMCI_FILE_COPY_FLAGS, block,
                        "CopyFile", "MCI_FILE_COPY");
}

// Asks the driver for a text of patterns separated by semicolons and cuts the first two characters
// off each. A text such as "*.wav;*.x" gives "wav" and "x"; parts of two characters or fewer are
// dropped, so an empty text gives an empty list.
CQxChunkValueList<CQxString> CQxAudioMCIMachine::GetFileExtensions() {
  // One byte longer than the size told to the driver, so that the closing zero set after the call
  // fits even behind a completely filled buffer.
  char text[kQxMciFileExtBufferSize + 1] = {};
  QXMCI_FILEEXT_PARMS block = {};
  block.lpstrBuffer = text;
  block.dwBufferSize = kQxMciFileExtBufferSize;
  RunFileService(QXMCI_OPEN_FILE_SERVICE, "GetFileExtensions", "", QXMCI_GET_FILEEXT, QXMCI_FILE_SERVICE_FLAG, block,
                 "GetFileExtensions", "MCI_GET_FILEEXT");
  text[kQxMciFileExtBufferSize] = 0;
  CQxChunkValueList<CQxString> list(0, 1);
  const std::string all = text;
  std::size_t start = 0;
  // Equality is allowed so that a text ending in a semicolon yields one last empty part, which the
  // length test drops. After the last part, end is the text size and start goes one past it, which
  // ends the loop.
  while (start <= all.size()) {
    std::size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    const std::string part = all.substr(start, end - start);
    if (part.size() > 2) {
      const CQxString extension = part.substr(2).c_str();
      list.Add(&extension, 1);
    }
    start = end + 1;
  }
  return list;
}

CQxAudioMCIMachine::CQxAudioMCIMachine(const QXDCORE_IOMODE& mode, const QXAUDIO_DATAFORMAT& format)
    : m_mode(mode), m_audio_data(QXAUDIO_DATAFORMAT_DEFAULT, 3200) {
  m_data_thread = std::make_unique<CQxAudioDataWindowThread>();
  m_notify_thread = std::make_unique<CQxAudioHiddenWindowThread>();
  if (m_data_thread->GetWindow() == nullptr || m_notify_thread->GetWindow() == nullptr) {
    // Without its windows the driver could not report to the machine.
    throw CQxSeriousException(QXDCORE_ERROR_THREAD_START, "CQxAudioMCIMachine", kMciMachineClass, "", "no hidden window");
  }
  m_sender_factor = GetDiccorRegistry().GetSenderRealtimeFactor();
  m_format = CQxWAVEFormat(static_cast<QXAUDIO_DATAFORMAT>(GetDiccorRegistry().GetDataFormat()));
  // The empty name makes SetIOFile create and open a temporary file, so there is a device for Init
  // to send to. The caller's mode is stored afterwards and does not reopen it.
  SetIOFile(CQxFileName(), static_cast<QXDCORE_IOMODE>(QXDCORE_INPUT | QXDCORE_OUTPUT), QXAUDIO_DATAFORMAT_DEFAULT);
  Init();
  SetIOMode(mode);
}

// Each step has its own try block, so that a failure neither leaves the destructor nor keeps the
// later steps from running. The order matters: the device is closed before its temporary file is
// deleted, and the window threads go last because Close still removes the machine from their
// windows.
CQxAudioMCIMachine::~CQxAudioMCIMachine() {
  try {
    if (m_id != 0) Save();
  } catch (...) {
  }
  try {
    Close();
  } catch (...) {
  }
  if (m_temporary != 0) {
    try {
      DeleteFile(m_io_file);
    } catch (...) {
    }
  }
  m_output_file.reset();
  m_notify_thread.reset();
  m_data_thread.reset();
}

// Commands and settings name this window as their callback, while SetFormat names the data window,
// so status reports and recorded data arrive on separate threads.
HWND CQxAudioMCIMachine::NotifyWindow() const { return m_notify_thread->GetWindow()->GetHandle(); }
HWND CQxAudioMCIMachine::DataWindow() const { return m_data_thread->GetWindow()->GetHandle(); }

void CQxAudioMCIMachine::Notify(QXDCORE_NOTIFICATION kind, uintptr_t value1) {
  // Copied once, so that the test and the call use the same pointer even if SetCallback runs on
  // another thread in between.
  QXDCORE_CALLBACK callback = m_callback;
  if (callback == nullptr) return;
  // The client's handle is the address of the base class part, which can differ from this when a
  // class has several bases, so the cast must come before the conversion to a void pointer.
  void* const handle = static_cast<CQxAudioMachineBase*>(this);
  callback(handle, kind, value1, 0, m_user);
}

unsigned long CQxAudioMCIMachine::Send(UINT message, DWORD flags, void* block, const char* operation,
                                       const char* command) {
  m_operation = operation;
  m_command = command;
  // The driver call works on a copy, which is stored back only after a failure. After a success
  // OnNotify may already have taken m_pending, and writing the old value back would make a
  // finished command look as if it were still running.
  unsigned long pending = m_pending;
  try {
    return QxMciSendCommand(m_id, message, flags, block, m_operation, m_command, &pending);
  } catch (...) {
    m_pending = pending;
    throw;
  }
}

// Sends an item query and cuts the pointer-sized answer to an unsigned long. When Send throws,
// value keeps what the caller had in it.
unsigned long CQxAudioMCIMachine::GetStatus(DWORD item, unsigned long& value) {
  MCI_STATUS_PARMS block = {};
  block.dwItem = item;
  Send(MCI_STATUS, MCI_STATUS_ITEM, &block, "GetStatus", "MCI_STATUS");
  value = static_cast<unsigned long>(block.dwReturn);
  return 1;
}

unsigned long CQxAudioMCIMachine::SetEx(DWORD flags, QXMCI_SETEX_PARMS& block) {
  return Send(QXMCI_SETEX, flags, &block, "SetEx", "MCI_SETEX");
}

unsigned long CQxAudioMCIMachine::SetFormat(const CQxWAVEFormat& given, bool notify) {
  // A format with the tag 0xFFFD is replaced as a whole, rate and alignment included, by 16-bit
  // PCM at 16 kHz. The swap is local: m_format is not changed here.
  const CQxWAVEFormat format =
      given.GetFormatTag() == 0xFFFD ? CQxWAVEFormat(QXAUDIO_DATAFORMAT_PCM16_16KHZ) : given;
  MCI_WAVE_SET_PARMS block = {};
  block.wFormatTag = format.GetFormatTag();
  block.nChannels = format.GetChannels();
  block.nSamplesPerSec = format.GetSamplesPerSec();
  block.nAvgBytesPerSec = format.GetAvgBytesPerSec();
  block.nBlockAlign = format.GetBlockAlign();
  block.wBitsPerSample = format.GetBitsPerSample();
  DWORD flags = QXMCI_SET_FORMAT_FLAGS;
  // With notify set, the driver is also given the data window. Open leaves this out when it gives
  // a new file its first format, since SetIOFile sends the format again with it.
  if (notify) {
    flags |= QXMCI_SET_FORMAT_NOTIFY;
    block.dwCallback = reinterpret_cast<DWORD_PTR>(DataWindow());
  }
  return Send(MCI_SET, flags, &block, "SetFormat", "MCI_SET");
}

void CQxAudioMCIMachine::Init() {
  MCI_WAVE_SET_PARMS block = {};
  Send(MCI_SET, QXMCI_SET_TIME_MS_FLAGS, &block, "Init", "MCI_SET");
}

// Does not go through Send, so it sets the operation and command names itself and leaves m_pending
// alone.
void CQxAudioMCIMachine::Save() {
  m_operation = "Save";
  m_command = "MCI_SAVE";
  QxMciSaveDevice(m_id, m_io_file.GetOSString());
}

void CQxAudioMCIMachine::Open() {
  if (m_id != 0) return;
  // Both comparisons are exact: play-only and file-only machines do not count as recording.
  const bool input = m_mode == QXDCORE_INPUT || m_mode == (QXDCORE_INPUT | QXDCORE_OUTPUT);
  // A temporary file belongs to this machine alone. It is never entered in FilesInUse, so its
  // device is not shared and Close closes it without looking there.
  if (m_temporary == 0) {
    unsigned long index = 0;
    // A second machine may not record into a file that is already open for output, but it may
    // still play it through the shared device.
    if (FilesInUse().IsOpenForOutput(m_io_file, index) != 0 && input) {
      throw CQxSeriousException(kErrorOpenForOutput, "Open", kMciMachineClass, "", "");
    }
    // The file is already open in this process, so its device id is taken over and the whole
    // opening part below is skipped.
    if (FilesInUse().Find(m_io_file, index) != 0) {
      m_id = FilesInUse().Get(index)->GetUserValue();
    }
  }
  if (m_id == 0) {
    const DWORD flags = m_mode == QXDCORE_FILEONLY ? QXMCI_OPEN_MACHINE_FILEONLY : QXMCI_OPEN_MACHINE;
    bool made = false;
    // A play-only machine does not create a missing named file; the driver's open then decides
    // what happens.
    if (!OnDisk(m_io_file) && (m_mode != QXDCORE_OUTPUT || m_temporary != 0)) {
      CreateNewFile(m_io_file);
      made = true;
    }
    m_delivery.ClearPendingEnd();
    MCIDEVICEID id = 0;
    QxMciOpenDevice(id, flags, m_block_ms / 1000, QxMciApplicationID() + "-" + MciDecimal(g_alias_counter),
                    m_io_file.GetOSString());
    // Has to be set before SetDataOut and SetFormat, because both send to m_id.
    m_id = id;
    ++g_alias_counter;
    SetDataOut(m_data_out);
    // The machine's format is given only to a file created a few lines above; an existing file
    // keeps its own, which SetIOFile reads back.
    if (made && m_format.GetDataFormat() != QXAUDIO_DATAFORMAT_DEFAULT) SetFormat(m_format, false);
  }
  if (m_temporary == 0) {
    // Remembered because Close must remove the entry under the same user mode, and SetIOMode can
    // change m_mode while the file is open.
    m_file_user_mode = m_mode == QXDCORE_OUTPUT ? QXFILE_USER_READ : QXFILE_USER_WRITE;
    FilesInUse().AddFile(m_io_file, m_file_user_mode, m_id);
  }
  auto& uses = DeviceUses();
  const auto found = uses.find(m_id);
  if (found != uses.end()) {
    ++found->second;
  } else {
    uses[m_id] = 0;
  }
  m_notify_thread->GetWindow()->AddDeviceID(CQxDeviceID(this, m_id, NotifyWindow()));
  m_data_thread->GetWindow()->AddDeviceID(CQxDeviceID(this, m_id, DataWindow()));
}

void CQxAudioMCIMachine::Close() {
  if (m_id == 0) return;
  // This machine's entry has to go first, so that the search at the end finds only other machines
  // that use the file.
  if (m_temporary == 0) {
    FilesInUse().RemoveFile(m_io_file, m_file_user_mode);
  }
  auto& uses = DeviceUses();
  const auto found = uses.find(m_id);
  if (found != uses.end()) {
    if (found->second == 0) {
      uses.erase(found);
    } else {
      --found->second;
    }
  }
  m_notify_thread->GetWindow()->RemoveDeviceID(CQxDeviceID(this));
  m_data_thread->GetWindow()->RemoveDeviceID(CQxDeviceID(this));
  unsigned long index = 0;
  const MCIDEVICEID id = m_id;
  // Cleared before the driver is called, so that the machine counts as closed even if closing
  // throws, and a second Close does nothing.
  m_id = 0;
  // With two machines on one file, the first Close still finds the other's entry and leaves the
  // device open; the second finds none and closes it.
  if (m_temporary != 0 || FilesInUse().Find(m_io_file, index) == 0) QxMciCloseDevice(id);
}

// The name is reserved by creating the file exclusively; the driver then writes its empty sound file
// there.
void CQxAudioMCIMachine::MakeTemporaryFile() {
  const CQxChunkValueList<CQxString> extensions = GetFileExtensions();
  // Takes the driver's first extension, or wav when it names none, so that the file fits the
  // format the driver will write.
  const CQxString extension = extensions.Length() != 0 ? extensions.Get(0) : CQxString("wav");
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const CQxString reserved = QxGetTempFileName("");
    if (reserved.IsEmpty()) break;
    // The reserved name serves just as a stem: its own file is deleted, and the name with the
    // driver's extension is the one that gets created.
    CQxFileName name(reserved);
    ::DeleteFileA(reserved.GetText());
    name.SetExtension(extension);
    // CREATE_NEW fails when the file exists, so a name in use leads to the next attempt and no
    // existing file is overwritten.
    HANDLE file = CreateFileA(name.GetOSString().GetText(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    CloseHandle(file);
    try {
      CreateNewFile(name);
    } catch (...) {
      ::DeleteFileA(name.GetOSString().GetText());
      throw;
    }
    // Set only once the driver has written the file, so a failure leaves m_io_file and m_temporary
    // as they were.
    m_io_file = name;
    m_temporary = 1;
    return;
  }
  throw CQxSeriousException(QXDCORE_ERROR_DRIVER, "MakeTemporaryFile", kMciMachineClass, "", "no temporary file");
}

// Reads the settings from the old device, closes it, opens the new file, applies the settings and
// takes over the file's format. An empty name stands for a temporary file. The format argument is
// not read, because the format comes from the opened device.
unsigned long CQxAudioMCIMachine::SetIOFile(const CQxFileName& file, const QXDCORE_IOMODE& mode,
                                            const QXAUDIO_DATAFORMAT&) {
  bool have_settings = false;
  QXMCI_SETEX_PARMS settings = {};
  unsigned long switch_on = 0;
  if (m_id != 0) {
    // Saving and reading the settings need the old device, so they come before Close. An exception
    // here leaves the old file open and in place.
    Save();
    GetWindFactor(settings.dwWindFactor);
    GetVORLevel(settings.dwVORLevel);
    settings.dwVORLevel2 = settings.dwVORLevel;
    GetLevelInterval(settings.dwLevelInterval);
    settings.dwLevelInterval2 = settings.dwLevelInterval;
    GetPositionInterval(settings.dwPositionInterval);
    GetEOSTimeout(settings.dwEOSTimeout);
    QXAUDIO_MONKEYCHATTER chatter = QXAUDIO_MONKEYCHATTER_OFF;
    GetMonkeyChatter(chatter);
    // The driver's switch runs the other way round: on means that the chatter is off.
    switch_on = chatter == QXAUDIO_MONKEYCHATTER_OFF ? 1 : 0;
    have_settings = true;
  }
  try {
    Close();
  } catch (...) {
  }
  // The old temporary file is deleted after Close, when the device no longer holds it, and before
  // m_io_file loses its name.
  if (m_temporary != 0) {
    try {
      DeleteFile(m_io_file);
    } catch (...) {
    }
  }
  m_io_file = file;
  m_temporary = 0;
  // Open chooses its flags and its sharing rules by m_mode, so the mode must be stored first.
  SetIOMode(mode);
  // Outside the try block: if no temporary file can be made, the exception goes straight to the
  // caller and the machine has no open device.
  if (file.GetName().IsEmpty()) MakeTemporaryFile();
  try {
    Open();
    if (m_mode == QXDCORE_INPUT || m_mode == (QXDCORE_INPUT | QXDCORE_OUTPUT)) {
      unsigned long refused = 0;
      GetStatus(QXMCI_STATUS_INPUT_REFUSED, refused);
      if (refused != 0) throw CQxSeriousException(kErrorInputRefused, "SetIOFile", kMciMachineClass, "", "");
      unsigned long length = 0, position = 0;
      GetIOFileLength(length);
      // Recording starts at m_last_position, which this seek sets, so a new recording goes on
      // behind the existing one: a file of 5000 ms starts at 5000.
      SetPosition(length);
      GetPosition(position);
    }
  } catch (...) {
    try {
      Close();
    } catch (...) {
    }
    // If a named file failed, the machine falls back to a temporary one, so that later commands
    // have a device again; the caller still gets the exception. If the temporary file itself
    // failed, no second one is tried.
    if (m_temporary == 0) {
      MakeTemporaryFile();
      Open();
    }
    throw;
  }
  if (have_settings) {
    settings.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
    const DWORD flags = m_mode == QXDCORE_OUTPUT ? QXMCI_SETEX_ALL_PLAYING : QXMCI_SETEX_ALL;
    SetEx(flags | (switch_on != 0 ? MCI_SET_ON : MCI_SET_OFF), settings);
  }
  unsigned long tag = 0, channels = 0, rate = 0, average = 0, align = 0, bits = 0;
  GetStatus(QXMCI_STATUS_FORMAT_TAG, tag);
  GetStatus(QXMCI_STATUS_CHANNELS, channels);
  GetStatus(QXMCI_STATUS_SAMPLES_PER_SEC, rate);
  GetStatus(QXMCI_STATUS_AVG_BYTES_PER_SEC, average);
  GetStatus(QXMCI_STATUS_BLOCK_ALIGN, align);
  GetStatus(QXMCI_STATUS_BITS_PER_SAMPLE, bits);
  const CQxWAVEFormat format(static_cast<unsigned short>(tag), static_cast<unsigned short>(channels), rate, average,
                             static_cast<unsigned short>(align), static_cast<unsigned short>(bits));
  // Sends the device its own format back, this time with the data window as the callback for
  // recorded data.
  SetFormat(format, true);
  // Must precede AdjustAudioData, which works from m_format.
  m_format = format;
  AdjustAudioData();
  return 1;
}

void CQxAudioMCIMachine::AdjustAudioData() {
  const QXAUDIO_DATAFORMAT format = m_format.GetDataFormat();
  // Set before the early return below, since the block alignment may differ even when the data
  // format stays the same.
  m_delivery.SetBlockAlign(m_format.GetBlockAlign());
  // The default format does not prove that two layouts are equal, so in that case the buffer is
  // built anew.
  if (m_audio_data.GetDataFormat() == format && format != QXAUDIO_DATAFORMAT_DEFAULT) return;
  m_audio_data = CQxAudioData(format, 3200);
  // Brought to the length of one block of m_block_ms and then emptied, so that it starts without
  // data.
  m_audio_data.SetLength(m_format.MsToBytes(m_block_ms));
  m_audio_data.SetLength(0);
}

unsigned long CQxAudioMCIMachine::GetIOFile(CQxFileName& file) {
  // The name of a temporary file is kept from the client, who gets an empty name instead.
  file = m_temporary != 0 ? CQxFileName() : m_io_file;
  return 1;
}

unsigned long CQxAudioMCIMachine::SetIOMode(const QXDCORE_IOMODE& mode) {
  // Stores the mode without touching the device: the start functions follow it at once, the open
  // flags only at the next Open.
  m_mode = mode;
  return 1;
}

unsigned long CQxAudioMCIMachine::GetIOMode(QXDCORE_IOMODE& mode) {
  mode = m_mode;
  return 1;
}

unsigned long CQxAudioMCIMachine::AddOutputFile(const CQxFileName& file) {
  if (file == m_io_file) return 1;
  // Unless a named file is being read in file-only mode, recording goes into the IO file itself,
  // so the output file simply becomes the new IO file.
  if (m_temporary != 0 || m_mode != QXDCORE_FILEONLY) {
    return SetIOFile(file, static_cast<QXDCORE_IOMODE>(QXDCORE_INPUT | QXDCORE_OUTPUT), QXAUDIO_DATAFORMAT_DEFAULT);
  }
  unsigned long index = 0;
  if (FilesInUse().IsOpenForOutput(file, index) != 0) {
    throw CQxSeriousException(kErrorOpenForOutput, "AddOutputFile", kMciMachineClass, "", "");
  }
  // An empty file that no machine uses is given up, and a missing one is made once by the driver,
  // so that the output is written in the driver's own file format.
  if (OnDisk(file) && FilesInUse().Find(file, index) == 0) {
    try {
      if (CQxTheSoundFile(file.GetOSString(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0).GetLengthMs() == 0) DeleteFile(file);
    } catch (const CQxException&) {
      // The file stays as it is.
    }
  }
  // Stays 0 for a file that exists. For a missing one the driver makes a sample, its file format
  // is read, and the sample is deleted so that the sound file below is created in that format.
  unsigned long file_format = 0;
  if (!OnDisk(file)) {
    CreateNewFile(file);
    file_format = CQxTheSoundFile(file.GetOSString(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0).GetFileFormat();
    DeleteFile(file);
  }
  // The old output file is closed before the new one is opened, which matters when both are the
  // same file.
  m_output_file.reset();
  m_output_file = std::make_unique<CQxTheSoundFile>(file.GetOSString(), 1, m_format.GetDataFormat(), file_format);
  // Starts at the end, so that new data is added behind what the file already holds.
  m_output_file->SetPosition(kQxSoundFilePosEnd);
  return 1;
}

unsigned long CQxAudioMCIMachine::GetOutputFiles(CQxChunkValueList<CQxString>& names) {
  if (m_output_file) {
    const CQxString name = m_output_file->GetFileName();
    names.Add(&name, 1);
  }
  return 1;
}

// There is at most one output file, so the name is not looked at. Without one, recordings go into
// the IO file, and removing it means changing to a temporary file; a play-only machine keeps its
// file.
unsigned long CQxAudioMCIMachine::RemoveOutputFile(const CQxFileName&) {
  if (m_output_file) {
    m_output_file.reset();
  } else if (m_mode != QXDCORE_OUTPUT) {
    SetIOFile(CQxFileName(), static_cast<QXDCORE_IOMODE>(QXDCORE_INPUT | QXDCORE_OUTPUT), QXAUDIO_DATAFORMAT_DEFAULT);
  }
  return 1;
}

unsigned long CQxAudioMCIMachine::RemoveAllOutputFiles() { return RemoveOutputFile(CQxFileName()); }

// Reads each setting and writes the same value back. The values stay, but the setters also name
// this machine's windows as callback, so a device shared with another machine reports to the one
// that is starting.
void CQxAudioMCIMachine::RefreshSettings() {
  unsigned long value = 0;
  GetVORLevel(value);
  SetVORLevel(value);
  GetPositionInterval(value);
  SetPositionInterval(value);
  GetLevelInterval(value);
  SetLevelInterval(value);
  if (m_mode != QXDCORE_OUTPUT) SetFormat(m_format, true);
  SetDataOut(m_data_out);
}

unsigned long CQxAudioMCIMachine::StartWithRetries(UINT message, DWORD flags, void* block, unsigned long pending,
                                                   MCIERROR busy, const char* operation, const char* command) {
  // Cleared before the command goes out, because OnPosition passes positions on only while this is
  // 0 and the first may come before Send returns.
  m_stopped = 0;
  for (int attempt = 1;; ++attempt) {
    // Set before every try: the notice may come at once on the other thread, and a failed Send may
    // have changed the value.
    m_pending = pending;
    try {
      return Send(message, flags, block, operation, command);
    } catch (const CQxException& e) {
      // Only the given busy code is worth waiting for, 322 from StartInput and 320 from
      // StartOutput, each added to kQxMciErrorBase. Other errors, and the fifth busy answer, mark
      // the machine as stopped and go to the caller.
      if (e.GetErrorCode() != kQxMciErrorBase + busy || attempt == kStartAttempts) {
        m_stopped = 1;
        throw;
      }
    } catch (...) {
      m_stopped = 1;
      throw;
    }
    QxSleep(kStartRetryMs);
  }
}

unsigned long CQxAudioMCIMachine::StartInput(const unsigned long&) {
  // A temporary file holds one recording at a time. Truncate also sets m_last_position to 0, so
  // the seek below goes to the start.
  if (m_temporary != 0) Truncate(0);
  // Read afresh, because OnInputStopped decides by this value and another machine may have changed
  // it on a shared device.
  GetVORLevel(m_vor_level);
  if ((m_mode & QXDCORE_FILEONLY) != 0) {
    // Positions count from the start of the IO file; the length already in the output file is
    // added to them in OnPosition. With 3000 ms there, position 500 is reported as 3500.
    if (m_output_file) m_position_offset = m_output_file->GetLengthMs();
    return StartOutput();
  }
  SetPosition(m_last_position);
  RefreshSettings();
  MCI_RECORD_PARMS block = {};
  block.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
  const DWORD flags = MCI_NOTIFY | (m_write_mode == QXAUDIO_WRITEMODE_OVERWRITE ? MCI_RECORD_OVERWRITE : MCI_RECORD_INSERT);
  StartWithRetries(MCI_RECORD, flags, &block, kRecording, 322,
                   "StartInput", "MCI_RECORD");
  OnInputStarted();
  return 1;
}

unsigned long CQxAudioMCIMachine::StartOutput() {
  QXMCI_PLAY_PARMS block = {};
  block.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
  DWORD flags = MCI_NOTIFY;
  std::string sections;
  if ((m_mode & QXDCORE_FILEONLY) == 0) {
    // Sections from 0 to 1000 and from 2000 to 3500 become the text "0,1000;2000,3500;".
    for (unsigned long i = 0; i < m_sections.Length(); ++i) {
      sections += std::to_string(m_sections.Get(i).GetStart()) + "," + std::to_string(m_sections.Get(i).GetEnd()) + ";";
    }
    if (!sections.empty()) {
      SetPosition(m_sections.Get(0).GetStart());  // clears the sections: the text carries them
      flags |= QXMCI_PLAY_SECTIONS;
      // Points into the local string, which therefore must stay unchanged until StartWithRetries
      // has returned.
      block.lpstrSections = sections.c_str();
    } else {
      unsigned long position = 0;
      // Without sections, playing goes on from the last known position.
      SetPosition(m_last_position);
      GetPosition(position);
    }
  }
  RefreshSettings();
  StartWithRetries(MCI_PLAY, flags, &block, kPlaying, 320, "StartOutput", "MCI_PLAY");
  OnOutputStarted();
  return 1;
}

unsigned long CQxAudioMCIMachine::PauseInput() {
  OnInputPaused();
  return 1;
}

// Without a notice of its own: the stopped command's notice reports the end. A second notice, coming
// late under load, would end the next command the moment it was pending.
unsigned long CQxAudioMCIMachine::Stop() {
  MCI_GENERIC_PARMS block = {};
  return Send(MCI_STOP, 0, &block, "Stop", "MCI_STOP");
}

unsigned long CQxAudioMCIMachine::Wind(int rewind) {
  RefreshSettings();
  // Set before the command is sent, because OnNotify reads it to tell the two directions apart.
  m_rewinding = rewind != 0 ? 1 : 0;
  QXMCI_WIND_PARMS block = {};
  block.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
  const DWORD flags = MCI_NOTIFY | (rewind != 0 ? QXMCI_WIND_REWIND : QXMCI_WIND_FORWARD);
  StartWithRetries(QXMCI_WIND, flags, &block, kWinding, 0, rewind != 0 ? "FastRewind" : "FastForward", "MCI_WIND");
  if (rewind != 0) {
    OnFastRewindStarted();
  } else {
    OnFastForwardStarted();
  }
  return 1;
}

void CQxAudioMCIMachine::OnNotify() {
  // Takes the value and clears it in one step, so each started command is reported as ended once;
  // a notice that finds kNone does nothing.
  const unsigned long pending = m_pending.exchange(kNone);
  if (pending == kRecording) {
    OnInputStopped();
  } else if (pending == kPlaying) {
    // In file-only mode the playing stands in for a recording, so its end is reported as the end
    // of input.
    if (m_mode == QXDCORE_FILEONLY) {
      OnInputStopped();
    } else {
      OnOutputStopped();
    }
  } else if (pending == kWinding) {
    if (m_rewinding != 0) {
      OnFastRewindStopped();
    } else {
      OnFastForwardStopped();
    }
  }
}

unsigned long CQxAudioMCIMachine::SetPosition(const unsigned long& position) {
  MCI_SEEK_PARMS block = {};
  block.dwTo = position;
  Send(MCI_SEEK, MCI_TO, &block, "SetPosition", "MCI_SEEK");
  // The position is read back instead of trusting the request, and both m_last_position and the
  // delivery follow the answer.
  unsigned long now = 0;
  GetPosition(now);
  m_last_position = now;
  // A seek discards the chosen sections, so they must be set after the last SetPosition and serve
  // one StartOutput.
  m_sections.Clear();
  m_delivery.MoveTo(ToBytes(now));
  return 1;
}

unsigned long CQxAudioMCIMachine::GetPosition(unsigned long& position) {
  // While an output file is open, its position is the answer and the device is not asked.
  if (m_output_file) {
    position = m_output_file->GetPosition();
    return 1;
  }
  return GetStatus(MCI_STATUS_POSITION, position);
}

unsigned long CQxAudioMCIMachine::SetSoundfileSections(const CQxSoundfileSectionList& sections) {
  m_sections.Clear();
  // An empty list and a single section from 0 to 0 both mean the whole file: with a length of 5000
  // the list becomes one section from 0 to 5000.
  if (sections.Length() == 0 ||
      (sections.Length() == 1 && sections.Get(0).GetStart() == 0 && sections.Get(0).GetEnd() == 0)) {
    unsigned long length = 0;
    GetIOFileLength(length);
    const CQxSoundfileSection whole(0, length);
    m_sections.Add(&whole, 1);
  } else {
    m_sections = sections;
  }
  return 1;
}

unsigned long CQxAudioMCIMachine::DeleteFromFile(const unsigned long& from, const unsigned long& to, const CQxFileName&) {
  MCI_WAVE_DELETE_PARMS block = {};
  block.dwFrom = from;
  block.dwTo = to;
  Send(MCI_DELETE, MCI_FROM | MCI_TO, &block, "DeleteFromFile", "MCI_DELETE");
  unsigned long now = 0;
  GetPosition(now);
  m_last_position = now;
  m_delivery.MoveTo(ToBytes(now));
  // OnPosition is silent while the machine is stopped, so the flag is lifted for this one call to
  // let the client learn the new position.
  m_stopped = 0;
  OnPosition(now);
  m_stopped = 1;
  unsigned long length = 0;
  GetIOFileLength(length);
  OnLengthChanged(length);
  return 1;
}

// Deletes from the position to the end: with a length of 5000, Truncate(2000) removes 2000 to
// 5000.
unsigned long CQxAudioMCIMachine::Truncate(const unsigned long& position) {
  unsigned long length = 0;
  GetIOFileLength(length);
  return DeleteFromFile(position, length, CQxFileName());
}

unsigned long CQxAudioMCIMachine::GetIOFileLength(unsigned long& length) {
  return GetStatus(MCI_STATUS_LENGTH, length);
}

unsigned long CQxAudioMCIMachine::SetDataOut(const unsigned long& on) {
  // Kept even when no command is sent, because OnDataAvailable checks it, and Open and
  // RefreshSettings apply it again.
  m_data_out = on;
  if (m_mode == QXDCORE_FILEONLY) return 1;
  QXMCI_SETEX_PARMS block = {};
  return SetEx(QXMCI_SETEX_DATA_OUT | (on != 0 ? MCI_SET_ON : MCI_SET_OFF), block);
}

unsigned long CQxAudioMCIMachine::GetDataFormat(QXAUDIO_DATAFORMAT& format) {
  format = m_format.GetDataFormat();
  return 1;
}

unsigned long CQxAudioMCIMachine::SetVORLevel(const unsigned long& level) {
  QXMCI_SETEX_PARMS block = {};
  block.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
  block.dwVORLevel = level;
  block.dwVORLevel2 = level;
  SetEx(QXMCI_SETEX_VOR, block);
  // Stored after the driver has accepted the level; if SetEx throws, the old value stays.
  m_vor_level = level;
  return 1;
}
unsigned long CQxAudioMCIMachine::GetVORLevel(unsigned long& level) { return GetStatus(QXMCI_STATUS_VOR_LEVEL, level); }

unsigned long CQxAudioMCIMachine::SetEOSTimeout(const unsigned long& timeout_ms) {
  QXMCI_SETEX_PARMS block = {};
  block.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
  block.dwEOSTimeout = timeout_ms;
  return SetEx(QXMCI_SETEX_EOS_TIMEOUT, block);
}
unsigned long CQxAudioMCIMachine::GetEOSTimeout(unsigned long& timeout_ms) {
  return GetStatus(QXMCI_STATUS_EOS_TIMEOUT, timeout_ms);
}

unsigned long CQxAudioMCIMachine::SetLevelInterval(const unsigned long& interval) {
  QXMCI_SETEX_PARMS block = {};
  block.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
  block.dwLevelInterval = interval;
  block.dwLevelInterval2 = interval;
  return SetEx(QXMCI_SETEX_LEVEL_INTERVAL, block);
}
unsigned long CQxAudioMCIMachine::GetLevelInterval(unsigned long& interval) {
  return GetStatus(QXMCI_STATUS_LEVEL_INTERVAL, interval);
}

unsigned long CQxAudioMCIMachine::SetPositionInterval(const unsigned long& interval) {
  QXMCI_SETEX_PARMS block = {};
  block.dwCallback = reinterpret_cast<DWORD_PTR>(NotifyWindow());
  block.dwPositionInterval = interval;
  return SetEx(QXMCI_SETEX_POSITION_INTERVAL, block);
}
unsigned long CQxAudioMCIMachine::GetPositionInterval(unsigned long& interval) {
  return GetStatus(QXMCI_STATUS_POSITION_INTERVAL, interval);
}

unsigned long CQxAudioMCIMachine::SetWindFactor(const unsigned long& factor) {
  QXMCI_SETEX_PARMS block = {};
  block.dwWindFactor = factor;
  return SetEx(QXMCI_SETEX_WIND, block);
}
unsigned long CQxAudioMCIMachine::GetWindFactor(unsigned long& factor) {
  return GetStatus(QXMCI_STATUS_WIND_FACTOR, factor);
}

unsigned long CQxAudioMCIMachine::SetMonkeyChatter(const QXAUDIO_MONKEYCHATTER& chatter) {
  QXMCI_SETEX_PARMS block = {};
  // Reversed as in SetIOFile: chatter off turns the driver's switch on.
  return SetEx(QXMCI_SETEX_CHATTER_SWITCH | (chatter == QXAUDIO_MONKEYCHATTER_OFF ? MCI_SET_ON : MCI_SET_OFF), block);
}
unsigned long CQxAudioMCIMachine::GetMonkeyChatter(QXAUDIO_MONKEYCHATTER& chatter) {
  unsigned long value = 0;
  GetStatus(QXMCI_STATUS_CHATTER_SWITCH, value);
  chatter = value != 0 ? QXAUDIO_MONKEYCHATTER_OFF : QXAUDIO_MONKEYCHATTER_ON;
  return 1;
}

unsigned long CQxAudioMCIMachine::SetWriteMode(const QXAUDIO_WRITEMODE& mode) {
  m_write_mode = mode;
  return 1;
}
unsigned long CQxAudioMCIMachine::GetWriteMode(QXAUDIO_WRITEMODE& mode) {
  mode = m_write_mode;
  return 1;
}

// Volume, speed and tone belong to the global audio object and not to this device, so a change
// reaches beyond this machine.
unsigned long CQxAudioMCIMachine::SetVolume(const unsigned long& volume) { return GetGlobalAudio().SetVolume(volume); }
unsigned long CQxAudioMCIMachine::GetVolume(unsigned long& volume) { return GetGlobalAudio().GetVolume(volume); }
unsigned long CQxAudioMCIMachine::SetPlaybackSpeed(const unsigned long& speed) {
  return GetGlobalAudio().SetPlaybackSpeed(speed);
}
unsigned long CQxAudioMCIMachine::GetPlaybackSpeed(unsigned long& speed) {
  return GetGlobalAudio().GetPlaybackSpeed(speed);
}
unsigned long CQxAudioMCIMachine::SetPlaybackTone(const unsigned long& tone) {
  return GetGlobalAudio().SetPlaybackTone(tone);
}
unsigned long CQxAudioMCIMachine::GetPlaybackTone(unsigned long& tone) { return GetGlobalAudio().GetPlaybackTone(tone); }

unsigned long CQxAudioMCIMachine::SetCallback(QXDCORE_CALLBACK callback, void* user) {
  m_callback = callback;
  m_user = user;
  return 1;
}

void CQxAudioMCIMachine::OnLevel(const unsigned long& level) {
  // Read from the registry at the first level report and then kept for the life of the process.
  static const unsigned long max_level = GetDiccorRegistry().GetMaxVORLevelValue();
  // Gives a percentage, rounded down: a level of 1500 with a maximum of 6000 is reported as 25.
  Notify(QXDCORE_LEVEL, level * 100 / max_level);
}
void CQxAudioMCIMachine::OnError(const long& code) { Notify(QXDCORE_ERROR, static_cast<uintptr_t>(code)); }
// The client is not told here. The delivery gets the position in bytes, and the client's notice
// goes out when it calls OnDeliveredEOS.
void CQxAudioMCIMachine::OnEOS() { m_delivery.OnEndOfSpeech(ToBytes(m_last_position)); }
void CQxAudioMCIMachine::OnBOS() {
  Notify(QXDCORE_BOS);
  m_delivery.OnBeginOfSpeech();
}
void CQxAudioMCIMachine::OnAboveVOR() { Notify(QXDCORE_ABOVE_VOR); }
void CQxAudioMCIMachine::OnBelowVOR() { Notify(QXDCORE_BELOW_VOR); }
void CQxAudioMCIMachine::OnOutputStarted() { Notify(QXDCORE_OUTPUT_STARTED); }
void CQxAudioMCIMachine::OnOutputStopped() {
  // Set before the client is told, so that positions arriving later are no longer passed on.
  m_stopped = 1;
  Notify(QXDCORE_OUTPUT_STOPPED);
}
void CQxAudioMCIMachine::OnInputStarted() { Notify(QXDCORE_INPUT_STARTED); }
void CQxAudioMCIMachine::OnInputStopped() {
  m_stopped = 1;
  // Comes before the stop notice, so that whatever the delivery hands out during this call reaches
  // the client first. The argument is true for file-only input and for a level of 0.
  m_delivery.OnInputStopped(m_mode == QXDCORE_FILEONLY || m_vor_level == 0);
  Notify(QXDCORE_INPUT_STOPPED);
}
void CQxAudioMCIMachine::OnInputPaused() { Notify(QXDCORE_INPUT_PAUSED); }
void CQxAudioMCIMachine::OnVolumeChanged(const unsigned long& volume) { Notify(QXDCORE_VOLUME_CHANGED, volume); }
void CQxAudioMCIMachine::OnFastRewindStarted() { Notify(QXDCORE_FASTREWIND_STARTED); }
void CQxAudioMCIMachine::OnFastRewindStopped() {
  m_stopped = 1;
  Notify(QXDCORE_FASTREWIND_STOPPED);
}
void CQxAudioMCIMachine::OnFastForwardStarted() { Notify(QXDCORE_FASTFORWARD_STARTED); }
void CQxAudioMCIMachine::OnFastForwardStopped() {
  m_stopped = 1;
  Notify(QXDCORE_FASTFORWARD_STOPPED);
}
void CQxAudioMCIMachine::OnPosition(const unsigned long& position) {
  // Remembered even while stopped, since the next start seeks to it.
  m_last_position = position;
  if (m_stopped == 0) Notify(QXDCORE_POSITION, position + (m_output_file ? m_position_offset : 0));
}
void CQxAudioMCIMachine::OnLengthChanged(const unsigned long& length) { Notify(QXDCORE_LENGTH_CHANGED, length); }

void CQxAudioMCIMachine::OnDeliveredData(const CQxAudioData& block) {
  Notify(QXDCORE_DATA, reinterpret_cast<uintptr_t>(&block));
}
void CQxAudioMCIMachine::OnDeliveredEOS() { Notify(QXDCORE_EOS); }

unsigned long CQxAudioMCIMachine::OnDataAvailable(const wchar_t* name) {
  // With neither a client for the data nor an output file, the block counts as handled without
  // being read.
  if (m_data_out == 0 && !m_output_file) return 1;
  // No exception may leave through the caller's message handling; an unreadable block and any
  // failure are answered with 0.
  try {
    if (QxReadMCIDataBlock(name, m_audio_data) == 0) return 0;
    // Written before delivery, which may split the block.
    if (m_output_file) m_output_file->Write(m_audio_data, kQxSoundFilePosCurrent);
    if (m_data_out != 0) m_delivery.Deliver(m_audio_data);
    // Slows down file-only input after each block: a factor of 0.5 sleeps 500 ms, and one below
    // 0.001 is cut to 0 and does not sleep.
    if (m_mode == QXDCORE_FILEONLY && m_sender_factor > 0) {
      const unsigned long pause = static_cast<unsigned long>(m_sender_factor * 1000);
      if (pause > 0) QxSleep(pause);
    }
  } catch (...) {
    return 0;
  }
  return 1;
}
