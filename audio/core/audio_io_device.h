// CQxAudioIODevice: a wave input and a wave output device in one object, built for recording, playback
// or both (the IO mode says which directions exist; an unused direction stays an empty shell), with the
// combined record, play and stop operations. CQxMyAudioIODevice binds every notification of both
// directions to the audio machine that owns it.
#ifndef AUDIO_CORE_AUDIO_IO_DEVICE_H
#define AUDIO_CORE_AUDIO_IO_DEVICE_H

#include "audio/core/audio_input_device.h"
#include "audio/core/audio_machine_base.h"
#include "audio/core/audio_output_device.h"

class CQxAudioIODevice : public CQxCoreAudioInputDevice, public CQxCoreAudioOutputDevice {
 public:
  // Builds the input direction when mode has QXDCORE_INPUT, the output direction when it has
  // QXDCORE_OUTPUT, in this order; the devices' exceptions pass on.
  CQxAudioIODevice(const CQxWAVEFormat& format, const QXDCORE_IOMODE& mode, unsigned long input_device_id,
                   unsigned long output_device_id);
  CQxString GetObjectType() const override { return "CQxAudioIODevice"; }

  // Open and start; on failure the direction is closed again and the exception passes on.
  unsigned long Record();
  unsigned long Play();
  // Stop and close.
  unsigned long StopRecord();
  unsigned long StopPlay();
  // StopPlay when the mode has the output, then StopRecord when it has the input.
  unsigned long Stop();
  QXDCORE_IOMODE GetIOMode() const { return m_mode; }

 private:
  QXDCORE_IOMODE m_mode;
};

class CQxMyAudioIODevice : public CQxAudioIODevice {
 public:
  // Both directions on the wave mapper; machine is not owned and must outlive the device.
  CQxMyAudioIODevice(CQxAudioMachineBase* machine, const CQxWAVEFormat& format, const QXDCORE_IOMODE& mode);
  CQxString GetObjectType() const override { return "CQxMyAudioIODevice"; }

  // The input direction's format, or the output's when the input is a shell.
  CQxWAVEFormat GetFormat() const;

  void OnDataAvailable(const CQxAudioData& data) const override { m_machine->OnDataAvailable(data); }
  unsigned long OnNeedData(CQxAudioData& data, unsigned long refill) const override {
    return m_machine->OnNeedData(data, refill);
  }
  void OnInputLevel(const unsigned long& level) const override { m_machine->OnLevel(level); }
  void OnOutputLevel(const unsigned long& level) const override { m_machine->OnLevel(level); }
  void OnInputError(const long& code) const override { m_machine->OnError(code); }
  void OnOutputError(const long& code) const override { m_machine->OnError(code); }
  void OnEOS() override {
    CQxCoreAudioInputDevice::OnEOS();
    m_machine->OnEOS();
  }
  void OnBOS() override {
    CQxCoreAudioInputDevice::OnBOS();
    m_machine->OnBOS();
  }
  void OnAboveVOR() const override { m_machine->OnAboveVOR(); }
  void OnBelowVOR() const override { m_machine->OnBelowVOR(); }
  void OnInputStarted() const override { m_machine->OnInputStarted(); }
  void OnInputStopped() const override {
    CQxCoreAudioInputDevice::OnInputStopped();
    m_machine->OnInputStopped();
  }
  void OnOutputStarted() const override { m_machine->OnOutputStarted(); }
  virtual void OnOutputStopped() const { m_machine->OnOutputStopped(); }
  virtual void OnPaused() const { m_machine->OnInputPaused(); }

 private:
  CQxAudioMachineBase* m_machine;
};

#endif  // AUDIO_CORE_AUDIO_IO_DEVICE_H
