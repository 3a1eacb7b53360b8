/*
 * Drives the block processors from one thread, where each Process call is one step and its result
 * says whether the thread goes on. Three events steer it: m_go holds a paused or parked demon,
 * m_wake cuts a rest short and m_exit tells the destructor that the work has ended.
 */
#include "recognition/acoustic-server/demon_manager.h"

#include "recognition/acoustic-server/ac_ad_messages.h"

CQxDemonManager::CQxDemonManager(CQxDemonOwner* owner, unsigned long step_pause_ms)
    : m_owner(owner),
      m_step_pause_ms(step_pause_ms),
      m_exit("", QXCREATE_OR_OPEN, 1, 1),
      m_go("", QXCREATE_OR_OPEN, 1, 1),
      m_wake("", QXCREATE_OR_OPEN, 1, 0),
      m_thread(std::make_unique<CQxThread>(&CQxDemonManager::ThreadFunction, this, 0)) {}

CQxDemonManager::~CQxDemonManager() {
  if (!m_stop) StopDemons();
  // A paused thread must pass the gate to see m_stop and set m_exit.
  m_go.Set();
  m_exit.Wait(kQxInfinite);
  m_thread.reset();
  m_processors.clear();
}

void CQxDemonManager::AddProcessor(std::unique_ptr<CQxBlockProcessor> processor) {
  m_processors.push_back(std::move(processor));
}

void CQxDemonManager::Start() {
  // Cleared before the thread runs, or its first step would end at once.
  m_stop = 0;
  m_exit.Reset();
  m_thread->Start();
}

void CQxDemonManager::PauseDemons() { m_go.Reset(); }

void CQxDemonManager::ResumeDemons() {
  // Reset before the gate opens: with 5 failures still counted, the next one would park the demon
  // again.
  m_failed_steps = 0;
  m_parked = 0;
  m_go.Set();
}

unsigned long CQxDemonManager::StopDemons() {
  for (auto& processor : m_processors) processor->StopImmediately();
  m_stop = 1;
  m_wake.Set();
  return 1;
}

// Needed when DemonCallback returns 0, since Process then ends without setting m_exit.
void CQxDemonManager::ThreadStopped() { m_exit.Set(); }

unsigned long CQxDemonManager::ThreadFunction(void* demon) { return static_cast<CQxDemonManager*>(demon)->Process(); }

void CQxDemonManager::Rest() {
  if (!m_stop) m_wake.Wait(m_step_pause_ms);
}

unsigned long CQxDemonManager::Process() {
  m_go.Wait(kQxInfinite);
  if (m_stop) {
    m_exit.Set();
    return 0;
  }
  unsigned long code = 0;
  bool failed = false;
  try {
    if (!m_processors.empty()) {
      m_index %= m_processors.size();
      CQxBlockProcessor& processor = *m_processors[m_index];
      if (!processor.ProcessBlock()) {
        failed = true;
        code = processor.GetLastError();
      }
    }
  } catch (const CQxException& e) {
    failed = true;
    code = e.GetErrorCode();
  } catch (...) {
    failed = true;
    code = kQxAcOtherException;
  }
  ++m_steps;
  if (failed) {
    if (!m_owner->DemonCallback(code)) return 0;
    // The same processor again, after a rest. A dropped block is behind the demon; a block that
    // stays and keeps failing parks it.
    if (code == kQxAcBlockFailed) {
      // Failures 1 to 4 in a row only rest; the fifth makes the count 5 and parks. m_index stays
      // put.
      m_failed_steps = 0;
    } else if (++m_failed_steps >= kMaxFailedSteps) {
      m_parked = 1;
      // The gate closes before the owner is told, so a ResumeDemons from that callback is not
      // undone.
      m_go.Reset();
      m_owner->OnDemonParked(code);
    }
    Rest();
    return 1;
  }
  m_failed_steps = 0;
  ++m_index;
  Rest();
  return 1;
}
