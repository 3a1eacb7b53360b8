// CQxUserLanguageModel: the long-term model of one user and context. Counts the unigrams and bigrams
// of the texts it is adapted with, session by session, and answers with the discounted probabilities
// of the count model. An attached language-model interface has its penalty cache renewed whenever a
// session finishes. File: summary, then the user container's part (user_ngram_container.h).
#ifndef RECOGNITION_MODELS_USER_LANGUAGE_MODEL_H
#define RECOGNITION_MODELS_USER_LANGUAGE_MODEL_H

#include <memory>

#include "containers/chunk_scalar_value_list.h"
#include "platform/basalk/qx_string.h"
#include "recognition/models/count_language_model.h"
#include "recognition/models/user_ngram_container.h"

class CQxLanguageModelInterface;

class CQxUserLanguageModel : public CQxCountLanguageModel {
 public:
  CQxUserLanguageModel();
  ~CQxUserLanguageModel() override;
  CQxString GetObjectType() const override { return "CQxUserLanguageModel"; }

  CQxBigramValue GetNgram(uint16_t a, uint16_t b) const override { return m_container->GetNgram(a, b); }
  CQxUnigramValue GetNgram(uint16_t w) const override { return m_container->GetNgram(w); }
  CQxBigram NextBigram() override { return m_container->NextBigram(); }
  void ResetIterator() override { m_container->ResetIterator(0); }
  double GetProbabilityL1O(const CQxBigram& bigram) const override;
  CQxAbstractNgramContainer* GetNgramContainer() override { return m_container.get(); }
  // The count model's, then smallest 0 and largest = LM size.
  long InitializeSummary() override;
  // Adds to w's count and updates LM size, largest, count sum and number of unigrams; container
  // results (2000) pass through.
  long IncreaseUnigramCount(uint16_t w, uint32_t count) override;
  // A known bigram changes at once, a new one at FinishSession. 0, 2000 or 2070.
  long IncreaseBigramCount(uint16_t a, uint16_t b, uint32_t count) override;

  // Deep copy: summary, maximal penalty and container.
  virtual CQxUserLanguageModel& operator=(const CQxUserLanguageModel& other);
  virtual long StartSession();
  // Merges the session, recomputes beta and renews the attached interface's cache. 2050, 2080.
  virtual long FinishSession();
  // Removes the listed words and every bigram that holds one of them by rebuilding the model; ids
  // above the largest id are ignored. 1002, or a container result; the model is unchanged on failure.
  virtual long DeleteNgram(CQxChunkScalarValueList<unsigned short>& ids);

  void AttachLanguageModelInterface(CQxLanguageModelInterface* lm_interface) { m_interface = lm_interface; }
  void DetachLanguageModelInterface() { m_interface = nullptr; }
  CQxLanguageModelInterface* GetAttachedInterface() const { return m_interface; }

  // Probabilities with one occurrence of the word (bigram) taken out of the counts.
  static double GetUniProbL1O(const CQxLMSummary& summary, const CQxUnigramValue& w);
  static double GetBiProbL1O(const CQxLMSummary& summary, const CQxUnigramValue& a, const CQxUnigramValue& b,
                             const CQxBigramValue& ab);

 private:
  std::unique_ptr<CQxUserNgramContainer> m_container;
  CQxLanguageModelInterface* m_interface = nullptr;
};

#endif  // RECOGNITION_MODELS_USER_LANGUAGE_MODEL_H
