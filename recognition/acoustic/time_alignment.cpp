// Time alignment of a block: the windowed Viterbi search, distances along a given path and the even
// assignment of states to frames.
#include <algorithm>
#include <cstdio>

#include "recognition/acoustic/ac_block.h"

namespace {

// Serves as score and as cap: the search starts each minimum here, so a predecessor costing more
// is not chosen. Adding ordinary penalties to it stays far below the uint32_t limit. Live scores
// must stay under it, which is why the window's minimum is taken back to 0 once it passes
// kRescaleAbove, half this value.
constexpr uint32_t kUnreachable = 10000000;
constexpr uint32_t kRescaleAbove = 5000000;
constexpr long kPruneAbove = 30;  // the beam leaves at least this window width
constexpr long kMaxWindowWidth = 1400;  // or 100 below a smaller score-array size
constexpr int kMaxRetries = 3;

CQxString Format(const char* format, long a, long b, long c, long d = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

[[noreturn]] void AlignmentFails(unsigned long code, const char* function, const CQxString& parameters) {
  throw CQxSeriousException(code, function, "CQxAcBlock", parameters, "");
}

}  // namespace

// Finds the cheapest path of states through the block's frames, moving on by 0, 1 or 2 states per
// frame. A holds the scores of the previous frame, B those of the current one, and back-pointer
// nodes record the choices. Index i in either array means state o + i, and only l to u is live.
// The block's path is fetched and resized only after success, so a result of kQxAcBlockNotAligned
// leaves it as it was.
int32_t CQxAcBlock::TimeAlignment(const CQxAcDistanceCalculator& calculator, const CQxRecSymInventory& inventory,
                                  CQxAcBackArray& back_array, const CQxLogFile* log) {
  const CQxSegmentSeq* sequence = GetSegmentSequence(inventory);
  const long states = sequence ? static_cast<long>(sequence->Length()) : 0;
  if (states <= 2) return kQxAcBlockNotAligned;
  const CQxSegmentSeq& S = *sequence;
  const unsigned long frames = GetFeatureCount();

  CQxAcDistanceCache cache(inventory, calculator);
  const CQxRecognitionSymbol* silence = inventory.GetSilenceSymbolPtr();
  uint32_t beam = m_parameters.PruningThresh();
  // Indexed by the step: 0 stays in the state, 1 goes to the next, 2 skips one. With the default
  // penalties 30, 0, 30 staying in an ordinary state costs 30 and advancing nothing. When the
  // state being left is silence, staying costs 0 and moving on 30, so pauses can last without
  // cost.
  const uint32_t normal[3] = {m_parameters.Pen0(), m_parameters.Pen1(), m_parameters.Pen2()};
  const uint32_t after_silence[3] = {m_parameters.Pen1(), m_parameters.Pen2(), m_parameters.Pen2()};
  CQxAcScoreEntry *A = nullptr, *B = nullptr;
  back_array.GetScoreArrays(A, B);
  // Window positions 0 .. size - 1; the window moves back to 0 when it nears the end, and its width stays
  // well below the size.
  const long max_score_index = static_cast<long>(back_array.ScoreArraySize());
  // A window that stays in place ends at size - 4 or lower, and the two states added by the next
  // frame bring it to size - 2 at most, still inside the arrays. For a size of 200 the move starts
  // at 197 and the width is limited to 100.
  const long move_window_at = max_score_index - 3;
  const long max_window_width = std::min(kMaxWindowWidth, std::max(kPruneAbove + 1, max_score_index - 100));
  const long array_end = std::min<long>(states, max_score_index);
  CQxPackedFeature feature;
  long previous_low = 0, previous_high = 0;

  auto release = [&]() { back_array.freeBackArrayElements(0); };
  for (long retry = 0;;) {
    // Runs again for each retry, because the failed pass leaves old scores and pointers to
    // released nodes. Entries -2 and -1 are needed once the window has moved: state 0 of the
    // window then looks at them as predecessors and must find them unreachable.
    for (long i = -2; i <= array_end; ++i) {
      A[i].SetScore(kUnreachable);
      A[i].SetNode(nullptr);
      B[i].SetScore(kUnreachable);
      B[i].SetNode(nullptr);
    }
    // A node for the time before the first frame, at state 0 with no cost. The first frame can
    // therefore take state 0, 1 or 2.
    CQxAcBackArrayElement* start = back_array.getNewFreeNode();
    if (!start) {
      release();
      AlignmentFails(11, "TimeAlignment", "");
    }
    start->SetBackPointer(nullptr);
    start->SetSeg(silence, 0);
    start->SetDistance(0, 0);
    A[0].SetScore(0);
    A[0].SetNode(start);
    long o = 0, l = 0, u = 0;
    RewindFeatures();

    for (unsigned long t = 0; t < frames; ++t) {
      if (!GetNextFeature(&feature)) {
        release();
        AlignmentFails(45, "TimeAlignment", "Couldn't get feature");
      }
      // Distances hold for one feature only, so none may be carried into the next frame.
      cache.Reset();
      const long previous_u = u;
      // The upper end grows by the largest step, 2, and stops at the last state. After t frames it
      // is at most 2t, so 100 states need at least 50 frames.
      u = std::min(u + 2, states - o - 1);
      if (u >= max_score_index) {
        release();
        AlignmentFails(12, "TimeAlignment",
                       Format("RefUppRel (%ld) >= MAX_SCOREARRAY_INDEX (%ld)! (RefLowRel: %ld)", u, max_score_index, l));
      }
      try {
        // Has to come before the scoring loop, which writes through the node of each B entry from
        // l to u.
        back_array.getFreeNodes(static_cast<uint32_t>(l), static_cast<uint32_t>(previous_u), static_cast<uint32_t>(u),
                                A, B);
      } catch (const CQxException&) {
        release();
        AlignmentFails(11, "TimeAlignment", "");
      }
      for (long i = l; i <= u; ++i) {
        uint32_t best = kUnreachable;
        long best_j = l;
        for (long j = i - 2; j <= i; ++j) {
          const long step = i - j;
          uint32_t cost;
          // There is no state before the first, so S must not be indexed here.
          if (o + j < 0) {
            cost = after_silence[step] + kUnreachable;
          } else {
            const uint32_t* penalty = S[o + j].GetRecSymPtr() == silence ? after_silence : normal;
            cost = A[j].GetScore() + penalty[step];
          }
          // On a tie the later j wins, which is the smaller step: costs 50, 50 and 60 for steps 2,
          // 1 and 0 select step 1.
          if (cost <= best) {
            best = cost;
            best_j = j;
          }
        }
        const CQxSegSeqElem& state = S[o + i];
        CQxAcDistance distance;
        cache.GetDistance(feature, *state.GetRecSymPtr(), state.GetSegNr(), &distance);
        CQxAcBackArrayElement* node = B[i].GetNode();
        node->SetSeg(state.GetRecSymPtr(), state.GetSegNr());
        node->SetBackPointer(A[best_j].GetNode());
        node->SetDistance(distance.m_distance, distance.m_proto);
        B[i].SetScore(static_cast<uint32_t>(distance.m_distance) + best);
      }
      // Shifts the live part down to index 0 and adds l to o, so that o + i still names the same
      // state. With l = 40 and u = 57 the scores go to 0 to 17 and o grows by 40. The copy lands
      // in A directly, so this branch takes the place of the swap.
      if (l != 0 && u >= move_window_at) {
        for (long k = 0; k <= u - l; ++k) {
          A[k] = B[l + k];
          B[l + k].SetScore(kUnreachable);
        }
        // Clears what remains of the previous frame above the moved window. In the example that is
        // 40 to 57; entries 18 to 39 were already cleared when the lower end was cut.
        for (long k = std::max(u - l + 1, l); k <= u; ++k) A[k].SetScore(kUnreachable);
        o += l;
        u -= l;
        l = 0;
      } else {
        CQxAcBackArray::SwapScoreArrays(A, B);
      }
      uint32_t m = kUnreachable;
      for (long i = l; i <= u; ++i) m = std::min(m, A[i].GetScore());
      // Only differences between scores decide the path and the beam, so subtracting the minimum
      // from the whole window changes neither: 5000100 and 5000900 become 0 and 800.
      if (m > kRescaleAbove) {
        for (long i = l; i <= u; ++i) A[i].DecrementScore(m);
        m = 0;
      }
      // Both limits cut the end with the greater score (the upper end on a tie).
      auto cut = [&](bool lower) {
        // Both arrays are cleared because the next frames read up to two entries below l and the
        // entries newly added above u. A score left in B would return as a predecessor after the
        // next swap.
        const long end = lower ? l : u;
        A[end].SetScore(kUnreachable);
        B[end].SetScore(kUnreachable);
        if (lower) {
          ++l;
        } else {
          --u;
        }
      };
      // Pruning works from the ends only and stops when the worse end is within the beam, so poor
      // states inside the window stay. With m = 100 and a beam of 1000 an end scoring 1101 is cut
      // and one scoring 1100 stays.
      while (u - l > kPruneAbove) {
        const bool lower = A[l].GetScore() > A[u].GetScore();
        if (A[lower ? l : u].GetScore() <= m + beam) break;
        cut(lower);
      }
      while (u - l > max_window_width) cut(A[l].GetScore() > A[u].GetScore());
    }

    // A path counts only if it ends in the last state, which must still be the window's upper end.
    if (o + u == states - 1) {
      CQxPath* path = GetPathPtr(&inventory);
      path->SetSize(frames);
      const CQxAcBackArrayElement* node = A[u].GetNode();
      // Walks back from the last frame, one node per frame, so the node made before the first
      // frame is not copied. The nodes are released only after this loop has read them.
      for (unsigned long t = frames; t-- > 0;) {
        if (!node) {
          release();
          AlignmentFails(12, "TimeAlignment", "");
        }
        CQxPathElem& element = (*path)[t];
        element.SetSeg(node->GetRecSymPtr(), node->GetSegNr());
        element.SetDistance(node->GetDistance(), node->GetProtoNr());
        node = node->GetBackPointer();
      }
      release();
      return 0;
    }

    release();
    ++retry;
    const CQxString heading = "CQxAcBlock::TimeAlignment\n\t";
    if (retry > kMaxRetries) {
      if (log)
        log->Log(heading + Format("Skipping Block: Endpoint %ld outside window [%ld, %ld]", states, o + l, o + u));
      return kQxAcBlockNotAligned;
    }
    const CQxString retry_text =
        Format("Endpoint %ld outside window [%ld, %ld]; retry %ld", states, o + l, o + u, retry);
    if (log) log->Log(heading + retry_text);
    // A wider beam keeps more states alive in the next pass. Starting from 1000 the retries use
    // 2000, 4000 and 8000; a pass that ends with the same window as the one before it multiplies
    // the beam by 4 instead of 2.
    beam *= 2;
    if (o + l == previous_low && o + u == previous_high) {
      if (log) log->Log(CQxString("\tgiving it additional boost since window hasn't changed") + retry_text);
      beam *= 2;
    }
    previous_low = o + l;
    previous_high = o + u;
  }
}

// Keeps the states of the existing path and recomputes only distance and prototype for each frame.
// The path must already have one element per frame, as TimeAlignment and LinearSegmentation leave
// it.
int32_t CQxAcBlock::CalcSinglePath(const CQxAcDistanceCalculator& calculator, const CQxRecSymInventory& inventory) {
  CQxPath* path = GetPathPtr(&inventory);
  const unsigned long frames = GetFeatureCount();
  if (path->Length() != frames) {
    char text[120];
    std::snprintf(text, sizeof text, "FeatureCount %lu doesn't equal path length %lu", frames, path->Length());
    AlignmentFails(12, "CalcSinglePath", text);
  }
  RewindFeatures();
  CQxPackedFeature feature;
  for (unsigned long t = 0; t < frames; ++t) {
    if (!GetNextFeature(&feature)) AlignmentFails(45, "CalcSinglePath", "Couldn't get feature");
    CQxPathElem& element = (*path)[t];
    // An element without a symbol passes a null segment on to the calculator.
    const CQxRcgSegment* segment =
        element.GetRecSymPtr() ? element.GetRecSymPtr()->GetSegRef(element.GetSegNr(), 1) : nullptr;
    CQxAcDistance distance;
    calculator.ComputeDistance(feature, segment, &distance);
    element.SetDistance(distance.m_distance, distance.m_proto);
  }
  return 0;
}

// Needs no acoustic scores: it spreads the states evenly and sets the distances to 0, which
// CalcSinglePath can fill in afterwards.
int32_t CQxAcBlock::LinearSegmentation(const CQxRecSymInventory& inventory) {
  const CQxSegmentSeq* sequence = GetSegmentSequence(inventory);
  const unsigned long states = sequence ? sequence->Length() : 0;
  const unsigned long frames = GetFeatureCount();
  if (states == 0 || frames == 0) return kQxAcBlockNotAligned;
  CQxPath* path = GetPathPtr(&inventory);
  path->SetSize(frames);
  for (unsigned long i = 0; i < frames; ++i) {
    // Adding 0.5 before truncation rounds to the nearest state. For 3 states and 6 frames the
    // states are 0, 1, 1, 2, 2, 2; the last position rounds to 3 and is capped. With few frames
    // the rounding can stop short of the end, as with 10 states and 2 frames (0, 5), so the last
    // frame is set to the last state after the loop.
    const double position = static_cast<double>(i) * states / frames + 0.5;
    const unsigned long state = std::min(static_cast<unsigned long>(position), states - 1);
    CQxPathElem& element = (*path)[i];
    element.SetSeg((*sequence)[state].GetRecSymPtr(), (*sequence)[state].GetSegNr());
    element.SetDistance(0, 0);
  }
  (*path)[frames - 1].SetSeg((*sequence)[states - 1].GetRecSymPtr(), (*sequence)[states - 1].GetSegNr());
  return 0;
}
