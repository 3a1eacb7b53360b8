/*
 * Picks a trainer for each training and passes requests from other threads on to it. Train
 * installs the trainer in m_trainer under the lock and runs it after letting go, while the other
 * calls find it there under the same lock. An interrupt that comes before there is a trainer waits
 * in m_interrupt_pending.
 */
#include "recognition/acoustic/wrapped_ac_trainer.h"

#include "recognition/acoustic/ac_trainer.h"
#include "recognition/acoustic/ac_trainer_ex.h"
#include "recognition/acoustic/fast_enrollment.h"

CQxWrappedAcTrainer::~CQxWrappedAcTrainer() = default;

unsigned long CQxWrappedAcTrainer::Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                         CQxTrainSet& train_set) {
  CQxAcTrainerBase* trainer = nullptr;
  {
    CQxBlockExcluder lock(m_lock);
    // The old trainer goes first, so if Instantiate throws, later requests find none instead of a
    // finished one.
    m_trainer.reset();
    m_trainer.reset(Instantiate(references, train_set));
    m_trainer->SetLogFile(&GetLogFile());
    // Delivered under the lock, so an Interrupt arriving meanwhile waits and then reaches the new
    // trainer.
    if (m_interrupt_pending) m_trainer->Interrupt();
    m_interrupt_pending = false;
    // The pointer lasts only until the next Train replaces m_trainer, so two Train calls must not
    // overlap.
    trainer = m_trainer.get();
  }
  return trainer->Train(references, inventory, train_set);
}

unsigned long CQxWrappedAcTrainer::Interrupt() {
  CQxBlockExcluder lock(m_lock);
  if (m_trainer) return m_trainer->Interrupt();
  m_interrupt_pending = true;
  return 0;
}

unsigned long CQxWrappedAcTrainer::ProgressGet() const {
  CQxBlockExcluder lock(m_lock);
  return m_trainer ? m_trainer->ProgressGet() : 0;
}

unsigned long CQxWrappedAcTrainer::GetLastError() {
  CQxBlockExcluder lock(m_lock);
  return m_trainer ? m_trainer->GetLastError() : 0;
}

void CQxWrappedAcTrainer::SetLogFile(CQxLogFile* log) {
  CQxBlockExcluder lock(m_lock);
  if (m_trainer)
    m_trainer->SetLogFile(log);
  else
    CQxAcTrainerBase::SetLogFile(log);
}

CQxAcTrainerBase* CQxWrappedAcTrainer::Instantiate(CQxAcousticalReferences& references, CQxTrainSet& train_set) {
  const unsigned long type = train_set.GetIntermediateDataType();
  bool fast = type == kQxFastEnrollmentIntermediateData;
  if (type == 0) {
    const unsigned long limit = references.GetGeneralInfo().TrainingTimeGet() < m_parameters.Threshold()
                                    ? m_parameters.Split1()
                                    : m_parameters.Split2();
    // With a limit of 300000, a time of 299999 is fast and 300000 is not. The all ones of an
    // invalid time is below no limit, so it leads to the iterative training.
    fast = train_set.SpeechTime() < limit;
  }
  if (fast) {
    // This must precede the construction below, which is handed these parameters.
    if (references.GetHitCount() == 0) m_parameters.MllrParam().DoMap() = 0;
    return new CQxFastEnrollment(m_parameters.MllrParam(), m_calculator);
  }
  if (references.GetFrontEndDescriptor().HasDescriptor(QX_FEATURE_LDA))
    return new CQxAcTrainerEx(m_parameters.SdParam(), m_calculator);
  return new CQxAcTrainer(m_parameters.SdParam(), m_calculator);
}
