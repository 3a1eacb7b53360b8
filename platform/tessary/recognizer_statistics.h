// CQxRecognizerStatistics: what the recognizer core counted over the frames of an utterance: the
// frames, the largest and the summed numbers of active tree instances, nodes, states, word-end
// candidates and kept word ends. A plain record of 13 counters, copied in and out of the core.
// Stream form: the 13 counters in the order of Counter, u32 each.
#ifndef PLATFORM_TESSARY_RECOGNIZER_STATISTICS_H
#define PLATFORM_TESSARY_RECOGNIZER_STATISTICS_H

#include <cstdint>
#include <istream>
#include <ostream>

#include "platform/basalk.h"

class CQxRecognizerStatistics : public CQxObject {
 public:
  enum Counter : unsigned {
    kFrames, kReserved1, kReserved2,
    kMaxInstances, kMaxNodes, kMaxStates, kMaxCandidates, kMaxWordEnds,
    kSumInstances, kSumNodes, kSumStates, kSumCandidates, kSumWordEnds,
    kCounterCount
  };

  CQxString GetObjectType() const override { return "CQxRecognizerStatistics"; }

  uint32_t Get(Counter c) const { return m_counters[c]; }
  void Set(Counter c, uint32_t value) { m_counters[c] = value; }
  void Reset() {
    for (uint32_t& c : m_counters) c = 0;
  }
  // Counts one frame's figures (instances, nodes, states, candidates, word ends) into maxima and sums.
  void AddFrame(const uint32_t (&figures)[5]) {
    for (unsigned i = 0; i < 5; ++i) {
      if (figures[i] > m_counters[kMaxInstances + i]) m_counters[kMaxInstances + i] = figures[i];
      m_counters[kSumInstances + i] += figures[i];
    }
    ++m_counters[kFrames];
  }

  friend std::ostream& operator<<(std::ostream& out, const CQxRecognizerStatistics& s) {
    for (uint32_t c : s.m_counters) QxWriteU32(out, c);
    return out;
  }
  // A short stream sets failbit and leaves the record unchanged.
  friend std::istream& operator>>(std::istream& in, CQxRecognizerStatistics& s) {
    uint32_t read[kCounterCount];
    for (uint32_t& c : read)
      if (!QxReadU32(in, &c)) return in;
    for (unsigned i = 0; i < kCounterCount; ++i) s.m_counters[i] = read[i];
    return in;
  }

 private:
  uint32_t m_counters[kCounterCount] = {};
};

#endif  // PLATFORM_TESSARY_RECOGNIZER_STATISTICS_H
