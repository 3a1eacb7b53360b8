// CQxWaveDriver: the narrow seam between the audio core and the platform's wave and mixer calls (WINMM).
// The devices and the mixer control make every driver call through the process-wide driver, which is WINMM itself unless a test
// installs a stand-in that records the calls and completes buffers through the devices' callback as the
// driver would. Each operation has the signature and the result codes of the WINMM call it stands for.
#ifndef AUDIO_CORE_WAVE_DRIVER_H
#define AUDIO_CORE_WAVE_DRIVER_H

#include <windows.h>
#include <mmsystem.h>

class CQxWaveDriver {
 public:
  virtual ~CQxWaveDriver() = default;

  virtual UINT InGetNumDevs() = 0;
  virtual MMRESULT InOpen(HWAVEIN* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback,
                          DWORD_PTR instance, DWORD flags) = 0;
  virtual MMRESULT InClose(HWAVEIN handle) = 0;
  virtual MMRESULT InPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) = 0;
  virtual MMRESULT InUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) = 0;
  virtual MMRESULT InAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT size) = 0;
  virtual MMRESULT InStart(HWAVEIN handle) = 0;
  virtual MMRESULT InStop(HWAVEIN handle) = 0;
  virtual MMRESULT InReset(HWAVEIN handle) = 0;

  virtual UINT OutGetNumDevs() = 0;
  virtual MMRESULT OutOpen(HWAVEOUT* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback,
                           DWORD_PTR instance, DWORD flags) = 0;
  virtual MMRESULT OutClose(HWAVEOUT handle) = 0;
  virtual MMRESULT OutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) = 0;
  virtual MMRESULT OutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) = 0;
  virtual MMRESULT OutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) = 0;
  virtual MMRESULT OutPause(HWAVEOUT handle) = 0;
  virtual MMRESULT OutRestart(HWAVEOUT handle) = 0;
  virtual MMRESULT OutReset(HWAVEOUT handle) = 0;
  virtual MMRESULT OutGetVolume(HWAVEOUT handle, DWORD* volume) = 0;
  virtual MMRESULT OutSetVolume(HWAVEOUT handle, DWORD volume) = 0;
  virtual MMRESULT OutGetDevCaps(UINT_PTR device, WAVEOUTCAPSA* caps, UINT size) = 0;

  virtual UINT MixerGetNumDevs() = 0;
  virtual MMRESULT MixerOpen(HMIXER* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) = 0;
  virtual MMRESULT MixerClose(HMIXER handle) = 0;
};

// The driver every device uses now.
CQxWaveDriver& QxGetWaveDriver();
// Installs a stand-in (not owned); null brings WINMM back. Only while no device exists.
void QxSetWaveDriver(CQxWaveDriver* driver);

#endif  // AUDIO_CORE_WAVE_DRIVER_H
