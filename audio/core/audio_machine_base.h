// CQxAudioMachineBase: the abstract audio machine behind a handle of the dictation audio core. Every
// operation answers nonzero for success and raises CQxExceptions for errors; the event operations
// (On...) are called by the machine's devices and threads and report to the machine's client through
// the callback. The level and position intervals are not supported by default (they answer 0).
#ifndef AUDIO_CORE_AUDIO_MACHINE_BASE_H
#define AUDIO_CORE_AUDIO_MACHINE_BASE_H

#include <cstdint>

#include "platform/audiary/sound_file.h"
#include "platform/basalk/file_name.h"

// Which directions a machine uses (bits).
enum QXDCORE_IOMODE : unsigned long {
  QXDCORE_NOMODE = 0,
  QXDCORE_INPUT = 1,     // record from the wave input device
  QXDCORE_OUTPUT = 2,    // play to the wave output device
  QXDCORE_FILEONLY = 4,  // no device: the IO file is read as if it were recorded
};

// What a machine tells its client; the two values of each are listed beside it.
enum QXDCORE_NOTIFICATION : unsigned long {
  QXDCORE_ERROR = 0,                 // error code, 0
  QXDCORE_POSITION = 1,              // position, 1 after input stopped or a deletion
  QXDCORE_LEVEL = 2,                 // input level, 0
  QXDCORE_DATA = 3,                  // address of the CQxAudioData just recorded, 0
  QXDCORE_EOS = 5,                   // current position, 0
  QXDCORE_BOS = 6,                   // current position, 0
  QXDCORE_ABOVE_VOR = 7,             // current position, 0
  QXDCORE_BELOW_VOR = 8,             // current position, 0
  QXDCORE_OUTPUT_STARTED = 9,        // start of the first play section, 0
  QXDCORE_INPUT_STARTED = 10,        // position, 0
  QXDCORE_OUTPUT_STOPPED = 11,       // last reported position, 0
  QXDCORE_INPUT_STOPPED = 12,        // current position, 0
  QXDCORE_INPUT_PAUSED = 13,         // current position, 0
  QXDCORE_VOLUME_CHANGED = 14,       // volume, 0
  QXDCORE_FASTFORWARD_STARTED = 15,
  QXDCORE_FASTFORWARD_STOPPED = 16,
  QXDCORE_FASTREWIND_STARTED = 17,
  QXDCORE_FASTREWIND_STOPPED = 18,
  QXDCORE_LENGTH_CHANGED = 19,       // new length, 1 after input stopped or a deletion
};

// Called on the thread that raised the event with (handle, kind, value 1, value 2, user pointer). A
// data block must be copied before the callback returns. The values are pointer-sized, so that the
// address of a data block fits on 64-bit Windows.
using QXDCORE_CALLBACK = void (*)(void* const& handle, const QXDCORE_NOTIFICATION& kind, uintptr_t value1,
                                  uintptr_t value2, void* user);

class CQxAudioMachineBase : public CQxObject {
 public:
  virtual unsigned long SetIOFile(const CQxFileName& file, const QXDCORE_IOMODE& mode,
                                  const QXAUDIO_DATAFORMAT& format) = 0;
  virtual unsigned long GetIOFile(CQxFileName& file) = 0;
  virtual unsigned long SetIOMode(const QXDCORE_IOMODE& mode) = 0;
  virtual unsigned long GetIOMode(QXDCORE_IOMODE& mode) = 0;
  virtual unsigned long AddOutputFile(const CQxFileName& file) = 0;
  virtual unsigned long GetOutputFiles(CQxChunkValueList<CQxString>& names) = 0;
  virtual unsigned long RemoveOutputFile(const CQxFileName& file) = 0;
  virtual unsigned long RemoveAllOutputFiles() = 0;
  virtual unsigned long StartInput(const unsigned long& paused) = 0;
  virtual unsigned long PauseInput() = 0;
  virtual unsigned long StopInput() = 0;
  virtual unsigned long StartOutput() = 0;
  virtual unsigned long StopOutput() = 0;
  virtual unsigned long SetVORLevel(const unsigned long& level) = 0;
  virtual unsigned long GetVORLevel(unsigned long& level) = 0;
  virtual unsigned long SetVolume(const unsigned long& volume) = 0;
  virtual unsigned long GetVolume(unsigned long& volume) = 0;
  virtual unsigned long SetPosition(const unsigned long& position) = 0;
  virtual unsigned long GetPosition(unsigned long& position) = 0;
  virtual unsigned long SetSoundfileSections(const CQxSoundfileSectionList& sections) = 0;
  virtual unsigned long AddSoundfileSections(const CQxSoundfileSectionList& sections) = 0;
  virtual unsigned long Truncate(const unsigned long& position) = 0;
  virtual unsigned long GetIOFileLength(unsigned long& length) = 0;
  virtual unsigned long GetLevel(unsigned long& level) = 0;
  virtual unsigned long SetDataOut(const unsigned long& on) = 0;
  virtual unsigned long GetDataFormat(QXAUDIO_DATAFORMAT& format) = 0;
  virtual unsigned long SetWindFactor(const unsigned long& factor) = 0;
  virtual unsigned long GetWindFactor(unsigned long& factor) = 0;
  virtual unsigned long SetPlaybackSpeed(const unsigned long& speed) = 0;
  virtual unsigned long GetPlaybackSpeed(unsigned long& speed) = 0;
  virtual unsigned long FastRewind() = 0;
  virtual unsigned long FastForward() = 0;
  virtual unsigned long Stop() = 0;
  virtual unsigned long SetMonkeyChatter(const QXAUDIO_MONKEYCHATTER& chatter) = 0;
  virtual unsigned long GetMonkeyChatter(QXAUDIO_MONKEYCHATTER& chatter) = 0;
  virtual unsigned long SetWriteMode(const QXAUDIO_WRITEMODE& mode) = 0;
  virtual unsigned long GetWriteMode(QXAUDIO_WRITEMODE& mode) = 0;
  virtual unsigned long DeleteFromFile(const unsigned long& from, const unsigned long& to, const CQxFileName& file) = 0;
  virtual unsigned long SetLevelInterval(const unsigned long& interval) { return 0; }
  virtual unsigned long GetLevelInterval(unsigned long& interval) { return 0; }
  virtual unsigned long SetPositionInterval(const unsigned long& interval) { return 0; }
  virtual unsigned long GetPositionInterval(unsigned long& interval) { return 0; }
  virtual unsigned long SetPlaybackTone(const unsigned long& tone) = 0;
  virtual unsigned long GetPlaybackTone(unsigned long& tone) = 0;
  virtual unsigned long SetEOSTimeout(const unsigned long& timeout_ms) = 0;
  virtual unsigned long GetEOSTimeout(unsigned long& timeout_ms) = 0;

  virtual unsigned long OnDataAvailable(const CQxAudioData& data) { return 1; }
  virtual unsigned long OnNeedData(CQxAudioData& data, unsigned long advance) { return 1; }
  virtual void OnLevel(const unsigned long& level) {}
  virtual void OnPosition(const unsigned long& position, unsigned long flag) {}
  virtual void OnLengthChanged(const unsigned long& length, unsigned long flag) {}
  virtual void OnError(const long& code) {}
  virtual void OnEOS() {}
  virtual void OnBOS() {}
  virtual void OnAboveVOR() {}
  virtual void OnBelowVOR() {}
  virtual void OnOutputStarted() {}
  virtual void OnOutputStopped() {}
  virtual void OnInputStarted() {}
  virtual void OnInputStopped() {}
  virtual void OnInputPaused() {}
  virtual void OnVolumeChanged(const unsigned long& volume) {}
  virtual void OnFastRewindStarted() {}
  virtual void OnFastRewindStopped() {}
  virtual void OnFastForwardStarted() {}
  virtual void OnFastForwardStopped() {}
  virtual unsigned long SetCallback(QXDCORE_CALLBACK callback, void* user) = 0;
};

#endif  // AUDIO_CORE_AUDIO_MACHINE_BASE_H
