// CQxGrammarLanguageModel: one named command grammar as the command recognizer uses it: the grammar
// library's extended grammar plus an active flag and the lexicon id of the word that stands before an
// utterance, so that the recognizer's path questions can start at that word.
#ifndef RECOGNITION_MANAGERS_GRAMMAR_LANGUAGE_MODEL_H
#define RECOGNITION_MANAGERS_GRAMMAR_LANGUAGE_MODEL_H

#include <cstdint>

#include "platform/syntarel.h"
#include "platform/tessary/result_word.h"

class CQxGrammarLanguageModel : public CQxExtendedGrammar {
 public:
  CQxGrammarLanguageModel() = default;
  explicit CQxGrammarLanguageModel(const CQxTokenList& tokens) : CQxExtendedGrammar(tokens) {}
  CQxString GetObjectType() const override { return "CQxGrammarLanguageModel"; }

  uint32_t GetArtificialBegin() const { return m_artificial_begin; }
  void SetArtificialBegin(uint32_t id) { m_artificial_begin = id; }
  // The value last given to ActivateGrammar (1 after construction); nonzero takes part.
  uint32_t GetActive() const { return m_active; }
  void SetActive(uint32_t active) { m_active = active; }

  // May b follow a? After the artificial begin (when it is set), a word of the grammar may follow
  // only when a sentence can begin with it.
  uint32_t IsValidTransition(uint32_t a, uint32_t b) const;
  // May b follow the recognised path that ends with word (null: the utterance's start)? Every step
  // of the path, its start after the artificial begin, and the whole path with b as a beginning of a
  // sentence must hold.
  uint32_t IsValidPath(const CQxResultWord* word, uint32_t b) const;
  // StatesKey of the recognised path that ends with word (null: the utterance's start) and b.
  uint32_t PathKey(const CQxResultWord* word, uint32_t b) const;

 private:
  // The ids of the path that ends with word, then b.
  static CQxGrammarIDList PathIds(const CQxResultWord* word, uint32_t b);

  uint32_t m_artificial_begin = 0;
  uint32_t m_active = 1;
};

#endif  // RECOGNITION_MANAGERS_GRAMMAR_LANGUAGE_MODEL_H
