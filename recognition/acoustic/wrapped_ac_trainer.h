// CQxWrappedAcTrainer: the one trainer a training agent holds. Each Train picks the trainer that suits
// the data (Instantiate) and runs it; interrupt, progress and last error reach the trainer that runs.
// All operations are serialised by one lock, which Train holds only while it replaces the trainer, so
// that requests from another thread reach a running training.
//
// Choice: intermediate data of a fast enrollment (type 1) resumes a fast enrollment, of an iterative
// training (type 2) the iterative trainer. Otherwise a train set shorter than the limit (Split1 while
// the references have been trained for less than Threshold ms, else Split2) is a fast enrollment — run
// without its MAP step for references that have never been trained (hit count 0), which the wrapper's
// parameter set then keeps — and a longer one an iterative training: the mixture trainer for front
// ends with a linear discriminant, else CQxAcTrainer.
#ifndef RECOGNITION_ACOUSTIC_WRAPPED_AC_TRAINER_H
#define RECOGNITION_ACOUSTIC_WRAPPED_AC_TRAINER_H

#include <memory>

#include "recognition/acoustic/ac_trainer_base.h"
#include "recognition/acoustic/train_param_set.h"

class CQxWrappedAcTrainer : public CQxAcTrainerBase {
 public:
  explicit CQxWrappedAcTrainer(const CQxAcTrainParamSet& parameters) : m_parameters(parameters) {}
  ~CQxWrappedAcTrainer() override;

  // Replaces the trainer by a new one for references and train set and runs it (outside the lock).
  unsigned long Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                      CQxTrainSet& train_set) override;
  // Forwarded to the current trainer; 0 without one, and the request is kept for the trainer that
  // the next Train makes, which then stops before its first block.
  unsigned long Interrupt() override;
  unsigned long ProgressGet() const override;
  unsigned long GetLastError() override;
  // To the current trainer, or kept for the next one.
  void SetLogFile(CQxLogFile* log) override;
  // A new trainer (the caller owns it).
  virtual CQxAcTrainerBase* Instantiate(CQxAcousticalReferences& references, CQxTrainSet& train_set);

  const CQxAcTrainParamSet& GetParameters() const { return m_parameters; }

 private:
  mutable CQxCriticalSection m_lock;
  std::unique_ptr<CQxAcTrainerBase> m_trainer;
  bool m_interrupt_pending = false;  // an Interrupt that came before any trainer
  CQxAcTrainParamSet m_parameters;
  CQxAcDistanceCalculator m_calculator;
};

#endif  // RECOGNITION_ACOUSTIC_WRAPPED_AC_TRAINER_H
