// CQxPhonemeResourceSet: the resources of phoneme recognition (mode 2): one word per phoneme, from a
// phoneme language model over the language's inventories, behind a flip-flop language-model
// interface in which only that model weighs.
#ifndef RECOGNITION_MANAGERS_PHONEME_RESOURCE_SET_H
#define RECOGNITION_MANAGERS_PHONEME_RESOURCE_SET_H

#include <memory>

#include "recognition/models/phoneme_language_model.h"
#include "recognition/managers/recognition_resource_set.h"

class CQxPhonemeResourceSet : public CQxStoreResourceSet {
 public:
  ~CQxPhonemeResourceSet() override { Unload(); }
  CQxString GetObjectType() const override { return "CQxPhonemeResourceSet"; }

  // The word list is not used. Progress 10, 15, 20, 25, 40, 50, 55, 95.
  uint32_t Load(const CQxString& dictation, const CQxUser& user, const CQxContextSelection& selection,
                const CQxWordList& words, CQxPhoneticTree& tree, uint32_t full_load) override;
  void Unload() override;

 private:
  std::unique_ptr<CQxPhonemeLanguageModel> m_phoneme_model;
  std::unique_ptr<CQxUserLexicon> m_phoneme_lexicon;
  std::unique_ptr<CQxLogLanguageModel> m_own_initial_model;
  std::unique_ptr<CQxShortTermLanguageModel> m_own_short_term_model;
};

#endif  // RECOGNITION_MANAGERS_PHONEME_RESOURCE_SET_H
