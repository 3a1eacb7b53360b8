// CQxGrammarBuilder: reads a token list in the syntax of platform/syntarel.h and fills an extended
// grammar with its word network. Building happens in the constructor; GetError reports the outcome.
// On an error the grammar is left empty (it accepts nothing).
#ifndef PLATFORM_SYNTAREL_GRAMMAR_BUILDER_H
#define PLATFORM_SYNTAREL_GRAMMAR_BUILDER_H

#include <cstdint>

#include "platform/syntarel/extended_grammar.h"
#include "platform/syntarel/grammar_syntax.h"

class CQxGrammarBuilder {
 public:
  // Not owned; the grammar must outlive nothing beyond this call.
  CQxGrammarBuilder(CQxExtendedGrammar* grammar, const CQxTokenList& tokens);

  // QXGR_OK, or the code of the first error with its message ("line L, column C: ...") appended to
  // *messages. Nothing is appended on success.
  uint32_t GetError(CQxGrammarStringList* messages) const;

 private:
  uint32_t m_code = QXGR_OK;
  CQxString m_message;
};

#endif  // PLATFORM_SYNTAREL_GRAMMAR_BUILDER_H
