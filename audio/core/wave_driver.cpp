#include "audio/core/wave_driver.h"

namespace {

// Holds no state of its own: handles, headers and result codes go through unchanged, so callers
// must keep WINMM's own order of calls, such as preparing a header before it is queued.
class CQxWinmmWaveDriver : public CQxWaveDriver {
 public:
  UINT InGetNumDevs() override { return waveInGetNumDevs(); }
  MMRESULT InOpen(HWAVEIN* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback,
                  DWORD_PTR instance, DWORD flags) override {
    return waveInOpen(handle, device, format, callback, instance, flags);
  }
  MMRESULT InClose(HWAVEIN handle) override { return waveInClose(handle); }
  MMRESULT InPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) override {
    return waveInPrepareHeader(handle, header, size);
  }
  // WINMM refuses with WAVERR_STILLPLAYING while the buffer is still queued, so the buffer has to
  // come back first, for instance through a reset.
  MMRESULT InUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) override {
    return waveInUnprepareHeader(handle, header, size);
  }
  MMRESULT InAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT size) override {
    return waveInAddBuffer(handle, header, size);
  }
  MMRESULT InStart(HWAVEIN handle) override { return waveInStart(handle); }
  MMRESULT InStop(HWAVEIN handle) override { return waveInStop(handle); }
  MMRESULT InReset(HWAVEIN handle) override { return waveInReset(handle); }

  UINT OutGetNumDevs() override { return waveOutGetNumDevs(); }
  MMRESULT OutOpen(HWAVEOUT* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback,
                   DWORD_PTR instance, DWORD flags) override {
    return waveOutOpen(handle, device, format, callback, instance, flags);
  }
  MMRESULT OutClose(HWAVEOUT handle) override { return waveOutClose(handle); }
  MMRESULT OutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) override {
    return waveOutPrepareHeader(handle, header, size);
  }
  MMRESULT OutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) override {
    return waveOutUnprepareHeader(handle, header, size);
  }
  MMRESULT OutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) override { return waveOutWrite(handle, header, size); }
  MMRESULT OutPause(HWAVEOUT handle) override { return waveOutPause(handle); }
  MMRESULT OutRestart(HWAVEOUT handle) override { return waveOutRestart(handle); }
  MMRESULT OutReset(HWAVEOUT handle) override { return waveOutReset(handle); }
  MMRESULT OutGetVolume(HWAVEOUT handle, DWORD* volume) override { return waveOutGetVolume(handle, volume); }
  MMRESULT OutSetVolume(HWAVEOUT handle, DWORD volume) override { return waveOutSetVolume(handle, volume); }
  // The device may be a device number or an open output handle cast to UINT_PTR; WINMM accepts
  // both here.
  MMRESULT OutGetDevCaps(UINT_PTR device, WAVEOUTCAPSA* caps, UINT size) override {
    return waveOutGetDevCapsA(device, caps, size);
  }
  UINT MixerGetNumDevs() override { return mixerGetNumDevs(); }
  MMRESULT MixerOpen(HMIXER* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) override {
    return mixerOpen(handle, device, callback, instance, flags);
  }
  MMRESULT MixerClose(HMIXER handle) override { return mixerClose(handle); }
};

CQxWinmmWaveDriver g_winmm;
CQxWaveDriver* g_driver = &g_winmm;

}  // namespace

// The pointer is never null, because it starts at g_winmm and the setter below replaces null, so
// it can be dereferenced unchecked.
CQxWaveDriver& QxGetWaveDriver() { return *g_driver; }

// A plain pointer swap without a lock. Handles belong to the driver that opened them, so a swap
// while one is open would send its later calls, the close included, to the wrong driver.
void QxSetWaveDriver(CQxWaveDriver* driver) { g_driver = driver != nullptr ? driver : &g_winmm; }
