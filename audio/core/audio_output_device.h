// CQxCoreAudioOutputDevice: plays through a wave-out device. Before playback every buffer is filled by
// asking the owner (OnNeedData with refill 0); each time the driver has played one, the data thread
// reports its level, asks for the next data into it (refill 1) and writes it again. Playback never ends
// by itself: the owner stops the device. Also sets and reads the device's volume in percent.
#ifndef AUDIO_CORE_AUDIO_OUTPUT_DEVICE_H
#define AUDIO_CORE_AUDIO_OUTPUT_DEVICE_H

#include "audio/core/audio_device_base.h"

class CQxCoreAudioOutputDevice : public CQxAudioDeviceBase {
 public:
  // With create nonzero: checks that the driver takes the format (device 0 means the wave mapper) and
  // makes the kernel objects. Throws the codes of HandleMMError, 2997 without any wave-out device.
  CQxCoreAudioOutputDevice(const CQxWAVEFormat& format, unsigned long create, unsigned long device_id);
  ~CQxCoreAudioOutputDevice() override;
  CQxString GetObjectType() const override { return "CQxCoreAudioOutputDevice"; }

  void MMCallback(void* handle, unsigned long message, unsigned long instance, unsigned long parameter1,
                  unsigned long parameter2) override;
  unsigned long PrepareHeader(WAVEHDR* header) override;
  unsigned long UnprepareHeader(WAVEHDR* header) override;
  unsigned long AddBufferToQueue(WAVEHDR* header) override;
  void ProcessData() override;
  void ProcessStandby() override {}
  void ProcessError(const long& code) override;

  // Fills data with the next audio to play; refill 0 for the first fill at start. On the data thread,
  // or for the first fill on the thread that starts the device.
  virtual unsigned long OnNeedData(CQxAudioData& data, unsigned long refill) const { return 0; }
  virtual void OnOutputLevel(const unsigned long& level) const {}
  virtual void OnOutputError(const long& code) const {}
  // On the driver's callback thread, when the first buffer has been played.
  virtual void OnOutputStarted() const {}

  // query nonzero only asks whether the driver takes the format; an open keeps the spare buffer
  // prepared.
  unsigned long OpenOutput(unsigned long query);
  unsigned long CloseOutput();
  // Throws 73 while running. The device counts as running from the first played buffer.
  unsigned long StartOutput();
  // 0 when not running.
  unsigned long StopOutput();
  CQxWAVEFormat GetOutputFormat() const { return *m_format; }
  // Percent 0..100 on both channels; above 100 throws 13. Both do nothing without volume control, and
  // open the device around the call when it is closed.
  unsigned long SetVolume(const unsigned long& percent);
  unsigned long GetVolume(unsigned long& percent);
  static unsigned long CheckIfAnyDevicesInstalled();
  // 1 when a wave-out device exists and the wave mapper can control its volume.
  static unsigned long SupportsVolume();

 private:
  long Check(const char* function, const char* mm_function, MMRESULT result) const;

  unsigned long m_device_id;
};

#endif  // AUDIO_CORE_AUDIO_OUTPUT_DEVICE_H
