/*
 * Drives one core audio device for a client: input and output choices become the core's IO mode,
 * its IO file and a list of extra output files, and the core's notifications become replies to the
 * client. The meaning of the IO file depends on the mode: in INPUT mode it is the first recording
 * target, in OUTPUT and FILEONLY mode it is the source. The core calls back through Notify into
 * OnNotification, which keeps the state and the notice counters and runs the hooks OnData,
 * OnPosition, OnEOS and OnStopped. The extended device uses those hooks to pass audio to senders,
 * under m_outputs_lock because the core calls from its own thread. The core must therefore be
 * closed before the outputs go.
 */
#include "audio/server/audio_device.h"

#include <windows.h>

#include <set>
#include <string>

#include "audio/core/audio_device_base.h"
#include "audio/server/audio_registry.h"
#include "audio/server/connecting_output.h"
#include "audio/server/free_disk_space.h"
#include "audio/server/sound_file_folder.h"

// The clients read the core's codes for a missing device under the protocol's names.
static_assert(kQxAudioNoInputDevice == QXDCORE_ERROR_NO_INPUT_DEVICE &&
              kQxAudioNoOutputDevice == QXDCORE_ERROR_NO_OUTPUT_DEVICE);

namespace {

// Ids in use; 0 is reserved for the placeholder and never given out.
std::mutex g_ids_lock;
std::set<unsigned long> g_ids{0};

// Hands out the lowest free id: the set is sorted, so the first gap after 0 ends the scan. With
// {0, 1, 2, 4} in use the result is 3.
unsigned long TakeId() {
  std::lock_guard<std::mutex> hold(g_ids_lock);
  // The size counts the reserved 0 too, so ids run out with 0xFFFFFFFE devices, and the scan below
  // can never wrap around to 0.
  if (g_ids.size() == 0xFFFFFFFFul)
    throw CQxSeriousException(kQxAudioOutOfIds, "AddNewIDToList", "CQxAudioDevice", "", "out of ids");
  unsigned long id = 1;
  for (auto it = g_ids.upper_bound(0); it != g_ids.end() && *it == id; ++it) ++id;
  g_ids.insert(id);
  return id;
}

// The id is free for the next TakeId at once, so it may be released only when nothing reports
// under it any more.
void FreeId(unsigned long id) {
  std::lock_guard<std::mutex> hold(g_ids_lock);
  g_ids.erase(id);
}

CQxSeriousException TypeError(const char* function, const char* class_name, const CQxString& info,
                              unsigned long code = kQxAudioWrongType) {
  return CQxSeriousException(code, function, class_name, "", info);
}

// A directory of that name counts as missing, as does a name whose attributes can't be read.
bool FileExists(const CQxString& name) {
  const DWORD attributes = GetFileAttributesA(name.GetText());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CQxAudioDevice::CQxAudioDevice() = default;

// Format, disk limit and folder are read once here, so a later change in the registry reaches only
// devices made after it.
CQxAudioDevice::CQxAudioDevice(CQxAudioReplies* replies, QXDCORE_IOMODE mode) : m_replies(replies) {
  CQxAudioRegistry& settings = TheAudioRegistry();
  m_format = settings.GetDataFormat();
  const long limit = settings.GetDiskspaceLimit();
  // A negative limit becomes 0, which turns the disk check in Start off.
  m_diskspace_limit = limit > 0 ? static_cast<unsigned long>(limit) : 0;
  m_folder = settings.GetSoundFileFolder();
  QXDCoreOpen(m_core, mode, &Notify, this, m_format);
  m_mode = mode;
  try {
    // The destructor does not run for an object whose constructor throws, so the core opened above
    // has to be closed here when no id is left.
    m_id = TakeId();
  } catch (...) {
    QXDCoreClose(m_core);
    throw;
  }
}

// The core goes first, so that no late notification carries an id that another device has already
// taken over.
CQxAudioDevice::~CQxAudioDevice() {
  CloseCore();
  if (m_id) FreeId(m_id);
}

// May be called twice: the extended device's destructor closes the core early and the base
// destructor calls this again, when the null pointer makes it do nothing.
void CQxAudioDevice::CloseCore() {
  if (m_core) QXDCoreClose(m_core);
  m_core = nullptr;
}

// A device without a client belongs to nobody, so the answer is false for every sender.
bool CQxAudioDevice::IsOpenedBy(const CQxTelvanAddress& sender) const {
  return m_client && m_client->IsSameClient(sender);
}

// The state is read once into a local, because the core's thread may change it between the test
// and the return. Running without voice is reported as a state of its own; stopped and paused pass
// through unchanged.
unsigned long CQxAudioDevice::GetState() const {
  const unsigned long state = m_state;
  return state == QXAUDIO_STATE_RUNNING && m_voice == 0 ? QXAUDIO_STATE_BELOW_VOR : state;
}

// m_mode follows only when the core accepts the change, so it keeps naming the mode the core is
// really in.
void CQxAudioDevice::SetIOMode(QXDCORE_IOMODE mode) {
  if (QXDCoreSetIOMode(m_core, mode)) m_mode = mode;
}

CQxString CQxAudioDevice::GetIOFile() {
  CQxFileName file;
  QXDCoreGetIOFile(m_core, file);
  return file.GetOSString();
}

// The file is set for the mode held in m_mode at this moment, so the order of SetIOMode and
// SetIOFile matters to callers. An empty name clears the file.
void CQxAudioDevice::SetIOFile(const CQxString& name) { QXDCoreSetIOFile(m_core, CQxFileName(name), m_mode); }

// Choosing an input may change the mode. The driver leads from NOMODE or FILEONLY to INPUT; a file
// leads from INPUT or NOMODE to FILEONLY. As the IO file changes its meaning with the mode, these
// switches also move file names between the IO file and the core's output list.
unsigned long CQxAudioDevice::SetInputDevice(const CQxAudioInputDevice& input) {
  const unsigned long type = input.GetType();
  if (type == AUDIOINPUT_DRIVER) {
    if (m_mode == QXDCORE_OUTPUT)
      throw TypeError("SetInputDevice", "CQxAudioDevice", "can't specify AUDIOINPUT_DRIVER for IOMode = QXDCORE_OUTPUT");
    if (m_mode == QXDCORE_NOMODE) {
      SetIOMode(QXDCORE_INPUT);
    } else if (m_mode == QXDCORE_FILEONLY) {
      // The old source file is cleared while the mode is still FILEONLY; left in place, it would
      // become the recording target in INPUT mode.
      SetIOFile(CQxString());
      SetIOMode(QXDCORE_INPUT);
      CQxChunkValueList<CQxString> names;
      QXDCoreGetOutputFiles(m_core, names);
      // In INPUT mode the first recording target sits in the IO file, so the first listed output
      // moves there. It leaves the list first, so that it is not a target twice.
      if (names.Length()) {
        const CQxString first = names[0];
        QXDCoreRemoveOutputFile(m_core, CQxFileName(first));
        SetIOFile(first);
      }
    }
    return 1;
  }
  if (type == AUDIOINPUT_NONE) {
    SetIOFile(CQxString());
    return 1;
  }
  const CQxString name = QxConfineSoundFile(input.GetName(), m_folder, "SetInputDevice");
  // The existence check is skipped when the core uses MCI. The error carries the name as the
  // client gave it, not the confined one.
  if (!QXDCoreUseMCI(m_core) && !FileExists(name))
    throw CQxSeriousException(kQxAudioMissingFile, "SetInputDevice", "CQxAudioDevice", input.GetName(), "");
  if (m_mode == QXDCORE_OUTPUT || m_mode == QXDCORE_FILEONLY) {
    SetIOFile(name);
    return 1;
  }
  // The recording target must be read before the new source overwrites it. With a.wav as the
  // target and in.wav as the new input, in.wav becomes the IO file and a.wav joins the output
  // list, so recording to it goes on.
  const CQxString old = GetIOFile();
  SetIOMode(QXDCORE_FILEONLY);
  SetIOFile(name);
  if (!old.IsEmpty()) QXDCoreAddOutputFile(m_core, CQxFileName(old));
  return 1;
}

// INPUT mode is tested first, because its IO file is a recording target and must not be reported
// as the input.
CQxAudioInputDevice CQxAudioDevice::GetInputDevice() {
  if (m_mode & QXDCORE_INPUT) return CQxAudioInputDevice(CQxString(), AUDIOINPUT_DRIVER);
  const CQxString file = GetIOFile();
  if (!file.IsEmpty() && (m_mode & (QXDCORE_OUTPUT | QXDCORE_FILEONLY))) return CQxAudioInputDevice(file, AUDIOINPUT_FILE);
  return CQxAudioInputDevice();
}

// The first file output takes the IO file's place and later ones go to the core's list. From
// NOMODE, adding a.wav switches to INPUT with a.wav as the IO file; b.wav is then added to the
// list.
unsigned long CQxAudioDevice::AddOutputDevice(const CQxAudioOutputDevice& output) {
  if (output.GetType() == AUDIOOUTPUT_DRIVER) {
    if (m_mode == QXDCORE_INPUT || m_mode == QXDCORE_FILEONLY)
      throw TypeError("AddOutputDevice", "CQxAudioDevice", "can't specify AUDIOOUTPUT_DRIVER for IOMode = QXDCORE_INPUT");
    if (m_mode == QXDCORE_NOMODE) SetIOMode(QXDCORE_OUTPUT);
    return 1;
  }
  if (m_mode == QXDCORE_OUTPUT)
    throw TypeError("AddOutputDevice", "CQxAudioDevice", "can't specify AUDIOOUTPUT_FILE for IOMode = QXDCORE_OUTPUT");
  const CQxString name = QxConfineSoundFile(output.GetName(), m_folder, "AddOutputDevice");
  // The temporary object is made only for its effect on the disk and is destroyed at the end of
  // the statement. A file that exists already is left alone here.
  if (!QXDCoreUseMCI(m_core) && !FileExists(name))
    CQxTheSoundFile(name, 1, m_format, TheAudioRegistry().GetFileFormat() == QXAUDIO_FILEFORMAT_WAVE ? 0 : 1);
  if (GetIOFile().IsEmpty()) {
    if (m_mode == QXDCORE_NOMODE) SetIOMode(QXDCORE_INPUT);
    SetIOFile(name);
    return 1;
  }
  return QXDCoreAddOutputFile(m_core, CQxFileName(name));
}

// Replaces whatever the vector held. The IO file is put in front, but only in INPUT mode; in
// FILEONLY mode it is the source and no output.
void CQxAudioDevice::GetOutputDevices(std::vector<CQxAudioOutputDevice>& outputs) {
  outputs.clear();
  CQxChunkValueList<CQxString> names;
  QXDCoreGetOutputFiles(m_core, names);
  for (unsigned long i = 0; i < names.Length(); ++i) outputs.emplace_back(names[i], AUDIOOUTPUT_FILE);
  const CQxString file = GetIOFile();
  if (m_mode == QXDCORE_INPUT && !file.IsEmpty()) outputs.insert(outputs.begin(), CQxAudioOutputDevice(file, AUDIOOUTPUT_FILE));
}

// In FILEONLY mode the IO file is the source, so naming it as an output is refused like an unknown
// file. In INPUT mode its place is just emptied: the listed files stay where they are, and the
// next file added takes the place.
unsigned long CQxAudioDevice::RemoveOutputDevice(const CQxAudioOutputDevice& output) {
  if (output.GetType() != AUDIOOUTPUT_FILE)
    throw TypeError("RemoveOutputDevice", "CQxAudioDevice", "is not of type AUDIOOUTPUT_FILE");
  const CQxString name = QxConfineSoundFile(output.GetName(), m_folder, "RemoveOutputDevice");
  const bool is_io_file = CQxFileName(name) == CQxFileName(GetIOFile());
  if (m_mode == QXDCORE_FILEONLY && is_io_file)
    throw CQxSeriousException(kQxAudioMissingFile, "RemoveOutputDevice", "CQxAudioDevice", output.GetName(), "");
  if (m_mode == QXDCORE_INPUT && is_io_file) {
    SetIOFile(CQxString());
    return 1;
  }
  return QXDCoreRemoveOutputFile(m_core, CQxFileName(name));
}

unsigned long CQxAudioDevice::RemoveAllOutputDevices() { return QXDCoreRemoveAllOutputFiles(m_core); }

void CQxAudioDevice::Start() {
  if (m_mode & (QXDCORE_INPUT | QXDCORE_FILEONLY)) {
    // Each output file is checked on its own before the core is touched, so a refused start leaves
    // the device as it was.
    if (m_diskspace_limit) {
      std::vector<CQxAudioOutputDevice> outputs;
      GetOutputDevices(outputs);
      for (const CQxAudioOutputDevice& output : outputs) {
        if (output.GetType() != AUDIOOUTPUT_FILE) continue;
        const unsigned long long bytes = QxGetFreeBytes(output.GetName());
        // Free bytes become recording time in whole frames; a frame size of 0 counts as 1 to avoid
        // a division by zero. If a frame had 320 bytes and 10 ms, 3,200,000 free bytes would be
        // 10,000 frames or 100,000 ms, and a limit of 120,000 would refuse the start.
        const unsigned long long ms = bytes / (QxGetAudioFrame(m_format).bytes ? QxGetAudioFrame(m_format).bytes : 1) *
                                      QxGetAudioFrame(m_format).ms;
        if (ms < m_diskspace_limit)
          throw CQxSeriousException(kQxAudioDiskFull, "Start", "CQxAudioDevice", output.GetName(),
                                    CQxString(("free bytes: " + std::to_string(bytes) + " = " + std::to_string(ms) +
                                               " ms").c_str()));
      }
    }
    StartCore(&QXDCoreStartInput);
  } else if (m_mode & QXDCORE_OUTPUT) {
    StartCore(&QXDCoreStartOutput);
  }
}

void CQxAudioDevice::StartCore(unsigned long (*start)(void*)) {
  // Set before the call: the core may report the start from its own thread before the call returns.
  m_start_pending = true;
  try {
    start(m_core);
  } catch (...) {
    // After a failed start no started notification is due to clear the flag, so it is cleared
    // here.
    m_start_pending = false;
    throw;
  }
}

// Only asks the core to stop. m_state changes when the stopped notification arrives, so the device
// may still count as running after this returns.
void CQxAudioDevice::Stop() {
  if (m_mode & (QXDCORE_INPUT | QXDCORE_FILEONLY)) QXDCoreStopInput(m_core);
  else if (m_mode & QXDCORE_OUTPUT) QXDCoreStopOutput(m_core);
}

void CQxAudioDevice::Pause() { QXDCorePauseInput(m_core); }

// The core is offered the interval first. Only when it declines is the value kept here, and
// OnNotification then thins the notices out itself; the caller gets 1 either way.
unsigned long CQxAudioDevice::SetLevelInterval(unsigned long interval) {
  if (!QXDCoreSetLevelInterval(m_core, interval)) m_level_interval = interval;
  return 1;
}
unsigned long CQxAudioDevice::GetLevelInterval() {
  unsigned long interval = 0;
  return QXDCoreGetLevelInterval(m_core, interval) ? interval : m_level_interval;
}
unsigned long CQxAudioDevice::SetPositionInterval(unsigned long interval) {
  if (!QXDCoreSetPositionInterval(m_core, interval)) m_position_interval = interval;
  return 1;
}
// Asks the core first, since m_position_interval is not updated when the core took the interval
// itself.
unsigned long CQxAudioDevice::GetPositionInterval() {
  unsigned long interval = 0;
  return QXDCoreGetPositionInterval(m_core, interval) ? interval : m_position_interval;
}

// The core knows only a plain function, so the object comes back through the user pointer given to
// QXDCoreOpen.
void CQxAudioDevice::Notify(void* const&, const QXDCORE_NOTIFICATION& kind, uintptr_t value1, uintptr_t value2,
                            void* user) {
  static_cast<CQxAudioDevice*>(user)->OnNotification(kind, value1, value2);
}

// Serves the core's errors as well as those of external outputs, which may fail long after they
// were added.
void CQxAudioDevice::ReportError(long code) {
  m_last_error = code;
  m_replies->OnError(m_client.get(), m_id, code, 0);
}

// Thins position reports out to the client's interval: each one adds kQxCoreReportMs, and a notice
// goes out once the sum reaches the interval. With 100 ms per report and an interval of 250, the
// third report passes at 300 and the sum restarts at 0. An interval of 0 lets every report
// through, kQxNoNotices none, and force sends one early.
bool CQxAudioDevice::OnPosition(unsigned long position, unsigned long force) {
  if (m_position_interval == kQxNoNotices) return true;
  if (m_position_interval != 0) {
    m_position_acc += kQxCoreReportMs;
    if (m_position_acc < m_position_interval && !force) return true;
  }
  m_position_acc = 0;
  m_replies->OnPosition(m_client.get(), m_id, position);
  return true;
}

// Without external outputs nothing can fail here. A false from an override holds back the client's
// end of stream notice, or the last position at a stop.
bool CQxAudioDevice::OnEOS(unsigned long) { return true; }
bool CQxAudioDevice::OnStopped(unsigned long) { return true; }

void CQxAudioDevice::OnNotification(QXDCORE_NOTIFICATION kind, uintptr_t value1, uintptr_t value2) {
  const unsigned long value = static_cast<unsigned long>(value1);
  const CQxTelvanAddress* client = m_client.get();
  switch (kind) {
    case QXDCORE_ERROR: ReportError(static_cast<long>(value)); return;
    case QXDCORE_POSITION: OnPosition(value, static_cast<unsigned long>(value2)); return;
    // Levels are thinned out like positions, but have no way to force a notice.
    case QXDCORE_LEVEL:
      if (m_level_interval == kQxNoNotices) return;
      m_level_acc += kQxCoreReportMs;
      if (m_level_acc < m_level_interval) return;
      m_level_acc = 0;
      m_replies->OnLevel(client, m_id, value);
      return;
    // Here value1 is the address of the audio, so it must be used in full width; the shortened
    // value above would cut a 64-bit pointer.
    case QXDCORE_DATA: OnData(*reinterpret_cast<const CQxAudioData*>(value1)); return;
    case QXDCORE_EOS:
      if (OnEOS(value)) m_replies->OnEOS(client, m_id, value);
      return;
    case QXDCORE_BOS: m_replies->OnBOS(client, m_id, value); return;
    case QXDCORE_ABOVE_VOR:
      // m_voice makes repeated reports harmless: the client hears only of changes between voice
      // and silence.
      if (m_voice == 0) {
        m_voice = 1;
        m_replies->OnAboveVOR(client, m_id, value);
      }
      return;
    case QXDCORE_BELOW_VOR:
      if (m_voice == 1) {
        m_voice = 0;
        m_replies->OnBelowVOR(client, m_id, value);
      }
      return;
    case QXDCORE_OUTPUT_STARTED:
    case QXDCORE_INPUT_STARTED:
      // The counters start full, so the first level, position and length after a start go out at
      // once instead of one interval later.
      m_level_acc = m_level_interval;
      m_position_acc = m_length_acc = m_position_interval;
      m_start_pending = false;
      if (m_state != 1) m_state = 1;
      m_replies->OnStart(client, m_id, value);
      return;
    case QXDCORE_OUTPUT_STOPPED:
    case QXDCORE_INPUT_STOPPED: {
      // A failed output skips the rest of the handling, but the stop itself completes: otherwise the
      // device would stay running for good, its dead output could not be removed and it could not start.
      const bool delivered = OnStopped(value);
      m_start_pending = false;
      if (m_state != 0) {
        // A sum between 0 and the interval means positions were held back since the last notice.
        // Filling it up lets the final position through, so the client ends with the true one. If
        // the last report was just sent, the sum is 0 and nothing is repeated.
        if (delivered && m_position_acc != 0 && m_position_acc < m_position_interval) {
          m_position_acc = m_position_interval;
          // The notice only: a time stamp after the stop would stand for the next recording's start.
          CQxAudioDevice::OnPosition(value, 0);
        }
        m_state = 0;
      }
      m_replies->OnStop(client, m_id, value);
      return;
    }
    case QXDCORE_INPUT_PAUSED:
      if (m_state != 2) {
        // Filling the counter sends nothing now, but the next position report will pass without
        // waiting for the interval.
        if (m_position_acc < m_position_interval) m_position_acc = m_position_interval;
        m_state = 2;
      }
      m_replies->OnPause(client, m_id, value);
      return;
    case QXDCORE_VOLUME_CHANGED: m_replies->OnVolumeChanged(client, m_id, value); return;
    // Winding in either direction uses the running state 1, so the state alone does not tell it
    // from playing.
    case QXDCORE_FASTFORWARD_STARTED:
      if (m_state != 1) m_state = 1;
      m_replies->OnFastForward(client, m_id, value);
      return;
    case QXDCORE_FASTFORWARD_STOPPED: m_state = 0; m_replies->OnFastForwardStop(client, m_id, value); return;
    case QXDCORE_FASTREWIND_STARTED:
      if (m_state != 1) m_state = 1;
      m_replies->OnFastRewind(client, m_id, value);
      return;
    case QXDCORE_FASTREWIND_STOPPED: m_state = 0; m_replies->OnFastRewindStop(client, m_id, value); return;
    // Length notices follow the position interval but have a counter of their own, so neither kind
    // delays the other. A nonzero value2 forces one.
    case QXDCORE_LENGTH_CHANGED:
      if (m_position_interval == kQxNoNotices) return;
      if (m_position_interval != 0) {
        m_length_acc += kQxCoreReportMs;
        if (m_length_acc < m_position_interval && !value2) return;
      }
      m_length_acc = 0;
      m_replies->OnLengthChanged(client, m_id, value);
      return;
  }
}

// ---- extended device ----

CQxAudioDeviceEx::CQxAudioDeviceEx(CQxAudioReplies* replies, QXDCORE_IOMODE mode, QXAUDIO_DEVICEKIND kind)
    : CQxAudioDevice(replies, mode), m_kind(kind) {}

CQxAudioDeviceEx::~CQxAudioDeviceEx() {
  // The core's thread calls the outputs until the core is gone.
  CloseCore();
  std::lock_guard<std::mutex> hold(m_outputs_lock);
  m_outputs.clear();
}

void CQxAudioDeviceEx::AddExternalOutput(std::unique_ptr<CQxExternalData> output) {
  size_t count;
  {
    std::lock_guard<std::mutex> hold(m_outputs_lock);
    m_outputs.push_back(std::move(output));
    count = m_outputs.size();
  }
  // Only the step from none to one output switches the core's data on. The call is made after the
  // lock is released, because the core's thread may be waiting for that lock in ToOutputs.
  if (count == 1 && m_core) QXDCoreSetDataOut(m_core, 1);
}

// The receiver is tested first to get its own error code. The second test relies on the numeric
// order of the types: everything above AUDIOINPUT_DRIVER is refused.
unsigned long CQxAudioDeviceEx::SetInputDevice(const CQxAudioInputDevice& input) {
  if (input.GetType() == AUDIOINPUT_RECEIVER)
    throw TypeError("SetInputDevice", "CQxAudioDeviceEx", "device type = AUDIOINPUT_RECEIVER", kQxAudioReceiverInput);
  if (input.GetType() > AUDIOINPUT_DRIVER)
    throw TypeError("SetInputDevice", "CQxAudioDeviceEx",
                    CQxString(("device type = " + std::to_string(input.GetType())).c_str()));
  return CQxAudioDevice::SetInputDevice(input);
}

unsigned long CQxAudioDeviceEx::AddOutputDevice(const CQxAudioOutputDevice& output) {
  const unsigned long type = output.GetType();
  if (type == AUDIOOUTPUT_SENDER || type == AUDIOOUTPUT_SOCKET) {
    const CQxString name = output.GetName();
    const unsigned long socket = type == AUDIOOUTPUT_SOCKET ? 1 : 0;
    // A host that may not take audio is refused at once; the connection itself is made on a thread.
    if (socket && !QxIsRecognizerHost(name))
      throw CQxSeriousException(kQxSenderRefused, "CQxAudioSender", "CQxAudioSender", name, "not a recognizer host");
    // A return of 1 means the output was added, not that it is connected; a failed connection is
    // reported later through ReportError. Name and socket are captured by value because the sender
    // is made after this call has returned. The captured this is why an output must not outlive
    // its device.
    AddExternalOutput(std::make_unique<CQxConnectingOutput>(
        CQxAudioSender::MakeChannelName(name), socket,
        [name, socket] { return std::make_unique<CQxAudioSender>(name, 1, socket); },
        [this](unsigned long code) { ReportError(static_cast<long>(code)); }));
    return 1;
  }
  if (type != AUDIOOUTPUT_FILE && type != AUDIOOUTPUT_DRIVER)
    throw TypeError("AddOutputDevice", "CQxAudioDeviceEx", CQxString(("device type = " + std::to_string(type)).c_str()));
  return CQxAudioDevice::AddOutputDevice(output);
}

// External outputs follow the files and appear under their channel names, which RemoveOutputDevice
// also compares.
void CQxAudioDeviceEx::GetOutputDevices(std::vector<CQxAudioOutputDevice>& outputs) {
  CQxAudioDevice::GetOutputDevices(outputs);
  std::lock_guard<std::mutex> hold(m_outputs_lock);
  for (const auto& output : m_outputs)
    outputs.emplace_back(output->GetName(), output->IsRemote() ? AUDIOOUTPUT_SOCKET : AUDIOOUTPUT_SENDER);
}

unsigned long CQxAudioDeviceEx::RemoveOutputDevice(const CQxAudioOutputDevice& output) {
  const unsigned long type = output.GetType();
  if (type != AUDIOOUTPUT_SENDER && type != AUDIOOUTPUT_SOCKET) return CQxAudioDevice::RemoveOutputDevice(output);
  const CQxString name = CQxAudioSender::MakeChannelName(output.GetName());
  bool empty = false;
  {
    std::lock_guard<std::mutex> hold(m_outputs_lock);
    auto it = m_outputs.end();
    // Searches from the back, so of several outputs with the same name the newest goes first. With
    // three outputs i takes 2, 1 and 0; with none the body is not entered.
    for (size_t i = m_outputs.size(); i-- > 0;) {
      if (m_outputs[i]->GetName() == name) {
        it = m_outputs.begin() + static_cast<long>(i);
        break;
      }
    }
    if (it == m_outputs.end())
      throw CQxSeriousException(kQxAudioMissingFile, "RemoveOutputDevice", "CQxAudioDeviceEx", output.GetName(), "");
    // Destroyed under the lock, so the core's thread can't be putting data into it at that moment.
    m_outputs.erase(it);
    empty = m_outputs.empty();
  }
  if (empty) QXDCoreSetDataOut(m_core, 0);
  return 1;
}

unsigned long CQxAudioDeviceEx::RemoveAllOutputDevices() {
  {
    std::lock_guard<std::mutex> hold(m_outputs_lock);
    m_outputs.clear();
  }
  return QXDCoreRemoveAllOutputFiles(m_core);
}

// Shared path for everything sent to the external outputs: put delivers one item to an output,
// hold stores it while there is none. Returns false only after a failure, which has then been
// reported and has stopped the device; having no outputs counts as success.
template <typename Put, typename Hold>
bool CQxAudioDeviceEx::ToOutputs(Put put, Hold hold, const char* trace) {
  unsigned long failed = 0;
  {
    std::lock_guard<std::mutex> lock(m_outputs_lock);
    if (m_outputs.empty()) {
      // A client adds the consumer's channel once the consumer is there, which may be well after it
      // started the recorder: the speech of that time goes to the first output that joins.
      if (m_kind == QXAUDIO_KIND_RECORDER) hold(m_held);
      return true;
    }
    for (const auto& output : m_outputs) {
      // Held audio goes out before the new item, so a late output gets everything in order: if A
      // was held and B arrives, it receives A, then B.
      if (!m_held.PutInto(*output) || !put(*output)) {
        failed = output->GetErrorCode();
        break;
      }
    }
    // Cleared only after the loop, so that every output gets the held audio, and none gets it
    // twice.
    m_held.Clear();
  }
  // Done outside the lock: Stop may bring a stopped notification that enters ToOutputs again, and
  // a std::mutex can't be locked twice by one thread.
  if (failed) {
    ReportError(static_cast<long>(failed));
    Stop();
    return false;
  }
  if (trace) m_replies->OnDebugOutput(trace);
  return true;
}

// Audio that was delivered or held leaves an utterance open, which OnStopped closes if no end of
// stream comes first.
void CQxAudioDeviceEx::OnData(const CQxAudioData& data) {
  if (ToOutputs([&](CQxExternalData& o) { return o.PutData(data); },
                [&](CQxHeldAudio& held) { held.HoldData(data); }, "TOEXT_DATA"))
    m_eos_pending = true;
}

// The outputs get a time stamp for every report; only the client's notices are thinned out
// afterwards. If an output fails, the client gets the error instead of a position.
bool CQxAudioDeviceEx::OnPosition(unsigned long position, unsigned long force) {
  const std::string trace = "TOEXT_TIMESTAMP: " + std::to_string(position);
  if (!ToOutputs([&](CQxExternalData& o) { return o.PutTimestamp(position); },
                 [&](CQxHeldAudio& held) { held.HoldTimestamp(position); }, trace.c_str()))
    return false;
  return CQxAudioDevice::OnPosition(position, force);
}

bool CQxAudioDeviceEx::OnEOS(unsigned long) {
  // Cleared before sending, so that a failure here does not make OnStopped send a second end of
  // stream.
  m_eos_pending = false;
  return ToOutputs([](CQxExternalData& o) { return o.PutEOS(0); }, [](CQxHeldAudio& held) { held.HoldEOS(); },
                   "TOEXT_EOS");
}

// Data followed directly by a stop gives the outputs an end of stream and then the stop; if the
// end of stream came already, only the stop is sent. A failure returns false, which skips the last
// position, but OnNotification still completes the stop for the client.
bool CQxAudioDeviceEx::OnStopped(unsigned long position) {
  // An utterance always ends with one end of stream, also when the core's end of speech came late
  // or not at all.
  if (m_eos_pending && !OnEOS(position)) return false;
  // A recording that stopped before any output joined is nobody's: the next one starts afresh.
  return ToOutputs([](CQxExternalData& o) { return o.PutStop(0); }, [](CQxHeldAudio& held) { held.Clear(); },
                   "TOEXT_STOP");
}
