// CQxGrammarWordIter: walks the distinct words of an extended grammar, in the order they first appear
// in the expanded grammar, and binds each to a lexicon id. Call the grammar's CreateHash after binding.
#ifndef PLATFORM_SYNTAREL_GRAMMAR_WORD_ITER_H
#define PLATFORM_SYNTAREL_GRAMMAR_WORD_ITER_H

#include <cstdint>

#include "platform/syntarel/extended_grammar.h"

class CQxGrammarWordIter {
 public:
  // Not owned; starts at the first word.
  explicit CQxGrammarWordIter(CQxExtendedGrammar* grammar) : m_grammar(grammar) {}

  uint32_t IsValid() const { return m_index < m_grammar->m_net.words.size() ? 1 : 0; }
  CQxGrammarWordIter& operator++() {
    ++m_index;
    return *this;
  }
  // The current word (only while IsValid).
  const CQxString& GetSpelling() const { return m_grammar->m_net.words[m_index].spelling; }
  uint32_t GetID() const { return m_grammar->m_net.words[m_index].id; }
  void SetID(uint32_t id) { m_grammar->m_net.words[m_index].id = id; }

 private:
  CQxExtendedGrammar* m_grammar;
  std::size_t m_index = 0;
};

#endif  // PLATFORM_SYNTAREL_GRAMMAR_WORD_ITER_H
