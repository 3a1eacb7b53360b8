/*
 * Sizes and owns the ring of wave buffers, makes the synchronisation objects and runs the loop
 * that serves completed buffers on a data thread. A derived device needs its format set before its
 * kernel objects are made, and both before the thread starts. During a run the buffers circulate:
 * AddAllBuffersToQueue hands them over, PopQueue takes the oldest one back, and ReturnToDriver
 * sends it round again. SetStopping ends that circulation, after which the standby signal lets the
 * derived device finish the run.
 */
#include "audio/core/audio_device_base.h"

#include <string>

#include "audio/core/mm_error_desc.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/process.h"

namespace {

std::atomic<unsigned long> g_device_counter{0};

constexpr unsigned long kBufferMs = 100;
constexpr unsigned long kRingMs = 1000;

unsigned long MapMMError(long code) {
  switch (code) {
    case 0: return 0;
    case MMSYSERR_ALLOCATED: return QXDCORE_ERROR_ALLOCATED;
    case MMSYSERR_NODRIVER: return QXDCORE_ERROR_NO_DRIVER;
    case MMSYSERR_NOMEM: return QXDCORE_ERROR_NO_MEMORY;
    case WAVERR_BADFORMAT: return QXDCORE_ERROR_BAD_FORMAT;
    // Maps to 0 so that HandleMMError returns normally: unpreparing a header the driver still has
    // queued does not throw.
    case WAVERR_STILLPLAYING: return 0;
    default: return QXDCORE_ERROR_DRIVER;
  }
}

}  // namespace

CQxAudioDeviceBase::CQxAudioDeviceBase(const CQxWAVEFormat& format, unsigned long create)
    : m_format(std::make_unique<CQxWAVEFormat>()), m_create(create) {
  if (create != 0) {
    SetFormat(format);
    m_device_number = g_device_counter++;
  }
}

CQxAudioDeviceBase::~CQxAudioDeviceBase() {
  m_thread.reset();
  DeleteBuffers();
}

// The list owns these raw pointers while the driver queue only borrows them, so no data thread may
// still be using them here. That is why the destructor resets m_thread first.
void CQxAudioDeviceBase::DeleteBuffers() {
  if (m_buffers) {
    for (unsigned long i = 0; i < m_buffers->Length(); ++i) delete m_buffers->Get(i);
  }
  m_buffers.reset();
}

unsigned long CQxAudioDeviceBase::SetFormat(const CQxWAVEFormat& format) {
  if (m_buffers && format == *m_format && m_format->GetFormatTag() != CQxWAVEFormat::kUnknownTag) return 1;
  // Checked before anything changes, so a refused format leaves the current format and ring in
  // place.
  if (format.IsKnown() == 0) throw CQxSeriousException(QXDCORE_ERROR_UNKNOWN_FORMAT, "SetFormat", "CQxAudioDeviceBase", "", "");
  *m_format = format;
  // About 100 ms per buffer in whole blocks, and about one second in the ring.
  const unsigned long block = format.GetBlockAlign() == 0 ? 1 : format.GetBlockAlign();
  // Rounds up to whole blocks, then rounds the buffer count up to cover a second. With 1625 bytes
  // per second and blocks of 65 bytes, 100 ms needs 3 blocks, or 195 bytes; that is 120 ms, and
  // (1000 + 119) / 120 gives 9 buffers.
  const unsigned long blocks = (format.MsToBytes(kBufferMs) + block - 1) / block;
  const unsigned long buffer_ms = format.BytesToMs(blocks * block);
  const unsigned long count = (kRingMs + buffer_ms - 1) / buffer_ms;
  DeleteBuffers();
  m_buffers = std::make_unique<CQxValueList<CQxWAVEAudioData*>>();
  for (unsigned long i = 0; i < count; ++i) {
    CQxWAVEAudioData* buffer = new CQxWAVEAudioData(format, buffer_ms);
    m_buffers->Add(&buffer, 1);
  }
  m_spare = std::make_unique<CQxWAVEAudioData>(format, buffer_ms);
  m_queue = std::make_unique<CQxValueFIFO<CQxWAVEAudioData*>>(count);
  return 1;
}

unsigned long CQxAudioDeviceBase::MakeEventName(CQxString& name) const {
  // For device 2 in process 400, called on thread 88, "QXData" becomes "QXData-2-400-88".
  name += CQxString("-" + std::to_string(m_device_number) + "-" + std::to_string(QxGetCurrentProcessId()) + "-" +
                    std::to_string(GetCurrentThreadId()));
  return 1;
}

void CQxAudioDeviceBase::CreateKernelObjects() {
  auto named = [this](const char* base) {
    CQxString name(base);
    MakeEventName(name);
    return name;
  };
  // The buffer count is read here, so SetFormat must have built the ring before this call.
  m_data_semaphore = std::make_unique<CQxSemaphore>(named("QXData"), 0, static_cast<long>(GetBufferCount()));
  m_exit_semaphore = std::make_unique<CQxSemaphore>(named("QXExit"), 0, 1);
  m_standby_semaphore = std::make_unique<CQxSemaphore>(named("QXStandby"), 0, 1);
  m_started_semaphore = std::make_unique<CQxSemaphore>(named("QXThreadStarted"), 0, 1);
  m_fifo_mutex = std::make_unique<CQxMutex>(named("QXFifoMutex"));
  m_standby_done = std::make_unique<CQxSemaphore>("", 0, 1);
}

long CQxAudioDeviceBase::HandleMMError(const CQxString& class_name, const CQxString& function,
                                       const CQxString& mm_function, long code, const CQxString& parameters) const {
  if (code == 0) return 0;
  CQxString name;
  CQxMMErrorDesc(static_cast<unsigned long>(code)).GetNameEx(name);
  const unsigned long mapped = MapMMError(code);
  if (mapped == 0) return 0;
  throw CQxSeriousException(mapped, function, class_name, parameters, CQxString(" <") + mm_function + "> " + name);
}

unsigned long CQxAudioDeviceBase::StartThread() {
  if (m_thread && m_thread_ended) {
    // Signals meant for the ended thread must not reach its successor.
    m_thread.reset();
    while (m_data_semaphore->Wait(0) == QXWAIT_SIGNALED) {}
    while (m_standby_semaphore->Wait(0) == QXWAIT_SIGNALED) {}
  }
  if (m_thread) return 1;
  // Cleared before the thread exists: clearing it afterwards could wipe out the mark of a thread
  // that had already ended.
  m_thread_ended = false;
  m_thread = std::make_unique<CQxThread>(&CQxAudioDeviceBase::DataThreadProc, this, 1);
  if (m_started_semaphore->Wait(kThreadWaitMs) != QXWAIT_SIGNALED)
    throw CQxSeriousException(QXDCORE_ERROR_THREAD_START, "StartThread", "CQxAudioDeviceBase", "StartDataThread", "");
  return 1;
}

// Has to run in the derived destructors, because the data thread calls virtual methods that are
// pure in this class. A thread that has already ended gets no exit signal, as nothing would
// consume it.
void CQxAudioDeviceBase::EndDataThread() {
  if (!m_thread) return;
  if (!m_thread_ended) {
    m_exit_semaphore->Release();
    m_thread->WaitForTermination(kThreadWaitMs);
  }
  m_thread->Stop(0);
  m_thread.reset();
}

unsigned long CQxAudioDeviceBase::DataThreadProc(void* device) {
  static_cast<CQxAudioDeviceBase*>(device)->DataThread();
  return 0;
}

void CQxAudioDeviceBase::DataThread() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  m_started_semaphore->Release();
  CQxMultipleWaitObject wait;
  wait.AddObject(m_data_semaphore.get());
  wait.AddObject(m_standby_semaphore.get());
  wait.AddObject(m_exit_semaphore.get());
  try {
    for (;;) {
      CQxWaitObjectBase* signalled = nullptr;
      wait.Wait(kQxInfinite, &signalled);
      if (signalled == m_data_semaphore.get()) {
        // While stopping, the signal is consumed but its buffer is not processed, so completions
        // left over from a run drain away here.
        if (m_stopping == 0) ProcessData();
      } else if (signalled == m_standby_semaphore.get()) {
        ProcessStandby();
        m_standby_done->Release();
      } else {
        break;
      }
    }
  } catch (const CQxSeriousException& e) {
    // Runs on the data thread after the loop has been left, so a standby signal released from
    // inside ProcessError is not served by this thread; StartThread drains it before the next one.
    ProcessError(static_cast<long>(e.GetErrorCode()));
  } catch (...) {
    ProcessError(1);
  }
  m_thread_ended = true;
}

unsigned long CQxAudioDeviceBase::PrepareAllHeaders() {
  for (unsigned long i = 0; i < GetBufferCount(); ++i) PrepareHeader(GetBuffer(i)->GetHeader());
  return 1;
}

unsigned long CQxAudioDeviceBase::UnprepareAllHeaders() {
  for (unsigned long i = 0; i < GetBufferCount(); ++i) UnprepareHeader(GetBuffer(i)->GetHeader());
  return 1;
}

unsigned long CQxAudioDeviceBase::AddAllBuffersToQueue() {
  m_fifo_mutex->Wait(kQxInfinite);
  try {
    // StopInput does not empty the queue, so pointers from the previous run may still be in it.
    // They must go, or PopQueue would no longer match the order in which the driver completes
    // buffers.
    m_queue->Clear();
    for (unsigned long i = 0; i < GetBufferCount(); ++i) {
      *m_queue << GetBuffer(i);
      AddBufferToQueue(GetBuffer(i)->GetHeader());
    }
  } catch (...) {
    m_fifo_mutex->Release();
    throw;
  }
  m_fifo_mutex->Release();
  return 1;
}

CQxWAVEAudioData* CQxAudioDeviceBase::PopQueue() {
  CQxWAVEAudioData* buffer = nullptr;
  m_fifo_mutex->Wait(kQxInfinite);
  if (m_queue->Length() != 0) *m_queue >> buffer;
  m_fifo_mutex->Release();
  return buffer;
}

void CQxAudioDeviceBase::ReturnToDriver(CQxWAVEAudioData* buffer) {
  m_fifo_mutex->Wait(kQxInfinite);
  try {
    // Tested under the mutex, so once SetStopping has returned, no further buffer goes to the
    // driver by this path. A buffer held back here still belongs to the ring and is queued again
    // by the next AddAllBuffersToQueue.
    if (m_stopping == 0) {
      *m_queue << buffer;
      AddBufferToQueue(buffer->GetHeader());
    }
  } catch (...) {
    m_fifo_mutex->Release();
    throw;
  }
  m_fifo_mutex->Release();
}

void CQxAudioDeviceBase::SetStopping() {
  m_fifo_mutex->Wait(kQxInfinite);
  m_stopping = 1;
  m_fifo_mutex->Release();
}

bool CQxAudioDeviceBase::IsDataThread() const {
  return m_thread && m_thread->GetThreadID() == GetCurrentThreadId();
}

void CQxAudioDeviceBase::WaitForStandbyServed() {
  // The data thread would be waiting for a signal that only it releases, and an ended thread
  // releases none.
  if (!m_thread || m_thread_ended || IsDataThread()) return;
  m_standby_done->Wait(kThreadWaitMs);
}

void CALLBACK CQxAudioDeviceBase::WaveCallback(HANDLE handle, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                               DWORD_PTR parameter2) {
  reinterpret_cast<CQxAudioDeviceBase*>(instance)->MMCallback(handle, message, static_cast<unsigned long>(instance),
                                                             static_cast<unsigned long>(parameter1),
                                                             static_cast<unsigned long>(parameter2));
}
