// CQxBlockProcessor: the base of the demon's block processors. CQxDemonManager: the acoustic
// adaptation demon, one thread that visits its processors in turn, one block per step, and rests
// between steps.
//
// Failed steps rest as well: a processor whose steps keep failing is never driven in a tight loop.
// Its owner decides through DemonCallback which failures end the demon at once. A failure that
// dropped its block (kQxAcBlockFailed) leaves the demon free to go on with the next block; after
// kMaxFailedSteps other failures in a row (the same block failing again and again) the demon parks
// itself (as if paused) until ResumeDemons, and tells its owner (OnDemonParked).
#ifndef RECOGNITION_ACOUSTIC_SERVER_DEMON_MANAGER_H
#define RECOGNITION_ACOUSTIC_SERVER_DEMON_MANAGER_H

#include <atomic>
#include <memory>
#include <vector>

#include "platform/basalk/thread.h"
#include "recognition/acoustic/ac_processor.h"

class CQxBlockProcessor : public CQxAcProcessor {
 public:
  // One step: takes one block, works on it, gives it back or drops it. Nonzero: the step ended
  // normally (also when there was no block); 0: it failed, GetLastError gives the code, which is
  // kQxAcBlockFailed exactly when the failing block was dropped.
  virtual unsigned long ProcessBlock() = 0;
  // Nonzero when a block for this processor waits.
  virtual unsigned long IsBlockPending() const = 0;
  // Asks a running ProcessBlock to end soon; any thread.
  virtual void StopImmediately() = 0;
};

// What the demon reports to; called on the demon thread.
class CQxDemonOwner {
 public:
  virtual ~CQxDemonOwner() = default;
  // A step failed with code: 0 ends the demon (after the owner called ThreadStopped), nonzero lets
  // it go on.
  virtual unsigned long DemonCallback(unsigned long code) = 0;
  // The demon parked itself after failed steps; code is the last failure's.
  virtual void OnDemonParked(unsigned long code) = 0;
};

class CQxDemonManager : public CQxObject {
 public:
  static constexpr unsigned long kStepPauseMs = 2500;
  static constexpr unsigned long kMaxFailedSteps = 5;

  // owner is lent; step_pause_ms is the rest after every step.
  explicit CQxDemonManager(CQxDemonOwner* owner, unsigned long step_pause_ms = kStepPauseMs);
  // Stops the demon when it runs, wakes it when paused and waits until its step has ended.
  ~CQxDemonManager() override;
  CQxDemonManager(const CQxDemonManager&) = delete;
  CQxDemonManager& operator=(const CQxDemonManager&) = delete;
  CQxString GetObjectType() const override { return "CQxDemonManager"; }

  // Owns processor from now on; before Start only.
  void AddProcessor(std::unique_ptr<CQxBlockProcessor> processor);
  void Start();
  void PauseDemons();
  // Also unparks a demon parked after failed steps.
  void ResumeDemons();
  // Stops every processor's step and the demon: 1.
  unsigned long StopDemons();
  // The owner's word that the demon thread ends its work.
  void ThreadStopped();

  unsigned long IsParked() const { return m_parked; }
  unsigned long GetFailedSteps() const { return m_failed_steps; }
  unsigned long GetSteps() const { return m_steps; }

 private:
  static unsigned long ThreadFunction(void* demon);
  unsigned long Process();
  // Rests step_pause_ms unless stopped meanwhile.
  void Rest();

  std::vector<std::unique_ptr<CQxBlockProcessor>> m_processors;
  unsigned long m_index = 0;
  CQxDemonOwner* m_owner;
  unsigned long m_step_pause_ms;
  std::atomic<unsigned long> m_stop{1};
  std::atomic<unsigned long> m_parked{0};
  std::atomic<unsigned long> m_failed_steps{0};
  std::atomic<unsigned long> m_steps{0};
  CQxEvent m_exit;  // set when the thread has ended its work
  CQxEvent m_go;    // set while the demon may run
  CQxEvent m_wake;  // ends a rest early when the demon is stopped
  std::unique_ptr<CQxThread> m_thread;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_DEMON_MANAGER_H
