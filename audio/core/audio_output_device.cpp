/*
 * Splits playback between two threads: the driver's callback marks the start and counts finished
 * buffers on a semaphore, and the data thread refills each through OnNeedData and writes it back.
 * Both threads and the caller share m_running and m_stopping, which decide whether a finished
 * buffer is still counted. A real OpenOutput has to come before StartOutput; it also prepares the
 * spare buffer that StopOutput writes. The volume calls open and close the device themselves when
 * they find it closed.
 */
#include "audio/core/audio_output_device.h"

#include <string>

#include "audio/core/wave_driver.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/process.h"

namespace {

constexpr const char* kOutputDeviceClass = "CQxCoreAudioOutputDevice";
constexpr int kOutputOpenTries = 20;
constexpr unsigned long kOutputOpenRetryMs = 100;

}  // namespace

CQxCoreAudioOutputDevice::CQxCoreAudioOutputDevice(const CQxWAVEFormat& format, unsigned long create,
                                                   unsigned long device_id)
    : CQxAudioDeviceBase(format, create), m_device_id(device_id) {
  if (create == 0) return;
  if (m_device_id == 0) m_device_id = WAVE_MAPPER;
  OpenOutput(1);
  CreateKernelObjects();
}

CQxCoreAudioOutputDevice::~CQxCoreAudioOutputDevice() {
  if (m_create != 0) {
    try {
      CloseOutput();
    } catch (const CQxException&) {
      // The driver refused to stop or close; nothing more can be done while destroying.
    }
  }
  EndDataThread();
}

long CQxCoreAudioOutputDevice::Check(const char* function, const char* mm_function, MMRESULT result) const {
  return HandleMMError(kOutputDeviceClass, function, mm_function, static_cast<long>(result), "");
}

unsigned long CQxCoreAudioOutputDevice::CheckIfAnyDevicesInstalled() {
  if (QxGetWaveDriver().OutGetNumDevs() == 0)
    throw CQxSeriousException(QXDCORE_ERROR_NO_OUTPUT_DEVICE, "", kOutputDeviceClass, "", "");
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::SupportsVolume() {
  if (QxGetWaveDriver().OutGetNumDevs() == 0) return 0;
  WAVEOUTCAPSA caps{};
  if (QxGetWaveDriver().OutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps) != MMSYSERR_NOERROR) return 0;
  return (caps.dwSupport & WAVECAPS_VOLUME) != 0 ? 1 : 0;
}

unsigned long CQxCoreAudioOutputDevice::OpenOutput(unsigned long query) {
  // A direction built as an empty shell has no format and no buffers to open with.
  if (m_create == 0) throw CQxSeriousException(QXDCORE_ERROR_UNKNOWN_FORMAT, "OpenOutput", kOutputDeviceClass, "", "");
  CheckIfAnyDevicesInstalled();
  CQxWAVEFormat record = *m_format;
  const QXAUDIO_DATAFORMAT data_format = record.GetDataFormat();
  // The extra bytes go into the local copy, so m_format stays as it was. The explicit length keeps
  // the zero byte, at which a plain literal would end.
  if (data_format == QXAUDIO_DATAFORMAT_CODEC || data_format == QXAUDIO_DATAFORMAT_SPECTRAL)
    record.SetAdditionalData(std::string("\x10\x00", 2));
  const std::string bytes = record.GetBuffer();
  const auto* wave_format = reinterpret_cast<const WAVEFORMATEX*>(bytes.data());
  const DWORD flags = query != 0 ? WAVE_FORMAT_QUERY : CALLBACK_FUNCTION;
  const DWORD_PTR callback = query != 0 ? 0 : reinterpret_cast<DWORD_PTR>(&CQxAudioDeviceBase::WaveCallback);
  const DWORD_PTR instance = query != 0 ? 0 : reinterpret_cast<DWORD_PTR>(static_cast<CQxAudioDeviceBase*>(this));
  MMRESULT result = MMSYSERR_NOERROR;
  // Only these two results are worth another try; any other ends the loop at once. With 20 tries
  // and a sleep before all but the first, a busy device costs the caller about 1.9 s before Check
  // throws.
  for (int attempt = 0; attempt < kOutputOpenTries; ++attempt) {
    if (attempt != 0) QxSleep(kOutputOpenRetryMs);
    HWAVEOUT handle = nullptr;
    result = QxGetWaveDriver().OutOpen(query != 0 ? nullptr : &handle, m_device_id, wave_format, callback,
                                       instance, flags);
    if (result == MMSYSERR_NOERROR && query == 0) m_wave_handle = handle;
    if (result != MMSYSERR_ALLOCATED && result != WAVERR_BADFORMAT) break;
  }
  Check("OpenOutput", "waveOutOpen", result);
  if (query == 0) PrepareHeader(m_spare->GetHeader());
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::CloseOutput() {
  // waveOutClose refuses with WAVERR_STILLPLAYING while buffers are queued, so they are called
  // back first.
  StopOutput();
  if (m_wave_handle != nullptr) {
    UnprepareHeader(m_spare->GetHeader());
    const MMRESULT result = QxGetWaveDriver().OutClose(static_cast<HWAVEOUT>(m_wave_handle));
    // Forgotten before the check can throw, so a later CloseOutput does not close the same handle
    // twice.
    m_wave_handle = nullptr;
    Check("CloseOutput", "waveOutClose", result);
  }
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::StartOutput() {
  if (m_running != 0) throw CQxSeriousException(QXDCORE_ERROR_RUNNING, "StartOutput", kOutputDeviceClass, "", "");
  PrepareAllHeaders();
  StartThread();
  HWAVEOUT handle = static_cast<HWAVEOUT>(m_wave_handle);
  // While paused the driver only collects buffers, so playback begins at waveOutRestart with the
  // whole queue in place.
  Check("StartOutput", "waveOutPause", QxGetWaveDriver().OutPause(handle));
  for (unsigned long i = 0; i < GetBufferCount(); ++i) OnNeedData(GetBuffer(i)->GetAudioData(), 0);
  // Has to be cleared before the first write, as MMCallback drops finished buffers while it is
  // set.
  m_stopping = 0;
  AddAllBuffersToQueue();
  const MMRESULT result = QxGetWaveDriver().OutRestart(handle);
  if (result != MMSYSERR_NOERROR) {
    m_stopping = 1;
    Check("StartOutput", "waveOutRestart", result);
  }
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::StopOutput() {
  // Started but no buffer played yet is stopped as well: the driver still holds every buffer, and
  // left there they would make each later write of them answer WAVERR_STILLPLAYING.
  if (m_running == 0 && m_stopping != 0) return 0;
  // Comes before waveOutReset, which hands back the queued buffers with WOM_DONE: MMCallback then
  // ignores them instead of waking the data thread or reporting a start.
  SetStopping();
  // The spare buffer is written twice: the second write of a queued header answers
  // WAVERR_STILLPLAYING, which HandleMMError lets pass.
  AddBufferToQueue(m_spare->GetHeader());
  AddBufferToQueue(m_spare->GetHeader());
  HWAVEOUT handle = static_cast<HWAVEOUT>(m_wave_handle);
  Check("StopOutput", "waveOutPause", QxGetWaveDriver().OutPause(handle));
  m_running = 0;
  Check("StopOutput", "waveOutReset", QxGetWaveDriver().OutReset(handle));
  // Uses up signals left from before, without blocking, so that they are not taken for the answer
  // to the request released next.
  while (m_standby_done->Wait(0) == QXWAIT_SIGNALED) {}
  m_standby_semaphore->Release();
  // Has to follow the reset, since unpreparing a header that is still queued answers
  // WAVERR_STILLPLAYING.
  UnprepareAllHeaders();
  WaitForStandbyServed();
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::SetVolume(const unsigned long& percent) {
  if (SupportsVolume() == 0) return 1;
  if (percent > 100)
    throw CQxSeriousException(QXDCORE_ERROR_BAD_PARAMETER, "SetVolume", kOutputDeviceClass, CQxString(std::to_string(percent)), "");
  // The smallest value that reads back as the same percent.
  unsigned long value = percent * 65535 / 100;
  while (value * 100 / 65535 < percent) ++value;
  const bool opened = m_wave_handle == nullptr;
  if (opened) OpenOutput(0);
  // The factor 0x10001 copies the value into both 16-bit halves, left and right. For 50 percent
  // the division gives 32767, which would read back as 49, so the loop raises it to 32768 and the
  // driver gets 0x80008000.
  const MMRESULT result = QxGetWaveDriver().OutSetVolume(static_cast<HWAVEOUT>(m_wave_handle), value * 0x10001);
  // Closed before the result is checked, or a throw would leave open a device that the caller had
  // closed.
  if (opened) CloseOutput();
  Check("SetVolume", "waveOutSetVolume", result);
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::GetVolume(unsigned long& percent) {
  if (SupportsVolume() == 0) return 1;
  const bool opened = m_wave_handle == nullptr;
  if (opened) OpenOutput(0);
  DWORD volume = 0;
  const MMRESULT result = QxGetWaveDriver().OutGetVolume(static_cast<HWAVEOUT>(m_wave_handle), &volume);
  if (opened) CloseOutput();
  Check("GetVolume", "waveOutGetVolume", result);
  // Only the low word, the left channel, is read; 32768 * 100 / 65535 gives 50 again.
  percent = (volume & 0xFFFF) * 100 / 65535;
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::PrepareHeader(WAVEHDR* header) {
  Check("PrepareHeader", "waveOutPrepareHeader",
        QxGetWaveDriver().OutPrepareHeader(static_cast<HWAVEOUT>(m_wave_handle), header, sizeof(WAVEHDR)));
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::UnprepareHeader(WAVEHDR* header) {
  Check("UnprepareHeader", "waveOutUnprepareHeader",
        QxGetWaveDriver().OutUnprepareHeader(static_cast<HWAVEOUT>(m_wave_handle), header, sizeof(WAVEHDR)));
  return 1;
}

unsigned long CQxCoreAudioOutputDevice::AddBufferToQueue(WAVEHDR* header) {
  Check("AddBufferToQueue", "waveOutWrite",
        QxGetWaveDriver().OutWrite(static_cast<HWAVEOUT>(m_wave_handle), header, sizeof(WAVEHDR)));
  return 1;
}

void CQxCoreAudioOutputDevice::MMCallback(void* handle, unsigned long message, unsigned long instance,
                                          unsigned long parameter1, unsigned long parameter2) {
  if (message != WOM_DONE) return;
  // m_running stays 0 until the first buffer is done, so m_stopping has to tell a fresh start (0)
  // from a stop (nonzero).
  if (m_running == 0) {
    if (m_stopping != 0) return;
    OnOutputStarted();
    m_running = 1;
  }
  // Refilling is left to the data thread, since wave functions called inside the driver's callback
  // can deadlock.
  if (m_stopping == 0) m_data_semaphore->Release();
}

void CQxCoreAudioOutputDevice::ProcessData() {
  CQxWAVEAudioData* buffer = PopQueue();
  if (buffer == nullptr) return;
  if (buffer != m_spare.get()) OnOutputLevel(buffer->GetLevel());
  // A stop may arrive while the level is being reported; the buffer must then not go back into a
  // queue that is being emptied.
  if (m_stopping != 0) return;
  OnNeedData(buffer->GetAudioData(), 1);
  ReturnToDriver(buffer);
}

void CQxCoreAudioOutputDevice::ProcessError(const long& code) {
  try {
    StopOutput();
  } catch (const CQxException&) {
    // The error being reported is the first one; a failing stop adds nothing the owner can use.
  }
  OnOutputError(code);
}
