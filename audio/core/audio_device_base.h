// CQxAudioDeviceBase: what the wave input and output devices share: the wave format, a ring of about one
// second of ~100 ms wave buffers, the queue of buffers that are with the driver (in hand-over order),
// the device's private semaphores and mutex, and a data thread of highest priority. The driver's
// callback only counts completed buffers on the data semaphore; the data thread serves them
// (ProcessData), the end of a run (ProcessStandby) and its own errors (ProcessError). Failing driver
// calls become CQxSeriousExceptions through HandleMMError. Opening, starting and stopping the driver
// belong to the derived devices, which also stop the data thread in their destructors.
#ifndef AUDIO_CORE_AUDIO_DEVICE_BASE_H
#define AUDIO_CORE_AUDIO_DEVICE_BASE_H

#include <atomic>
#include <memory>

#include "audio/core/value_fifo.h"
#include "audio/core/wave_audio_data.h"
#include "containers/value_list.h"
#include "platform/basalk/thread.h"

// Exception codes of the audio core's devices.
enum QXDCORE_DEVICE_ERROR : unsigned long {
  QXDCORE_ERROR_BAD_PARAMETER = 13,     // a level or volume above 100
  QXDCORE_ERROR_ALLOCATED = 14,         // MMSYSERR_ALLOCATED
  QXDCORE_ERROR_NO_MEMORY = 11,         // MMSYSERR_NOMEM
  QXDCORE_ERROR_BAD_FORMAT = 49,        // WAVERR_BADFORMAT
  QXDCORE_ERROR_UNKNOWN_FORMAT = 50,    // a format IsKnown refuses
  QXDCORE_ERROR_DRIVER = 51,            // any other failing multimedia call
  QXDCORE_ERROR_NO_DRIVER = 53,         // MMSYSERR_NODRIVER
  QXDCORE_ERROR_THREAD_START = 71,      // the data thread did not signal its start
  QXDCORE_ERROR_RUNNING = 73,           // started while running
  QXDCORE_ERROR_NO_INPUT_DEVICE = 1997,
  QXDCORE_ERROR_NO_OUTPUT_DEVICE = 2997,
};

class CQxAudioDeviceBase : public virtual CQxObject {
 public:
  // How long a start waits for the data thread, and a destructor for its end.
  static constexpr unsigned long kThreadWaitMs = 10000;

  // With create nonzero the format, buffers and queue are built at once (SetFormat); otherwise the
  // device stays an empty shell with the unknown format.
  CQxAudioDeviceBase(const CQxWAVEFormat& format, unsigned long create);
  ~CQxAudioDeviceBase() override;
  CQxAudioDeviceBase(const CQxAudioDeviceBase&) = delete;
  CQxAudioDeviceBase& operator=(const CQxAudioDeviceBase&) = delete;
  CQxString GetObjectType() const override { return "CQxAudioDeviceBase"; }

  // A driver notification, on the driver's callback thread.
  virtual void MMCallback(void* handle, unsigned long message, unsigned long instance, unsigned long parameter1,
                          unsigned long parameter2) = 0;
  virtual unsigned long PrepareHeader(WAVEHDR* header) = 0;
  virtual unsigned long UnprepareHeader(WAVEHDR* header) = 0;
  // Hands one buffer to the driver (record into it or play it).
  virtual unsigned long AddBufferToQueue(WAVEHDR* header) = 0;
  // On the data thread: one completed buffer, the end of a run, an exception of either.
  virtual void ProcessData() = 0;
  virtual void ProcessStandby() = 0;
  virtual void ProcessError(const long& code) = 0;

  // (Re)builds format, buffers, spare buffer and driver queue; the same known format again changes
  // nothing. Throws 50 for a format IsKnown refuses.
  unsigned long SetFormat(const CQxWAVEFormat& format);
  // Appends "-<device counter>-<process id>-<thread id>", which makes kernel object names private.
  unsigned long MakeEventName(CQxString& name) const;
  // 0 for code 0 and for WAVERR_STILLPLAYING; otherwise throws the mapped CQxSeriousException whose
  // additional information is " <mm_function> NAME (code)".
  long HandleMMError(const CQxString& class_name, const CQxString& function, const CQxString& mm_function,
                     long code, const CQxString& parameters) const;
  // Creates the data thread unless it runs; a thread that ended after an error is replaced, so the
  // device serves buffers again. Throws 71 when the thread does not start within kThreadWaitMs.
  unsigned long StartThread();
  unsigned long PrepareAllHeaders();
  unsigned long UnprepareAllHeaders();
  // Under the FIFO mutex: empties the driver queue, then pushes and hands over every buffer in order.
  unsigned long AddAllBuffersToQueue();
  // The driver's callback procedure; instance is the device.
  static void CALLBACK WaveCallback(HANDLE handle, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                    DWORD_PTR parameter2);

  const CQxWAVEFormat& GetFormat() const { return *m_format; }
  unsigned long GetBufferCount() const { return m_buffers ? m_buffers->Length() : 0; }
  CQxWAVEAudioData* GetBuffer(unsigned long index) const { return m_buffers->Get(index); }
  bool IsRunning() const { return m_running != 0; }

 protected:
  // Makes the semaphores and the mutex; the derived constructors call it on a created device.
  void CreateKernelObjects();
  // Ends the data thread (exit semaphore, bounded wait); the derived destructors call it.
  void EndDataThread();
  // Pops the oldest buffer of the driver queue under the FIFO mutex; null when the queue is empty.
  CQxWAVEAudioData* PopQueue();
  // Under the FIFO mutex, unless the device is stopping: pushes the buffer onto the driver queue, then
  // hands it to the driver. A stop (SetStopping) therefore never races a buffer on its way back.
  void ReturnToDriver(CQxWAVEAudioData* buffer);
  // Sets the stopping flag under the FIFO mutex.
  void SetStopping();
  bool IsDataThread() const;
  // Waits (bounded) until the data thread has served the standby just released, so that everything it
  // delivers at the end of a run is delivered when a stop returns. Not on the data thread itself.
  void WaitForStandbyServed();

  std::unique_ptr<CQxWAVEFormat> m_format;
  std::unique_ptr<CQxSemaphore> m_data_semaphore, m_exit_semaphore, m_standby_semaphore, m_started_semaphore;
  void* m_wave_handle = nullptr;
  std::unique_ptr<CQxValueList<CQxWAVEAudioData*>> m_buffers;
  std::unique_ptr<CQxWAVEAudioData> m_spare;
  std::unique_ptr<CQxValueFIFO<CQxWAVEAudioData*>> m_queue;
  std::unique_ptr<CQxThread> m_thread;
  std::atomic<unsigned long> m_running{0};
  std::atomic<unsigned long> m_stopping{1};
  unsigned long m_create;
  std::unique_ptr<CQxMutex> m_fifo_mutex;
  std::unique_ptr<CQxSemaphore> m_standby_done;  // released after each ProcessStandby

 private:
  static unsigned long DataThreadProc(void* device);
  void DataThread();
  void DeleteBuffers();

  unsigned long m_device_number = 0;
  std::atomic<bool> m_thread_ended{false};
};

#endif  // AUDIO_CORE_AUDIO_DEVICE_BASE_H
