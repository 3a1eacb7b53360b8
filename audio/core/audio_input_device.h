// CQxCoreAudioInputDevice: records from a wave-in device. Its data thread measures every filled buffer's
// level and passes the audio on; with voice-operated recording (VOR) on, only speech goes on, framed by
// one kept silent buffer on each side, with above/below-VOR and begin/end-of-speech signals. What it
// passes on goes to its own virtual notifications, which the IO device forwards to its machine.
#ifndef AUDIO_CORE_AUDIO_INPUT_DEVICE_H
#define AUDIO_CORE_AUDIO_INPUT_DEVICE_H

#include "audio/core/audio_device_base.h"

class CQxCoreAudioInputDevice : public CQxAudioDeviceBase {
 public:
  // Buffer states of the VOR decision.
  enum VORState : unsigned long { VOR_SPEECH = 0, VOR_SILENCE = 1, VOR_KEPT_SILENCE = 2 };

  // With create nonzero: checks that the driver takes the format (device 0 means the wave mapper),
  // makes the kernel objects and reads the EOS timeout. Throws the codes of HandleMMError, 1997 without
  // any wave-in device, 50 for an unknown format.
  CQxCoreAudioInputDevice(const CQxWAVEFormat& format, unsigned long create, unsigned long device_id);
  ~CQxCoreAudioInputDevice() override;
  CQxString GetObjectType() const override { return "CQxCoreAudioInputDevice"; }

  void MMCallback(void* handle, unsigned long message, unsigned long instance, unsigned long parameter1,
                  unsigned long parameter2) override;
  unsigned long PrepareHeader(WAVEHDR* header) override;
  unsigned long UnprepareHeader(WAVEHDR* header) override;
  unsigned long AddBufferToQueue(WAVEHDR* header) override;
  void ProcessData() override;
  void ProcessStandby() override;
  void ProcessError(const long& code) override;

  // Notifications; called on the data thread except those StartInput raises.
  virtual void OnDataAvailable(const CQxAudioData& data) const {}
  virtual void OnInputLevel(const unsigned long& level) const {}
  virtual void OnEOS() { m_at_eos = 1; }
  virtual void OnBOS() {
    m_at_eos = 0;
    m_silence_ms = 0;
  }
  virtual void OnAboveVOR() const {}
  virtual void OnBelowVOR() const {}
  virtual void OnInputStarted() const {}
  virtual void OnInputStopped() const {}
  virtual void OnInputError(const long& code) const {}

  // query nonzero only asks whether the driver takes the format.
  unsigned long OpenInput(unsigned long query);
  // Stops a running device, then closes the driver.
  unsigned long CloseInput();
  // Throws 73 while running.
  unsigned long StartInput();
  // 0 when not running. The data thread then flushes the VOR decision and reports the stop.
  unsigned long StopInput();
  CQxWAVEFormat GetInputFormat() const { return *m_format; }
  // 0 switches VOR off; above 100 throws 13.
  unsigned long SetVORLevel(const unsigned long& level);
  unsigned long GetVORLevel(unsigned long& level) const {
    level = m_vor_level;
    return 1;
  }
  static unsigned long CheckIfAnyDevicesInstalled();
  // The VOR decision with one buffer of look-ahead; null flushes at the end of a run.
  unsigned long DoTheVORCalculation(CQxWAVEAudioData* buffer);

 private:
  [[noreturn]] void Raise(unsigned long code, const char* function, const CQxString& parameters = "") const;
  long Check(const char* function, const char* mm_function, MMRESULT result) const;

  std::atomic<unsigned long> m_vor_level{5};
  unsigned long m_eos_timeout_ms = 100;
  unsigned long m_silence_ms = 0;
  unsigned long m_at_eos = 1;
  CQxValueList<CQxWAVEAudioData*> m_vor_list;
  unsigned long m_device_id;
};

#endif  // AUDIO_CORE_AUDIO_INPUT_DEVICE_H
