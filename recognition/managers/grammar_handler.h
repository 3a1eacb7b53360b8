// CQxGrammarHandler: the grammars of one prepared command recognition, in the order they were added.
// It adds, removes and switches them, finds the grammar an utterance matches (the newest active one
// wins), and, as the language-model interface of the command recognizer, answers the core's penalty
// questions from the active grammars: the valid penalty when an active grammar allows the word, pair
// or path, else the invalid one; a word may follow only a path that an active grammar goes on with,
// and the utterance may end only after a whole sentence. The handler owns its grammars.
#ifndef RECOGNITION_MANAGERS_GRAMMAR_HANDLER_H
#define RECOGNITION_MANAGERS_GRAMMAR_HANDLER_H

#include <cstdint>

#include "containers/ptr_list.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/managers/grammar_language_model.h"

class CQxGrammarHandler : public CQxLanguageModelInterface {
 public:
  // Penalties 20, 1500, 100, 1000 (valid bigram, invalid bigram, valid unigram, invalid unigram).
  CQxGrammarHandler();
  CQxGrammarHandler(const uint16_t& valid_bigram, const uint16_t& invalid_bigram, const uint16_t& valid_unigram,
                    const uint16_t& invalid_unigram);
  ~CQxGrammarHandler() override;
  CQxString GetObjectType() const override { return "CQxGrammarHandler"; }

  void SetValidBigramPenalty(uint16_t p) { m_valid_bigram = p; }
  void SetInValidBigramPenalty(uint16_t p) { m_invalid_bigram = p; }
  void SetValidUnigramPenalty(uint16_t p) { m_valid_unigram = p; }
  void SetInValidUnigramPenalty(uint16_t p) { m_invalid_unigram = p; }

  // A new active grammar built from the tokens, appended and returned; null when the builder reported
  // anything (*code and *messages then hold its report) or when the name exists (both untouched).
  CQxGrammarLanguageModel* AddGrammar(uint32_t* code, CQxGrammarStringList* messages, const CQxString& name,
                                      const CQxTokenList& tokens);
  // Deletes the named grammar; when it was active, appends to *ids the ids of its words that no other
  // active grammar uses. 0 for an unknown name.
  uint32_t RemoveGrammar(const CQxString& name, CQxGrammarIDList* ids);
  // Appends the bound ids of the grammar's words that no other active grammar has as a word.
  void GetIDsToRemove(const CQxGrammarLanguageModel& grammar, CQxGrammarIDList* ids) const;
  // Stores the flag as the grammar's active value; 0 for an unknown name.
  uint32_t ActivateGrammar(const CQxString& name, uint32_t flag);
  // *flag = the active value; 0 (flag untouched) for an unknown name.
  uint32_t IsGrammarActive(const CQxString& name, uint32_t* flag) const;
  CQxGrammarLanguageModel* FindGrammar(const CQxString& name) const;
  // Index from the oldest, -1 when none.
  long FindGrammarIndex(const CQxString& name) const;

  // 1 when an active grammar, from the newest, takes the utterance as a whole sentence; it becomes the
  // matched grammar and *annotations holds the sentence's annotations.
  uint32_t Check(const CQxGrammarIDList& ids, CQxAnnotationList* annotations);
  uint32_t Check(const CQxGrammarStringList& words, CQxAnnotationList* annotations);
  // The text cut at every blank (a blank in the first place is skipped).
  uint32_t Check(const CQxString& text, CQxAnnotationList* annotations);
  // 1 when an active grammar, from the newest, takes the ids as the beginning of a sentence.
  uint32_t IsValid(const CQxGrammarIDList& ids) const;
  // The matched grammar's index; *name = its name (untouched when there is no grammar there).
  long GetGrammarIndex(CQxString* name) const;

  // Appends every grammar's name, oldest first; 1.
  uint32_t GetGrammarNames(CQxGrammarStringList* names) const;
  // Appends at most 10000 sentences of the named grammar; 0 for an unknown name.
  uint32_t GetGrammarCommands(const CQxString& name, CQxGrammarStringList* commands) const;

  uint16_t GetUnigramPenalty(uint16_t w) override;
  uint16_t GetBigramPenalty(uint16_t a, uint16_t w) override;
  // The valid bigram penalty where MayFollow holds. The silence id stands for the end of the
  // utterance: valid only after a path that an active grammar takes as a whole sentence.
  uint16_t GetPenalty(CQxResultWord* previous, uint16_t w) override;
  // Only where an active grammar's IsValidPath holds: a path that no grammar goes on with can never
  // become a sentence, so the core drops it rather than let it take a word end from one that can.
  // The penalty is then the valid bigram penalty, and the key the states that the path with w reaches
  // in each active grammar: paths that reach the same states may go on with the same words and end
  // alike, and only those share a word end (a cheaper path that cannot go on as the one said must
  // not take the word end of both). The key is a hash: two different sets of states rarely give one
  // key, and then share a word end as before. Each active grammar walks the path once.
  uint32_t MayFollow(CQxResultWord* previous, uint16_t w, uint16_t* penalty, uint32_t* key) override;
  // Only after a path that an active grammar takes as a whole sentence, so that the recognizer
  // hears sentences of its grammars or nothing.
  uint32_t MayEndUtterance(CQxResultWord* last) override { return IsSentence(last); }

  unsigned long GetGrammarCount() const { return m_grammars.Length(); }

 private:
  static constexpr unsigned long kMaxCommands = 10000;

  template <class Accepts>
  uint32_t CheckNewestFirst(Accepts accepts);
  // 1 when an active grammar takes the path that ends with last as a whole sentence; 0 for no path.
  uint32_t IsSentence(const CQxResultWord* last) const;

  long m_matched = 0;
  CQxPtrList<CQxGrammarLanguageModel*> m_grammars;
  uint16_t m_valid_bigram, m_invalid_bigram, m_valid_unigram, m_invalid_unigram;
};

#endif  // RECOGNITION_MANAGERS_GRAMMAR_HANDLER_H
