/*
 * Opens, starts and stops a wave-in device and turns its completed buffers into level, audio and
 * speech notifications. Each buffer goes from MMCallback through the data semaphore to
 * ProcessData, which either passes it on directly or hands it to DoTheVORCalculation. That method
 * holds one buffer back so that its successor can decide its fate. StopInput ends a run by
 * releasing the standby semaphore, and ProcessStandby then closes any open speech and reports the
 * stop. The driver must be opened with a zero query before StartInput.
 */
#include "audio/core/audio_input_device.h"

#include <string>

#include "audio/core/diccor_registry.h"
#include "audio/core/wave_driver.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/process.h"

namespace {

constexpr const char* kInputDeviceClass = "CQxCoreAudioInputDevice";
constexpr int kOpenTries = 20;
constexpr unsigned long kOpenRetryMs = 100;

}  // namespace

CQxCoreAudioInputDevice::CQxCoreAudioInputDevice(const CQxWAVEFormat& format, unsigned long create,
                                                 unsigned long device_id)
    : CQxAudioDeviceBase(format, create), m_device_id(device_id) {
  if (create == 0) return;
  if (m_device_id == 0) m_device_id = WAVE_MAPPER;
  // Only asks the driver about the format and leaves no handle open; Record opens the device for
  // real later.
  OpenInput(1);
  CreateKernelObjects();
  m_eos_timeout_ms = GetDiccorRegistry().GetEOSTimeout();
}

// By now a derived class's overrides are gone, so notifications raised by this close reach only
// this class's own versions. An owner that needs the last ones must stop the device before
// destroying it.
CQxCoreAudioInputDevice::~CQxCoreAudioInputDevice() {
  if (m_create != 0) {
    try {
      CloseInput();
    } catch (const CQxException&) {
      // The driver refused to stop or close; nothing more can be done while destroying.
    }
  }
  EndDataThread();
}

void CQxCoreAudioInputDevice::Raise(unsigned long code, const char* function, const CQxString& parameters) const {
  throw CQxSeriousException(code, function, kInputDeviceClass, parameters, "");
}

long CQxCoreAudioInputDevice::Check(const char* function, const char* mm_function, MMRESULT result) const {
  return HandleMMError(kInputDeviceClass, function, mm_function, static_cast<long>(result), "");
}

unsigned long CQxCoreAudioInputDevice::CheckIfAnyDevicesInstalled() {
  if (QxGetWaveDriver().InGetNumDevs() == 0)
    throw CQxSeriousException(QXDCORE_ERROR_NO_INPUT_DEVICE, "CheckIfAnyDevicesInstalled", kInputDeviceClass, "", "");
  return 1;
}

unsigned long CQxCoreAudioInputDevice::OpenInput(unsigned long query) {
  // A direction built as an empty shell has no format and no buffers to open with.
  if (m_create == 0) Raise(QXDCORE_ERROR_UNKNOWN_FORMAT, "OpenInput");
  CheckIfAnyDevicesInstalled();
  CQxWAVEFormat record = *m_format;
  const QXAUDIO_DATAFORMAT data_format = record.GetDataFormat();
  if (data_format == QXAUDIO_DATAFORMAT_CODEC || data_format == QXAUDIO_DATAFORMAT_SPECTRAL)
    record.SetAdditionalData(std::string("\x10\x00", 2));
  // Must stay alive until the open call has returned, because wave_format points into it. The
  // additional data was set on the copy, so GetInputFormat does not show it.
  const std::string bytes = record.GetBuffer();
  const auto* wave_format = reinterpret_cast<const WAVEFORMATEX*>(bytes.data());
  const DWORD flags = query != 0 ? WAVE_FORMAT_QUERY : CALLBACK_FUNCTION;
  const DWORD_PTR callback = query != 0 ? 0 : reinterpret_cast<DWORD_PTR>(&CQxAudioDeviceBase::WaveCallback);
  // WaveCallback casts this value back to CQxAudioDeviceBase, so it must be converted to that base
  // first; under multiple inheritance the addresses can differ.
  const DWORD_PTR instance = query != 0 ? 0 : reinterpret_cast<DWORD_PTR>(static_cast<CQxAudioDeviceBase*>(this));
  MMRESULT result = MMSYSERR_NOERROR;
  for (int attempt = 0; attempt < kOpenTries; ++attempt) {
    if (attempt != 0) QxSleep(kOpenRetryMs);
    HWAVEIN handle = nullptr;
    result = QxGetWaveDriver().InOpen(query != 0 ? nullptr : &handle, m_device_id, wave_format, callback, instance,
                                      flags);
    if (result == MMSYSERR_NOERROR && query == 0) m_wave_handle = handle;
    // These two results are tried again, while success or another error ends the loop. Twenty
    // tries with 19 pauses of 100 ms add about 1.9 seconds of pauses before a lasting refusal is
    // thrown.
    if (result != MMSYSERR_ALLOCATED && result != WAVERR_BADFORMAT) break;
  }
  Check("OpenInput", "waveInOpen", result);
  return 1;
}

unsigned long CQxCoreAudioInputDevice::CloseInput() {
  StopInput();
  if (m_wave_handle != nullptr) {
    const MMRESULT result = QxGetWaveDriver().InClose(static_cast<HWAVEIN>(m_wave_handle));
    // Cleared before the result is checked, so a failed close is not repeated by the next
    // CloseInput.
    m_wave_handle = nullptr;
    Check("CloseInput", "waveInClose", result);
  }
  return 1;
}

unsigned long CQxCoreAudioInputDevice::StartInput() {
  if (m_running != 0) Raise(QXDCORE_ERROR_RUNNING, "StartInput");
  // Headers have to be prepared before the driver accepts them, and the thread must be ready
  // before buffers can complete.
  PrepareAllHeaders();
  StartThread();
  AddAllBuffersToQueue();
  // Must precede the driver's start, since MMCallback ignores completed buffers while this flag is
  // set.
  m_stopping = 0;
  const MMRESULT result = QxGetWaveDriver().InStart(static_cast<HWAVEIN>(m_wave_handle));
  if (result != MMSYSERR_NOERROR) {
    m_stopping = 1;
    Check("StartInput", "waveInStart", result);
  }
  m_running = 1;
  // Without VOR the whole run counts as one stretch of speech, opened here and closed by
  // ProcessStandby.
  if (m_vor_level == 0) {
    OnAboveVOR();
    OnBOS();
  }
  OnInputStarted();
  return 1;
}

unsigned long CQxCoreAudioInputDevice::StopInput() {
  if (m_running == 0) return 0;
  // Comes first because stopping and resetting make the driver give its buffers back; those
  // completions are to be ignored and no buffer may be queued again.
  SetStopping();
  HWAVEIN handle = static_cast<HWAVEIN>(m_wave_handle);
  Check("StopInput", "waveInStop", QxGetWaveDriver().InStop(handle));
  m_running = 0;
  Check("StopInput", "waveInReset", QxGetWaveDriver().InReset(handle));
  // An earlier wait may have timed out and left its signal behind, which would end the wait below
  // too early.
  while (m_standby_done->Wait(0) == QXWAIT_SIGNALED) {}
  m_standby_semaphore->Release();
  UnprepareAllHeaders();
  // The flush of the VOR decision and the stop notification come before the caller closes its files.
  WaitForStandbyServed();
  return 1;
}

unsigned long CQxCoreAudioInputDevice::SetVORLevel(const unsigned long& level) {
  if (level > 100) Raise(QXDCORE_ERROR_BAD_PARAMETER, "SetVORLevel", CQxString(std::to_string(level)));
  m_vor_level = level;
  return 1;
}

unsigned long CQxCoreAudioInputDevice::PrepareHeader(WAVEHDR* header) {
  Check("PrepareHeader", "waveInPrepareHeader",
        QxGetWaveDriver().InPrepareHeader(static_cast<HWAVEIN>(m_wave_handle), header, sizeof(WAVEHDR)));
  return 1;
}

unsigned long CQxCoreAudioInputDevice::UnprepareHeader(WAVEHDR* header) {
  Check("UnprepareHeader", "waveInUnprepareHeader",
        QxGetWaveDriver().InUnprepareHeader(static_cast<HWAVEIN>(m_wave_handle), header, sizeof(WAVEHDR)));
  return 1;
}

unsigned long CQxCoreAudioInputDevice::AddBufferToQueue(WAVEHDR* header) {
  Check("AddBufferToQueue", "waveInAddBuffer",
        QxGetWaveDriver().InAddBuffer(static_cast<HWAVEIN>(m_wave_handle), header, sizeof(WAVEHDR)));
  return 1;
}

void CQxCoreAudioInputDevice::MMCallback(void* handle, unsigned long message, unsigned long instance,
                                         unsigned long parameter1, unsigned long parameter2) {
  // Does no more than signal, because wave functions called from inside the driver's callback can
  // deadlock.
  if (message == WIM_DATA && m_stopping == 0) m_data_semaphore->Release();
}

void CQxCoreAudioInputDevice::ProcessData() {
  CQxWAVEAudioData* buffer = PopQueue();
  if (buffer == nullptr) return;
  // The driver says how much it recorded; never more than the buffer holds.
  CQxAudioData& data = buffer->GetAudioData();
  const unsigned long recorded = buffer->GetHeader()->dwBytesRecorded;
  data.SetLength(recorded < data.GetCapacity() ? recorded : data.GetCapacity());
  const unsigned long level = buffer->GetLevel();
  OnInputLevel(level);
  // Read once, so that a SetVORLevel from another thread cannot change the choice halfway through
  // this buffer.
  const unsigned long vor_level = m_vor_level;
  if (vor_level == 0) {
    OnDataAvailable(CQxAudioData(data));
    if (m_stopping == 0) ReturnToDriver(buffer);
    return;
  }
  // A level equal to the threshold is speech: with a threshold of 5, level 4 is silence and 5 is
  // speech.
  buffer->SetState(level < vor_level ? VOR_SILENCE : VOR_SPEECH);
  DoTheVORCalculation(buffer);
}

void CQxCoreAudioInputDevice::ProcessStandby() {
  if (m_vor_level == 0) {
    OnBelowVOR();
    OnEOS();
  } else {
    DoTheVORCalculation(nullptr);
  }
  OnInputStopped();
}

void CQxCoreAudioInputDevice::ProcessError(const long& code) {
  try {
    // On the data thread this does not wait for the standby to be served. The thread ends
    // afterwards, so the owner hears OnInputError rather than OnInputStopped.
    StopInput();
  } catch (const CQxException&) {
    // The error being reported is the first one; a failing stop adds nothing the owner can use.
  }
  OnInputError(code);
}

// Between calls the list holds at most one buffer, judged when the next arrives. For silence A,
// silence B, speech C, silence D, silence E, the calls drop A and pass on B, C and D; E is held
// until its own successor or the flush.
unsigned long CQxCoreAudioInputDevice::DoTheVORCalculation(CQxWAVEAudioData* buffer) {
  if (buffer == nullptr) {
    while (m_vor_list.Length() != 0) {
      CQxWAVEAudioData* held = m_vor_list.Get(0);
      if (held->GetState() == VOR_SPEECH) {
        m_silence_ms = 0;
        if (m_at_eos != 0) OnBOS();
        OnDataAvailable(CQxAudioData(held->GetAudioData()));
      } else {
        m_silence_ms += held->GetLengthMs();
        if (m_silence_ms > m_eos_timeout_ms && m_at_eos == 0) OnEOS();
        if (held->GetState() != VOR_SILENCE) OnDataAvailable(CQxAudioData(held->GetAudioData()));
      }
      m_vor_list.Delete(0);
    }
    if (m_at_eos == 0) OnEOS();
    return 1;
  }
  if (m_vor_list.Length() == 0) {
    m_vor_list.Add(&buffer, 1);
    return 1;
  }
  m_vor_list.Add(&buffer, 1);
  CQxWAVEAudioData* first = m_vor_list.Get(0);
  if (buffer->GetState() == VOR_SPEECH) {
    if (first->GetState() != VOR_SPEECH) OnAboveVOR();
    if (first->GetState() == VOR_SILENCE) first->SetState(VOR_KEPT_SILENCE);
  } else if (first->GetState() == VOR_SPEECH) {
    OnBelowVOR();
    buffer->SetState(VOR_KEPT_SILENCE);
  }
  if (first->GetState() == VOR_SPEECH) {
    m_silence_ms = 0;
    if (m_at_eos != 0) OnBOS();
    OnDataAvailable(CQxAudioData(first->GetAudioData()));
  } else {
    // Silence directly before speech is not counted. With 100 ms buffers and a 100 ms timeout, the
    // first counted buffer gives 100, which is not above the limit; the second gives 200 and
    // raises OnEOS.
    if (buffer->GetState() != VOR_SPEECH) {
      m_silence_ms += first->GetLengthMs();
    } else if (m_at_eos != 0) {
      // The base OnBOS clears m_at_eos and the silence count that the next test reads, so an
      // override has to call it, as OnEOS overrides must call theirs.
      OnBOS();
    }
    if (m_silence_ms > m_eos_timeout_ms && m_at_eos == 0) OnEOS();
    if (first->GetState() != VOR_SILENCE) OnDataAvailable(CQxAudioData(first->GetAudioData()));
  }
  m_vor_list.Delete(0);
  if (m_stopping == 0) ReturnToDriver(first);
  return 1;
}
