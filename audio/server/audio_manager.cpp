/*
 * Serves client commands on audio players and recorders: it owns the open devices in one list,
 * finds the one a request names and hands the command to the device or straight to its core. A
 * command on an open device starts with the device id, which has to be read and checked against
 * the sender before the arguments that follow it in the same message. Answers go out through the
 * replies object passed in with the request. The list is shared state under one mutex, and its
 * first slot holds a placeholder that lookups and closing skip. The core is initialised before any
 * device exists and released after the devices are gone.
 */
#include "audio/server/audio_manager.h"

#include "audio/core/mci_command.h"
#include "audio/server/audio_registry.h"
#include "audio/server/sound_file_folder.h"
#include "platform/telvanport/raw_values.h"
#include "platform/telvanport/replies.h"

namespace {

// Only builds the exception, so the caller has to throw it.
CQxSeriousException ManagerError(unsigned long code, const char* operation, const char* info = "") {
  return CQxSeriousException(code, operation, "CQxAudioManager", "", info);
}

// Holds the device list lock for a scope.
class ListLock {
 public:
  // Waits without a timeout. The same thread may already hold the mutex, as when CloseWhere calls
  // Remove, so the mutex has to let its owner take it again.
  explicit ListLock(CQxMutex& mutex) : m_mutex(mutex) { m_mutex.Wait(kQxInfinite); }
  ~ListLock() { m_mutex.Release(); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

 private:
  CQxMutex& m_mutex;
};

}  // namespace

// The application id is part of the mutex name, so managers under different ids do not share a
// lock.
CQxAudioManager::CQxAudioManager()
    : m_lock(std::make_unique<CQxMutex>(CQxString("AudioDeviceList") + QxMciApplicationID())) {
  QXDCoreInit();
  ListLock hold(*m_lock);
  // The placeholder takes index 0 and has id 0. Real devices therefore start at index 1, which is
  // where the scans below begin.
  m_devices.push_back(std::make_unique<CQxAudioDeviceEx>());
}

// The devices hold core handles, so they have to be closed before the core itself is released.
CQxAudioManager::~CQxAudioManager() {
  CloseAll();
  QXDCoreUnInit();
}

size_t CQxAudioManager::GetDeviceCount() const {
  ListLock hold(*m_lock);
  // The placeholder is not counted: three entries give 2. The test for an empty list keeps 0 - 1
  // from wrapping round after CloseAll has dropped the placeholder too.
  return m_devices.empty() ? 0 : m_devices.size() - 1;
}

// The list keeps ownership, and the lock is released on return, so the pointer is good only until
// the device is removed. Answers null for an unknown id.
CQxAudioDeviceEx* CQxAudioManager::FindDevice(unsigned long id) const {
  ListLock hold(*m_lock);
  for (size_t i = 1; i < m_devices.size(); ++i)
    if (m_devices[i]->GetId() == id) return m_devices[i].get();
  return nullptr;
}

// Takes the id off the front of the message, so call it once and before reading other arguments.
// It never returns null: an id of 0, an unknown id and another client's device all end in the same
// exception.
CQxAudioDeviceEx* CQxAudioManager::Find(Address sender, CQxMessage& m, const char* operation, bool busy_check) {
  const unsigned long id = QxReadRaw<uint32_t>(m);
  CQxAudioDeviceEx* device = id ? FindDevice(id) : nullptr;
  // Only the client that opened a device commands it; to any other its id is unknown.
  if (!device || !device->IsOpenedBy(sender)) throw ManagerError(kQxAudioInvalidId, operation, "invalid id");
  if (busy_check) RefuseWhileRunning(device, operation);
  return device;
}

// Under MCI the state is not looked at and the command goes through. Otherwise anything but
// stopped is refused, a paused device included.
void CQxAudioManager::RefuseWhileRunning(const CQxAudioDeviceEx* device, const char* operation) {
  if (!QXDCoreUseMCI(nullptr) && device->GetState() != QXAUDIO_STATE_STOPPED)
    throw ManagerError(kQxAudioBusy, operation);
}

void CQxAudioManager::Open(Address a, const CQxMessage& request, CQxAudioReplies& s, QXAUDIO_DEVICEKIND kind) {
  auto device = std::make_unique<CQxAudioDeviceEx>(&s, QXDCORE_NOMODE, kind);
  // Set before the device enters the list, because the owner check in Find compares senders with
  // this address.
  device->SetClientAddress(a);
  // Taken before the move below, which leaves the unique_ptr empty.
  CQxAudioDeviceEx* opened = device.get();
  {
    // Held for the insertion only; the device and core calls that follow run without it.
    ListLock hold(*m_lock);
    m_devices.push_back(std::move(device));
  }
  CQxAudioRegistry& settings = TheAudioRegistry();
  // A player starts out with a driver output, while a recorder starts with none until the client
  // adds one.
  if (kind == QXAUDIO_KIND_PLAYER) opened->AddOutputDevice(CQxAudioOutputDevice(CQxString(), AUDIOOUTPUT_DRIVER));
  // Gives the client the id that its later commands have to carry.
  s.OnDone(a, QxReply(request.GetFunctionID(), opened->GetId()));
  void* core = opened->GetCore();
  if (kind == QXAUDIO_KIND_PLAYER) {
    opened->SetLevelInterval(static_cast<unsigned long>(settings.GetPlayLevelInterval()));
    opened->SetPositionInterval(static_cast<unsigned long>(settings.GetPlayPositionInterval()));
  } else {
    opened->SetLevelInterval(static_cast<unsigned long>(settings.GetRecordLevelInterval()));
    opened->SetPositionInterval(static_cast<unsigned long>(settings.GetRecordLengthInterval()));
    // Without MCI no end-of-stream timeout is set here; a client can still send one through
    // SetSimpleParameter.
    if (QXDCoreUseMCI(nullptr))
      QXDCoreSetEOSTimeout(core, static_cast<unsigned long>(settings.GetEOSTimeout()));
    QXDCoreSetVORLevel(core, static_cast<unsigned long>(settings.GetVORLevel()));
  }
}

void CQxAudioManager::OpenPlayer(Address a, CQxMessage& m, CQxAudioReplies& s) { Open(a, m, s, QXAUDIO_KIND_PLAYER); }
void CQxAudioManager::OpenRecorder(Address a, CQxMessage& m, CQxAudioReplies& s) {
  Open(a, m, s, QXAUDIO_KIND_RECORDER);
}

// Moves the device out of the list under the lock and destroys it after this method's own hold has
// ended. Destruction joins the core's threads, so a call from DoClose does not keep the list
// locked meanwhile. A device that is not in the list is ignored.
void CQxAudioManager::Remove(CQxAudioDeviceEx* device) {
  std::unique_ptr<CQxAudioDeviceEx> owned;
  {
    ListLock hold(*m_lock);
    for (size_t i = 1; i < m_devices.size(); ++i) {
      if (m_devices[i].get() == device) {
        owned = std::move(m_devices[i]);
        m_devices.erase(m_devices.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  owned.reset();
}

void CQxAudioManager::DoClose(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoClose");
  // Saved for the reply, since Remove destroys the device.
  const unsigned long id = device->GetId();
  Remove(device);
  s.OnDone(a, QxReply(m.GetFunctionID(), id));
}

// Sends no reply of its own; the client hears of the start through the device's notifications.
void CQxAudioManager::DoStart(Address a, CQxMessage& m, CQxAudioReplies&) { Find(a, m, "DoStart")->Start(); }

void CQxAudioManager::DoStop(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoStop");
  // A device whose start the core has not reported yet is stopped too, not answered as stopped.
  if (device->GetState() != QXAUDIO_STATE_STOPPED || device->IsStarting()) return device->Stop();
  // Already stopped, so no stop notification is to be expected from the core and the reply is sent
  // here with the current position.
  unsigned long position = 0;
  QXDCoreGetPosition(device->GetCore(), position);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), position));
}

void CQxAudioManager::DoPause(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoPause");
  // Only a device that is already paused is answered here; in any other state, stopped included,
  // the request goes to the device.
  if (device->GetState() != QXAUDIO_STATE_PAUSED) return device->Pause();
  unsigned long position = 0;
  QXDCoreGetPosition(device->GetCore(), position);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), position));
}

void CQxAudioManager::DoFastForward(Address a, CQxMessage& m, CQxAudioReplies&) {
  QXDCoreFastForward(Find(a, m, "DoFastForward")->GetCore());
}
void CQxAudioManager::DoFastRewind(Address a, CQxMessage& m, CQxAudioReplies&) {
  QXDCoreFastRewind(Find(a, m, "DoFastRewind")->GetCore());
}

void CQxAudioManager::DoSetInputDevice(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoSetInputDevice", true);
  CQxAudioInputDevice input;
  m >> input;
  device->SetInputDevice(input);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), input));
}

void CQxAudioManager::DoGetInputDevice(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoGetInputDevice");
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), device->GetInputDevice()));
}

void CQxAudioManager::DoAddOutputDevice(Address a, CQxMessage& m, CQxAudioReplies& s) {
  // No busy check yet, because whether one applies depends on the output type, which is read after
  // the id.
  CQxAudioDeviceEx* device = Find(a, m, "DoAddOutputDevice");
  CQxAudioOutputDevice output;
  m >> output;
  // A stream to a consumer may join a running recorder, which has held what it captured until then:
  // so a client starts capturing before the consumer's channel is there and loses no speech.
  const bool stream = output.GetType() == AUDIOOUTPUT_SENDER || output.GetType() == AUDIOOUTPUT_SOCKET;
  if (!stream) RefuseWhileRunning(device, "DoAddOutputDevice");
  device->AddOutputDevice(output);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), output));
}

void CQxAudioManager::DoRemoveOutputDevice(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoRemoveOutputDevice", true);
  CQxAudioOutputDevice output;
  m >> output;
  device->RemoveOutputDevice(output);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), output));
}

void CQxAudioManager::DoRemoveAllOutputDevices(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoRemoveAllOutputDevices", true);
  device->RemoveAllOutputDevices();
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId()));
}

void CQxAudioManager::DoGetOutputDevices(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoGetOutputDevices");
  std::vector<CQxAudioOutputDevice> outputs;
  device->GetOutputDevices(outputs);
  // The list in the reply is never empty. Without outputs the client gets a count of 1 and one
  // default-constructed entry; with two outputs it gets 2 and both entries.
  if (outputs.empty()) outputs.emplace_back();
  CQxMessage reply = QxReply(m.GetFunctionID(), device->GetId());
  reply << static_cast<unsigned long>(outputs.size());
  for (const CQxAudioOutputDevice& output : outputs) reply << output;
  s.OnDone(a, reply);
}

void CQxAudioManager::DoSetSoundfileSections(Address a, CQxMessage& m, CQxAudioReplies& s) {
  // Replacing the sections is refused while the device runs, whereas DoAddSoundfileSections may
  // extend them at any time.
  CQxAudioDeviceEx* device = Find(a, m, "DoSetSoundfileSections", true);
  CQxSoundfileSectionList sections;
  m >> sections;
  QXDCoreSetSoundfileSections(device->GetCore(), sections);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId()));
}

void CQxAudioManager::DoAddSoundfileSections(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoAddSoundfileSections");
  CQxSoundfileSectionList sections;
  m >> sections;
  QXDCoreAddSoundfileSections(device->GetCore(), sections);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId()));
}

void CQxAudioManager::DoGetDataFormat(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoGetDataFormat");
  QXAUDIO_DATAFORMAT format = QXAUDIO_DATAFORMAT_DEFAULT;
  QXDCoreGetDataFormat(device->GetCore(), format);
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), static_cast<long>(format)));
}

void CQxAudioManager::DoDeleteFromFile(Address a, CQxMessage& m, CQxAudioReplies& s) {
  CQxAudioDeviceEx* device = Find(a, m, "DoDeleteFromFile", true);
  unsigned long from = 0, to = 0;
  m >> from >> to;
  QXDCoreDeleteFromFile(device->GetCore(), from, to, CQxFileName());
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), from, to));
}

void CQxAudioManager::DoIsFileFormatSupported(Address a, CQxMessage& m, CQxAudioReplies& s) {
  // The device itself is not used, but the call checks the sender and takes the id off the
  // message; without it the file name would be read from the wrong place.
  Find(a, m, "DoIsFileFormatSupported");
  CQxFileName file;
  m >> file;
  // The core is asked about the name that results from applying the configured sound file folder,
  // not about the name as the client sent it.
  const CQxString name =
      QxConfineSoundFile(file.GetOSString(), TheAudioRegistry().GetSoundFileFolder(), "DoIsFileFormatSupported");
  s.OnDone(a, QxReply(m.GetFunctionID(), QXDCoreIsFileFormatSupported(CQxFileName(name))));
}

// Does not go through Find, so an unknown or foreign id brings a reply instead of an exception.
// That reply carries id 0 and no error value, so a client has to look at the id before it reads
// on.
void CQxAudioManager::DoGetLastError(Address a, CQxMessage& m, CQxAudioReplies& s) {
  const unsigned long id = QxReadRaw<uint32_t>(m);
  CQxAudioDeviceEx* device = id ? FindDevice(id) : nullptr;
  if (device && !device->IsOpenedBy(a)) device = nullptr;
  CQxMessage reply = QxReply(m.GetFunctionID(), device ? id : 0);
  if (device) reply << device->GetLastError();
  s.OnDone(a, reply);
}

// The reply repeats the value the client sent, not one read back from the core, and does so for a
// parameter that cannot be set as well.
void CQxAudioManager::SetSimpleParameter(Address a, CQxMessage& m, CQxAudioReplies& s, QXAUDIO_PARAMETER n) {
  const bool truncate = n == QXAUDIO_PARAM_TRUNCATE;
  // Truncating is the one parameter refused while the device runs; the others may change during
  // playback or recording.
  CQxAudioDeviceEx* device = Find(a, m, truncate ? "Truncate" : "SetSimpleParameter", truncate);
  unsigned long value = 0;
  m >> value;
  void* core = device->GetCore();
  switch (n) {
    case QXAUDIO_PARAM_LEVEL_INTERVAL: device->SetLevelInterval(value); break;
    case QXAUDIO_PARAM_POSITION_INTERVAL:
    // Position and length share one interval in the device, so setting either changes what both
    // report.
    case QXAUDIO_PARAM_LENGTH_INTERVAL: device->SetPositionInterval(value); break;
    case QXAUDIO_PARAM_POSITION: QXDCoreSetPosition(core, value); break;
    case QXAUDIO_PARAM_EOS_TIMEOUT: QXDCoreSetEOSTimeout(core, value); break;
    case QXAUDIO_PARAM_VOR_TIMEOUT: QXDCoreSetVORTimeout(core, value); break;
    case QXAUDIO_PARAM_VOLUME: QXDCoreSetVolume(core, value); break;
    case QXAUDIO_PARAM_VOR_LEVEL: QXDCoreSetVORLevel(core, value); break;
    case QXAUDIO_PARAM_TRUNCATE: QXDCoreTruncate(core, value); break;
    case QXAUDIO_PARAM_PLAYBACK_SPEED: QXDCoreSetPlaybackSpeed(core, value); break;
    case QXAUDIO_PARAM_WRITE_MODE: QXDCoreSetWriteMode(core, static_cast<QXAUDIO_WRITEMODE>(value)); break;
    case QXAUDIO_PARAM_WIND_FACTOR: QXDCoreSetWindFactor(core, value); break;
    case QXAUDIO_PARAM_MONKEY_CHATTER: QXDCoreSetMonkeyChatter(core, static_cast<QXAUDIO_MONKEYCHATTER>(value)); break;
    case QXAUDIO_PARAM_PLAYBACK_TONE: QXDCoreSetPlaybackTone(core, value); break;
    default: break;  // not settable
  }
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), value));
}

// The value starts at 0, which is also what a client gets for a parameter that is not readable,
// such as truncate.
void CQxAudioManager::GetSimpleParameter(Address a, CQxMessage& m, CQxAudioReplies& s, QXAUDIO_PARAMETER n) {
  CQxAudioDeviceEx* device = Find(a, m, "GetSimpleParameter");
  unsigned long value = 0;
  void* core = device->GetCore();
  switch (n) {
    case QXAUDIO_PARAM_LEVEL_INTERVAL: value = device->GetLevelInterval(); break;
    case QXAUDIO_PARAM_POSITION_INTERVAL:
    case QXAUDIO_PARAM_LENGTH_INTERVAL: value = device->GetPositionInterval(); break;
    case QXAUDIO_PARAM_LENGTH: QXDCoreGetIOFileLength(core, value); break;
    case QXAUDIO_PARAM_POSITION: QXDCoreGetPosition(core, value); break;
    case QXAUDIO_PARAM_EOS_TIMEOUT: QXDCoreGetEOSTimeout(core, value); break;
    case QXAUDIO_PARAM_VOR_TIMEOUT: QXDCoreGetVORTimeout(core, value); break;
    case QXAUDIO_PARAM_VOLUME: QXDCoreGetVolume(core, value); break;
    case QXAUDIO_PARAM_VOR_LEVEL: QXDCoreGetVORLevel(core, value); break;
    case QXAUDIO_PARAM_STATE: value = device->GetState(); break;
    case QXAUDIO_PARAM_PLAYBACK_SPEED: QXDCoreGetPlaybackSpeed(core, value); break;
    case QXAUDIO_PARAM_WRITE_MODE: {
      // The core fills in a variable of the enum type, so the result is converted to the reply's
      // number afterwards.
      QXAUDIO_WRITEMODE mode{};
      QXDCoreGetWriteMode(core, mode);
      value = static_cast<unsigned long>(mode);
      break;
    }
    case QXAUDIO_PARAM_WIND_FACTOR: QXDCoreGetWindFactor(core, value); break;
    case QXAUDIO_PARAM_MONKEY_CHATTER: {
      QXAUDIO_MONKEYCHATTER chatter = QXAUDIO_MONKEYCHATTER_OFF;
      QXDCoreGetMonkeyChatter(core, chatter);
      value = static_cast<unsigned long>(chatter);
      break;
    }
    case QXAUDIO_PARAM_PLAYBACK_TONE: QXDCoreGetPlaybackTone(core, value); break;
    default: break;  // not readable
  }
  s.OnDone(a, QxReply(m.GetFunctionID(), device->GetId(), value));
}

// Holds the lock over the whole scan, so the list cannot change between the test and the removal;
// Remove takes the same lock again on this thread.
template <typename Which>
void CQxAudioManager::CloseWhere(Which which) {
  ListLock hold(*m_lock);
  // Runs backwards because Remove erases the entry and shifts those behind it, which have been
  // visited by then. With four entries it visits 3, 2 and 1 and leaves the placeholder at 0; with
  // one entry or none the body does not run.
  for (size_t i = m_devices.size(); i-- > 1;) {
    if (!which(*m_devices[i])) continue;
    try {
      Remove(m_devices[i].get());
    } catch (...) {
      // One device that fails to close does not keep the others open.
    }
  }
}

void CQxAudioManager::CloseKind(QXAUDIO_DEVICEKIND kind) {
  CloseWhere([kind](const CQxAudioDeviceEx& device) { return device.GetKind() == kind; });
}

// Matches by pointer identity. Devices keep a bare pointer to their replies object, so call this
// while that object still exists.
void CQxAudioManager::CloseDevicesOf(const CQxAudioReplies* replies) {
  CloseWhere([replies](const CQxAudioDeviceEx& device) { return device.GetReplies() == replies; });
}

void CQxAudioManager::CloseAll() {
  ListLock hold(*m_lock);
  CloseAllPlayers();
  CloseAllRecorders();
  // Drops the placeholder and anything still listed, after which the list is empty and index 0 is
  // no longer reserved.
  m_devices.clear();
}
