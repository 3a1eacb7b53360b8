/*
 * Trains mixture prototypes iteratively: Train prepares the inventory and a working front end,
 * then calls Iterate until the configured number of iterations is done. Iterate fills
 * m_statistics, one record per segment, from the aligned blocks, reshapes the records in place and
 * writes them to the segments, whose prototypes seed the next iteration. The steps depend on their
 * order, since scaling is derived after weak components are gone and splitting works in the
 * rescaled space. m_front_end and m_total_scaling carry the accumulated scaling across iterations.
 * The remaining functions reduce the records to figures for the log.
 */
#include "recognition/acoustic/ac_trainer_ex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

#include "recognition/acoustic/ac_trainer.h"

namespace {

constexpr uint32_t kAcTrainerExBackChunk = 10000;
constexpr uint32_t kAcTrainerExBackScores = 1500;
// Percentages of 4 or less are reported as this value by both classification passes.
constexpr uint32_t kMinimumClassifyProgress = 5;
// The dimension spectral features split along.
constexpr unsigned long kSpectralSplitDimension = 15;

void LogTrainerText(const CQxLogFile& log, const std::string& text) { log.Log(text.c_str()); }

// Reads row 0 alone, as the vectors here are 1 × D matrices.
double SumOf(const CQxMatrix<double>& v) {
  double sum = 0;
  for (unsigned long k = 0; k < v.Columns(); ++k) sum += v(0, k);
  return sum;
}

double MeanOf(const CQxMatrix<double>& v) { return v.Columns() ? SumOf(v) / v.Columns() : 0; }

void ScaleBy(CQxMatrix<double>* v, double factor) {
  for (unsigned long k = 0; k < v->Columns(); ++k) (*v)(0, k) *= factor;
}

// Which records a moment or count takes: silence ones, or the others (mono -1: all of them).
bool Takes(const CQxAcTrainerEx::Record& record, bool silence, int mono = -1) {
  // The silence test comes first, so mono = -1 still separates silence from the other records.
  if ((record.flags[CQxAcTrainerEx::Record::kSilence] != 0) != silence) return false;
  return mono < 0 || record.flags[CQxAcTrainerEx::Record::kMono] == static_cast<uint32_t>(mono);
}

// The deviations of the records Takes picks, summed per dimension, per frame.
CQxMatrix<double> MeanDeviation(const std::vector<CQxAcTrainerEx::Record>& statistics, unsigned long dimension,
                                bool silence, int mono) {
  CQxMatrix<double> moment(1, dimension);
  double frames = 0;
  for (const CQxAcTrainerEx::Record& record : statistics) {
    if (!Takes(record, silence, mono)) continue;
    for (const auto& c : record.components) {
      // Bounded by both widths, because the record of a segment that no symbol uses has empty
      // matrices.
      for (unsigned long k = 0; k < moment.Columns() && k < c.deviation.Columns(); ++k) moment(0, k) += c.deviation(0, k);
      frames += c.count;
    }
  }
  // Deviations are sums over frames, so a sum of 30 over 10 frames gives 3.0. With no frames the
  // divisor is 1, which avoids a division by zero.
  ScaleBy(&moment, 1 / (frames < 2 ? 1 : frames));
  return moment;
}

}  // namespace

// The width of 32 is provisional: Train resizes m_total_scaling to the front end's dimension
// before using it.
CQxAcTrainerEx::CQxAcTrainerEx(const CQxAcousticalTrainParameters& parameters,
                               const CQxAcDistanceCalculator& calculator)
    : m_total_scaling(1, 32), m_calculator(calculator), m_parameters(parameters) {}

// Just raises an atomic flag, which the classification and deviation passes poll once per block.
// Train clears it when it completes or stops on it, not when it starts, so a request made before
// Train stays pending.
unsigned long CQxAcTrainerEx::Interrupt() {
  m_interrupt = 1;
  return 1;
}

// Leaves the flag set when it throws, because Train's handler recognises an interrupt by the flag
// and not by the exception.
void CQxAcTrainerEx::CheckInterrupt(const char* function) const {
  if (m_interrupt) throw CQxWarningException(0, function, "CQxAcTrainerEx", "Interrupt request", "");
}

// Returns 1 when all iterations are done and 0 when interrupted, after saving intermediate data.
// Any other CQxException is logged and rethrown.
unsigned long CQxAcTrainerEx::Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                    CQxTrainSet& train_set) {
  const CQxLogFile& log = GetLogFile();
  const CQxString user = train_set.UserName().IsEmpty() ? CQxString("NN") : train_set.UserName();
  LogTrainerText(log, std::string("Iterative training for user ") + user.GetText() + "; Size: " +
                   GetReadableSize(CQxTimeInfo(train_set.SpeechTime())).GetText() + ", " +
                   std::to_string(train_set.GetNrOfBlocks()) + " block(s)");
  SetStartTime();
  // Recorded before the iterations, because Classify can delete blocks from the set.
  SetOrigSpeech(train_set.SpeechTime());
  m_progress = 0;
  m_iteration = 0;
  try {
    if (train_set.GetIntermediateDataType() == kQxIterativeIntermediateData) {
      // Loading into a separate object keeps the caller's references intact when the load fails.
      CQxAcousticalReferences resumed;
      if (CQxAcTrainer::LoadIntermediateData(resumed, m_iteration, train_set)) {
        references = resumed;
        LogTrainerText(log, "Training resumed at iteration " + std::to_string(m_iteration + 1));
      } else {
        // Starts from the first iteration again, whatever the failed load left in the counter.
        m_iteration = 0;
        LogTrainerText(log, "Can't load temp data; try to restart");
      }
    }
    // This and AttachSegments must follow the resume step, which may have replaced the references:
    // penalties, scaling factor and segments have to come from the ones being trained.
    ModifyTrainParam(references);
    if (!inventory.AttachSegments(references))
      throw CQxSeriousException(12, "Train", "CQxAcTrainerEx", "", "References do not fit the inventory");
    // Training changes this working front end. The references get it back when training completes
    // or is interrupted.
    m_front_end = references.GetFrontEndDescriptor();
    const unsigned long dimension = m_front_end.GetDimension();
    m_total_scaling.SetSize(1, dimension);
    // A front end that already ends in a scaling stage, such as one saved by an interrupt,
    // supplies the starting factors, so the accumulated scaling continues.
    if (m_front_end.Length() > 0 && m_front_end.GetID() == QX_FEATURE_SCALING) {
      const auto& scaling = static_cast<const CQxScalingFeatureDsc&>(m_front_end.Get(m_front_end.Length() - 1));
      for (unsigned long k = 0; k < dimension && k < scaling.GetScalingVector().Length(); ++k)
        m_total_scaling(0, k) = scaling.GetScalingVector()[k];
    } else {
      // Otherwise a neutral stage of ones is appended. Scale relies on the last stage being a
      // scaling stage, because it removes the last stage before appending the new one.
      m_total_scaling = 1.0;
      CQxVectorTpl<float> ones(dimension);
      for (unsigned long k = 0; k < dimension; ++k) ones[k] = 1.0f;
      m_front_end.Append(CQxScalingFeatureDsc(ones));
    }
    const uint32_t n = m_parameters.GetNrIterations();
    // The member itself is the loop counter, so a resumed run continues at the loaded value and
    // the interrupt handler can save the iteration that was cut short.
    for (; m_iteration < n; ++m_iteration) {
      LogTrainerText(log, "--- Iteration " + std::to_string(m_iteration + 1) + "(" + std::to_string(n) + ") ---");
      Iterate(references, inventory, train_set);
    }
    m_progress = 100;
    UpdateDescriptor(m_front_end);
    references.GetFrontEndDescriptor() = m_front_end;
    // Must run before m_statistics is cleared, because the prototype counts are taken from the
    // records.
    UpdateInfo(references, train_set);
    m_statistics.clear();
    SetEndTime();
    LogTrainerText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
    LogTrainerText(log, "Iterative training finished (" + std::to_string(GetPercentLeft(train_set)) + ")");
    // Drops a request that arrived too late to stop this run, so it does not stop the next one.
    m_interrupt = 0;
    return 1;
  } catch (const CQxException& e) {
    m_statistics.clear();
    SetEndTime();
    // Tests and clears the request in one atomic step.
    if (m_interrupt.exchange(0)) {
      // The scaling stage is saved unfolded, and Train reads it back on resume. Interrupts are
      // polled before Scale and EstimateMixture, so the front end and the segments still match the
      // last finished iteration, and the interrupted one is repeated in full.
      references.GetFrontEndDescriptor() = m_front_end;
      CQxAcTrainer::SaveIntermediateData(references, m_iteration, train_set);
      LogTrainerText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
      LogTrainerText(log, "Training interrupted by user request at iteration " + std::to_string(m_iteration + 1));
      return 0;
    }
    SetLastError(e.GetErrorCode());
    log.Log(ErrorText(e));
    LogTrainerText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
    LogTrainerText(log, "Iterative training failed (" + std::to_string(GetPercentLeft(train_set)) + ")");
    throw;
  }
}

// Runs one iteration. ErasePdf precedes Scale so that dropped components do not influence the
// scaling. Scale precedes Split because the split offset and thresholds apply to rescaled values.
// EstimateMixture comes last, so the stored prototypes lie in the space that the updated front end
// will produce next time.
void CQxAcTrainerEx::Iterate(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                             CQxTrainSet& train_set) {
  InitStatistic(inventory, train_set);
  if (m_parameters.DoRead(m_iteration))
    ClassifyFixedPath(inventory, train_set);
  else
    Classify(inventory, train_set);
  if (m_parameters.DoScratch(m_iteration)) SingleDensity();
  ErasePdf();
  Scale();
  if (m_parameters.DoSplit(m_iteration)) Split(inventory);
  EstimateMixture(inventory);
  LogIteration();
}

// Rebuilds the records from nothing, sized by the segments' present prototypes, so no counts or
// dummy flags survive from the previous iteration.
void CQxAcTrainerEx::InitStatistic(const CQxRecSymInventory& inventory, CQxTrainSet& train_set) {
  m_use_fallback = m_iteration != 0 ? 1 : 0;
  SegmentCount(&m_segment_counts, inventory, train_set);
  const unsigned long dimension = m_front_end.GetDimension();
  // Segments that no symbol refers to keep this default record with zero columns, which later
  // steps use to recognise them.
  m_statistics.assign(inventory.GetNumOfSegments(), Record());
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      const unsigned long id = symbol.GetSegID(j, 0);
      const CQxRcgSegment* segment = symbol.GetSegRef(j);
      if (id >= m_statistics.size() || !segment) continue;
      Record& record = m_statistics[id];
      // A segment shared by several symbols is set up again for each of them, so its flags come
      // from the last one.
      record = Record();
      record.total = CQxMixtureComponent<double>(dimension);
      record.flags[Record::kSilence] = symbol.GetID() == inventory.GetSilenceSymbol() ? 1 : 0;
      record.flags[Record::kMono] = symbol.GetCompositionFlags() == 1 ? 1 : 0;
      record.components.assign(segment->GetNumberProtos(), CQxMixtureComponent<double>(dimension));
      // Decodes the stored 16-bit prototypes, the inverse of EstimateMixture: 33152 / 256 - 128 =
      // 1.5. Prototypes are kDimension apart in the array, even if the front end has fewer
      // dimensions.
      for (unsigned long c = 0; c < segment->GetNumberProtos(); ++c)
        for (unsigned long k = 0; k < dimension && k < CQxRcgSegment::kDimension; ++k)
          record.components[c].mean(0, k) = segment->GetFpProtos()[c * CQxRcgSegment::kDimension + k] / 256.0 - 128;
    }
  }
}

// Aligns each block afresh and accumulates its frames. A block that fails with a CQxException is
// deleted from the set and training goes on, as long as the remaining speech is usable.
void CQxAcTrainerEx::Classify(CQxRecSymInventory& inventory, CQxTrainSet& train_set) {
  const CQxLogFile& log = GetLogFile();
  CQxAcBackArray back_array(kAcTrainerExBackChunk, kAcTrainerExBackScores);
  // The conversion stays in force for the whole loop, so every way out handled here has to undo
  // it.
  inventory.ConvertForDistanceCalc(1);
  const unsigned long blocks = train_set.GetNrOfBlocks();
  const CQxMixtureAccumulator accumulator;
  // Runs backwards because failing blocks are deleted by index: a deletion then cannot shift a
  // block that is still to be visited.
  for (unsigned long b = blocks; b-- > 0;) {
    // Kept apart from the block's own try below: an interrupt or unusable speech must end the
    // pass, not be taken for a bad block and swallowed.
    try {
      CheckInterrupt("Classify");
      if (!SpeechUsable(train_set))
        throw CQxWarningException(0, "Classify", "CQxAcTrainerEx", "", "Unacceptable data for processing");
    } catch (...) {
      inventory.UndoConvertForDistanceCalc();
      throw;
    }
    // Counts the current block as done. With 10 blocks and 4 iterations, the first block of the
    // second iteration (b = 9) gives (20 - 9) * 100 / 40 = 27. The lower bound of 1 prevents a
    // division by zero.
    const uint32_t progress = static_cast<uint32_t>(
        (blocks * (m_iteration + 1) - b) * 100 / std::max<unsigned long>(m_parameters.GetNrIterations() * blocks, 1));
    m_progress = progress <= 4 ? kMinimumClassifyProgress : progress;
    CQxAcBlock* block = train_set.GetPtrOfBlock(b);
    try {
      block->SetParameters(m_parameters.TimeAlignParam());
      CQxFeatureSource* source = block->GetFeatureSource(m_front_end);
      if (block->TimeAlignment(m_calculator, inventory, back_array, &log) != 0)
        throw CQxWarningException(0, "Classify", "CQxAcTrainerEx", "", "Alignment failed");
      // Alignment has already read the features, and accumulation needs them from the first frame
      // again.
      block->RewindFeatures();
      CQxFeatureProtoIter frames(source, block->GetPathPtr(&inventory), m_use_fallback);
      // Iteration 0 gathers just the sums here and takes the deviations in a second pass,
      // AccumulateMoment. Later iterations gather both at once.
      if (m_iteration != 0)
        accumulator.AccumulateWithDeviation(m_statistics, frames);
      else
        accumulator.AccumulateSums(m_statistics, frames);
    } catch (const CQxException& e) {
      log.Log(ErrorText(e));
      CQxFileName sound;
      // The name is fetched before the deletion, after which the block pointer must not be used.
      // For the same reason the loop continues without reaching FreeObjects.
      block->GetSoundFileName(&sound);
      train_set.DeleteBlock(static_cast<long>(b));
      LogTrainerText(log, std::string("Deleting block ") + sound.GetOSString().GetText());
      continue;
    }
    block->FreeObjects();
  }
  inventory.UndoConvertForDistanceCalc();
  // Checked once more because the last block visited may have been deleted after the check at the
  // top of the loop.
  if (!SpeechUsable(train_set))
    throw CQxWarningException(0, "Classify", "CQxAcTrainerEx", "", "Unacceptable data for processing");
  if (m_iteration == 0) AccumulateMoment(inventory, train_set);
}

// The counterpart of Classify that calls CalcSinglePath instead of the full time alignment. It
// deletes no blocks, so it can run forwards, and a failed alignment ends the pass with an
// exception.
void CQxAcTrainerEx::ClassifyFixedPath(CQxRecSymInventory& inventory, CQxTrainSet& train_set) {
  const unsigned long blocks = train_set.GetNrOfBlocks();
  const CQxMixtureAccumulator accumulator;
  for (unsigned long i = 0; i < blocks; ++i) {
    CheckInterrupt("ClassifyFixedPath");
    // The same percentage as in Classify, written differently: 10 blocks, 4 iterations, second
    // iteration, i = 0 gives (10 * 4 + 4) * 25 / 40 = 27.
    const uint32_t progress = static_cast<uint32_t>(((blocks * m_iteration + i) * 4 + 4) * 25 /
                                                    std::max<unsigned long>(m_parameters.GetNrIterations() * blocks, 1));
    m_progress = progress <= 4 ? kMinimumClassifyProgress : progress;
    CQxAcBlock* block = train_set.GetPtrOfBlock(i);
    block->SetParameters(m_parameters.TimeAlignParam());
    CQxFeatureSource* source = block->GetFeatureSource(m_front_end);
    inventory.ConvertForDistanceCalc(1);
    const int32_t r = block->CalcSinglePath(m_calculator, inventory);
    // Undone before the result is tested, so the exception below leaves the inventory unconverted.
    inventory.UndoConvertForDistanceCalc();
    if (r != 0) throw CQxWarningException(0, "ClassifyFixedPath", "CQxAcTrainerEx", "", "Alignment failed");
    block->RewindFeatures();
    CQxFeatureProtoIter frames(source, block->GetPathPtr(&inventory), m_use_fallback);
    if (m_iteration != 0)
      accumulator.AccumulateWithDeviation(m_statistics, frames);
    else
      accumulator.AccumulateSums(m_statistics, frames);
    block->FreeObjects();
  }
  if (m_iteration == 0) AccumulateMoment(inventory, train_set);
}

// Second pass of iteration 0: walks the paths found by the alignment just done, without aligning
// again, and adds the deviations that the first pass left out.
void CQxAcTrainerEx::AccumulateMoment(CQxRecSymInventory& inventory, CQxTrainSet& train_set) {
  const CQxMixtureAccumulator accumulator;
  for (unsigned long b = 0; b < train_set.GetNrOfBlocks(); ++b) {
    CheckInterrupt("AccumulateMoment");
    CQxAcBlock* block = train_set.GetPtrOfBlock(b);
    CQxFeatureSource* source = block->GetFeatureSource(m_front_end);
    block->RewindFeatures();
    CQxFeatureProtoIter frames(source, block->GetPathPtr(&inventory), m_use_fallback);
    accumulator.AccumulateDeviation(m_statistics, frames);
    block->FreeObjects();
  }
}

// Replaces every mixture by one component holding the record's totals, which starts the densities
// over.
void CQxAcTrainerEx::SingleDensity() {
  for (Record& record : m_statistics) record.components.assign(1, record.total);
}

// Drops weak components and marks emptied mixtures as dummies.
void CQxAcTrainerEx::ErasePdf() {
  for (Record& record : m_statistics) {
    if (record.total.sum.Columns() == 0) continue;  // no symbol uses the segment
    // Goes backwards so that erasing a component does not shift those still to be tested.
    for (unsigned long c = record.components.size(); c-- > 0;) {
      const CQxMixtureComponent<double>& component = record.components[c];
      if (component.count > m_parameters.MinProt()) continue;
      // Shrinks the totals in proportion, which keeps their mean: dropping 20 of 100 frames leaves
      // a count of 80 and multiplies sum and deviation by 0.8. A count below 2 divides by 1, and
      // std::min stops the count at zero.
      const double n = record.total.count < 2 ? 1 : record.total.count;
      record.total.count -= std::min(record.total.count, component.count);
      ScaleBy(&record.total.sum, record.total.count / n);
      ScaleBy(&record.total.deviation, record.total.count / n);
      record.components.erase(record.components.begin() + c);
    }
    if (!record.components.empty()) continue;
    // A segment of a context-free symbol may not become a dummy, so losing its last component ends
    // the training. Other segments are flagged, and EstimateMixture writes them as dummies.
    if (record.flags[Record::kMono])
      throw CQxSeriousException(0, "ErasePdf", "CQxAcTrainerEx", "", "Dummy fallback segment");
    record.flags[Record::kDummy] = 1;
  }
}

CQxMatrix<double> CQxAcTrainerEx::MeanMoment(int mono) const {
  return MeanDeviation(m_statistics, m_front_end.GetDimension(), false, mono);
}

// Derives one factor per dimension from the non-silence records and applies it to the front end
// and to the statistics, silence included. With a scaling factor of 20 and a mean deviation of 5
// the increment is 4, so a total scaling of 0.5 becomes 2.
void CQxAcTrainerEx::Scale() {
  const CQxMatrix<double> moment = MeanMoment(-1);
  CQxMatrix<double> increment(1, moment.Columns());
  // A dimension without any deviation keeps its scale (it cannot be normalised).
  for (unsigned long k = 0; k < moment.Columns(); ++k)
    increment(0, k) = moment(0, k) > 0 ? m_parameters.ScalingFactor() / moment(0, k) : 1.0;
  CQxVectorTpl<float> scaling(moment.Columns());
  for (unsigned long k = 0; k < moment.Columns(); ++k) {
    // The total holds the product of all increments so far, so the new stage replaces the old one
    // instead of being stacked on it.
    m_total_scaling(0, k) *= increment(0, k);
    scaling[k] = static_cast<float>(m_total_scaling(0, k));
  }
  m_front_end.RemoveLast();
  m_front_end.Append(CQxScalingFeatureDsc(scaling));
  // The sums and deviations were gathered in the old space and must move to the new one. Absolute
  // deviations grow linearly with the factor, so the same multiplication suits both.
  auto scale = [&increment](CQxMatrix<double>* v) { v->DotMult(increment); };
  for (Record& record : m_statistics) {
    // Skips the zero-width records of segments that no symbol uses, whose shape does not fit the
    // increment.
    if (record.total.sum.Columns() != increment.Columns()) continue;
    scale(&record.total.sum);
    scale(&record.total.deviation);
    for (auto& c : record.components) {
      scale(&c.sum);
      scale(&c.deviation);
    }
  }
}

// Works in passes: flag under the present minimums, count the components that would result, and
// raise one minimum if a limit is exceeded. Each retry raises a minimum, so the flags of that kind
// eventually run out and the loop ends.
void CQxAcTrainerEx::SetSplitFlag() {
  const uint32_t mono0 = GetMonoProtoCount();
  uint32_t minimum[2] = {m_parameters.MinSplitProt(), m_parameters.MinSplitProt()};  // [0] mono, [1] poly
  // The thresholds are percentages of the kind's average deviation: an average of 20 and a
  // MinVarScal of 80 give 16.
  const double reference[2] = {MeanOf(MeanMoment(1)) * m_parameters.MinVarScal() * 0.01,
                               MeanOf(MeanMoment(0)) * m_parameters.MinVarScalComposite() * 0.01};
  const uint64_t max_protos = m_parameters.MaxProtos(), max_composite = m_parameters.MaxProtosComposite();
  // No real count equals this start value, so the first raise is a single step.
  uint64_t last[2] = {~0ull, ~0ull};
  auto grow = [&](int kind, uint64_t count) {
    // Raises by 1 as long as that changes the count. When the previous pass gave the same count,
    // it raises by half to get on faster: 40 becomes 60, then 90.
    minimum[kind] += count == last[kind] ? std::max<uint32_t>(1, minimum[kind] / 2) : 1;
  };
  for (;;) {
    uint64_t count[2] = {0, 0}, flagged[2] = {0, 0};
    for (Record& record : m_statistics) {
      const int kind = record.flags[Record::kMono] ? 0 : 1;
      // A record without components still counts as one towards the limits.
      count[kind] += std::max<size_t>(record.components.size(), 1);
      record.split_flags.assign(record.components.size(), 0);
      for (size_t c = 0; c < record.components.size(); ++c) {
        const CQxMixtureComponent<double>& component = record.components[c];
        // Fewer than two frames cannot be halved into two components with frames.
        if (component.count < 2 || component.count <= minimum[kind]) continue;
        if (MeanOf(component.deviation) / component.count <= reference[kind]) continue;
        record.split_flags[c] = 1;
        // A split turns one component into two, so each flag adds one to the count.
        ++count[kind];
        ++flagged[kind];
      }
    }
    // Polyphone components must fit beside the monophone components as they were before any split.
    // With limits of 100 in total and 60 composite, 40 monophone components growing to 45, and 70
    // polyphone ones, polyphone flags are given up until 60 remain, then monophone flags until the
    // total is 100.
    const bool poly_over = max_composite < count[1] || max_protos < mono0 + count[1];
    const bool total_over = max_protos < count[0] + count[1];
    if (!poly_over && !total_over) break;
    // Only flags can be given up: when the kind that is over has none left, the limit cannot be met.
    if (poly_over && flagged[1] > 0)
      grow(1, count[1]);
    else if (total_over && flagged[0] > 0)
      grow(0, count[0]);
    else if (total_over && flagged[1] > 0)
      grow(1, count[1]);
    else
      break;
    last[0] = count[0];
    last[1] = count[1];
  }
}

unsigned long CQxAcTrainerEx::GetSplitComp() const {
  if (m_front_end.HasDescriptor(QX_FEATURE_LDA)) return 0;
  if (m_front_end.HasDescriptor(QX_FEATURE_SPECTRAL) || m_front_end.HasDescriptor(QX_FEATURE_SCALED_SPECTRAL))
    return kSpectralSplitDimension;
  // Seeded from the clock in seconds at each call, so calls within the same second pick the same
  // dimension, while separate runs can differ.
  std::mt19937 random(static_cast<uint32_t>(std::time(nullptr)));
  const unsigned long dimension = std::max<unsigned long>(m_front_end.GetDimension(), 1);
  return random() % dimension;
}

// Turns the sums into means, moves one half up and the other down by 1.0 in the split dimension,
// and multiplies by the new counts. Five frames with a sum of 50 (mean 10) become 3 frames with
// sum 33 and 2 frames with sum 18. Deviations are shared by frame count, so their total is
// unchanged.
void CQxAcTrainerEx::SplitPdf(Record& record, unsigned long k) {
  const unsigned long d = GetSplitComp();
  CQxMixtureComponent<double>& old = record.components[k];
  const uint32_t count = old.count;
  // A single frame would leave one half without frames.
  if (count < 2) return;
  CQxMixtureComponent<double> copy = old;
  ScaleBy(&copy.sum, 1.0 / count);
  ScaleBy(&copy.deviation, 1.0 / count);
  if (d < copy.sum.Columns()) copy.sum(0, d) += 1.0;
  // The odd frame goes to the copy.
  copy.count = count / 2 + count % 2;
  ScaleBy(&copy.sum, copy.count);
  ScaleBy(&copy.deviation, copy.count);
  ScaleBy(&old.sum, 1.0 / count);
  ScaleBy(&old.deviation, 1.0 / count);
  if (d < old.sum.Columns()) old.sum(0, d) -= 1.0;
  old.count = count / 2;
  ScaleBy(&old.sum, old.count);
  ScaleBy(&old.deviation, old.count);
  // Has to stay last, because growing the vector may invalidate the reference old. Appending also
  // keeps the indices of the other components, which Split relies on.
  record.components.push_back(copy);
}

void CQxAcTrainerEx::Split(const CQxRecSymInventory& inventory) {
  SetSplitFlag();
  // A record shared by several symbols splits once.
  std::vector<bool> done(m_statistics.size(), false);
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      const unsigned long id = symbol.GetSegID(j, 0);
      if (id >= m_statistics.size() || done[id]) continue;
      done[id] = true;
      Record& record = m_statistics[id];
      // Fixed before the loop, because SplitPdf appends to the components: the new halves have no
      // flags and are not split again in this iteration.
      const size_t existing = std::min(record.components.size(), record.split_flags.size());
      for (size_t k = 0; k < existing; ++k)
        if (record.split_flags[k]) SplitPdf(record, static_cast<unsigned long>(k));
    }
  }
}

// Writes one record into its segment as prototypes, weights, hit counts and mean distances.
void CQxAcTrainerEx::EstimateMixture(CQxRcgSegment& segment, const Record& record) const {
  if (record.flags[Record::kDummy]) {
    segment.SetDummyProto();
    return;
  }
  segment.SetNumberProtos(static_cast<unsigned long>(record.components.size()));
  const double weight_factor = m_parameters.ScalingFactor();
  for (size_t j = 0; j < record.components.size(); ++j) {
    const CQxMixtureComponent<double>& c = record.components[j];
    // A component without frames is divided by 1 instead of 0.
    const double count = std::max<uint32_t>(c.count, 1);
    for (unsigned long k = 0; k < CQxRcgSegment::kDimension && k < c.sum.Columns(); ++k) {
      // Stores the mean with an offset of 128 and 8 fractional bits: 1.5 becomes 129.5 * 256 =
      // 33152. Means outside -128 to 127 are clipped, which keeps the result within 16 bits (at
      // most 65280).
      const double v = std::clamp(c.sum(0, k) / count + 128, 0.0, 255.0);
      segment.GetFpProtos()[j * CQxRcgSegment::kDimension + k] = static_cast<uint16_t>(v * 256);
    }
    // The weight is a scaled negative log probability, rounded by the added 0.5: 25 of 100 frames
    // with a factor of 20 give ln 4 * 20 + 0.5 = 28.2, stored as 28. Rarer components get larger
    // weights.
    const double w = c.count ? std::log(static_cast<double>(record.total.count) / c.count) * weight_factor + 0.5 : 0;
    // Negative values become 0, since converting them to an unsigned type would be undefined.
    segment.GetWeights()[j] = w > 0 ? static_cast<uint32_t>(w) : 0;
    segment.SetHitCount(j, c.count);
    segment.SetMeanDistance(j, static_cast<uint32_t>(std::max(MeanOf(c.deviation) / count, 0.0)));
  }
}

void CQxAcTrainerEx::EstimateMixture(const CQxRecSymInventory& inventory) {
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      CQxRcgSegment* segment = symbol.GetSegRef(j);
      const unsigned long id = symbol.GetSegID(j, 0);
      if (segment && id < m_statistics.size()) EstimateMixture(*segment, m_statistics[id]);
    }
  }
}

// Merges the last two stages into an equivalent single one. If the stage before the scaling is of
// another kind, or there is none, the front end stays as it is.
void CQxAcTrainerEx::UpdateDescriptor(CQxFrontEndDescriptor& front_end) {
  const unsigned long n = front_end.Length();
  if (n < 2 || front_end.Get(n - 1).GetID() != QX_FEATURE_SCALING) return;
  // Copied, as are the matrix and vector below, because the stages they come from are removed
  // before the merged stage is appended.
  const CQxVectorTpl<float> s = static_cast<const CQxScalingFeatureDsc&>(front_end.Get(n - 1)).GetScalingVector();
  const CQxFeatureDescriptor& before = front_end.Get(n - 2);
  if (before.GetID() == QX_FEATURE_LDA) {
    CQxMatrix<float> matrix = static_cast<const CQxLdaFeatureDsc&>(before).GetLdaMatrix();
    // Columns correspond to output dimensions, so column c takes factor s[c].
    for (unsigned long r = 0; r < matrix.Rows(); ++r)
      for (unsigned long c = 0; c < matrix.Columns() && c < s.Length(); ++c) matrix(r, c) *= s[c];
    front_end.RemoveLast();
    front_end.RemoveLast();
    front_end.Append(CQxLdaFeatureDsc(matrix));
  } else if (before.GetID() == QX_FEATURE_SCALING) {
    CQxVectorTpl<float> v = static_cast<const CQxScalingFeatureDsc&>(before).GetScalingVector();
    // Two scalings in a row multiply: factors 2 and 3 merge into 6.
    for (unsigned long k = 0; k < v.Length() && k < s.Length(); ++k) v[k] *= s[k];
    front_end.RemoveLast();
    front_end.RemoveLast();
    front_end.Append(CQxScalingFeatureDsc(v));
  }
}

// Adds this run to the references' running totals. The speech time is that of the blocks still in
// the set, without the deleted ones.
void CQxAcTrainerEx::UpdateInfo(CQxAcousticalReferences& references, const CQxTrainSet& train_set) {
  CQxAcModelParameter& model = references.GetAcModelParameter();
  model.TrainingLevel() = model.FullTrainingLevel();
  CQxGeneralInfo& info = references.GetGeneralInfo();
  info.IncrementNrTrainings();
  info.SetNrBasicProtos(GetMonoProtoCount());
  info.SetNrCompositeProtos(GetPolyProtoCount());
  info.SetNrDummyProtos(GetDummyProtoCount());
  info.TrainingTimeSet(info.TrainingTimeGet() + train_set.SpeechTime());
}

// Penalties and scaling factor come from the references, while the pruning threshold stays as the
// caller configured it.
void CQxAcTrainerEx::ModifyTrainParam(const CQxAcousticalReferences& references) {
  const CQxAcModelParameter& model = references.GetAcModelParameter();
  m_parameters.TimeAlignParam().Init(model.SelfLoopPenalty(), model.ForwardPenalty(), model.SkipPenalty(),
                                     m_parameters.TimeAlignParam().PruningThresh());
  m_parameters.ScalingFactor() = model.ScalingFactor();
}

uint32_t CQxAcTrainerEx::GetProtoCount() const {
  uint32_t n = 0;
  for (const Record& r : m_statistics)
    if (!r.flags[Record::kDummy]) n += static_cast<uint32_t>(r.components.size());
  return n;
}

uint32_t CQxAcTrainerEx::GetMonoProtoCount() const {
  uint32_t n = 0;
  for (const Record& r : m_statistics)
    if (!r.flags[Record::kDummy] && r.flags[Record::kMono]) n += static_cast<uint32_t>(r.components.size());
  return n;
}

uint32_t CQxAcTrainerEx::GetDummyProtoCount() const {
  uint32_t n = 0;
  // The flag is 0 or 1, so summing it counts the dummies.
  for (const Record& r : m_statistics) n += r.flags[Record::kDummy];
  return n;
}

namespace {

// Adds up the components' own counts, so the result matches the mixture as it stands and does not
// depend on record.total.
double FramesOf(const CQxAcTrainerEx::Record& record) {
  double frames = 0;
  for (const auto& c : record.components) frames += c.count;
  return frames;
}

// " %3.2f" for each element of v from first to last.
std::string Elements(const CQxMatrix<double>& v, unsigned long first, unsigned long last) {
  std::string text;
  char item[64];
  for (unsigned long k = first; k < last; ++k) {
    std::snprintf(item, sizeof(item), " %3.2f", v(0, k));
    text += item;
  }
  return text;
}

}  // namespace

CQxMatrix<double> CQxAcTrainerEx::MeanMomentSil() const {
  return MeanDeviation(m_statistics, m_front_end.GetDimension(), true, -1);
}

// Shows how unevenly deviations are spread over components. Two components of 10 frames with
// deviations 26 and 14 have a mean of 2 per frame; each lies 6 away from its expected 20, giving
// 12 / 20 = 0.6.
CQxMatrix<double> CQxAcTrainerEx::MomentOfMoment() const {
  const CQxMatrix<double> mean = MeanMoment(-1);
  CQxMatrix<double> moment(1, mean.Columns());
  double frames = 0;
  for (const Record& record : m_statistics) {
    if (!Takes(record, false)) continue;
    for (const auto& c : record.components) {
      for (unsigned long k = 0; k < moment.Columns() && k < c.deviation.Columns(); ++k)
        moment(0, k) += std::fabs(c.deviation(0, k) - mean(0, k) * c.count);
      frames += c.count;
    }
  }
  ScaleBy(&moment, 1 / (frames < 2 ? 1 : frames));
  return moment;
}

// Each component has equal influence here, however many frames it has: 2 per frame over 10 frames
// and 4 per frame over 90 give 3, where MeanMoment gives 3.8.
CQxMatrix<double> CQxAcTrainerEx::MeanMomentUnWeighted() const {
  CQxMatrix<double> moment(1, m_front_end.GetDimension());
  double counted = 0;
  for (const Record& record : m_statistics) {
    if (!Takes(record, false)) continue;
    for (const auto& c : record.components) {
      for (unsigned long k = 0; k < moment.Columns() && k < c.deviation.Columns(); ++k)
        moment(0, k) += c.deviation(0, k) / std::max<uint32_t>(c.count, 1);
      if (c.count) ++counted;
    }
  }
  ScaleBy(&moment, 1 / std::max(counted, 1.0));
  return moment;
}

namespace {

// Averages the unscaled log weight over frames: components of 25 and 75 frames give (25 * ln 4 +
// 75 * ln(4/3)) / 100, about 0.56.
double MeanWeightOf(const std::vector<CQxAcTrainerEx::Record>& statistics, bool silence) {
  double weighted = 0, frames = 0;
  for (const CQxAcTrainerEx::Record& record : statistics) {
    if (!Takes(record, silence)) continue;
    const double total = FramesOf(record);
    for (const auto& c : record.components) {
      // An empty component adds nothing, and skipping it avoids a division by zero.
      if (c.count == 0) continue;
      weighted += c.count * std::log(total / c.count);
      frames += c.count;
    }
  }
  return frames ? weighted / frames : 0;
}

uint32_t FrameCountOf(const std::vector<CQxAcTrainerEx::Record>& statistics, bool silence, int mono) {
  double frames = 0;
  for (const CQxAcTrainerEx::Record& record : statistics)
    if (Takes(record, silence, mono)) frames += FramesOf(record);
  return static_cast<uint32_t>(frames);
}

}  // namespace

double CQxAcTrainerEx::MeanWeight() const { return MeanWeightOf(m_statistics, false); }
double CQxAcTrainerEx::MeanWeightSil() const { return MeanWeightOf(m_statistics, true); }
uint32_t CQxAcTrainerEx::GetMonoFrameCount() const { return FrameCountOf(m_statistics, false, 1); }
uint32_t CQxAcTrainerEx::GetPolyFrameCount() const { return FrameCountOf(m_statistics, false, 0); }
uint32_t CQxAcTrainerEx::GetSilenceFrameCount() const { return FrameCountOf(m_statistics, true, -1); }

// Runs after splitting and estimation, so the component counts describe the mixtures just written
// to the segments.
void CQxAcTrainerEx::LogIteration() const {
  const CQxLogFile& log = GetLogFile();
  if (m_iteration == 0) {
    LogTrainerText(log, "Segment count : " + std::to_string(m_segment_counts.size()));
    LogTrainerText(log, "Seen segment count : ");
    std::string line;
    unsigned long unseen = 0;
    for (size_t i = 0; i < m_segment_counts.size(); ++i) {
      line += " " + std::to_string(m_segment_counts[i]);
      if (m_segment_counts[i] == 0) ++unseen;
      // Ten counts per line; the second condition writes out a shorter last line.
      if (i % 10 == 9 || i + 1 == m_segment_counts.size()) {
        LogTrainerText(log, line);
        line.clear();
      }
    }
    LogTrainerText(log, "Unseen segment count : " + std::to_string(unseen));
  }
  LogTrainerText(log, "Pdf count : " + std::to_string(GetProtoCount()));
  LogTrainerText(log, "Monophone pdf count : " + std::to_string(GetMonoProtoCount()));
  LogTrainerText(log, "Polyphone pdf count : " + std::to_string(GetPolyProtoCount()));
  LogTrainerText(log, "Dummy mixture count : " + std::to_string(GetDummyProtoCount()));
  // Because Scale has already run and splitting preserves the summed deviations, each dimension
  // with any deviation shows about the scaling factor here.
  const CQxMatrix<double> moment = MeanMoment(-1);
  const double moment_sum = SumOf(moment);
  LogTrainerText(log, "Mean moment : " + std::to_string(MeanOf(moment)));
  // Average weight per frame in score units plus the mean deviation summed over the dimensions.
  LogTrainerText(log, "Mean pdf score ex sil : " + std::to_string(m_parameters.ScalingFactor() * MeanWeight() + moment_sum));
  LogTrainerText(log, "Monohone frame count  : " + std::to_string(GetMonoFrameCount()));
  LogTrainerText(log, "Polyphone frame count : " + std::to_string(GetPolyFrameCount()));
  LogTrainerText(log, "Silence frame count   : " + std::to_string(GetSilenceFrameCount()));
  const unsigned long half = moment.Columns() / 2;
  LogTrainerText(log, "Mean moment : " + Elements(moment, 0, half));
  LogTrainerText(log, Elements(moment, half, moment.Columns()));
  LogTrainerText(log, "Scaling vector : " + Elements(m_total_scaling, 0, m_total_scaling.Columns() / 2));
  LogTrainerText(log, Elements(m_total_scaling, m_total_scaling.Columns() / 2, m_total_scaling.Columns()));
}
