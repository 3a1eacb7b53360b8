// CQxFastEnrollment: enrolls a user from a little speech by adapting the references in place. Each
// pass aligns every block of the train set, gathers per-prototype frame statistics and MLLR statistics
// per regression class (the classes of the phonetic symbol tree in the MLLR parameters), moves every
// speech prototype by its class's transform and the silence prototypes by a MAP update; 1 + Iterations
// passes run, then the MAP step by DoMap: 0 none; 1 the MAP adaptor over all blocks (each frame moves
// its prototype, the old mean weighing Alpha + the prototype's hits up to MaxHitCount); n > 1, n - 1
// passes, each aligning every block again with the references the passes before it adapted and moving
// each prototype to the MAP estimate of all its frames (MapUpdateSymbolParam), so that the user's
// frames outweigh the prior as they grow in number. With SplitFrames, the user's references then grow
// with the speech: every speech prototype that held more than SplitFrames of the user's frames in the
// last pass splits as the trainer splits, and SplitPasses more MAP passes move the prototypes to the
// frames they now win; SplitRounds such rounds run, each splitting above twice the frames of the round
// before. The enrolled references take the MLLR parameters'
// enrolled language-model weight, when it is not 0, as their model parameter 0 (dictation's weight).
//
// Blocks that cannot be aligned are deleted from the train set; the enrollment fails once the speech
// left is 90 % or less of the speech at the start, or when the whole train set has fewer frames than
// the MLLR threshold, or when its statistics determine no transform (every class keeps the identity)
// and no MAP step follows. An interrupted enrollment marks the train set's intermediate data as type
// kQxFastEnrollmentIntermediateData, so that the next training of the set is again a fast enrollment.
// The interrupt flag is cleared when Train returns, not when it begins: an Interrupt that comes before
// the training first looks at it still stops it.
#ifndef RECOGNITION_ACOUSTIC_FAST_ENROLLMENT_H
#define RECOGNITION_ACOUSTIC_FAST_ENROLLMENT_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "recognition/acoustic/ac_trainer_base.h"
#include "recognition/acoustic/regression_class_map.h"
#include "recognition/acoustic/train_mllr_param.h"

inline constexpr unsigned long kQxFastEnrollmentIntermediateData = 1;

// The frames of one prototype: how many and the sum of their feature bytes.
struct CQxCollector {
  uint32_t count = 0;
  double sum[32] = {};
};

class CQxFastEnrollment : public CQxAcTrainerBase {
 public:
  CQxFastEnrollment() = default;
  CQxFastEnrollment(const CQxAcTrainMllrParam& parameters, const CQxAcDistanceCalculator& calculator)
      : m_parameters(parameters), m_calculator(calculator) {}
  CQxString GetObjectType() const override { return "CQxFastEnrollment"; }

  void SetParameter(const CQxAcTrainMllrParam& parameters) { m_parameters = parameters; }
  // Adapts references (bound to the inventory) to the train set: 1 when complete, 0 after an
  // interrupt; throws the CQxException that ended the enrollment otherwise (its code is the last error).
  unsigned long Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                      CQxTrainSet& train_set) override;
  unsigned long Interrupt() override;
  unsigned long ProgressGet() const override { return m_progress.load(); }

  // The MAP update of one mean by the frames of collector, the old mean weighing alpha + hits; a
  // collector without frames leaves the mean as it is.
  static void UpdateProto(uint16_t mean[32], const CQxCollector& collector, double alpha, uint32_t hits);
  // Every prototype of segment with more than min_frames frames in its collector keeps its place and
  // gets a second one, appended in their order: its mean moved as the trainer's split moves one
  // (CQxAcousticalReferencesTrain::kSplitComponent, kSplitOffset), its weight and mean distance, hit
  // count 1. No segment grows beyond kMaxPrototypes. Returns the number of prototypes added.
  static unsigned long SplitProtos(CQxRcgSegment& segment, const std::vector<CQxCollector>& collectors,
                                   uint32_t min_frames);

 protected:
  void InitStatistic(const CQxRecSymInventory& inventory);
  void AccumulateStatistic(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                           CQxTrainSet& train_set);
  void AccumulateBlock(CQxAcBlock& block, const CQxRecSymInventory& inventory);
  void PrepareStatistic();
  // Every speech prototype by its class's transform, each segment once however many symbols share it.
  void MllrUpdateSymbolParam(const CQxRecSymInventory& inventory);
  void UpdateSilence(const CQxRecognitionSymbol& silence);
  void MapAdaptation(CQxAcousticalReferences& references, CQxRecSymInventory& inventory, CQxTrainSet& train_set);
  void ModifyTrainParam(const CQxAcousticalReferences& references);

  // The MAP update of every prototype by its frames, each segment once however many symbols share it:
  // silence as UpdateSilence, the other symbols with the MAP parameters' Alpha and MaxHitCount, their
  // frames added to their hit counts.
  void MapUpdateSymbolParam(const CQxRecSymInventory& inventory);
  // Aligns every block again and moves every prototype by MapUpdateSymbolParam.
  void MapPass(CQxAcousticalReferences& references, CQxRecSymInventory& inventory, CQxTrainSet& train_set);
  // SplitProtos over every speech segment by the last pass's frames and min_frames, each segment once
  // however many symbols share it. Returns the number of prototypes added.
  unsigned long SplitUserProtos(const CQxRecSymInventory& inventory, uint32_t min_frames);

  // Steps Train does not take. Like AccumulateStatistic over the blocks from the first to the last,
  // each fixed to its single best path (CalcSinglePath) instead of aligned, without the checks of
  // usability and validity; a failing block fails the whole.
  void AccumulateStatisticFixedPath(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                    CQxTrainSet& train_set);
  // Hit count and mean distance 0 for every prototype of every segment that is not a dummy.
  void InitSymbolStat(CQxAcousticalReferences& references);
  // Counts every frame of the blocks' paths as a hit of its prototype in the symbol's train segment
  // and takes its distance into the prototype's mean distance, less the prototype's weight (not below 0).
  void UpdateSymbolStat(CQxAcousticalReferences& references, const CQxRecSymInventory& inventory,
                        CQxTrainSet& train_set);
  // Writes the regression classes' statistics to "treestat.txt" and the frame count of each
  // prototype to "hitcount.txt", both in the current directory (a diagnostic).
  void DumpStatistic(const CQxRecSymInventory& inventory);
  // Training level, training time and the enrolled language-model weight.
  void UpdateInfo(CQxAcousticalReferences& references, const CQxTrainSet& train_set);
  void FreeStatistic();

 private:
  // Progress after a block: passes done, the length of the blocks visited in this pass, the speech at
  // the start of the pass.
  void UpdateProgress(unsigned long visited_ms, unsigned long pass_speech_ms);

  std::atomic<uint32_t> m_progress{0};
  std::atomic<uint32_t> m_interrupt{0};
  uint32_t m_passes_done = 0;
  uint32_t m_steps_total = 0;
  CQxAcTrainMllrParam m_parameters;
  CQxAcDistanceCalculator m_calculator;
  std::unique_ptr<CQxPhoneticRegressionClassMap> m_classes;
  std::vector<std::vector<CQxCollector>> m_statistics;  // by segment id, one collector per prototype
};

#endif  // RECOGNITION_ACOUSTIC_FAST_ENROLLMENT_H
