/*
 * Fills a starting parameter set, and streams the value array front to back in both directions, so
 * array order is the stored format.
 */
#include "recognition/records/recognizer_parameters.h"

#include <istream>
#include <ostream>

CQxRecognizerParameters CQxRecognizerParameters::Defaults() {
  // Fields 8 and 9 are not set below and stay zero from the array's initializer.
  CQxRecognizerParameters p;
  p.Set(kWorkListCapacity, 20000);
  p.Set(kTargetActiveNodes, 3000);
  p.Set(kLookaheadBeam, 900);
  p.Set(kActiveNodeCapacity, 60000);
  // 420000, seven tokens per active node; change it with kActiveNodeCapacity to keep that ratio.
  p.Set(kTokenCapacity, 60000 * 7);
  p.Set(kInstanceCapacity, 400);
  p.Set(kWordPenalty, 0);
  // With the pruning threshold of 2000 below, 60 percent gives a word-end beam of 1200.
  p.Set(kWordEndBeamPercent, 60);
  p.Set(kSelfLoopPenalty, 20);
  p.Set(kSecondPenalty, 0);
  p.Set(kSkipPenalty, 60);
  p.Set(kPruningThreshold, 2000);
  p.Set(kWordEndCapacity, 4000);
  p.Set(kCandidateCapacity, 8000);
  return p;
}

std::ostream& operator<<(std::ostream& out, const CQxRecognizerParameters& parameters) {
  for (uint32_t v : parameters.m_values) QxWriteU32(out, v);
  return out;
}

std::istream& operator>>(std::istream& in, CQxRecognizerParameters& parameters) {
  // Values read before a failure are already overwritten, so a short stream leaves a mix of new
  // and old.
  for (uint32_t& v : parameters.m_values)
    if (!QxReadU32(in, &v)) break;
  return in;
}
