// CQxThread: a worker thread that calls its procedure again and again while the procedure returns
// nonzero; 0 ends the thread. Stopping is cooperative: Stop sets a flag that ends the loop after the
// current call (long procedures poll CQxThread::IsStopRequested) and waits a bounded time. A thread
// that does not end in time is left to finish on its own; it never touches the CQxThread object.
#ifndef PLATFORM_BASALK_THREAD_H
#define PLATFORM_BASALK_THREAD_H

#include <memory>

#include "platform/basalk/sync_objects.h"

using QxThreadProcedure = unsigned long (*)(void* argument);

// How long Stop and the destructor wait for the procedure to return.
inline constexpr unsigned long kQxThreadStopWaitMs = 5000;

class CQxThread : public CQxObject {
 public:
  // start_now 1 runs at once; 0 waits for Start.
  CQxThread(QxThreadProcedure procedure, void* argument, int start_now);
  // Stops the thread (bounded wait) and releases its handle.
  ~CQxThread() override;
  CQxThread(const CQxThread&) = delete;
  CQxThread& operator=(const CQxThread&) = delete;
  CQxString GetObjectType() const override { return "CQxThread"; }

  // Starts a thread that was created with start_now 0; nonzero when it runs (or already ran).
  unsigned long Start();
  bool IsAlive() const;
  // Ends the loop after the current call and waits at most wait_ms; nonzero when the thread ended.
  // Called on the thread itself it only sets the flag.
  unsigned long Stop(unsigned long wait_ms = kQxThreadStopWaitMs);
  WaitReturnValue WaitForTermination(unsigned long timeout_ms);
  unsigned long GetThreadID() const { return m_thread_id; }
  // Win32 THREAD_PRIORITY_ value; nonzero on success.
  unsigned long SetPriority(int priority);
  // True inside a procedure whose thread was asked to stop.
  static bool IsStopRequested();

  struct State;

 private:
  std::shared_ptr<State> m_state;
  void* m_handle = nullptr;
  unsigned long m_thread_id = 0;
  bool m_started = false;
};

#endif  // PLATFORM_BASALK_THREAD_H
