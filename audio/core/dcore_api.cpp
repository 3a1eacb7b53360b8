/*
 * Turns flat calls on an opaque handle into calls on the audio machine behind it, passing the
 * machine's answer straight back. The choice between the MCI and the other machine runs through
 * QXDCoreUseMCI and is made anew at each call that needs it, not stored with the handle. A machine
 * therefore keeps the kind it was opened with, while volume, speed and tone follow the setting of
 * the moment. An override should be in place before QXDCoreInit and QXDCoreOpen, so that they and
 * the later calls agree. The override pair and the held global device are the state shared by all
 * handles.
 */
#include "audio/core/dcore_api.h"

#include "audio/core/audio_machine.h"
#include "audio/core/audio_mci_machine.h"
#include "audio/core/diccor_registry.h"
#include "audio/core/global_audio.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"

namespace {

constexpr const char* kApiClass = "QXDICCOR-API";
constexpr const char* kUnknown = "Unknown";
// Largest value of a signed 16-bit sample; QXDCoreGetRelativeVORLevel refuses levels above it.
constexpr unsigned long kMaxSampleLevel = 32767;

// Kept apart from the value because 0 is a valid override: it forces MCI off, which is different
// from having no override.
bool g_mci_overridden = false;
// Owned here: QXDCoreInit creates it, QXDCoreUnInit deletes it, and null means that none is held.
CQxGlobalAudio1* g_global_audio1 = nullptr;
unsigned long g_mci_override = 0;

// The cast is valid only for a pointer that was stored as CQxAudioMachineBase*, as QXDCoreOpen
// does. The reference is formed without a null test, so the handle must be open.
CQxAudioMachineBase& Machine(void* handle) { return *static_cast<CQxAudioMachineBase*>(handle); }

// Asks with a null handle, which yields the override or the stored setting and never depends on a
// particular machine.
bool UseMCI() {
  void* const none = nullptr;
  return QXDCoreUseMCI(none) != 0;
}

}  // namespace

unsigned long QXDCoreInit() {
  // Calls are not counted: after two inits a single QXDCoreUnInit releases the device. A device
  // that fails to open does not show here, because the constructor of CQxGlobalAudio1 keeps the
  // failure to itself.
  if (UseMCI() && g_global_audio1 == nullptr) g_global_audio1 = new CQxGlobalAudio1;
  return 1;
}

unsigned long QXDCoreUnInit() {
  // Deleting null has no effect, so this may be called without an init or twice; clearing the
  // pointer lets a later QXDCoreInit create a new device.
  delete g_global_audio1;
  g_global_audio1 = nullptr;
  return 1;
}

unsigned long QXDCoreOpen(void*& handle, const QXDCORE_IOMODE& mode, QXDCORE_CALLBACK callback, void* user,
                          const QXAUDIO_DATAFORMAT& format) {
  // Held as the base type so that the address stored in the handle is the one Machine casts back
  // to.
  CQxAudioMachineBase* machine = nullptr;
  if (UseMCI()) {
    machine = new CQxAudioMCIMachine(mode, format);
  } else {
    machine = new CQxAudioMachine(mode, format);
  }
  machine->SetCallback(callback, user);
  // Written last, so a machine constructor that throws leaves the caller's handle as it was;
  // QXDCoreIsFileFormatSupported depends on this.
  handle = machine;
  return 1;
}

unsigned long QXDCoreClose(void*& handle) {
  // Only the variable passed in is cleared. Any other copy of the handle still points to the
  // deleted machine and must not be used again.
  delete static_cast<CQxAudioMachineBase*>(handle);
  handle = nullptr;
  return 1;
}

unsigned long QXDCoreSetIOFile(void* handle, const CQxFileName& file, const QXDCORE_IOMODE& mode) {
  return Machine(handle).SetIOFile(file, mode, QXAUDIO_DATAFORMAT_DEFAULT);
}
unsigned long QXDCoreGetIOFile(void* handle, CQxFileName& file) { return Machine(handle).GetIOFile(file); }
unsigned long QXDCoreSetIOMode(void* handle, const QXDCORE_IOMODE& mode) { return Machine(handle).SetIOMode(mode); }
unsigned long QXDCoreGetIOMode(void* handle, QXDCORE_IOMODE& mode) { return Machine(handle).GetIOMode(mode); }
unsigned long QXDCoreAddOutputFile(void* handle, const CQxFileName& file) { return Machine(handle).AddOutputFile(file); }
unsigned long QXDCoreGetOutputFiles(void* handle, CQxChunkValueList<CQxString>& names) {
  return Machine(handle).GetOutputFiles(names);
}
unsigned long QXDCoreRemoveOutputFile(void* handle, const CQxFileName& file) {
  return Machine(handle).RemoveOutputFile(file);
}
unsigned long QXDCoreRemoveAllOutputFiles(void* handle) { return Machine(handle).RemoveAllOutputFiles(); }
unsigned long QXDCoreStartInput(void* handle) { return Machine(handle).StartInput(0); }
unsigned long QXDCorePauseInput(void* handle) { return Machine(handle).PauseInput(); }
unsigned long QXDCoreStopInput(void* handle) { return Machine(handle).StopInput(); }
unsigned long QXDCoreStartOutput(void* handle) { return Machine(handle).StartOutput(); }
unsigned long QXDCoreStopOutput(void* handle) { return Machine(handle).StopOutput(); }
unsigned long QXDCoreSetVORLevel(void* handle, const unsigned long& level) { return Machine(handle).SetVORLevel(level); }
unsigned long QXDCoreGetVORLevel(void* handle, unsigned long& level) { return Machine(handle).GetVORLevel(level); }
unsigned long QXDCoreSetPosition(void* handle, const unsigned long& position) {
  return Machine(handle).SetPosition(position);
}
unsigned long QXDCoreGetPosition(void* handle, unsigned long& position) { return Machine(handle).GetPosition(position); }
unsigned long QXDCoreTruncate(void* handle, const unsigned long& position) { return Machine(handle).Truncate(position); }
unsigned long QXDCoreGetIOFileLength(void* handle, unsigned long& length) {
  return Machine(handle).GetIOFileLength(length);
}
unsigned long QXDCoreSetSoundfileSections(void* handle, const CQxSoundfileSectionList& sections) {
  return Machine(handle).SetSoundfileSections(sections);
}
unsigned long QXDCoreAddSoundfileSections(void* handle, const CQxSoundfileSectionList& sections) {
  return Machine(handle).AddSoundfileSections(sections);
}
unsigned long QXDCoreGetLevel(void* handle, unsigned long& level) { return Machine(handle).GetLevel(level); }
unsigned long QXDCoreSetDataOut(void* handle, const unsigned long& on) { return Machine(handle).SetDataOut(on); }
unsigned long QXDCoreGetDataFormat(void* handle, QXAUDIO_DATAFORMAT& format) {
  return Machine(handle).GetDataFormat(format);
}
unsigned long QXDCoreSetEOSTimeout(void* handle, const unsigned long& timeout_ms) {
  return Machine(handle).SetEOSTimeout(timeout_ms);
}
unsigned long QXDCoreGetEOSTimeout(void* handle, unsigned long& timeout_ms) {
  return Machine(handle).GetEOSTimeout(timeout_ms);
}
unsigned long QXDCoreSetWindFactor(void* handle, const unsigned long& factor) {
  return Machine(handle).SetWindFactor(factor);
}
unsigned long QXDCoreGetWindFactor(void* handle, unsigned long& factor) { return Machine(handle).GetWindFactor(factor); }
unsigned long QXDCoreFastRewind(void* handle) { return Machine(handle).FastRewind(); }
unsigned long QXDCoreFastForward(void* handle) { return Machine(handle).FastForward(); }
unsigned long QXDCoreStop(void* handle) { return Machine(handle).Stop(); }
unsigned long QXDCoreSetMonkeyChatter(void* handle, const QXAUDIO_MONKEYCHATTER& chatter) {
  return Machine(handle).SetMonkeyChatter(chatter);
}
unsigned long QXDCoreGetMonkeyChatter(void* handle, QXAUDIO_MONKEYCHATTER& chatter) {
  return Machine(handle).GetMonkeyChatter(chatter);
}
unsigned long QXDCoreSetWriteMode(void* handle, const QXAUDIO_WRITEMODE& mode) {
  return Machine(handle).SetWriteMode(mode);
}
unsigned long QXDCoreGetWriteMode(void* handle, QXAUDIO_WRITEMODE& mode) { return Machine(handle).GetWriteMode(mode); }
unsigned long QXDCoreDeleteFromFile(void* handle, const unsigned long& from, const unsigned long& to,
                                    const CQxFileName& file) {
  return Machine(handle).DeleteFromFile(from, to, file);
}
unsigned long QXDCoreSetLevelInterval(void* handle, const unsigned long& interval) {
  return Machine(handle).SetLevelInterval(interval);
}
unsigned long QXDCoreGetLevelInterval(void* handle, unsigned long& interval) {
  return Machine(handle).GetLevelInterval(interval);
}
unsigned long QXDCoreSetPositionInterval(void* handle, const unsigned long& interval) {
  return Machine(handle).SetPositionInterval(interval);
}
unsigned long QXDCoreGetPositionInterval(void* handle, unsigned long& interval) {
  return Machine(handle).GetPositionInterval(interval);
}

unsigned long QXDCoreSetVolume(void* handle, const unsigned long& volume) {
  // The return comes before Machine(handle), so with MCI on the handle is not touched and may even
  // be null. With MCI off it must be open. The speed and tone functions below follow the same
  // pattern.
  if (UseMCI()) return GetGlobalAudio().SetVolume(volume);
  return Machine(handle).SetVolume(volume);
}
unsigned long QXDCoreGetVolume(void* handle, unsigned long& volume) {
  if (UseMCI()) return GetGlobalAudio().GetVolume(volume);
  return Machine(handle).GetVolume(volume);
}
unsigned long QXDCoreSetPlaybackSpeed(void* handle, const unsigned long& speed) {
  if (UseMCI()) return GetGlobalAudio().SetPlaybackSpeed(speed);
  return Machine(handle).SetPlaybackSpeed(speed);
}
unsigned long QXDCoreGetPlaybackSpeed(void* handle, unsigned long& speed) {
  if (UseMCI()) return GetGlobalAudio().GetPlaybackSpeed(speed);
  return Machine(handle).GetPlaybackSpeed(speed);
}
unsigned long QXDCoreSetPlaybackTone(void* handle, const unsigned long& tone) {
  if (UseMCI()) return GetGlobalAudio().SetPlaybackTone(tone);
  return Machine(handle).SetPlaybackTone(tone);
}
unsigned long QXDCoreGetPlaybackTone(void* handle, unsigned long& tone) {
  if (UseMCI()) return GetGlobalAudio().GetPlaybackTone(tone);
  return Machine(handle).GetPlaybackTone(tone);
}

unsigned long QXDCoreSetVORTimeout(void*, const unsigned long&) { return 1; }
// The output parameter is not written, so the caller's variable keeps whatever it held before.
unsigned long QXDCoreGetVORTimeout(void*, unsigned long&) { return 1; }
unsigned long QXDCorePutData(void*, const CQxAudioData&) { return 1; }

unsigned long QXDCoreUseMCI(void* const& handle) {
  // Tested first, so an override outranks even the real type of an open machine. The value comes
  // back as it was set: an override of 5 answers 5, which is why UseMCI compares with 0.
  if (g_mci_overridden) return g_mci_override;
  if (handle == nullptr) return GetDiccorRegistry().GetUseMCI();
  // Reached only with a non-null handle. The kind is told by the type name, so this text must stay
  // equal to what the MCI machine's GetObjectType returns.
  return Machine(handle).GetObjectType() == "CQxAudioMCIMachine" ? 1 : 0;
}

unsigned long QXDCoreOverrideMCISetting(const unsigned long& value) {
  // Nothing resets this flag, so the stored setting stays out of use for the rest of the process;
  // a further call can only change the value.
  g_mci_overridden = true;
  g_mci_override = value;
  return 1;
}

unsigned long QXDCoreCheckInstallation() {
  if (UseMCI()) {
    try {
      // Only the construction matters: the probe is destroyed at the end of the try block, and
      // whatever it throws is replaced by fatal 105.
      CQxAudioMCIMachine probe(QXDCORE_NOMODE, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    } catch (...) {
      throw CQxFatalException(QXDCORE_FATAL_MCI_UNUSABLE, kUnknown, kUnknown, "", "");
    }
  }
  // The single & evaluates both checks, where && would skip the second after a 0. It also combines
  // bits, so the checks must agree on the bit they use for yes: 1 & 1 gives 1, but 2 & 1 would
  // give 0.
  unsigned long result =
      CQxCoreAudioInputDevice::CheckIfAnyDevicesInstalled() & CQxCoreAudioOutputDevice::CheckIfAnyDevicesInstalled();
  // Must come before the volume test, or a lack of devices would be reported as fatal 107 instead
  // of 104.
  if (result == 0) throw CQxFatalException(QXDCORE_FATAL_NO_DEVICES, kUnknown, kUnknown, "", "");
  result &= CQxCoreAudioOutputDevice::SupportsVolume();
  if (result == 0) throw CQxFatalException(QXDCORE_FATAL_NO_VOLUME, kUnknown, kUnknown, "", "");
  return result;
}

unsigned long QXDCoreIsFileFormatSupported(const CQxFileName& file) {
  // Stands outside the try block so that a missing file reaches the caller as an exception and is
  // not turned into the answer 0.
  if (CQxFileSystemFile(file).IsOnDisk() == 0)
    throw CQxSeriousException(QXDCORE_ERROR_NO_SUCH_FILE, "QXDCoreIsFileFormatSupported", kApiClass,
                              file.GetOSString(), "");
  // Starts as null so that the cleanup below can tell a failed open, with nothing to close, from a
  // file that was refused after the machine was opened.
  void* handle = nullptr;
  unsigned long answer = 1;
  try {
    QXDCoreOpen(handle, QXDCORE_OUTPUT, nullptr, nullptr, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    QXDCoreSetIOFile(handle, file, QXDCORE_NOMODE);
  } catch (...) {
    // Any exception counts as unsupported, whether it came from opening the machine or from the
    // file. The answer holds for the kind of machine the MCI setting selects now.
    answer = 0;
  }
  if (handle != nullptr) QXDCoreClose(handle);
  return answer;
}

unsigned long QXDCoreGetRelativeVORLevel(const unsigned long& level, unsigned long& percent) {
  if (level > kMaxSampleLevel) return 0;
  // Never 0, because the registry reader replaces stored values below 1 by its default; the
  // divisions below rely on that.
  const unsigned long max = GetDiccorRegistry().GetMaxVORLevelValue();
  // Whole multiples of max and the remainder are scaled separately, which keeps the products small
  // and equals level * 100 / max rounded down. With max 20480, level 10240 gives 0 + 50 = 50, and
  // level 30000 gives 100 + 952000 / 20480 = 146, so results above 100 are possible.
  percent = level / max * 100 + level % max * 100 / max;
  return 1;
}
