// CQxWordListResourceSet: the resources of word-list mode (mode 1), in which the user speaks a known
// text: a private copy of the user's default lexicon (merged with the language's training lexicon)
// and a user language model adapted to expect exactly the word list; the other models are empty and
// weigh nothing. The private lexicon survives Unload so that a load without full load (same user and
// context) only renews the model and the tree's unigram penalties.
#ifndef RECOGNITION_MANAGERS_WORD_LIST_RESOURCE_SET_H
#define RECOGNITION_MANAGERS_WORD_LIST_RESOURCE_SET_H

#include <memory>

#include "recognition/managers/recognition_resource_set.h"

class CQxWordListResourceSet : public CQxStoreResourceSet {
 public:
  ~CQxWordListResourceSet() override { Unload(); }
  CQxString GetObjectType() const override { return "CQxWordListResourceSet"; }

  // Progress 10, 15, 20, 25, 40, 50, 55, 95.
  uint32_t Load(const CQxString& dictation, const CQxUser& user, const CQxContextSelection& selection,
                const CQxWordList& words, CQxPhoneticTree& tree, uint32_t full_load) override;
  void Unload() override;

  // The core's pruning threshold in this mode ("PruningFactor"; 0: leave the core's own).
  uint32_t GetPruningFactor() const { return m_pruning_factor; }

 private:
  // Adds the language's training lexicon to the private copy: known spellings get its
  // transcriptions, new ones are added with its class and flags.
  void MergeTrainingLexicon();
  // Frees what the load made (models, interfaces, text-format data); the private lexicon stays.
  void DeleteMadeObjects();

  uint32_t m_adaptation_number = 0;
  uint32_t m_pruning_factor = 0;
  std::unique_ptr<CQxUserLexicon> m_private_lexicon;
  std::unique_ptr<CQxTextFormatData> m_own_text_format;
  std::unique_ptr<CQxLogLanguageModel> m_own_initial_model;
  std::unique_ptr<CQxUserLanguageModel> m_own_user_model;
  std::unique_ptr<CQxShortTermLanguageModel> m_own_short_term_model;
};

#endif  // RECOGNITION_MANAGERS_WORD_LIST_RESOURCE_SET_H
