/*
 * Runs a procedure repeatedly on a Win32 thread until it returns 0 or a stop is requested. The
 * object and its thread share one State: Stop sets the flag, ThreadMain tests it before each call,
 * and IsStopRequested reads it during a call through a thread-local pointer. Both sides own State
 * through a shared_ptr, so either may finish first.
 */
#include "platform/basalk/thread.h"

#include <windows.h>

#include <atomic>

struct CQxThread::State {
  QxThreadProcedure procedure;
  void* argument;
  std::atomic<bool> stop{false};
};

namespace {

thread_local CQxThread::State* t_current = nullptr;

DWORD WINAPI ThreadMain(void* parameter) {
  // The thread keeps the state alive itself, so an owner that gave up waiting can go away.
  std::unique_ptr<std::shared_ptr<CQxThread::State>> holder(static_cast<std::shared_ptr<CQxThread::State>*>(parameter));
  CQxThread::State* state = holder->get();
  t_current = state;
  while (!state->stop.load() && state->procedure(state->argument) != 0) {
  }
  t_current = nullptr;
  return 0;
}

}  // namespace

CQxThread::CQxThread(QxThreadProcedure procedure, void* argument, int start_now)
    : m_state(std::make_shared<State>()) {
  m_state->procedure = procedure;
  m_state->argument = argument;
  // This heap copy is the thread's own reference; ThreadMain takes it over and frees it, and the
  // constructor deletes it only when no thread was created.
  auto* holder = new std::shared_ptr<State>(m_state);
  DWORD id = 0;
  // Created suspended in every case, so that m_handle and m_thread_id are stored before the
  // procedure can run and call Stop.
  m_handle = CreateThread(nullptr, 0, ThreadMain, holder, CREATE_SUSPENDED, &id);
  if (!m_handle) {
    delete holder;
    return;
  }
  m_thread_id = id;
  if (start_now) Start();
}

CQxThread::~CQxThread() {
  if (!m_handle) return;
  if (!m_started) {
    // Never started: let it run once into the stop flag so its holder is freed.
    m_state->stop = true;
    ResumeThread(m_handle);
  } else {
    Stop();
  }
  CloseHandle(m_handle);
}

unsigned long CQxThread::Start() {
  if (!m_handle) return 0;
  if (!m_started) {
    m_started = true;
    ResumeThread(m_handle);
  }
  return 1;
}

bool CQxThread::IsAlive() const {
  return m_handle && m_started && WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT;
}

unsigned long CQxThread::Stop(unsigned long wait_ms) {
  if (!m_handle) return 1;
  m_state->stop = true;
  if (!m_started) return 1;
  // A thread waiting for its own end would only sit out the whole timeout.
  if (GetCurrentThreadId() == m_thread_id) return 0;
  return WaitForSingleObject(m_handle, wait_ms) == WAIT_OBJECT_0 ? 1 : 0;
}

WaitReturnValue CQxThread::WaitForTermination(unsigned long timeout_ms) {
  if (!m_handle) return QXWAIT_FAILED;
  DWORD result = WaitForSingleObject(m_handle, timeout_ms);
  if (result == WAIT_TIMEOUT) return QXWAIT_TIMEOUT;
  return result == WAIT_OBJECT_0 ? QXWAIT_SIGNALED : QXWAIT_FAILED;
}

unsigned long CQxThread::SetPriority(int priority) {
  return m_handle && SetThreadPriority(m_handle, priority) ? 1 : 0;
}

bool CQxThread::IsStopRequested() { return t_current && t_current->stop.load(); }
