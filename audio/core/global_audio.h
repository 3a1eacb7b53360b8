// CQxGlobalAudio: volume, playback speed and playback tone of the MCI dictation driver, which are
// device-wide: each set or read opens a device of the driver for the device-wide settings, sends the
// driver's device-wide set or status command and closes the device again, also after a failure (the
// command layer's exception then passes on). The values pass to and from the driver unchanged.
// CQxGlobalAudio1 holds such a device open for as long as it exists; it never raises.
// No lock: the process-wide device is used by whichever thread sets or reads.
#ifndef AUDIO_CORE_GLOBAL_AUDIO_H
#define AUDIO_CORE_GLOBAL_AUDIO_H

#include "audio/core/mci_command.h"

class CQxGlobalAudio : public CQxObject {
 public:
  virtual unsigned long SetVolume(const unsigned long& volume) const;
  virtual unsigned long GetVolume(unsigned long& volume) const;
  virtual unsigned long SetPlaybackSpeed(const unsigned long& speed) const;
  virtual unsigned long GetPlaybackSpeed(unsigned long& speed) const;
  virtual unsigned long SetPlaybackTone(const unsigned long& tone) const;
  virtual unsigned long GetPlaybackTone(unsigned long& tone) const;

  // The device-wide device open now (0 between sets and reads).
  static MCIDEVICEID GetDeviceID();
};

// The process-wide instance, made at the first call.
CQxGlobalAudio& GetGlobalAudio();

class CQxGlobalAudio1 : public CQxObject {
 public:
  CQxGlobalAudio1();
  ~CQxGlobalAudio1() override;
  CQxGlobalAudio1(const CQxGlobalAudio1&) = delete;
  CQxGlobalAudio1& operator=(const CQxGlobalAudio1&) = delete;

  MCIDEVICEID GetDeviceID() const { return m_id; }

 private:
  MCIDEVICEID m_id = 0;
};

#endif  // AUDIO_CORE_GLOBAL_AUDIO_H
