// CQxGrammarLanguageModel: one named command grammar as the command recognizer uses it: the grammar
// library's extended grammar plus an active flag and the lexicon id of the word that stands before an
// utterance, so that the recognizer's path questions can start at that word.
#ifndef RECOGNITION_MANAGERS_GRAMMAR_LANGUAGE_MODEL_H
#define RECOGNITION_MANAGERS_GRAMMAR_LANGUAGE_MODEL_H

#include <cstdint>

#include "platform/syntarel.h"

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
  // May the ids (a recognised path, then the word that would follow it) be the beginning of a
  // sentence? Every step of the path and its start after the artificial begin must hold (a quick
  // refusal), then the walk through the grammar; *key is the key of the states that walk reaches
  // (IsValid's), 0 when refused.
  uint32_t IsValidPath(const CQxGrammarIDList& ids, uint32_t* key) const;

 private:
  uint32_t m_artificial_begin = 0;
  uint32_t m_active = 1;
};

#endif  // RECOGNITION_MANAGERS_GRAMMAR_LANGUAGE_MODEL_H
