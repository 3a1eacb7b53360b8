// CQxAcTrainer: the iterative trainer. It trains a user's acoustic references from a train set in the
// iterations its learn profile prescribes: each iteration segments (linear start), aligns or re-reads
// the path of every block, gathers the frames in a training view of the references
// (CQxAcousticalReferencesTrain) and re-estimates the prototypes from scratch, by splitting or by
// recalculation. Blocks that cannot be used are deleted from the train set; the training fails once
// the speech left is 90 % or less of the speech at the start.
//
// An interrupted training writes the references and the iteration to resume at into the train set's
// intermediate data (type 2): the references' stream form, then the iteration as a u32. The next Train
// of that train set resumes there; the train set's owner clears the data.
#ifndef RECOGNITION_ACOUSTIC_AC_TRAINER_H
#define RECOGNITION_ACOUSTIC_AC_TRAINER_H

#include <atomic>
#include <cstdint>
#include <memory>

#include "recognition/acoustic/ac_back_array.h"
#include "recognition/acoustic/ac_trainer_base.h"
#include "recognition/acoustic/acoustical_references_train.h"
#include "recognition/acoustic/acoustical_train_parameters.h"

// Intermediate-data type of a train set that holds an interrupted iterative training.
inline constexpr unsigned long kQxIterativeIntermediateData = 2;

class CQxAcTrainer : public CQxAcTrainerBase {
 public:
  CQxAcTrainer();
  CQxAcTrainer(const CQxAcousticalTrainParameters& parameters, const CQxAcDistanceCalculator& calculator);
  ~CQxAcTrainer() override;
  CQxString GetObjectType() const override { return "CQxAcTrainer"; }

  void SetTrainParameters(const CQxAcousticalTrainParameters& parameters) { m_parameters = parameters; }
  // Trains references (which must have the inventory's number of segments; their front-end descriptor
  // names the features) from the train set's blocks: 1 when every iteration ran, 0 after an interrupt.
  // Throws the CQxException that ended the training otherwise (its code is then the last error).
  unsigned long Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                      CQxTrainSet& train_set) override;
  // Makes a running training stop before its next block; 1.
  unsigned long Interrupt() override;
  unsigned long ProgressGet() const override { return m_progress.load(); }
  // 0 when the train set holds no speech, else the base rule.
  unsigned long SpeechUsable(const CQxTrainSet& train_set) const override;

  // "m:ss,mmm" up to an hour, "h:mm:ss" up to a day, "Nd hh:mm" beyond.
  static CQxString FormatElapsed(unsigned long ms);

  // The intermediate data of the iterative trainers (this one and the mixture trainer).
  // Load: 0 when the train set has no stream, the stream does not read or is failed afterwards; else 1
  // with into and iteration set. The stream is always released.
  static unsigned long LoadIntermediateData(CQxAcousticalReferences& into, uint32_t& iteration,
                                            CQxTrainSet& train_set);
  // 1 when written (the type is then kQxIterativeIntermediateData); 0 without a stream or when it failed.
  static unsigned long SaveIntermediateData(const CQxAcousticalReferences& references, uint32_t iteration,
                                            CQxTrainSet& train_set);

 protected:
  // One more training, and the train set's speech added to the training time.
  void UpdateInfo(CQxAcousticalReferences& references, const CQxTrainSet& train_set);

 private:
  void DoOneIteration(uint32_t iteration, CQxTrainSet& train_set, CQxRecSymInventory& inventory);
  void LogIterationFigures();

  std::atomic<uint32_t> m_interrupt{0};
  CQxAcousticalTrainParameters m_parameters;
  CQxAcDistanceCalculator m_calculator;
  std::unique_ptr<CQxAcousticalReferencesTrain> m_train_references;
  std::atomic<uint32_t> m_progress{0};
  CQxAcBackArray m_back_array;
};

#endif  // RECOGNITION_ACOUSTIC_AC_TRAINER_H
