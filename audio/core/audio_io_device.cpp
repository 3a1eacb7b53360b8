/*
 * Combines the two directions into record, play and stop operations and ties them to one audio
 * machine. Opening always precedes starting, and a failure of either closes that direction again.
 */
#include "audio/core/audio_io_device.h"

#include "platform/basalk/exceptions.h"

// The masked mode bit is each direction's create argument, so a missing bit yields an empty shell.
CQxAudioIODevice::CQxAudioIODevice(const CQxWAVEFormat& format, const QXDCORE_IOMODE& mode,
                                   unsigned long input_device_id, unsigned long output_device_id)
    : CQxCoreAudioInputDevice(format, mode & QXDCORE_INPUT, input_device_id),
      CQxCoreAudioOutputDevice(format, mode & QXDCORE_OUTPUT, output_device_id),
      m_mode(mode) {}

unsigned long CQxAudioIODevice::Record() {
  try {
    OpenInput(0);
    StartInput();
  } catch (const CQxException&) {
    try {
      CloseInput();
    } catch (const CQxException&) {
      // The first failure is the one the caller needs.
    }
    // Rethrows the exception from opening or starting, even if the close above threw one of its
    // own.
    throw;
  }
  return 1;
}

unsigned long CQxAudioIODevice::Play() {
  try {
    OpenOutput(0);
    StartOutput();
  } catch (const CQxException&) {
    try {
      CloseOutput();
    } catch (const CQxException&) {
      // The first failure is the one the caller needs.
    }
    throw;
  }
  return 1;
}

unsigned long CQxAudioIODevice::StopRecord() {
  StopInput();
  // CloseInput calls StopInput again, which returns 0 because the device is no longer running.
  CloseInput();
  return 1;
}

unsigned long CQxAudioIODevice::StopPlay() {
  StopOutput();
  CloseOutput();
  return 1;
}

unsigned long CQxAudioIODevice::Stop() {
  if (m_mode & QXDCORE_OUTPUT) StopPlay();
  if (m_mode & QXDCORE_INPUT) StopRecord();
  return 1;
}

CQxMyAudioIODevice::CQxMyAudioIODevice(CQxAudioMachineBase* machine, const CQxWAVEFormat& format,
                                       const QXDCORE_IOMODE& mode)
    : CQxAudioIODevice(format, mode, 0, 0), m_machine(machine) {}

CQxWAVEFormat CQxMyAudioIODevice::GetFormat() const {
  // An input shell never had SetFormat called by its constructor, so its tag is still the unknown
  // one.
  const CQxWAVEFormat input = GetInputFormat();
  return input.GetFormatTag() != CQxWAVEFormat::kUnknownTag ? input : GetOutputFormat();
}
