/*
 * Adapts the prototype means of acoustic references to one user's recorded speech. Train first
 * runs passes that align the blocks, collect statistics and move the means by class transforms;
 * optional MAP passes then pull each mean towards the average of its own frames, and optional
 * rounds split prototypes that received many frames. The collectors in m_statistics, indexed by
 * segment and prototype, carry the sums from alignment to update and must be set up anew before
 * each collecting pass. An interrupt is a flag that the passes check between blocks and answer
 * with an exception, which Train turns into a result of 0.
 */
#include "recognition/acoustic/fast_enrollment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "recognition/acoustic/ac_adaptor_map.h"
#include "recognition/acoustic/acoustical_references_train.h"

namespace {
constexpr uint32_t kFastEnrollmentBackChunk = 10000;
constexpr uint32_t kFastEnrollmentBackScores = 1500;

void LogEnrollmentText(const CQxLogFile& log, const std::string& text) { log.Log(text.c_str()); }

// The steps of the MAP part of an enrollment: none, the adaptor's one pass, or DoMap - 1 passes of
// its own.
uint32_t MapSteps(uint32_t do_map) { return do_map <= 1 ? do_map : do_map - 1; }
}  // namespace

// Only raises the flag; a running pass notices it before its next block, so Train may go on for a
// while after this returns.
unsigned long CQxFastEnrollment::Interrupt() {
  m_interrupt = 1;
  return 1;
}

// Moves a mean towards the average of the collected frames, weighing the old mean with alpha +
// hits and the average with the frame count. Means are stored in units of 1/256, the sums are not.
// With a stored 2560 (10.0), alpha 10, hits 20 and 30 frames averaging 14, both weights are 30 and
// the result is 12.0, stored as 3072.
void CQxFastEnrollment::UpdateProto(uint16_t mean[32], const CQxCollector& collector, double alpha, uint32_t hits) {
  const double n = collector.count;
  // Without frames there is no average: the mean stays as it is and the division by zero is
  // avoided.
  if (collector.count == 0) return;
  const double w = alpha + hits;
  for (int k = 0; k < 32; ++k) {
    const double old = mean[k] / 256.0;
    const double average = collector.sum[k] / n;
    const double updated = old * w / (w + n) + average * n / (w + n);
    // The clamp comes before the cast, since converting a value outside 16 bits would be
    // undefined. The cast drops the fraction.
    mean[k] = static_cast<uint16_t>(std::clamp(updated * 256, 0.0, 65535.0));
  }
}

// Returns 1 when finished and 0 when interrupted; other library exceptions are logged and passed
// on. The references are changed in place, and after an interrupt or failure the means moved so
// far stay moved.
unsigned long CQxFastEnrollment::Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                       CQxTrainSet& train_set) {
  const CQxLogFile& log = GetLogFile();
  const unsigned long speech = train_set.SpeechTime();
  // The replacement for an empty user name serves the log line only.
  const CQxString user = train_set.UserName().IsEmpty() ? CQxString("NN") : train_set.UserName();
  LogEnrollmentText(log, std::string("Enrollment for user ") + user.GetText() + "; Size: " +
                   GetReadableSize(CQxTimeInfo(speech)).GetText() + ", " + std::to_string(train_set.GetNrOfBlocks()) +
                   " block(s)");
  SetStartTime();
  SetOrigSpeech(speech);
  m_passes_done = 0;
  m_progress = 0;
  // Counts the passes that UpdateProgress measures against. With Iterations 2, DoMap 3, and two
  // split rounds of two passes each, it is 1 + 2 + 2 + 4 = 9.
  m_steps_total = 1 + m_parameters.Iterations() + MapSteps(m_parameters.DoMap()) +
                  (m_parameters.SplitFrames() != 0 ? m_parameters.SplitRounds() * m_parameters.SplitPasses() : 0);
  try {
    if (!SpeechUsable(train_set))
      throw CQxSeriousException(0, "Train", "CQxFastEnrollment", "", "Unacceptable data for processing");
    ModifyTrainParam(references);
    inventory.AttachSegments(references);
    // The order inside a pass matters: collectors are emptied, filled by alignment with the
    // current means, finalised, and only then used to move the means. The next pass aligns again
    // with the moved means. Silence gets its own update because MllrUpdateSymbolParam leaves it
    // out.
    for (uint32_t pass = 0; pass < 1 + m_parameters.Iterations(); ++pass) {
      InitStatistic(inventory);
      AccumulateStatistic(references, inventory, train_set);
      PrepareStatistic();
      MllrUpdateSymbolParam(inventory);
      if (const CQxRecognitionSymbol* silence = inventory.GetSilenceSymbolPtr()) UpdateSilence(*silence);
      ++m_passes_done;
    }
    if (m_parameters.DoMap() == 1) MapAdaptation(references, inventory, train_set);
    // Starts at 1, so DoMap 1 runs only the adaptor above, while DoMap 3 runs two passes here and
    // no adaptor.
    for (uint32_t pass = 1; pass < m_parameters.DoMap(); ++pass) MapPass(references, inventory, train_set);
    // Each round splits above twice the frames of the round before, at most the largest 32-bit count.
    uint64_t frames = m_parameters.SplitFrames();
    // With SplitFrames 100 and three rounds the thresholds are 100, 200 and 400. The 64-bit
    // variable lets the doubling exceed 32 bits before the minimum caps it.
    for (uint32_t round = 0; frames != 0 && round < m_parameters.SplitRounds();
         ++round, frames = std::min<uint64_t>(frames * 2, UINT32_MAX)) {
      // Splitting uses the frame counts left by the latest collecting pass, so the statistics must
      // still be there. The MapPass calls that follow let the copies and their originals drift
      // apart.
      const unsigned long added = SplitUserProtos(inventory, static_cast<uint32_t>(frames));
      LogEnrollmentText(log, "Prototypes added by splits above " + std::to_string(frames) +
                                 " frames: " + std::to_string(added));
      for (uint32_t pass = 0; pass < m_parameters.SplitPasses(); ++pass) MapPass(references, inventory, train_set);
    }
    m_progress = 100;
    UpdateInfo(references, train_set);
    FreeStatistic();
    SetEndTime();
    LogEnrollmentText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
    LogEnrollmentText(log, "Enrollment finished (" + std::to_string(GetPercentLeft(train_set)) + ")\n");
    // A request that came after the last check is dropped here, so that it does not stop the next
    // enrollment.
    m_interrupt = 0;
    return 1;
  } catch (const CQxException& e) {
    FreeStatistic();
    SetEndTime();
    // Reads and clears the flag in one step. Whatever exception led here, a raised flag makes the
    // run count as interrupted, and the exception is not passed on.
    if (m_interrupt.exchange(0)) {
      train_set.SetIntermediateDataType(kQxFastEnrollmentIntermediateData);
      LogEnrollmentText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
      LogEnrollmentText(log, "Enrollment interrupted by user request\n");
      return 0;
    }
    SetLastError(e.GetErrorCode());
    log.Log(ErrorText(e));
    LogEnrollmentText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
    LogEnrollmentText(log, "Enrollment failed (" + std::to_string(GetPercentLeft(train_set)) + ")\n");
    throw;
  }
}

// Progress is the square root of the share of work done, so it runs ahead early and slows towards
// the end: with one of four steps done it shows 100 * sqrt(0.25) = 50, not 25. Both sides use the
// speech time of the current pass.
void CQxFastEnrollment::UpdateProgress(unsigned long visited_ms, unsigned long pass_speech_ms) {
  const uint32_t whole = m_steps_total * static_cast<uint32_t>(pass_speech_ms);
  // A train set without speech time would otherwise lead to a division by zero.
  if (whole == 0) return;
  const uint32_t done = m_passes_done * static_cast<uint32_t>(pass_speech_ms) + static_cast<uint32_t>(visited_ms);
  m_progress = static_cast<uint32_t>(100 * std::sqrt(static_cast<double>(done) / whole));
}

void CQxFastEnrollment::ModifyTrainParam(const CQxAcousticalReferences& references) {
  const CQxAcModelParameter& model = references.GetAcModelParameter();
  // Only the three transition penalties come from the model; the pruning threshold passed in is
  // the one already set.
  m_parameters.TimeAlignParam().Init(model.SelfLoopPenalty(), model.ForwardPenalty(), model.SkipPenalty(),
                                     m_parameters.TimeAlignParam().PruningThresh());
}

// Gives every segment number one empty collector per prototype. It must run again once prototypes
// were added, because the sizes are taken from the segments as they are now. The class map is
// built once per enrollment and afterwards only reset.
void CQxFastEnrollment::InitStatistic(const CQxRecSymInventory& inventory) {
  if (!m_classes)
    m_classes = std::make_unique<CQxPhoneticRegressionClassMap>(inventory, m_parameters.PhSymbolTree());
  else
    m_classes->Reset();
  m_statistics.assign(inventory.GetNumOfSegments(), {});
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      const unsigned long s = symbol.GetSegID(j, 0);
      const CQxRcgSegment* segment = symbol.GetSegRef(j);
      // A missing segment gets no collectors, so the bounds checks in the later steps pass over
      // it. Symbols that share a segment just empty the same entry again.
      if (s < m_statistics.size()) m_statistics[s].assign(segment ? segment->GetNumberProtos() : 0, CQxCollector());
    }
  }
}

// Aligns each block with the current means and adds its frames to the statistics. A block whose
// alignment fails is dropped from the train set and the pass goes on, while an unusable train set,
// an invalid block or an interrupt ends the pass.
void CQxFastEnrollment::AccumulateStatistic(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                            CQxTrainSet& train_set) {
  const CQxLogFile& log = GetLogFile();
  CQxAcBackArray back_array(kFastEnrollmentBackChunk, kFastEnrollmentBackScores);
  const unsigned long speech = train_set.SpeechTime();
  unsigned long visited = 0;
  // Runs from the last block to the first, so that deleting block b does not shift the blocks
  // still to come.
  for (unsigned long b = train_set.GetNrOfBlocks(); b-- > 0;) {
    // Checked before each block, because blocks dropped on the way may leave too little usable
    // speech.
    if (!SpeechUsable(train_set))
      throw CQxSeriousException(0, "AccumulateStatistic", "CQxFastEnrollment", "", "Unacceptable data for processing");
    if (m_interrupt) throw CQxWarningException(0, "AccumulateStatistic", "CQxFastEnrollment", "", "Interrupt request");
    CQxAcBlock* block = train_set.GetPtrOfBlock(b);
    // Added before the alignment, so a block that gets dropped still counts as visited against the
    // total taken at the start.
    visited += block->TimeLength();
    CQxFileName sound;
    block->GetSoundFileName(&sound);
    if (!block->IsValid())
      throw CQxWarningException(0, "AccumulateStatistic", "CQxFastEnrollment", "",
                                CQxString("Invalid block") + sound.GetOSString());
    try {
      // The conversion serves the alignment only. The failing and the normal path each undo it,
      // and the normal path does so before AccumulateBlock reads the means.
      inventory.ConvertForDistanceCalc(1);
      block->SetParameters(m_parameters.TimeAlignParam());
      block->GetFeatureSource(references.GetFrontEndDescriptor());
      if (block->TimeAlignment(m_calculator, inventory, back_array, nullptr) != 0)
        throw CQxWarningException(43, "AccumulateStatistic", "CQxFastEnrollment", "", "Alignment failed");
    } catch (const CQxException& e) {
      inventory.UndoConvertForDistanceCalc();
      train_set.DeleteBlock(static_cast<long>(b));
      log.Log(ErrorText(e));
      // Uses the name fetched earlier, since the block has just been removed from the train set.
      LogEnrollmentText(log, std::string("Deleting block ") + sound.GetOSString().GetText());
      continue;
    }
    inventory.UndoConvertForDistanceCalc();
    AccumulateBlock(*block, inventory);
    // Releases the block's features and path before the next block, so that they do not pile up
    // over a large train set.
    block->FreeObjects();
    UpdateProgress(visited, speech);
  }
}

// Walks the path and the features side by side: path element t says which symbol, segment and
// prototype feature vector t belongs to.
void CQxFastEnrollment::AccumulateBlock(CQxAcBlock& block, const CQxRecSymInventory& inventory) {
  const unsigned long silence = inventory.GetSilenceSymbol();
  const CQxPath& path = *block.GetPathPtr(&inventory);
  // The alignment may have read the features already, and the walk must begin at the first vector
  // to match the path.
  block.RewindFeatures();
  CQxPackedFeature feature;
  for (unsigned long t = 0; t < path.Length(); ++t) {
    const CQxPathElem& e = path[t];
    // The vector is fetched before any element is skipped; otherwise path and features would fall
    // out of step.
    if (!block.GetNextFeature(&feature))
      throw CQxWarningException(45, "AccumulateBlock", "CQxFastEnrollment", "", "Can't get next feature");
    const CQxRecognitionSymbol* symbol = e.GetRecSymPtr();
    if (!symbol) continue;
    const unsigned long p = e.GetProtoNr();
    const unsigned long s = symbol->GetSegID(e.GetSegNr(), 1);
    if (s < m_statistics.size() && p < m_statistics[s].size()) {
      CQxCollector& c = m_statistics[s][p];
      ++c.count;
      for (int k = 0; k < 32; ++k) c.sum[k] += feature[k];
    }
    // Silence frames reach the collectors above but not the regression classes, which matches
    // UpdateSilence working from the collectors alone.
    if (symbol->GetID() == silence) continue;
    const CQxRcgSegment* segment = symbol->GetSegRef(e.GetSegNr(), 1);
    if (!segment || p >= segment->GetNumberProtos()) continue;
    m_classes->GetClass(symbol->GetID(), e.GetSegNr(), p)
        .Accumulate(feature.GetComponentPtr(), segment->GetFpProtos() + p * CQxRcgSegment::kDimension,
                    m_parameters.Alpha());
  }
}

// Stands between collecting and MllrUpdateSymbolParam, whose transforms come from the classes
// finalised here. A zero result from FinalizeMatrices ends the enrollment.
void CQxFastEnrollment::PrepareStatistic() {
  if (!m_classes->FinalizeMatrices(m_parameters.Threshold()))
    throw CQxWarningException(0, "PrepareStatistic", "CQxFastEnrollment", "", "");
  // Without the MAP step nothing else would move the speech prototypes: no success with unchanged references.
  if (!m_parameters.DoMap() && !m_classes->DeterminesAnyTransform())
    throw CQxWarningException(0, "PrepareStatistic", "CQxFastEnrollment", "", "The statistics determine no transform");
}

// Transforms the speech prototypes in place. Frames were filed under GetClass, but the transform
// is asked of GetFallbackClass.
void CQxFastEnrollment::MllrUpdateSymbolParam(const CQxRecSymInventory& inventory) {
  const unsigned long silence = inventory.GetSilenceSymbol();
  std::set<const CQxRcgSegment*> moved;
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    if (symbol.GetID() == silence) continue;
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      CQxRcgSegment* segment = symbol.GetSegRef(j);
      // Symbols can share a segment. The set lets its prototypes be transformed once, by the first
      // symbol that reaches them; a second transform would move means that had already been moved.
      if (!segment || segment->IsDummyProto() || !moved.insert(segment).second) continue;
      for (unsigned long k = 0; k < segment->GetNumberProtos(); ++k)
        m_classes->GetFallbackClass(symbol.GetID(), j, k)
            .TransformProto(segment->GetFpProtos() + k * CQxRcgSegment::kDimension, m_parameters.Alpha());
    }
  }
}

// Moves the silence means by the weighted average of UpdateProto with silence's own alpha and hit
// limit. The limit bounds the pull of the old mean: with a limit of 200, a hit count of 5000
// weighs as 200. The stored hit counts are not changed.
void CQxFastEnrollment::UpdateSilence(const CQxRecognitionSymbol& silence) {
  const CQxAcAdaptMapParam& map = m_parameters.MapParam();
  for (unsigned long j = 0; j < silence.GetSegCount(); ++j) {
    CQxRcgSegment* segment = silence.GetSegRef(j);
    const unsigned long s = silence.GetSegID(j, 0);
    if (!segment || segment->IsDummyProto() || s >= m_statistics.size()) continue;
    for (unsigned long k = 0; k < segment->GetNumberProtos() && k < m_statistics[s].size(); ++k)
      UpdateProto(segment->GetFpProtos() + k * CQxRcgSegment::kDimension, m_statistics[s][k], map.SilAlpha(),
                  std::min(segment->GetHitCount(k), map.SilMaxHitCount()));
  }
}

// Hands the adaptor one block at a time, whereas MapPass collects the whole train set before it
// moves a mean. An exception from a block is not caught here and ends the enrollment.
void CQxFastEnrollment::MapAdaptation(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                      CQxTrainSet& train_set) {
  const unsigned long speech = train_set.SpeechTime();
  unsigned long visited = 0;
  CQxAcAdaptorMap adaptor(m_parameters.MapParam());
  for (unsigned long b = 0; b < train_set.GetNrOfBlocks(); ++b) {
    if (m_interrupt) throw CQxWarningException(0, "MapAdapt", "CQxFastEnrollment", "", "Interrupt request");
    CQxAcBlock* block = train_set.GetPtrOfBlock(b);
    visited += block->TimeLength();
    adaptor.Adapt(references, inventory, *block);
    UpdateProgress(visited, speech);
  }
}

// Gets each block's path from CalcSinglePath instead of TimeAlignment. No block is dropped on an
// error, which ends the pass, so the blocks can be visited in forward order.
void CQxFastEnrollment::AccumulateStatisticFixedPath(CQxAcousticalReferences& references,
                                                     CQxRecSymInventory& inventory, CQxTrainSet& train_set) {
  const unsigned long speech = train_set.SpeechTime();
  unsigned long visited = 0;
  for (unsigned long b = 0; b < train_set.GetNrOfBlocks(); ++b) {
    if (m_interrupt)
      throw CQxWarningException(0, "AccumulateStatisticFixedPath", "CQxFastEnrollment", "", "Interrupt request");
    CQxAcBlock* block = train_set.GetPtrOfBlock(b);
    visited += block->TimeLength();
    // Stands before the try, so that the handler undoes only a conversion that was completed.
    inventory.ConvertForDistanceCalc(1);
    try {
      block->SetParameters(m_parameters.TimeAlignParam());
      block->GetFeatureSource(references.GetFrontEndDescriptor());
      block->CalcSinglePath(m_calculator, inventory);
    } catch (...) {
      inventory.UndoConvertForDistanceCalc();
      throw;
    }
    inventory.UndoConvertForDistanceCalc();
    AccumulateBlock(*block, inventory);
    block->FreeObjects();
    UpdateProgress(visited, speech);
  }
}

// Moves each mean by the frames collected for that very prototype, without class transforms, and
// adds those frames to its hit count. A shared segment is handled once; otherwise its frames would
// be applied and counted twice.
void CQxFastEnrollment::MapUpdateSymbolParam(const CQxRecSymInventory& inventory) {
  const CQxAcAdaptMapParam& map = m_parameters.MapParam();
  const unsigned long silence = inventory.GetSilenceSymbol();
  std::set<const CQxRcgSegment*> moved;
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    if (symbol.GetID() == silence) {
      UpdateSilence(symbol);
      continue;
    }
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      CQxRcgSegment* segment = symbol.GetSegRef(j);
      const unsigned long s = symbol.GetSegID(j, 0);
      if (!segment || segment->IsDummyProto() || s >= m_statistics.size() || !moved.insert(segment).second) continue;
      for (unsigned long k = 0; k < segment->GetNumberProtos() && k < m_statistics[s].size(); ++k) {
        // The limit applies to the weight of the old mean, not to the stored count: with 300 hits,
        // a limit of 100 and 50 new frames, the old mean weighs alpha + 100 and the count becomes
        // 350.
        const uint32_t hits = segment->GetHitCount(k);
        UpdateProto(segment->GetFpProtos() + k * CQxRcgSegment::kDimension, m_statistics[s][k], map.Alpha(),
                    std::min(hits, map.MaxHitCount()));
        // Adds no more than the room left below the largest 32-bit value, so the count stops there
        // instead of wrapping round.
        segment->SetHitCount(k, hits + std::min(m_statistics[s][k].count, UINT32_MAX - hits));
      }
    }
  }
}

// One full MAP pass. The statistics are set up afresh because the means, and after a split also
// the number of prototypes, have changed since the last one.
void CQxFastEnrollment::MapPass(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                CQxTrainSet& train_set) {
  InitStatistic(inventory);
  AccumulateStatistic(references, inventory, train_set);
  MapUpdateSymbolParam(inventory);
  ++m_passes_done;
}

// Appends a shifted copy of each prototype with more than min_frames frames and returns how many
// were added. Existing prototypes keep their numbers: when 0 and 2 of three are split, their
// copies become 3 and 4.
unsigned long CQxFastEnrollment::SplitProtos(CQxRcgSegment& segment, const std::vector<CQxCollector>& collectors,
                                             uint32_t min_frames) {
  constexpr unsigned long kDimension = CQxRcgSegment::kDimension;
  constexpr unsigned long kComponent = CQxAcousticalReferencesTrain::kSplitComponent;
  const unsigned long n = segment.GetNumberProtos();
  std::vector<unsigned long> splitting;
  // Once the segment would be full, the remaining candidates are passed over, so lower prototype
  // numbers go first.
  for (unsigned long p = 0; p < n && p < collectors.size(); ++p)
    if (collectors[p].count > min_frames && n + splitting.size() < CQxRcgSegment::kMaxPrototypes) splitting.push_back(p);
  if (splitting.empty()) return 0;
  segment.SetNumberProtos(n + splitting.size());
  // Fetched after the segment has grown, so that the pointer covers the new prototypes too.
  uint16_t* means = segment.GetFpProtos();
  for (unsigned long i = 0; i < splitting.size(); ++i) {
    const unsigned long from = splitting[i], to = n + i;
    std::copy(means + from * kDimension, means + (from + 1) * kDimension, means + to * kDimension);
    uint16_t& moved = means[to * kDimension + kComponent];
    // Only one component of the copy is shifted, by kSplitOffset in the 1/256 units of the means
    // and capped at 16 bits. Without a shift both prototypes would be equal and alignment could
    // not tell them apart.
    moved = static_cast<uint16_t>(std::min<uint32_t>(moved + CQxAcousticalReferencesTrain::kSplitOffset * 256, 0xFFFF));
    segment.GetWeights()[to] = segment.GetWeights()[from];
    // A hit count of 1 gives the copied mean little weight in UpdateProto, so the next MAP pass
    // can move it quickly to its own frames.
    segment.SetHitCount(to, 1);
    segment.SetMeanDistance(to, segment.GetMeanDistance(from));
  }
  return splitting.size();
}

// Splits speech segments only, each once even when symbols share it; a second visit would split
// the same prototypes again from the same counts.
unsigned long CQxFastEnrollment::SplitUserProtos(const CQxRecSymInventory& inventory, uint32_t min_frames) {
  const unsigned long silence = inventory.GetSilenceSymbol();
  std::set<const CQxRcgSegment*> split;
  unsigned long added = 0;
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    if (symbol.GetID() == silence) continue;
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      CQxRcgSegment* segment = symbol.GetSegRef(j);
      const unsigned long s = symbol.GetSegID(j, 0);
      if (!segment || segment->IsDummyProto() || s >= m_statistics.size() || !split.insert(segment).second) continue;
      added += SplitProtos(*segment, m_statistics[s], min_frames);
    }
  }
  return added;
}

// Clears the counts and mean distances that UpdateSymbolStat builds up as running values; from a
// count of 0 the first frame alone decides the mean.
void CQxFastEnrollment::InitSymbolStat(CQxAcousticalReferences& references) {
  for (unsigned long i = 0; i < references.GetNumOfSegments(); ++i) {
    CQxRcgSegment* segment = references.GetSegmentPtr(i, 0);
    if (!segment || segment->IsDummyProto()) continue;
    for (unsigned long p = 0; p < segment->GetNumberProtos(); ++p) {
      segment->SetHitCount(p, 0);
      segment->SetMeanDistance(p, 0);
    }
  }
}

// Updates hit count and mean distance frame by frame along the stored paths, without realigning.
void CQxFastEnrollment::UpdateSymbolStat(CQxAcousticalReferences&, const CQxRecSymInventory& inventory,
                                         CQxTrainSet& train_set) {
  for (unsigned long b = 0; b < train_set.GetNrOfBlocks(); ++b) {
    const CQxPath& path = *train_set.GetPtrOfBlock(b)->GetPathPtr(&inventory);
    for (unsigned long t = 0; t < path.Length(); ++t) {
      const CQxPathElem& e = path[t];
      const CQxRecognitionSymbol* symbol = e.GetRecSymPtr();
      CQxRcgSegment* segment = symbol ? symbol->GetSegRef(e.GetSegNr(), 1) : nullptr;
      const unsigned long p = e.GetProtoNr();
      if (!segment || p >= segment->GetNumberProtos()) continue;
      const int64_t c = segment->GetHitCount(p);
      // Running mean over c + 1 frames of the distance less the prototype's weight: with c 3, mean
      // 40, weight 10 and distance 70 it is (120 - 10 + 70) / 4 = 45. Signed arithmetic is needed
      // because a weight above the distance gives a negative value, which is clamped to 0 below.
      const int64_t mean = (c * segment->GetMeanDistance(p) - static_cast<int64_t>(segment->GetWeights()[p]) +
                            e.GetDistance()) /
                           (c + 1);
      segment->SetHitCount(p, static_cast<uint32_t>(c + 1));
      segment->SetMeanDistance(p, static_cast<uint32_t>(std::clamp<int64_t>(mean, 0, UINT32_MAX)));
    }
  }
}

// Writes the class tree and the frame counts to two files with fixed relative names. It has to run
// before FreeStatistic, which discards both sources. A shared segment shows up under each of its
// symbols.
void CQxFastEnrollment::DumpStatistic(const CQxRecSymInventory& inventory) {
  if (m_classes) m_classes->GetTree().WriteStatistics(CQxFileName("treestat.txt"));
  std::string text;
  for (unsigned long i = 0; i < inventory.GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory.GetSymbol(i);
    text += "RecSymId " + std::to_string(symbol.GetID()) + "\n";
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      text += "SegNr " + std::to_string(j) + "\n";
      const unsigned long s = symbol.GetSegID(j, 0);
      if (s < m_statistics.size())
        for (const CQxCollector& c : m_statistics[s]) text += std::to_string(c.count) + " ";
      text += "\n";
    }
  }
  QxWriteFileAtomically("hitcount.txt", text);
}

void CQxFastEnrollment::UpdateInfo(CQxAcousticalReferences& references, const CQxTrainSet& train_set) {
  CQxAcModelParameter& model = references.GetAcModelParameter();
  // The level is only ever raised: references already above the enrollment level keep theirs.
  model.TrainingLevel() = std::max(model.TrainingLevel(), model.EnrollmentLevel());
  // A configured weight of 0 keeps the model's own; larger values are capped to fit 16 bits.
  if (const uint32_t weight = m_parameters.EnrolledLanguageModelWeight(); weight != 0)
    model.LanguageModelWeight() = static_cast<uint16_t>(std::min<uint32_t>(weight, 0xFFFF));
  CQxGeneralInfo& info = references.GetGeneralInfo();
  info.TrainingTimeSet(info.TrainingTimeGet() + train_set.SpeechTime());
}

// Train calls this on success and on failure. Dropping the class map makes the next enrollment
// build one for its own inventory instead of resetting the old one.
void CQxFastEnrollment::FreeStatistic() {
  m_classes.reset();
  m_statistics.clear();
}
