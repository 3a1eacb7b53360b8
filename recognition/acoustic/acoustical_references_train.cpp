/*
 * Collects frame statistics for one training iteration and turns them into new prototypes.
 * InitIteration clears the segments and running totals, then AccumulateBlock follows each block's
 * path and adds every frame that has a training segment to one prototype. One of
 * RecalculateProtos, ScratchProtos or SplitProtos then averages the distances in place and changes
 * the prototype set, and CalculateRcgSegments writes out the means. Per segment, the count,
 * accumulator and variance arrays run in parallel with the prototypes of the bound recognition
 * segment, so an index must mean the same in all of them.
 */
#include "recognition/acoustic/acoustical_references_train.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "recognition/acoustic/segment_seq.h"

namespace {

constexpr unsigned long kDimension = CQxRcgSegment::kDimension;
// Variance threshold used for composite segments when none of their prototypes has a frame, so
// that there is no mean to scale.
constexpr uint32_t kNoCompositeThreshold = 0x0FFFFFFF;
constexpr uint32_t kMaxCountThreshold = 0x3FFFFFFF;

// Rarer prototypes get larger weights: 25 of 100 frames give ln(4) × 7 + 0.5 = 10.2, so 10, while
// a prototype holding all the frames gets 0. A proto count above the segment count makes the
// logarithm negative and may push w below zero, which the last line turns into 0 before the
// unsigned cast.
uint32_t ProtoWeight(uint32_t segment_count, uint32_t proto_count) {
  if (segment_count == 0 || proto_count == 0) return 0;
  const double w = std::log(static_cast<double>(segment_count) / proto_count) * 7 + 0.5;
  return w > 0 ? static_cast<uint32_t>(w) : 0;
}

// Raises a count threshold by half, rounded: 100 becomes 150. The sum is formed as a double and
// capped before the cast, so it can't wrap.
uint32_t Grow(uint32_t threshold) {
  return static_cast<uint32_t>(std::min<double>(threshold * 1.5 + 0.5, kMaxCountThreshold));
}

}  // namespace

// Sizes stay as they are, and so does the reference count: AccumulateRefStatist counts a block
// only once, so a count cleared here would not be gathered again.
void CQxSegmentTrain::Clear() {
  m_segment_count = 0;
  std::fill(m_proto_counts.begin(), m_proto_counts.end(), 0u);
  std::fill(m_variances.begin(), m_variances.end(), 0);
  std::fill(m_accumulators.begin(), m_accumulators.end(), CQxProtoAccumulator());
}

// Works in place, so a second call on the same data would divide again. A sum of 10 over 4 frames
// becomes 3; with one frame the sum already is the mean, and with none there is nothing to divide
// by.
void CQxSegmentTrain::MeanVarianceOfProto(unsigned long i) {
  if (m_proto_counts[i] > 1)
    m_variances[i] = static_cast<int32_t>(static_cast<double>(m_variances[i]) / m_proto_counts[i] + 0.5);
}

void CQxSegmentTrain::SetSize(unsigned long n) {
  m_proto_counts.resize(n, 0);
  m_accumulators.resize(n);
  m_variances.resize(n, 0);
}

// The new index is valid in the recognition segment too only if both sides had the same number of
// prototypes before. The arrays may move when they grow, so pointers from GetAccProtoPtr must not
// be used after this call.
unsigned long CQxSegmentTrain::AppendProto() {
  const uint16_t zero[kDimension] = {};
  CQxSegmentBase::AppendProto(zero, 0);
  SetSize(GetNrAcProtos() + 1);
  return GetNrAcProtos() - 1;
}

// Later prototypes move down by one, which is why callers that remove while looping run from the
// last index to the first.
void CQxSegmentTrain::RemoveProto(unsigned long i) {
  // Must come before the erase, while entry i still holds the count; the minimum keeps the
  // unsigned segment count from wrapping below zero.
  m_segment_count -= std::min(m_segment_count, m_proto_counts[i]);
  m_proto_counts.erase(m_proto_counts.begin() + i);
  m_accumulators.erase(m_accumulators.begin() + i);
  m_variances.erase(m_variances.begin() + i);
  CQxSegmentBase::RemoveProto(i);
}

void CQxSegmentTrain::GenerateDummyProto() {
  // Shrinking to 0 first drops the old values; a resize straight to 1 would keep those of
  // prototype 0.
  SetSize(0);
  SetSize(1);
  m_proto_counts[0] = 1;
  m_segment_count = 1;
  if (CQxRcgSegment* segment = GetRcgSegmentPtr()) segment->SetDummyProto();
}

// An unbound segment that has prototypes is not reported as a dummy, since the mark is stored in
// the recognition segment.
unsigned long CQxSegmentTrain::IsDummyProto() const {
  if (GetNrAcProtos() == 0) return 1;
  const CQxRcgSegment* segment = GetRcgSegmentPtr();
  return GetNrAcProtos() == 1 && segment && segment->GetNumberProtos() > 0 &&
                 segment->GetWeights()[0] == CQxRcgSegment::kDummyWeight
             ? 1
             : 0;
}

// Weights are not written here: the re-estimation methods have already put them into the
// recognition segment. An accumulated 300 over 4 frames is a mean of 75 and is written as 19200.
void CQxSegmentTrain::CalculateRcgSegment() {
  CQxRcgSegment* segment = GetRcgSegmentPtr();
  if (!segment) return;
  if (segment->GetNumberProtos() != GetNrAcProtos()) segment->SetNumberProtos(GetNrAcProtos());
  for (unsigned long i = 0; i < GetNrAcProtos(); ++i) {
    segment->SetHitCount(i, m_proto_counts[i]);
    segment->SetMeanDistance(i, static_cast<uint32_t>(std::max(m_variances[i], 0)));
    if (m_proto_counts[i] == 0) continue;  // nothing seen: the mean stays as it is
    uint16_t* mean = segment->GetFpProtos() + i * kDimension;
    for (unsigned long k = 0; k < kDimension; ++k) {
      const double value = static_cast<double>(m_accumulators[i][k]) / m_proto_counts[i] * 256 + 0.5;
      // The clamp matters after a split: a byte mean of 255 moved by kSplitOffset gives 257 × 256
      // = 65792, which would wrap in 16 bits.
      mean[k] = static_cast<uint16_t>(std::min(value, 65535.0));
    }
  }
}

uint32_t CQxSegmentTrain::CheckSegmentCount(const CQxLogFile& log) const {
  uint32_t sum = 0;
  for (uint32_t n : m_proto_counts) sum += n;
  if (sum != m_segment_count) {
    const CQxRcgSegment* segment = GetRcgSegmentPtr();
    const std::string id = segment ? std::to_string(segment->GetFallBackID()) : "?";
    log.Log(("Segment " + id + ": SegCount " + std::to_string(m_segment_count) + " doesn't fit Sum " +
             std::to_string(sum))
                .c_str());
  }
  return sum;
}

CQxAcousticalReferencesTrain::CQxAcousticalReferencesTrain(unsigned long n) { ReallocateArray(n); }

// An equal size returns early and keeps the present segments with their bindings and statistics;
// any other size replaces them all with unbound ones.
void CQxAcousticalReferencesTrain::ReallocateArray(unsigned long n) {
  if (n == m_segments.size()) return;
  m_segments.clear();
  for (unsigned long i = 0; i < n; ++i) m_segments.push_back(std::make_unique<CQxSegmentTrain>());
}

void CQxAcousticalReferencesTrain::SetRcgSegmentPointers(CQxAcousticalReferences* references) {
  // Set before ResizeAllSegments runs, which throws when there are no references.
  m_references = references;
  m_segments.clear();
  if (!references) return;
  for (unsigned long i = 0; i < references->GetNumOfSegments(); ++i)
    m_segments.push_back(std::make_unique<CQxSegmentTrain>(references->GetSegmentPtr(i, 0)));
  ResizeAllSegments();
}

void CQxAcousticalReferencesTrain::RequireReferences(const char* function) const {
  if (!m_references) throw CQxSeriousException(12, function, "CQxAcousticalReferencesTrain", "m_pAcRef not set", "");
}

void CQxAcousticalReferencesTrain::ResizeAllSegments() {
  RequireReferences("ResizeAllSegments");
  for (auto& s : m_segments)
    s->SetSize(s->GetRcgSegmentPtr() ? s->GetRcgSegmentPtr()->GetNumberProtos() : 0);
}

// IsBasicSoloPhonemeSegment compares the flags with exactly 1, so flags left from an earlier pass
// could turn a basic segment into a composite one in the counts and split limits.
void CQxAcousticalReferencesTrain::UpdateCompositionFlags(CQxRecSymInventory* inventory) {
  RequireReferences("UpdateCompositionFlags");
  for (auto& s : m_segments) s->ClearCompositionFlags();
  inventory->SetCompositionFlags();
}

// For each segment position, follows the fall-back symbols while the segment found is a dummy. If
// a symbol's segment 2 is a dummy and its fall-back's segment 2 is not, the symbol's training
// segment 2 gets the latter. The walk also ends at a symbol without a fall-back, one that falls
// back to itself, or one whose fall-back lacks that position, so the result can still be a dummy.
void CQxAcousticalReferencesTrain::UpdateFallbackRcgSegPtrs(CQxRecSymInventory* inventory) {
  for (unsigned long i = 0; i < inventory->GetNumOfRecSyms(); ++i) {
    const CQxRecognitionSymbol& symbol = inventory->GetSymbol(i);
    for (unsigned long j = 0; j < symbol.GetSegCount(); ++j) {
      const CQxRecognitionSymbol* at = &symbol;
      CQxRcgSegment* found = at->GetSegRef(j);
      while (found && found->IsDummyProto() && at->GetFallBackRef() && at->GetFallBackRef() != at &&
             at->GetFallBackRef()->GetSegRef(j)) {
        at = at->GetFallBackRef();
        found = at->GetSegRef(j);
      }
      if (CQxSegmentBase* train = symbol.GetTrainSegRef(j)) train->SetFallbackRcgSegPtr(found);
    }
  }
}

int32_t CQxAcousticalReferencesTrain::InitIteration(uint32_t iteration, CQxRecSymInventory* inventory) {
  for (auto& s : m_segments) s->Clear();
  // Throws without references, so the unchecked uses of m_references below are not reached in that
  // case.
  UpdateCompositionFlags(inventory);
  UpdateFallbackRcgSegPtrs(inventory);
  m_references->GetTrainResult().SetCurrentIterOrZero(iteration);
  m_references->GetTrainResult().InitIteration();
  m_references->GetTrainResult().GetAdResults().Set(0, 0, 0, 0, 0);
  m_frames = m_silence_frames = m_score_sum = 0;
  return 0;
}

// A segment that occurs twice in the sequence counts twice. The flag is set even if the block
// yields no sequence, so such a block is not tried again.
int32_t CQxAcousticalReferencesTrain::AccumulateRefStatist(CQxBlockBase* block, CQxRecSymInventory& inventory) {
  if (block->GetFlag()) return 0;
  if (const CQxSegmentSeq* sequence = block->GetSegmentSequence(inventory)) {
    for (unsigned long i = 0; i < sequence->Length(); ++i)
      if (auto* s = static_cast<CQxSegmentTrain*>((*sequence)[i].GetSegPtr())) s->IncrementSegmentReferenceCount();
  }
  block->SetFlag(1);
  return 0;
}

// The block must already have a path, with an element for each of its features. Totals run on in
// the members from block to block, so the results are overwritten with figures for the whole
// iteration so far, not for this block alone.
int32_t CQxAcousticalReferencesTrain::AccumulateBlock(CQxBlockBase* block, CQxAcousticalTrainResults& results) {
  const CQxPath& path = *block->GetPathPtr(nullptr);
  const CQxRecSymInventory* inventory = path.GetRecSymInventory();
  const unsigned long silence = inventory ? inventory->GetSilenceSymbol() : ~0ul;
  block->RewindFeatures();
  const unsigned long frames = block->GetFeatureCount();
  CQxPackedFeature feature;
  for (unsigned long f = 0; f < frames; ++f) {
    const CQxPathElem& e = path[f];
    auto* s = e.GetRecSymPtr() ? static_cast<CQxSegmentTrain*>(e.GetRecSymPtr()->GetTrainSegRef(e.GetSegNr())) : nullptr;
    // Read before the test for a missing segment: a skipped frame must still use up its feature,
    // or all later features would be paired with the wrong path elements.
    if (!block->GetNextFeature(&feature))
      throw CQxSeriousException(45, "AccumulateBlock", "CQxAcousticalReferencesTrain", "Couldn't get feature", "");
    if (!s) continue;
    // A segment trained from nothing has no prototype yet: its frames start one.
    if (s->GetNrAcProtos() == 0) s->AppendProto();
    s->IncrementSegmentCount();
    // A prototype number beyond the present range goes to prototype 0, which exists by now because
    // an empty segment has just been given one.
    const unsigned long p = e.GetProtoNr() < s->GetNrAcProtos() ? e.GetProtoNr() : 0;
    s->IncrementProtoCount(p);
    const CQxRcgSegment* segment = s->GetRcgSegmentPtr();
    const uint32_t weight = segment && p < segment->GetNumberProtos() ? segment->GetWeights()[p] : 0;
    // The prototype weight is taken out of the distance: 120 with weight 10 adds 110. The dummy
    // mark is no real weight; subtracting 0xFFFF would give a negative value here, which
    // IncrementVarianceOfProto ignores.
    s->IncrementVarianceOfProto(p, weight == CQxRcgSegment::kDummyWeight
                                       ? e.GetDistance()
                                       : e.GetDistance() - static_cast<int32_t>(weight));
    CQxProtoAccumulator& acc = *s->GetAccProtoPtr(p);
    for (unsigned long k = 0; k < kDimension; ++k) acc[k] += feature[k];
    ++m_frames;
    // Silence counts as trained frames but stays out of the mean score, which is divided by the
    // non-silence frames only.
    if (e.GetRecSymPtr()->GetID() == silence)
      ++m_silence_frames;
    else
      m_score_sum += static_cast<uint64_t>(std::max(e.GetDistance(), 0));
  }
  const uint64_t scored = m_frames - m_silence_frames;
  CQxAcousticalAdResults& ad = results.GetAdResults();
  ad.Set(static_cast<uint32_t>(m_frames), static_cast<uint32_t>(m_silence_frames), ad.GetMeanSigma(),
         static_cast<uint32_t>(scored ? m_score_sum / scored : 0), ad.GetMeanWinLength());
  return 0;
}

// Every re-estimation method calls this first. As it replaces distance sums by means, only one of
// them should run on the statistics of an iteration. The mean sigma weighs prototypes equally,
// whatever their frame counts: means of 10 and 20 give 15.
void CQxAcousticalReferencesTrain::SetMeanSigma(CQxAcousticalTrainResults& results) {
  int64_t sum = 0;
  uint32_t seen = 0;
  for (auto& s : m_segments) {
    for (unsigned long p = 0; p < s->GetNrAcProtos(); ++p) {
      s->MeanVarianceOfProto(p);
      if (s->GetProtoCount(p) == 0) continue;
      sum += s->GetVarianceOfProto(p);
      ++seen;
    }
  }
  const uint32_t sigma = static_cast<uint32_t>(std::max<int64_t>(sum / (seen < 2 ? 1 : seen), 0));
  results.SetMeanSigma(sigma);
  CQxAcousticalAdResults& ad = results.GetAdResults();
  ad.Set(ad.GetFramesTrained(), ad.GetFramesSilence(), sigma, ad.GetMeanScore(), ad.GetMeanWinLength());
}

void CQxAcousticalReferencesTrain::StoreCounts(const Counts& counts, uint32_t deleted,
                                               CQxAcousticalTrainResults& results) {
  CQxGeneralInfo& info = m_references->GetGeneralInfo();
  info.SetNrBasicProtos(counts.basic);
  info.SetNrCompositeProtos(counts.composite);
  info.SetNrDummyProtos(counts.dummy);
  results.SetNrDeletedProtos(deleted);
}

int32_t CQxAcousticalReferencesTrain::RecalculateProtos(CQxAcousticalTrainResults& results,
                                                        const CQxAcousticalTrainParameters& parameters) {
  SetMeanSigma(results);
  Counts counts;
  for (auto& s : m_segments) {
    // Runs downwards so that a removal shifts only entries already handled.
    for (unsigned long p = s->GetNrAcProtos(); p-- > 0;) {
      if (s->GetProtoCount(p) > parameters.MinProt()) {
        // The segment count is the one at this step: prototypes removed at higher indices have
        // left it, those at lower indices are still in it.
        s->GetRcgSegmentPtr()->GetWeights()[p] = ProtoWeight(s->GetSegmentCount(), s->GetProtoCount(p));
        ++(s->IsBasicSoloPhonemeSegment() ? counts.basic : counts.composite);
      } else {
        s->RemoveProto(p);
        ++counts.removed;
      }
    }
    if (s->GetNrAcProtos() == 0) {
      s->GenerateDummyProto();
      ++counts.dummy;
    }
  }
  // A dummy takes the place of one removed prototype: a segment that loses all 3 counts as 2
  // deleted. Segments that were empty from the start add dummies without removals, hence the guard
  // against going below zero.
  StoreCounts(counts, counts.removed > counts.dummy ? counts.removed - counts.dummy : 0, results);
  return 0;
}

// Merges each bound segment's prototypes into a single one whose mean covers all its frames,
// regardless of any minimum count.
int32_t CQxAcousticalReferencesTrain::ScratchProtos(CQxAcousticalTrainResults& results) {
  SetMeanSigma(results);
  Counts counts;
  uint32_t merged = 0;
  for (auto& s : m_segments) {
    CQxProtoAccumulator sum;
    uint32_t total = 0;
    double distance = 0;
    for (unsigned long p = 0; p < s->GetNrAcProtos(); ++p) {
      for (unsigned long k = 0; k < kDimension; ++k) sum[k] += (*s->GetAccProtoPtr(p))[k];
      total += s->GetProtoCount(p);
      // SetMeanSigma has turned the sums into means, so each is weighted by its count again: 10
      // over 30 frames and 20 over 10 give 500 / 40, rounded to 13.
      distance += static_cast<double>(s->GetVarianceOfProto(p)) * s->GetProtoCount(p);
    }
    if (s->GetNrAcProtos() > 1) merged += s->GetNrAcProtos() - 1;
    if (!s->GetRcgSegmentPtr()) continue;
    // Both sides are emptied before AppendProto, so that the new prototype has index 0 in the
    // arrays and in the recognition segment. Its weight of 0 is also what ProtoWeight gives a
    // prototype that holds all the frames.
    s->SetSize(0);
    s->SetRcgSegmentSize(0);
    s->AppendProto();
    if (total > 0) {
      *s->GetAccProtoPtr(0) = sum;
      s->SetProtoCount(0, total);
      s->SetVarianceOfProto(0, static_cast<int32_t>(distance / total + 0.5));
      s->SetSegmentCount(total);
      ++(s->IsBasicSoloPhonemeSegment() ? counts.basic : counts.composite);
    } else {
      // A segment without frames gets 128 in every component, written as 32768. It is counted
      // among the dummies but has weight 0 instead of the dummy mark.
      for (unsigned long k = 0; k < kDimension; ++k) (*s->GetAccProtoPtr(0))[k] = 128;
      s->SetProtoCount(0, 1);
      s->SetSegmentCount(1);
      ++counts.dummy;
    }
  }
  StoreCounts(counts, merged, results);
  return 0;
}

// Works in two passes: first the count thresholds are fitted to the limits by prediction alone,
// then prototypes are removed and split. The interrupt is polled only in the first pass, so a
// throw leaves the prototype set unchanged, though the variances are already averaged.
int32_t CQxAcousticalReferencesTrain::SplitProtos(CQxAcousticalTrainResults& results,
                                                  const CQxAcousticalTrainParameters& parameters,
                                                  const std::atomic<uint32_t>* interrupt) {
  SetMeanSigma(results);
  double variance_sum[2] = {0, 0};
  uint32_t seen[2] = {0, 0};  // [0] basic, [1] composite
  for (auto& s : m_segments) {
    const int kind = s->IsBasicSoloPhonemeSegment() ? 0 : 1;
    for (unsigned long p = 0; p < s->GetNrAcProtos(); ++p) {
      if (s->GetProtoCount(p) == 0) continue;
      variance_sum[kind] += s->GetVarianceOfProto(p);
      ++seen[kind];
    }
  }
  const double mean_basic = seen[0] ? variance_sum[0] / seen[0] : 0;
  const double mean_composite = seen[1] ? variance_sum[1] / seen[1] : 0;
  // The parameters are percentages of the mean variance of their kind: 120 with a mean of 50 gives
  // 60, and only a variance above 60 allows a split.
  const int64_t variance_threshold[2] = {
      static_cast<int64_t>(parameters.MinVarScal() * 0.01 * mean_basic + 0.5),
      seen[1] ? static_cast<int64_t>(parameters.MinVarScalComposite() * 0.01 * mean_composite + 0.5)
              : kNoCompositeThreshold};
  uint32_t count_threshold[2] = {parameters.MinSplitProt(), parameters.MinSplitProt()};
  const uint32_t min_prot = parameters.MinProt();
  // Captures the thresholds by reference, so the prediction sees each raised value and the second
  // pass decides with the final ones.
  auto splits = [&](const CQxSegmentTrain& s, unsigned long p, int kind) {
    return s.GetProtoCount(p) > min_prot && s.GetProtoCount(p) > count_threshold[kind] &&
           s.GetVarianceOfProto(p) > variance_threshold[kind];
  };

  // Raise the thresholds until the predicted prototypes fit the limits. A threshold is raised only
  // while prototypes of its kind would still split, so the loop ends: when nothing can split any more
  // (limits at or below the number of segments) or only splits that cannot bring the counts down
  // remain, the split goes ahead with what is left.
  const int64_t max_protos = parameters.MaxProtos(), max_composite = parameters.MaxProtosComposite();
  int64_t previous[2] = {-1, -1};
  for (;;) {
    if (interrupt && interrupt->load())
      throw CQxWarningException(0, "SplitProtos", "CQxAcousticalReferencesTrain", "", "");
    int64_t predicted[2] = {0, 0}, splitting[2] = {0, 0};
    for (auto& s : m_segments) {
      const int kind = s->IsBasicSoloPhonemeSegment() ? 0 : 1;
      int64_t n = 0;
      for (unsigned long p = 0; p < s->GetNrAcProtos(); ++p) {
        if (s->GetProtoCount(p) > min_prot) ++n;
        if (splits(*s, p, kind)) ++n, ++splitting[kind];
      }
      // At least 1, because a segment that keeps no prototype receives a dummy.
      predicted[kind] += std::max<int64_t>(n, 1);
    }
    const int64_t b = predicted[0], c = predicted[1], t = b + c;
    // Reaching a limit already counts as exceeding it.
    const bool over_composite = c >= max_composite, over_total = t >= max_protos;
    if (!over_composite && !over_total) break;
    if (over_composite && splitting[1] > 0) {
      // Steps by 1 while the predicted count keeps moving, and by half when the last step changed
      // nothing: 20 becomes 21 or 30. Small steps avoid giving up more splits than needed.
      count_threshold[1] = c == previous[1] ? Grow(count_threshold[1]) : count_threshold[1] + 1;
    } else if (over_total && count_threshold[0] >= 0x100000 && splitting[1] > 0) {
      // With the basic threshold this high, an excess in the total is taken from the composite
      // splits before the basic ones.
      ++count_threshold[1];
    } else if ((over_total || b >= max_protos - max_composite) && splitting[0] > 0) {
      // Basic prototypes also have to give way when they fill the share left beside the composite
      // limit: with limits of 1000 and 400 that is 600.
      count_threshold[0] = b == previous[0] ? Grow(count_threshold[0]) : count_threshold[0] + 1;
    } else if (over_total && splitting[1] > 0) {
      count_threshold[1] = c == previous[1] ? Grow(count_threshold[1]) : count_threshold[1] + 1;
    } else {
      break;
    }
    previous[0] = b;
    previous[1] = c;
  }

  Counts counts;
  for (auto& s : m_segments) {
    const int kind = s->IsBasicSoloPhonemeSegment() ? 0 : 1;
    uint32_t& counted = kind == 0 ? counts.basic : counts.composite;
    // Going downwards, the loop never visits the prototypes it appends, so none is split twice in
    // one call.
    for (unsigned long p = s->GetNrAcProtos(); p-- > 0;) {
      if (s->GetProtoCount(p) <= min_prot) {
        s->RemoveProto(p);
        ++counts.removed;
        continue;
      }
      const uint32_t weight = ProtoWeight(s->GetSegmentCount(), s->GetProtoCount(p));
      s->GetRcgSegmentPtr()->GetWeights()[p] = weight;
      ++counted;
      if (!splits(*s, p, kind)) continue;
      const uint32_t count = s->GetProtoCount(p);
      // A copy, since AppendProto can move the accumulators and leave a reference dangling.
      const CQxProtoAccumulator old = *s->GetAccProtoPtr(p);
      const int32_t variance = s->GetVarianceOfProto(p);
      const unsigned long added = s->AppendProto();
      CQxProtoAccumulator& acc = *s->GetAccProtoPtr(added);
      // Stores the rounded mean instead of a sum: 303 over 4 frames gives 76. With the count of 1
      // set below, CalculateRcgSegment divides by 1 and writes this mean, moved by the offset, as
      // it is.
      for (unsigned long k = 0; k < kDimension; ++k) acc[k] = (count / 2 + old[k]) / count;
      acc[kSplitComponent] += kSplitOffset;
      s->SetProtoCount(added, 1);
      s->SetVarianceOfProto(added, variance);
      s->GetRcgSegmentPtr()->GetWeights()[added] = weight;
      // Matches the new prototype's count of 1, so the segment count still equals the sum that
      // CheckSegmentCount forms.
      s->IncrementSegmentCount();
      ++counted;
    }
    if (s->GetNrAcProtos() == 0) {
      s->GenerateDummyProto();
      ++counts.dummy;
    }
  }
  StoreCounts(counts, counts.removed > counts.dummy ? counts.removed - counts.dummy : 0, results);
  return 0;
}

// Belongs after the re-estimation, which decides how many prototypes there are to write.
int32_t CQxAcousticalReferencesTrain::CalculateRcgSegments() {
  for (auto& s : m_segments) s->CalculateRcgSegment();
  return 0;
}

// Adds up the figures kept in the general info, which StoreCounts sets; it does not look at the
// present size of the segments.
uint32_t CQxAcousticalReferencesTrain::GetNrProtos() const {
  const CQxGeneralInfo& info = m_references->GetGeneralInfo();
  return info.GetNrBasicProtos() + info.GetNrCompositeProtos() + info.GetNrDummyProtos();
}

void CQxAcousticalReferencesTrain::CheckUnseenSegments(const CQxLogFile& log) const {
  log.Log("Segments not seen:");
  std::string line;
  unsigned long on_line = 0;
  for (unsigned long i = 0; i < m_segments.size(); ++i) {
    // Lists a segment if it is a dummy or occurred in no counted block, so a referenced segment
    // can appear too.
    if (!m_segments[i]->IsDummyProto() && m_segments[i]->GetSegmentReferenceCount() != 0) continue;
    if (on_line > 0) line += ", ";
    line += std::to_string(i);
    if (++on_line == 10) {
      log.Log(line.c_str());
      line.clear();
      on_line = 0;
    }
  }
  if (on_line > 0) log.Log(line.c_str());
}

// Prints ten counts per line in segment order, so a count's place gives its index. The sum is 64
// bits wide because many 32-bit counts could overflow a narrower one.
void CQxAcousticalReferencesTrain::LogReferenceCounts(const CQxLogFile& log) const {
  log.Log("Reference counts:");
  std::string line;
  uint64_t sum = 0;
  for (unsigned long i = 0; i < m_segments.size(); ++i) {
    line += std::to_string(m_segments[i]->GetSegmentReferenceCount()) + " ";
    sum += m_segments[i]->GetSegmentReferenceCount();
    if ((i + 1) % 10 == 0) {
      log.Log(line.c_str());
      line.clear();
    }
  }
  if (!line.empty()) log.Log(line.c_str());
  log.Log(("Sum is: " + std::to_string(sum)).c_str());
}
