// The managers of the short-term adaptation server. CQxShortTermAdaptationManager adapts one
// dictation's short-term lexicon and short-term language model (words through the online adaptor,
// texts counted at once, no thread). CQxCtxAdaptationManager puts words straight into the context's
// user lexicon (the short-term words stay visible), saves it when it closes, and adapts no model.
#ifndef RECOGNITION_LANGUAGE_SHORT_TERM_ADAPTATION_MANAGER_H
#define RECOGNITION_LANGUAGE_SHORT_TERM_ADAPTATION_MANAGER_H

#include "recognition/language/context_adaptation_manager.h"

class CQxShortTermAdaptationManager : public CQxContextAdaptationManager {
 public:
  using CQxContextAdaptationManager::CQxContextAdaptationManager;
  ~CQxShortTermAdaptationManager() override;
  CQxString GetObjectType() const override { return "CQxShortTermAdaptationManager"; }

  // Also blocks the dictation's short-term lexicon (5007) and model (5010; made when missing).
  unsigned long InitAdaptation(const CQxRecognitionDictation& dictation) override;
  // Unblocks both; the store's code (still open) when that fails.
  unsigned long CloseAdaptation() override;
  // Counts the words of the short-term lexicon into the short-term model and answers 6; 5013 when
  // the model refuses.
  unsigned long AdaptLM(const CQxWordList& words, unsigned long prepend, unsigned long lower_case) override;

 private:
  CQxShortTermLanguageModel* m_short_term_model = nullptr;
};

class CQxCtxAdaptationManager : public CQxContextAdaptationManager {
 public:
  using CQxContextAdaptationManager::CQxContextAdaptationManager;
  ~CQxCtxAdaptationManager() override;
  CQxString GetObjectType() const override { return "CQxCtxAdaptationManager"; }

  unsigned long InitAdaptation(const CQxRecognitionDictation& dictation) override;
  // Saves the context first when automatic save is on (a failed save leaves it open).
  unsigned long CloseAdaptation() override;
  // Nothing, and no answer.
  unsigned long AdaptLM(const CQxWordList&, unsigned long, unsigned long) override { return 1; }
};

#endif  // RECOGNITION_LANGUAGE_SHORT_TERM_ADAPTATION_MANAGER_H
