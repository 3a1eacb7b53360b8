// CQxLanguageModel: root of the language models. Owns the summary, defines the look-up interface
// (n-gram values, penalties, probabilities), converts between probabilities and the 16-bit penalties
// that the recognizer adds to its path scores (penalty = -120 x ln probability), and saves and loads a
// model as summary plus n-gram container. Look-ups take no lock; one model serves one thread at a time.
#ifndef RECOGNITION_MODELS_LANGUAGE_MODEL_H
#define RECOGNITION_MODELS_LANGUAGE_MODEL_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "containers/chunk_scalar_value_list.h"
#include "platform/basalk/object.h"
#include "recognition/models/abstract_ngram_container.h"
#include "recognition/models/lm_summary.h"
#include "recognition/models/ngram_records.h"

// Penalty of the events a model does not know, unless a model sets its own.
inline constexpr uint16_t kQxDefaultMaximalPenalty = 2500;
// Penalty units per natural-log unit.
inline constexpr double kQxPenaltyScale = 120.0;

// a + b kept within 16 bits: sums of penalties saturate instead of wrapping to small values.
inline uint16_t QxAddPenalties(uint32_t a, uint32_t b) {
  uint32_t sum = a + b;
  return static_cast<uint16_t>(sum > 0xFFFFu ? 0xFFFFu : sum);
}

class CQxLanguageModel : public CQxObject {
 public:
  CQxLanguageModel();
  ~CQxLanguageModel() override;
  CQxLanguageModel(const CQxLanguageModel&) = delete;
  CQxLanguageModel& operator=(const CQxLanguageModel&) = delete;

  virtual CQxBigramValue GetNgram(uint16_t a, uint16_t b) const = 0;
  virtual CQxUnigramValue GetNgram(uint16_t w) const = 0;
  virtual CQxBigram NextBigram() { return kQxEmptyBigram; }
  virtual void ResetIterator() {}
  // Penalty of b after a, and of w alone.
  virtual uint16_t GetPenalty(uint16_t a, uint16_t b) const = 0;
  virtual uint16_t GetPenalty(uint16_t w) const = 0;
  virtual double GetProbability(uint16_t a, uint16_t b) const = 0;
  virtual double GetProbability(uint16_t w) const = 0;
  virtual double GetUniProb(const CQxUnigramValue& w) const { return 0.0; }
  virtual double GetBiProb(const CQxUnigramValue& a, const CQxUnigramValue& b, const CQxBigramValue& ab) const {
    return 0.0;
  }
  // Leave-one-out probability of the bigram.
  virtual double GetProbabilityL1O(const CQxBigram& bigram) const { return 0.0; }
  // The model's container, null for a model without one.
  virtual CQxAbstractNgramContainer* GetNgramContainer() = 0;
  // Summary then container. 1001 (stream failed), 2031 (no container), or the container's result.
  virtual long Save(std::ostream& out);
  // 1003 (stream failed), 2031, the container's result, else InitializeSummary's. A foreign or unknown
  // file throws CQxSeriousException 13; container exceptions pass through. A failed load keeps what
  // was read.
  virtual long Load(std::istream& in);
  // Recomputes what the file does not hold (here: discounts 2.5 and 0.8).
  virtual long InitializeSummary();

  const CQxLMSummary* GetSummary() const { return &m_summary; }
  // 1 when every id lies in [smallest, largest].
  uint32_t CheckIndex(uint16_t w) const { return w >= m_summary.GetSmallest() && w <= m_summary.GetLargest(); }
  uint32_t CheckIndex(uint16_t a, uint16_t b) const { return CheckIndex(a) && CheckIndex(b); }
  // e^(-p / 120), or 0.0 above the maximal penalty.
  double ConvertLogToProb(uint16_t penalty) const;
  // -120 x ln q truncated, at least 1 and at most 65535; the maximal penalty for q <= 0 and NaN.
  uint16_t ConvertProbToLog(double q) const;
  uint16_t GetMaximalPenalty() const { return m_maximal_penalty; }
  void SetMaximalPenalty(uint16_t penalty) { m_maximal_penalty = penalty; }

 protected:
  CQxLMSummary& Summary() { return m_summary; }
  const CQxLMSummary& Summary() const { return m_summary; }
  // *flagged gets largest + 1 entries, true for the listed ids; ids above largest are ignored.
  // 0, or 1002 when the table cannot be sized.
  static long FlagIds(const CQxChunkScalarValueList<unsigned short>& ids, uint32_t largest,
                      std::vector<bool>* flagged);

 private:
  CQxLMSummary m_summary;
  uint16_t m_maximal_penalty = kQxDefaultMaximalPenalty;
};

// The stream operators of every model: Save or Load, and a nonzero result raised as
// CQxSeriousException (code, "operator<<" or "operator>>", the model's class, "", ""), so that a
// refused or half-done load never looks like success.
std::ostream& operator<<(std::ostream& out, CQxLanguageModel& model);
std::istream& operator>>(std::istream& in, CQxLanguageModel& model);

#endif  // RECOGNITION_MODELS_LANGUAGE_MODEL_H
