// CQxResultGraphemizer: spells the words of a result path through the lexicon: spelling, start and
// end time and the lexicon's flags of each word, for previews, results and word lists.
//
// Every result word gets a spelled word, so that word lists stay parallel to their paths. Ids that
// name no word of the lexicon (silence and the other special ids, or a word deleted since it was
// recognised) are spelled empty with flags 0. The lexicon interface is not owned; copies share it.
#ifndef RECOGNITION_CORE_RESULT_GRAPHEMIZER_H
#define RECOGNITION_CORE_RESULT_GRAPHEMIZER_H

#include "platform/basalk.h"
#include "platform/tessary/result_word_path.h"
#include "platform/tessary/word_list.h"
#include "recognition/lexica/lexicon_interface.h"

class CQxResultGraphemizer : public CQxObject {
 public:
  explicit CQxResultGraphemizer(const CQxLexiconInterface& lexicon) : m_lexicon(&lexicon) {}
  CQxString GetObjectType() const override { return "CQxResultGraphemizer"; }

  // Sets each result word's spelled word (CQxResultWord::GetWord).
  void SetGraphemes(CQxResultWordPath& path) const;
  // Appends one spelled word per word of the path to list.
  void CreateWordList(CQxWordList& list, const CQxResultWordPath& path) const;

 private:
  CQxWord Spell(const CQxResultWord& word) const;

  const CQxLexiconInterface* m_lexicon;
};

#endif  // RECOGNITION_CORE_RESULT_GRAPHEMIZER_H
