// A stand-in for WINMM behind the wave devices' seam: it keeps the buffers a device hands over in
// order, completes them on request through the device's callback as the driver's thread would, and
// logs the calls that shape a run. Installed for the lifetime of the object.
#ifndef AUDIO_CORE_TESTS_FAKE_WAVE_DRIVER_H
#define AUDIO_CORE_TESTS_FAKE_WAVE_DRIVER_H

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/core/wave_driver.h"

// Replaces the wave and mixer calls with queues in memory that a test drives by hand. Buffers the
// device hands over wait in an input or an output queue until Record, Play or a reset takes them
// out and reports them through the callback saved by the last successful open. That callback runs
// on the thread that called the fake, not on a driver thread. One mutex guards the queues and the
// call log and is released before a callback; the public answer fields are plain members without
// their own lock.
class FakeWaveDriver : public CQxWaveDriver {
 public:
  // A device that still calls the driver while it closes must be destroyed before this object,
  // since the destructor uninstalls the fake.
  FakeWaveDriver() { QxSetWaveDriver(this); }
  ~FakeWaveDriver() override { QxSetWaveDriver(nullptr); }

  // What the next calls answer.
  UINT in_devices = 1, out_devices = 1;
  std::deque<MMRESULT> open_results;  // answered in turn by the opens (queries included), then 0
  MMRESULT add_buffer_result = MMSYSERR_NOERROR;  // the next buffer handed back answers it, once
  // Stays in force until a test changes it, unlike add_buffer_result, which clears itself.
  MMRESULT start_result = MMSYSERR_NOERROR;       // what waveInStart answers
  DWORD support = WAVECAPS_VOLUME;
  DWORD volume = 0;
  // Input and output share both counters. Format queries do not count as opens.
  int opens = 0, closes = 0;
  UINT mixer_devices = 0;
  HWND mixer_window = nullptr;  // the callback window the mixer was opened with

  // Fills the oldest queued input buffer with bytes and reports it done. False when none is queued.
  bool Record(const std::string& bytes) {
    WAVEHDR* header = nullptr;
    {
      // The lock ends before the callback below: that runs the device's code, which may hand a
      // buffer back through Queue, and locking this mutex twice on one thread would deadlock.
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_in_queue.empty()) return false;
      header = m_in_queue.front();
      m_in_queue.pop_front();
    }
    // Longer input is cut to the buffer and shorter input leaves the tail untouched: 3200 bytes
    // recorded into a 2228-byte buffer give dwBytesRecorded 2228.
    const size_t n = bytes.size() < header->dwBufferLength ? bytes.size() : header->dwBufferLength;
    std::memcpy(header->lpData, bytes.data(), n);
    header->dwBytesRecorded = static_cast<DWORD>(n);
    header->dwFlags |= WHDR_DONE;
    Callback(WIM_DATA, header);
    return true;
  }
  // Plays the oldest queued output buffer: returns its bytes and reports it done.
  std::string Play() {
    WAVEHDR* header = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_out_queue.empty()) return "<none>";
      header = m_out_queue.front();
      m_out_queue.pop_front();
    }
    // Copied before the completion is reported, because from then on the device may refill the
    // buffer.
    std::string bytes(header->lpData, header->dwBufferLength);
    header->dwFlags |= WHDR_DONE;
    Callback(WOM_DONE, header);
    return bytes;
  }
  size_t InQueued() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_in_queue.size();
  }
  size_t OutQueued() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_out_queue.size();
  }
  // Returns a copy, so a test can compare it while other threads go on logging.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  void ClearCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
  }

  UINT InGetNumDevs() override { return in_devices; }
  MMRESULT InOpen(HWAVEIN* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                  DWORD flags) override {
    return Open(reinterpret_cast<void**>(handle), device, callback, instance, flags, "waveInOpen");
  }
  // Log ignores its second argument; it is there so that the close can be counted in the same
  // expression.
  MMRESULT InClose(HWAVEIN) override { return Log("waveInClose", ++closes); }
  MMRESULT InPrepareHeader(HWAVEIN, WAVEHDR* header, UINT) override { return Prepare(header, true); }
  MMRESULT InUnprepareHeader(HWAVEIN, WAVEHDR* header, UINT) override { return Prepare(header, false); }
  MMRESULT InAddBuffer(HWAVEIN, WAVEHDR* header, UINT) override { return Queue(&m_in_queue, header); }
  MMRESULT InStart(HWAVEIN) override {
    Log("waveInStart");
    return start_result;
  }
  MMRESULT InStop(HWAVEIN) override { return Log("waveInStop"); }
  MMRESULT InReset(HWAVEIN) override { return Reset(&m_in_queue, WIM_DATA, "waveInReset"); }

  UINT OutGetNumDevs() override { return out_devices; }
  MMRESULT OutOpen(HWAVEOUT* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback,
                   DWORD_PTR instance, DWORD flags) override {
    return Open(reinterpret_cast<void**>(handle), device, callback, instance, flags, "waveOutOpen");
  }
  MMRESULT OutClose(HWAVEOUT) override { return Log("waveOutClose", ++closes); }
  MMRESULT OutPrepareHeader(HWAVEOUT, WAVEHDR* header, UINT) override { return Prepare(header, true); }
  MMRESULT OutUnprepareHeader(HWAVEOUT, WAVEHDR* header, UINT) override { return Prepare(header, false); }
  MMRESULT OutWrite(HWAVEOUT, WAVEHDR* header, UINT) override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // A buffer still in the queue is refused as WINMM does it, and the attempt is logged so that
      // a test can find it. First writes leave no entry in the log.
      for (WAVEHDR* queued : m_out_queue) {
        if (queued == header) {
          m_calls.push_back("waveOutWrite again");
          return WAVERR_STILLPLAYING;
        }
      }
    }
    // Queue locks the mutex itself, so the scope of the check above has to end first.
    return Queue(&m_out_queue, header);
  }
  MMRESULT OutPause(HWAVEOUT) override { return Log("waveOutPause"); }
  MMRESULT OutRestart(HWAVEOUT) override { return Log("waveOutRestart"); }
  MMRESULT OutReset(HWAVEOUT) override { return Reset(&m_out_queue, WOM_DONE, "waveOutReset"); }
  MMRESULT OutGetVolume(HWAVEOUT, DWORD* value) override {
    *value = volume;
    return MMSYSERR_NOERROR;
  }
  MMRESULT OutSetVolume(HWAVEOUT, DWORD value) override {
    volume = value;
    return MMSYSERR_NOERROR;
  }
  MMRESULT OutGetDevCaps(UINT_PTR, WAVEOUTCAPSA* caps, UINT) override {
    // The other fields of caps keep what the caller put there.
    caps->dwSupport = support;
    return MMSYSERR_NOERROR;
  }
  UINT MixerGetNumDevs() override { return mixer_devices; }
  MMRESULT MixerOpen(HMIXER* handle, UINT device, DWORD_PTR callback, DWORD_PTR, DWORD flags) override {
    Log("mixerOpen " + std::to_string(device) + (flags == CALLBACK_WINDOW ? " window" : ""));
    mixer_window = reinterpret_cast<HWND>(callback);
    *handle = reinterpret_cast<HMIXER>(static_cast<uintptr_t>(7));
    return MMSYSERR_NOERROR;
  }
  MMRESULT MixerClose(HMIXER) override { return Log("mixerClose"); }

 private:
  MMRESULT Log(const std::string& call, int = 0) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
    return MMSYSERR_NOERROR;
  }
  MMRESULT Open(void** handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags, const char* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Gives entries such as "waveInOpen query mapper" or "waveOutOpen device 0". The flags are
    // compared as a whole, so a query combined with another flag would count as a real open.
    m_calls.push_back(std::string(name) + (flags == WAVE_FORMAT_QUERY ? " query" : "") +
                      (device == WAVE_MAPPER ? " mapper" : " device " + std::to_string(device)));
    MMRESULT result = MMSYSERR_NOERROR;
    if (!open_results.empty()) {
      result = open_results.front();
      open_results.pop_front();
    }
    // A refused open or a query leaves the handle and the saved callback alone. The handle is the
    // open count, so the first is 1 and never null. A later open of either direction replaces the
    // callback for both.
    if (result == MMSYSERR_NOERROR && flags != WAVE_FORMAT_QUERY) {
      ++opens;
      *handle = reinterpret_cast<void*>(static_cast<uintptr_t>(opens));
      m_callback = callback;
      m_instance = instance;
    }
    return result;
  }
  MMRESULT Prepare(WAVEHDR* header, bool prepare) {
    if (prepare) {
      header->dwFlags |= WHDR_PREPARED;
    } else {
      header->dwFlags &= ~WHDR_PREPARED;
    }
    return MMSYSERR_NOERROR;
  }
  MMRESULT Queue(std::deque<WAVEHDR*>* queue, WAVEHDR* header) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The planned failure comes before the other checks and is used up here; the refused buffer
    // does not enter the queue, so no completion will follow for it.
    if (add_buffer_result != MMSYSERR_NOERROR) {
      MMRESULT result = add_buffer_result;
      add_buffer_result = MMSYSERR_NOERROR;
      return result;
    }
    if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
    // Cleared on queueing so that a reused buffer does not look finished before Record or Play
    // sets the flag again.
    header->dwFlags &= ~WHDR_DONE;
    queue->push_back(header);
    return MMSYSERR_NOERROR;
  }
  // The driver gives every queued buffer back, each with its completion message.
  MMRESULT Reset(std::deque<WAVEHDR*>* queue, UINT message, const char* name) {
    // The swap empties the queue before the first callback. A buffer that a callback queues again
    // lands in the emptied queue and is not returned by this loop, which therefore ends.
    std::deque<WAVEHDR*> returned;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_calls.push_back(name);
      returned.swap(*queue);
    }
    for (WAVEHDR* header : returned) Callback(message, header);
    return MMSYSERR_NOERROR;
  }
  void Callback(UINT message, WAVEHDR* header) {
    // The arguments follow the waveInProc and waveOutProc layout: handle, message, instance, then
    // the header as first parameter. The handle is passed as null, so a callback has to find its
    // device through the instance.
    reinterpret_cast<void(CALLBACK*)(HANDLE, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(m_callback)(
        nullptr, message, m_instance, reinterpret_cast<DWORD_PTR>(header), 0);
  }

  std::mutex m_mutex;
  std::deque<WAVEHDR*> m_in_queue, m_out_queue;
  std::vector<std::string> m_calls;
  DWORD_PTR m_callback = 0, m_instance = 0;
};

// Polls condition until it holds or about five seconds have passed.
inline bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One more look after the last of the 500 sleeps of 10 ms, so a condition that came true during
  // that sleep still counts.
  return condition();
}

#endif  // AUDIO_CORE_TESTS_FAKE_WAVE_DRIVER_H
