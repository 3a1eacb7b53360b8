// CQxTrainerAgent: runs one full acoustic training of one user and language on a thread of its own,
// with a CQxWrappedAcTrainer, and reports the end to its owner (OnTrainFinished, on the agent's thread),
// which takes the results back and may delete the agent there: nothing of the agent is touched after
// the report.
//
// States: kReady while nothing was reported, then kFinished, kInterrupted (the trainer returned 0; the
// train set keeps what a resume needs) or kFailed with the last error set: the exception's code
// (kQxTrainingAborted for code 0), or kQxTrainingCrashed for any other exception.
#ifndef RECOGNITION_ACOUSTIC_TRAINER_AGENT_H
#define RECOGNITION_ACOUSTIC_TRAINER_AGENT_H

#include <atomic>
#include <memory>

#include "platform/basalk/thread.h"
#include "recognition/acoustic/wrapped_ac_trainer.h"

inline constexpr unsigned long kQxTrainingAborted = 6027;
inline constexpr unsigned long kQxTrainingCrashed = 6033;

// What the acoustic adaptation manager offers its agents.
class CQxTrainerAgentOwner {
 public:
  virtual ~CQxTrainerAgentOwner() = default;
  // A training ended on the agent's thread thread_id.
  virtual void OnTrainFinished(unsigned long thread_id) = 0;
};

class CQxTrainerAgent : public CQxAcProcessor {
 public:
  enum State : unsigned long { kFinished = 0, kInterrupted = 1, kFailed = 2, kReady = 3 };

  // owner (not owned) receives the report; the thread is made but not started.
  CQxTrainerAgent(const CQxAcTrainParamSet& parameters, CQxTrainerAgentOwner* owner);
  ~CQxTrainerAgent() override;
  CQxTrainerAgent(const CQxTrainerAgent&) = delete;
  CQxString GetObjectType() const override { return "CQxTrainerAgent"; }

  void SetLogFile(CQxLogFile* log) override { m_trainer->SetLogFile(log); }
  // Keeps the three (not owned) and starts the training thread: what the thread's Start returns.
  unsigned long Start(CQxAcousticalReferences* references, CQxRecSymInventory* inventory, CQxTrainSet* train_set);
  unsigned long Interrupt() { return m_trainer->Interrupt(); }
  // Hands back the three and returns the state; then holds nothing and is ready again.
  unsigned long TakeResults(CQxAcousticalReferences** references, CQxRecSymInventory** inventory,
                            CQxTrainSet** train_set);
  unsigned long Progress() const { return m_trainer->ProgressGet(); }
  // Valid only while the agent holds a train set.
  const CQxString& UserName() const { return m_train_set->UserName(); }
  const CQxString& Language() const { return m_train_set->Language(); }
  unsigned long GetThreadID() const { return m_thread->GetThreadID(); }
  // Opens a new training log (the previous one is closed) and hands it to the trainer.
  void SetLogFileName(const CQxFileName& name);

 private:
  static unsigned long ThreadProcedure(void* agent);
  void Run();

  std::atomic<unsigned long> m_state{kReady};
  std::unique_ptr<CQxThread> m_thread;
  std::unique_ptr<CQxLogFile> m_log;
  CQxTrainerAgentOwner* m_owner;
  CQxTrainSet* m_train_set = nullptr;
  std::unique_ptr<CQxWrappedAcTrainer> m_trainer;
  CQxRecSymInventory* m_inventory = nullptr;
  CQxAcousticalReferences* m_references = nullptr;
};

#endif  // RECOGNITION_ACOUSTIC_TRAINER_AGENT_H
