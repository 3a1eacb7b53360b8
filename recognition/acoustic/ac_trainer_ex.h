// CQxAcTrainerEx: the iterative trainer for references whose front end has a linear-discriminant stage.
// Every segment is re-estimated as a mixture: each iteration aligns the blocks, gathers per component
// the frames' sums and mean absolute deviations (CQxFeatureProtoIter, CQxMixtureAccumulator), drops
// components of MinProt frames or fewer, rescales the feature space so that the mean deviation per
// dimension becomes the references' scaling factor (a scaling stage at the end of the front end, folded
// into the discriminant when training ends), splits strong components and writes the prototypes.
//
// Interrupts and resumes like CQxAcTrainer, through the same intermediate data (type 2).
#ifndef RECOGNITION_ACOUSTIC_AC_TRAINER_EX_H
#define RECOGNITION_ACOUSTIC_AC_TRAINER_EX_H

#include <atomic>
#include <vector>

#include "recognition/acoustic/ac_trainer_base.h"
#include "recognition/acoustic/acoustical_train_parameters.h"
#include "recognition/acoustic/feature_proto_iter.h"

class CQxAcTrainerEx : public CQxAcTrainerBase {
 public:
  using Record = CQxMixtureStatistic<double>;

  CQxAcTrainerEx(const CQxAcousticalTrainParameters& parameters, const CQxAcDistanceCalculator& calculator);
  CQxString GetObjectType() const override { return "CQxAcTrainerEx"; }

  unsigned long Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                      CQxTrainSet& train_set) override;
  unsigned long Interrupt() override;
  unsigned long ProgressGet() const override { return m_progress.load(); }

  // Components of the non-dummy segments, of those of context-free symbols, the rest, dummy segments.
  uint32_t GetProtoCount() const;
  uint32_t GetMonoProtoCount() const;
  uint32_t GetPolyProtoCount() const { return GetProtoCount() - GetMonoProtoCount(); }
  uint32_t GetDummyProtoCount() const;

  // The statistics' steps, open for their tests.
  std::vector<Record>& Statistics() { return m_statistics; }
  void ErasePdf();
  // Splits component k of record in two halves a unit apart in the split dimension.
  void SplitPdf(Record& record, unsigned long k);
  // Flags the components whose frames and mean deviation exceed their kind's minimum and threshold,
  // raising the minimum frames per kind until the components fit MaxProtos and MaxProtosComposite, or
  // until no flag of the kind over its limit is left to give up.
  void SetSplitFlag();
  void EstimateMixture(CQxRcgSegment& segment, const Record& record) const;
  // The working front end's split dimension: 0 with a linear discriminant, 15 for spectral features,
  // else a pseudo-random one.
  unsigned long GetSplitComp() const;
  void SetFrontEnd(const CQxFrontEndDescriptor& front_end) { m_front_end = front_end; }
  // Folds the trailing scaling stage into a preceding discriminant or scaling stage.
  static void UpdateDescriptor(CQxFrontEndDescriptor& front_end);

  // Moments of the statistics for the log (1 × D; a frame total below 2 counts as 1). Of the silence
  // records: the deviations over their frames. Of the other records: the summed distance of each
  // component's deviation from MeanMoment scaled by its frames, over the frames; and the mean of the
  // components' deviations per frame, over the components that have frames.
  CQxMatrix<double> MeanMomentSil() const;
  CQxMatrix<double> MomentOfMoment() const;
  CQxMatrix<double> MeanMomentUnWeighted() const;
  // Σ count · ln(record frames / count) over the components with frames, divided by their frames (0
  // without any): of the non-silence records, and of the silence records.
  double MeanWeight() const;
  double MeanWeightSil() const;
  // Frames of the components of context-free symbols, of the others, and of silence.
  uint32_t GetMonoFrameCount() const;
  uint32_t GetPolyFrameCount() const;
  uint32_t GetSilenceFrameCount() const;

 private:
  void Iterate(CQxAcousticalReferences& references, CQxRecSymInventory& inventory, CQxTrainSet& train_set);
  void InitStatistic(const CQxRecSymInventory& inventory, CQxTrainSet& train_set);
  void Classify(CQxRecSymInventory& inventory, CQxTrainSet& train_set);
  void ClassifyFixedPath(CQxRecSymInventory& inventory, CQxTrainSet& train_set);
  void AccumulateMoment(CQxRecSymInventory& inventory, CQxTrainSet& train_set);
  void SingleDensity();
  void Scale();
  void Split(const CQxRecSymInventory& inventory);
  void EstimateMixture(const CQxRecSymInventory& inventory);
  void UpdateInfo(CQxAcousticalReferences& references, const CQxTrainSet& train_set);
  void ModifyTrainParam(const CQxAcousticalReferences& references);
  void CheckInterrupt(const char* function) const;
  // Sum of the component deviations of the non-silence records (mono: only those whose mono flag is
  // mono; -1 all), divided by their frames.
  CQxMatrix<double> MeanMoment(int mono) const;
  // The statistics of the iteration to the log; the segment counts in iteration 0.
  void LogIteration() const;

  std::atomic<uint32_t> m_progress{0};
  uint32_t m_iteration = 0;
  uint32_t m_use_fallback = 1;
  std::atomic<uint32_t> m_interrupt{0};
  std::vector<unsigned long> m_segment_counts;
  CQxMatrix<double> m_total_scaling;
  std::vector<Record> m_statistics;
  CQxFrontEndDescriptor m_front_end;
  CQxAcDistanceCalculator m_calculator;
  CQxAcousticalTrainParameters m_parameters;
};

#endif  // RECOGNITION_ACOUSTIC_AC_TRAINER_EX_H
