/*
 * Runs a training on a worker thread and brings its outcome back to the owner. Start stores the
 * three objects, Run trains with them and sets m_state, and the owner then collects objects and
 * state with TakeResults. m_state is atomic because the training thread writes it while other
 * threads may use the agent.
 */
#include "recognition/acoustic/trainer_agent.h"

CQxTrainerAgent::CQxTrainerAgent(const CQxAcTrainParamSet& parameters, CQxTrainerAgentOwner* owner)
    : m_owner(owner), m_trainer(std::make_unique<CQxWrappedAcTrainer>(parameters)) {
  m_thread = std::make_unique<CQxThread>(&CQxTrainerAgent::ThreadProcedure, this, 0);
}

CQxTrainerAgent::~CQxTrainerAgent() {
  // The thread first: it may still be in the trainer when the agent is deleted from elsewhere.
  m_thread.reset();
  m_trainer.reset();
}

unsigned long CQxTrainerAgent::Start(CQxAcousticalReferences* references, CQxRecSymInventory* inventory,
                                     CQxTrainSet* train_set) {
  m_references = references;
  m_inventory = inventory;
  m_train_set = train_set;
  // Pointers and state are set before the thread starts, because Run dereferences the pointers at
  // once and later overwrites the state.
  m_state = kReady;
  return m_thread->Start();
}

unsigned long CQxTrainerAgent::TakeResults(CQxAcousticalReferences** references, CQxRecSymInventory** inventory,
                                           CQxTrainSet** train_set) {
  *references = m_references;
  *inventory = m_inventory;
  *train_set = m_train_set;
  const unsigned long state = m_state;
  m_references = nullptr;
  m_inventory = nullptr;
  m_train_set = nullptr;
  m_state = kReady;
  return state;
}

void CQxTrainerAgent::SetLogFileName(const CQxFileName& name) {
  m_log.reset();
  m_log = std::make_unique<CQxLogFile>(name.GetOSString(), "", 1);
  m_log->Start();
  SetLogFile(m_log.get());
}

unsigned long CQxTrainerAgent::ThreadProcedure(void* agent) {
  static_cast<CQxTrainerAgent*>(agent)->Run();
  return 0;
}

void CQxTrainerAgent::Run() {
  try {
    m_state = m_trainer->Train(*m_references, *m_inventory, *m_train_set) ? kFinished : kInterrupted;
  } catch (const CQxException& e) {
    // Code 0 would not show a failure, so it is replaced: an exception with code 13 leaves 13, one
    // with code 0 leaves 6027.
    SetLastError(e.GetErrorCode() != 0 ? e.GetErrorCode() : kQxTrainingAborted);
    m_state = kFailed;
  } catch (...) {
    SetLastError(kQxTrainingCrashed);
    m_state = kFailed;
  }
  // The owner may delete the agent here; nothing of it is used afterwards.
  CQxTrainerAgentOwner* owner = m_owner;
  const unsigned long thread_id = GetThreadID();
  // An exception from the owner is dropped here, without recording it in m_state, because the
  // agent may already be gone.
  try {
    owner->OnTrainFinished(thread_id);
  } catch (...) {
  }
}
