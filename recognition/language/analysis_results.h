// The results that the performance analyser sends: an error rate and a perplexity, each with its
// stream form (little-endian, fixed width):
//   CQxErrorRateResult: u32 insertions, u32 deletions, u32 substitutions, u32 reference words,
//                       u32 recognised words, u32 0, f64 rate (percent)
//   CQxPerplexityResult: f64 perplexity, u32 words, u32 rejected words, u32 unseen words
// A failed read leaves the result unchanged with failbit set.
#ifndef RECOGNITION_LANGUAGE_ANALYSIS_RESULTS_H
#define RECOGNITION_LANGUAGE_ANALYSIS_RESULTS_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk/object.h"
#include "recognition/language/error_rate_alignment.h"

class CQxErrorRateResult : public CQxObject {
 public:
  CQxErrorRateResult() = default;
  explicit CQxErrorRateResult(const CQxErrorCounts& counts) : m_counts(counts) {}
  CQxString GetObjectType() const override { return "CQxErrorRateResult"; }

  const CQxErrorCounts& GetCounts() const { return m_counts; }

  friend std::ostream& operator<<(std::ostream& out, const CQxErrorRateResult& result);
  friend std::istream& operator>>(std::istream& in, CQxErrorRateResult& result);

 private:
  CQxErrorCounts m_counts;
};

class CQxPerplexityResult : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxPerplexityResult"; }

  double perplexity = 0.0;
  uint32_t words = 0, rejected_words = 0, unseen_words = 0;

  friend std::ostream& operator<<(std::ostream& out, const CQxPerplexityResult& result);
  friend std::istream& operator>>(std::istream& in, CQxPerplexityResult& result);
};

#endif  // RECOGNITION_LANGUAGE_ANALYSIS_RESULTS_H
